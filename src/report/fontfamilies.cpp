/*
 * Walks the candidates in order of preference and returns the first match, spelled as the
 * candidate has it rather than as the font database does.
 */
#include "report/fontfamilies.h"

#include <QFontDatabase>
#include <QStringList>

QString firstInstalledFamily(std::initializer_list<const char*> candidates) {
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : candidates) {
        const QString name = QString::fromLatin1(candidate);
        if (families.contains(name, Qt::CaseInsensitive)) {
            return name;
        }
    }
    return {};
}
