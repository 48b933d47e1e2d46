/*
 * Checks an export package from the command line and turns the outcome into an exit code.
 * requested() looks only at the raw arguments, so it works before an application object exists;
 * run() then creates one, parses the options, picks a database and reads from it the template rows
 * against which the package is opened. The summary goes to standard output, refusals and failures
 * to standard error.
 */
#include "app/cliverify.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/clicommon.h"
#include "app/datafolder.h"
#include "app/translations.h"
#include "output/exporter.h"
#include "report/exportsettings.h"
#include "report/packagereader.h"

namespace cliverify {

namespace {

using clicommon::writeLine;

// The working database whose template the package's report must follow:
// the one the program would work with here (the current folder's, else
// the user's data folder's), else the installed reference database.
QString workingDatabase() {
    const QString name = QStringLiteral("tavrel.accdb");
    // The first path that is an existing file wins; a folder of that name is passed over. The
    // user's data folder depends on the organization and application names, so run() has to set
    // them before this is called.
    for (const QString& file :
         {QDir::current().filePath(name),
          QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(name),
          installedTemplate()}) {
        if (QFileInfo(file).isFile()) {
            return file;
        }
    }
    return QString();
}

}  // namespace

bool requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // The 9 is the length of "--verify=", so "--verify=a.zip" matches and "--verifyx" does
        // not.
        if (std::strcmp(argv[i], "--verify") == 0 || std::strncmp(argv[i], "--verify=", 9) == 0) {
            return true;
        }
    }
    return false;
}

int run(int argc, char** argv) {
    // A core application needs no display. Qt allows one application object at a time, so the
    // caller must not have created its own yet.
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QCoreApplication::setApplicationName(QStringLiteral("TavrelClient"));
    // The parser's own refusals ("unknown option") in Russian too.
    loadQtTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверка пакета выгрузки отчета: архив, пароль выгрузки и база данных в нем."));
    const QCommandLineOption verify(QStringLiteral("verify"), QStringLiteral("Пакет выгрузки (файл ZIP)."),
                                    QStringLiteral("file"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Эта справка."));
    parser.addOptions({verify, help});
    auto usage = [&](const QString& error) {
        clicommon::writeUsage(parser, error);
        return UsageError;
    };
    if (!parser.parse(QCoreApplication::arguments())) {
        return usage(parser.errorText());
    }
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return Success;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usage(QStringLiteral("Лишние аргументы: %1").arg(parser.positionalArguments().join(' ')));
    }
    // Empty both when the option is absent and for a bare "--verify="; when it is given twice, the
    // last value counts.
    const QString file = parser.value(verify);
    if (file.isEmpty()) {
        return usage(QStringLiteral("Нужен --verify FILE.zip."));
    }

    // Looked for beside the executable, so the result does not depend on the folder the check is
    // started in.
    const QString templ =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + Exporter::templateName();
    const QString working = workingDatabase();
    if (working.isEmpty()) {
        writeLine(stderr,
                  QStringLiteral("Рабочая база данных \"tavrel.accdb\" не найдена ни в текущей папке, ни в "
                                 "папке данных пользователя: без ее шаблона отчета пакет проверить "
                                 "нельзя.\r\nЗапустите проверку в папке рабочей базы данных."));
        return Failed;
    }
    // Reading the template rows is inside the try too, so a database that cannot be read ends in
    // an exit code, not in an escaped exception. Only PackageError gives Refused; bad_alloc has to
    // stand before std::exception, its base class, to get its own message.
    try {
        const QList<reportshape::RowKey> rows = templateRowsOfFile(working);
        const OpenedPackage package = openPackage(file, exportPassword(), templ, rows);
        writeLine(stdout, summaryLines(package.summary(), QLocale()).join(QLatin1Char('\n')));
        return Success;
    } catch (const PackageError& e) {
        writeLine(stderr, e.text());
        return Refused;
    } catch (const std::bad_alloc&) {
        writeLine(stderr, QStringLiteral("Недостаточно памяти для проверки пакета."));
        return Failed;
    } catch (const std::exception& e) {
        writeLine(stderr, errorText(e));
        return Failed;
    }
}

}  // namespace cliverify
