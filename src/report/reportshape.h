#pragma once
// The shape of one report: which rows it may hold. A report is sound when,
// for Tables 1, 2, 4 and 5, it holds exactly the rows the template gives,
// each once (rows without a code as many as the template has), and for
// Tables 3, 6 and 7 only rows whose codes have the form the row editors
// write, each key once. A pure function on row keys, for every report that
// comes from a file (a restored copy, an opened package).
//
//   QString fault = reportshape::firstFault(templateRows, reportRows);
//   if (!fault.isEmpty()) throw AppError(QStringLiteral("Отчет …: ") + fault);

#include <QList>
#include <QString>
#include <QVariant>

namespace reportshape {

// The key of one row: the table number, STR (an integer or null) and STR_B
// (a text or null), as they are held in the file.
struct RowKey {
    QVariant tbl;
    QVariant str;
    QVariant strB;
};

// The largest code of Tables 3 and 6 (seven decimal digits) and the
// longest text code of Tables 6 and 7.
constexpr qint64 kMaxCode = 9999999;
constexpr int kMaxTextCode = 255;

// The first fault of the report's rows against the template's rows, as
// the Russian text the user reads (naming the table and the row); empty
// when the report has the right shape. An empty template of one of the
// fixed tables is itself a fault.
QString firstFault(const QList<RowKey>& templateRows, const QList<RowKey>& reportRows);

// The first fault of the template's own rows: each of Tables 1, 2, 4 and 5
// has rows, none of the other tables has any, codes are three-digit and
// unique within their table, and the total rows 101 and 501 are there.
QString templateFault(const QList<RowKey>& templateRows);

}  // namespace reportshape
