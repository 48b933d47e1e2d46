/*
 * Builds a file name from an identifier and a locale-formatted date, replacing unusable characters
 * one for one, so that 3/31/22 becomes 3.31.22 and the length stays the same.
 */
#include "report/exportname.h"

#include <QLocale>

QString fileNameSafe(const QString& text) {
    static const QString kForbidden = QStringLiteral("/\\:*?\"<>|;[]");
    QString safe = text;
    for (QChar& ch : safe) {
        if (kForbidden.contains(ch) || ch.category() == QChar::Other_Control) {
            ch = QLatin1Char('.');
        }
    }
    return safe;
}

QString exportBaseName(const QString& identifier, const QDate& date, const QLocale& locale) {
    return fileNameSafe(identifier + QLatin1Char('_') + locale.toString(date, QLocale::ShortFormat));
}
