#include "report/fieldlimits.h"

#include <QHash>

namespace fieldlimits {

namespace {

// Lengths chosen from the printed layout (Times New Roman 10 pt, about
// 1.9 mm a character of ordinary text):
// - the title page's detail lines (about 200 mm wide) grow with their text,
//   so the names hold about ten lines and the address and e-mail two or
//   three;
// - the Table 6 name (87 mm column) makes its row grow; a thousand
//   characters stay well within one page;
// - the signatory fields shrink, then grow to more lines with their
//   captions: the post and the names hold a few lines each, the contact
//   line (name, phone and e-mail) two or three.
const QHash<QString, int>& limits() {
    static const QHash<QString, int> table{
        {QStringLiteral("ORG_NAME"), 1000},   {QStringLiteral("SUB_ORG_NAME"), 1000},
        {QStringLiteral("POST_ADR"), 250},    {QStringLiteral("EMAIL"), 250},
        {QStringLiteral("STR_TXT"), 1000},    {QStringLiteral("MAJOR"), 120},
        {QStringLiteral("MAJOR_FIO"), 80},    {QStringLiteral("FIO"), 120},
        {QStringLiteral("EMAIL_PHONE"), 120},
    };
    return table;
}

}  // namespace

int maxLength(const QString& column) {
    return limits().value(column.toUpper(), 0);
}

}  // namespace fieldlimits
