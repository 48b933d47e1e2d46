/*
 * Installs one of Qt's own translations on the application: qtTranslationFolders gives the
 * candidate folders, and loadQtTranslations stops at the first whose catalogue loads and installs.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

QStringList qtTranslationFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir(program).filePath(QStringLiteral("translations")),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

QTranslator* loadQtTranslations(const QStringList& folders) {
    // The program speaks Russian whatever the system's language.
    const QLocale russian(QLocale::Russian, QLocale::Belarus);
    for (const QString& folder : folders) {
        // The unique_ptr deletes a translator that failed before the next folder is tried; after
        // success release() leaves it to its parent, the application object.
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            return translator.release();
        }
    }
    return nullptr;
}
