/*
 * Cuts blanks and control characters off both ends of a text, keeping those inside; a text of
 * blanks alone becomes empty.
 */
#include "report/blanks.h"

namespace {

bool isBlank(QChar c) {
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

}  // namespace

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}
