/*
 * Gives the command-line modes one way to read arguments and to write text. parse() does its own
 * output before it returns, so a caller goes on only with Go and otherwise just picks its exit
 * code.
 */
#include "app/clicommon.h"

#include "report/plaintext.h"

namespace clicommon {

void writeLine(std::FILE* to, const QString& text) {
    QString t = text;
    // Line ends are folded first, since escapeControls would otherwise write the carriage return
    // of each pair as an escape.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fputs(plaintext::escapeControls(t, true).toUtf8().constData(), to);
    std::fputs("\n", to);
    std::fflush(to);
}

QCommandLineOption yearOption() {
    return QCommandLineOption(QStringLiteral("year"), QStringLiteral("Отчетный год, 2020-2030."),
                              QStringLiteral("year"));
}

QCommandLineOption respondentOption() {
    return QCommandLineOption(QStringLiteral("respondent"),
                              QStringLiteral("Идентификатор респондента (ORG_IDENTIF)."),
                              QStringLiteral("ident"));
}

QCommandLineOption helpOption() {
    return QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Эта справка."));
}

void writeUsage(const QCommandLineParser& parser, const QString& error) {
    writeLine(stderr, error);
    writeLine(stderr, parser.helpText());
}

// `help` must already be added to the parser, or isSet cannot find it. Help is tested before stray
// arguments, so "--help x" shows the help, while "--help" with an unknown option is refused
// because parsing fails first.
Parsed parse(QCommandLineParser& parser, const QStringList& arguments, const QCommandLineOption& help) {
    if (!parser.parse(arguments)) {
        writeUsage(parser, parser.errorText());
        return Parsed::Refused;
    }
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        std::fflush(stdout);
        return Parsed::HelpShown;
    }
    if (!parser.positionalArguments().isEmpty()) {
        writeUsage(
            parser,
            QStringLiteral("Лишние аргументы: %1").arg(parser.positionalArguments().join(QLatin1Char(' '))));
        return Parsed::Refused;
    }
    return Parsed::Go;
}

}  // namespace clicommon
