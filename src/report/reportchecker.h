#pragma once
// "Проверить отчет": every check the program knows, run over one stored
// report (a respondent and a year) without stopping at the first problem.
// It reads the database, never the windows, and changes nothing. Errors
// are what the checks before output refuse, what the pages mark red, stale
// derived cells and totals, empty required fields of the title block and
// codes that are not in their dictionaries; warnings compare the report
// with the respondent's report of the year before, where there is one.

#include <QList>
#include <QString>

class Connection;

enum class CheckSeverity { Error, Warning };

// Where the user fixes a problem.
struct CheckPlace {
    enum Page { TitleBlock = 0, PrintPage = 8 };  // 1 to 7: the table pages
    int page = TitleBlock;
    // The mainTable row ("Код"); -1 for a total row shown in a grid's
    // header and for the fields of the title block and the print page.
    qint64 rowKey = -1;
    // The bound field of the cell (COL1 ... COL9, STR, STR_B), or the
    // object name of a box of the title block or the print page.
    QString field;
};

struct CheckEntry {
    CheckSeverity severity = CheckSeverity::Error;
    int table = 0;    // 1 to 7; 0 for the title block and the signatory fields
    QString rowCode;  // the row code as the form shows it; empty when none
    int graph = 0;    // the form's "графа"; 0 when none
    QString text;     // the whole line: "Таблица 1, строка 107, графа 6: ..."
    CheckPlace place;
};

namespace reportchecker {

// Whether the register holds the respondent, and whether it has report rows
// for the year.
bool respondentExists(Connection& connection, const QString& ident);
bool reportExists(Connection& connection, int year, const QString& ident);

// Every problem of the report: errors first, then warnings, each in the
// order of the form (title block, Tables 1 to 7, signatory fields).
QList<CheckEntry> check(Connection& connection, int year, const QString& ident);

int errorCount(const QList<CheckEntry>& entries);

}  // namespace reportchecker
