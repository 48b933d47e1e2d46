/*
 * Lets a console call check one export package and ends with an exit code that a script can test.
 * The argument scan works on the raw argv and needs no Qt object, so it can be called before the
 * kind of application object is chosen. The run then creates its own QCoreApplication, parses the
 * options, opens the package and sends the summary to standard output. Usage errors and refusals
 * go to standard error, so redirected output holds only a summary or the help.
 */
#include "app/cliverify.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>

#include "output/exporter.h"
#include "report/exportsettings.h"
#include "report/packagereader.h"

namespace cliverify {

namespace {

// Texts may carry Windows line ends; they are reduced to a bare line feed, one more is added at
// the end, and the stream is flushed at once.
void write(std::FILE* to, const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fputs(t.toUtf8().constData(), to);
    std::fputs("\n", to);
    std::fflush(to);
}

}  // namespace

bool requested(int argc, char** argv) {
    // Starts at 1 because argv[0] is the program. The length 9 covers "--verify=" with its sign,
    // so "--verify=a.zip" matches but "--verifyall" does not.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0 || std::strncmp(argv[i], "--verify=", 9) == 0) {
            return true;
        }
    }
    return false;
}

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Qt derives the places of settings and user data from these two names, so they are set before
    // anything reads the export password.
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QCoreApplication::setApplicationName(QStringLiteral("TavrelClient"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверка пакета выгрузки отчета: архив, пароль выгрузки и база данных в нем."));
    const QCommandLineOption verify(QStringLiteral("verify"), QStringLiteral("Пакет выгрузки (файл ZIP)."),
                                    QStringLiteral("file"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Эта справка."));
    parser.addOptions({verify, help});
    auto usage = [&](const QString& error) {
        write(stderr, error);
        write(stderr, parser.helpText());
        return UsageError;
    };
    // parse() only reports a bad argument, where process() would end the program itself; this way
    // the exit code stays ours.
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
    const QString file = parser.value(verify);
    // Also catches "--verify=" with nothing after the sign, which the parser accepts as an empty
    // value.
    if (file.isEmpty()) {
        return usage(QStringLiteral("Нужен --verify FILE.zip."));
    }

    const QString templ =
        QCoreApplication::applicationDirPath() + QLatin1Char('/') + Exporter::templateName();
    try {
        const OpenedPackage package = openPackage(file, exportPassword(), templ);
        write(stdout, summaryLines(package.summary(), QLocale()).join(QLatin1Char('\n')));
        return Success;
    } catch (const PackageError& e) {
        // Caught apart from other exceptions, so a script can tell a refused package (3) from a
        // check that could not run (1).
        write(stderr, e.text());
        return Refused;
    } catch (const std::exception& e) {
        write(stderr, errorText(e));
        return Failed;
    }
}

}  // namespace cliverify
