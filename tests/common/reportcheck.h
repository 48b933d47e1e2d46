#pragma once
// What must hold in a stored report whatever happened to the program: the
// derived cells and totals agree with the rows (four-decimal fixed point),
// and every report year has either no rows or exactly the template's.
// Each function lists what it found wrong, in words; empty when all holds.

#include <QString>
#include <QStringList>

class StoredFile;

namespace reportcheck {

// Graph 6 of every Table 1 row and the totals of row 101, the total rows of
// Table 2 and row 501 of Table 5, for one report.
QStringList totalFaults(const StoredFile& file, int year, const QString& ident);

// The same for every report in the file.
QStringList allTotalFaults(const StoredFile& file);

// Reports whose rows are not exactly the template's rows.
QStringList seedingFaults(const StoredFile& file);

}  // namespace reportcheck
