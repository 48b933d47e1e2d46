/*
 * Derives the template's path from the program folder and takes a regular file there as the sign
 * of an installation; a folder of that name does not count.
 */
#include "report/installedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace installed {

QString templateFile(const QString& programDir) {
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    return QDir::cleanPath(dir + QLatin1Char('/') + QStringLiteral(TAVREL_TEMPLATE_RELDIR) +
                           QStringLiteral("/tavrel.accdb"));
}

bool isInstalled(const QString& programDir) {
    return QFileInfo(templateFile(programDir)).isFile();
}

}  // namespace installed
