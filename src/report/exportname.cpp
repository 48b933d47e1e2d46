/*
 * Joins identifier and date first and filters the whole string afterwards, so a slash in the
 * identifier becomes "." instead of splitting the path.
 */
#include "report/exportname.h"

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

QString exportBaseName(const QString& identifier, const QDate& date) {
    return fileNameSafe(identifier + QLatin1Char('_') + date.toString(QStringLiteral("dd.MM.yyyy")));
}
