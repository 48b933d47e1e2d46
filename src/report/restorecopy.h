#pragma once
// What a restore takes from a copy: only the rows of the program's own
// tables, with the program's own columns, each value of the kind its column
// holds, into a fresh database made from the program's own schema; then the
// checks that the result can serve as a working database (the template,
// the dictionaries, the classifier and the shape of every report).
// Failures are AppError texts naming the table, the row and the column.

#include <QString>

#include "store/apperror.h"

struct sqlite3;

namespace restorecopy {

// The copy's own failing (a value of the wrong kind, a missing table or
// column, a row its rules refuse) as opposed to a failure of writing the
// fresh database (a full disk), which is a plain AppError.
class CopyFault : public AppError {
public:
    using AppError::AppError;
};

// Copies the rows of every table of the program's schema from `from` into
// `to`, which holds that schema and no rows, in one transaction of `to`.
void copyRows(sqlite3* from, sqlite3* to);

// Checks a database made by copyRows; throws CopyFault naming the table
// and what is wrong.
void checkContents(sqlite3* db);

}  // namespace restorecopy
