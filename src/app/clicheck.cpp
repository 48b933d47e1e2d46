/*
 * Checks one saved report straight on a database connection, with neither the main window nor a
 * message sink. run() validates the arguments and hands the identifier and the numeric year to
 * checkReport(), which narrows down step by step: the database file, its tables, the respondent,
 * the report, and then the checks themselves. Findings go to standard output, while the totals and
 * the reasons for stopping early go to standard error, so redirected output holds the findings
 * alone.
 */
#include "app/clicheck.h"
#include "app/clicommon.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "report/reportchecker.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/workdatabase.h"

namespace clicheck {

namespace {

using clicommon::writeLine;

int checkReport(const QString& ident, int year) {
    if (!QFileInfo(QStringLiteral("tavrel.accdb")).isFile()) {
        writeLine(stderr, QStringLiteral("Файл tavrel.accdb не найден в текущей папке. Запустите проверку "
                                         "в папке с рабочей базой данных."));
        return StartupFailed;
    }
    Connection c;
    // Covers opening the database and nothing later: a failure here means StartupFailed, whereas
    // an exception from the queries below reaches run() and becomes Failed. A missing table is
    // thrown so that it shares the message and code of a database that cannot be opened.
    try {
        c.setConnectionString(WorkDatabase::workingConnectionString());
        c.open();
        c.checkIntegrity();
        for (const QString& table : WorkDatabase::requiredTables()) {
            if (!c.hasTable(table)) {
                throw AppError(QStringLiteral("В базе данных нет таблицы %1.").arg(table));
            }
        }
    } catch (const std::exception& e) {
        writeLine(stderr, QStringLiteral("Не удалось открыть базу данных tavrel.accdb: ") + errorText(e));
        return StartupFailed;
    }
    // Asked before the report, so that a mistyped identifier is not reported as a missing year.
    if (!reportchecker::respondentExists(c, ident)) {
        writeLine(stderr, QStringLiteral("Респондент с идентификатором %1 не найден.").arg(ident));
        return NotFound;
    }
    if (!reportchecker::reportExists(c, year, ident)) {
        writeLine(stderr, QStringLiteral("Отчет респондента %1 за %2 год не найден.").arg(ident).arg(year));
        return NotFound;
    }
    const QList<CheckEntry> entries = reportchecker::check(c, year, ident);
    for (const CheckEntry& e : entries) {
        writeLine(stdout, (e.severity == CheckSeverity::Error ? QStringLiteral("ошибка: ")
                                                              : QStringLiteral("предупреждение: ")) +
                              e.text);
    }
    // Entries that are not errors count as warnings: five entries with two errors give "Ошибок: 2,
    // предупреждений: 3." With no errors the result is Clean, even if there are warnings.
    const int errors = reportchecker::errorCount(entries);
    writeLine(stderr,
              QStringLiteral("Ошибок: %1, предупреждений: %2.").arg(errors).arg(entries.size() - errors));
    return errors == 0 ? Clean : ErrorsFound;
}

}  // namespace

// Compares whole arguments, so "--check=1" does not select this mode.
bool requested(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            return true;
        }
    }
    return false;
}

int run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверка отчета сохраненного респондента за год без окна программы: каждая "
                       "найденная ошибка и каждое предупреждение выводятся отдельной строкой. Запускается "
                       "в папке с файлом tavrel.accdb."));
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Проверить отчет."));
    const QCommandLineOption respondent = clicommon::respondentOption();
    const QCommandLineOption year = clicommon::yearOption();
    const QCommandLineOption help = clicommon::helpOption();
    parser.addOptions({check, respondent, year, help});

    auto usage = [&](const QString& error) {
        clicommon::writeUsage(parser, error);
        return UsageError;
    };
    switch (clicommon::parse(parser, arguments, help)) {
        case clicommon::Parsed::Refused:
            return UsageError;
        case clicommon::Parsed::HelpShown:
            return Clean;
        case clicommon::Parsed::Go:
            break;
    }
    const QString ident = parser.value(respondent).trimmed();
    const QString yearText = parser.value(year).trimmed();
    if (ident.isEmpty() || yearText.isEmpty()) {
        return usage(QStringLiteral("Нужны --respondent и --year."));
    }
    bool isNumber = false;
    const int y = yearText.toInt(&isNumber);
    // Four characters are required besides the range, because "02021" would also convert to 2021.
    if (!isNumber || y < 2020 || y > 2030 || yearText.size() != 4) {
        return usage(QStringLiteral("Отчетный год должен быть от 2020 до 2030: %1").arg(yearText));
    }
    // Nothing here uses guarded(), so exceptions that checkReport lets through must be turned into
    // a message and an exit code at this point.
    try {
        return checkReport(ident, y);
    } catch (const std::exception& e) {
        writeLine(stderr, QStringLiteral("Проверка не выполнена: ") + errorText(e));
        return Failed;
    }
}

}  // namespace clicheck
