#pragma once
// Starting a year's report from the previous year: the rows of Tables 3, 6
// and 7 (the tables the user builds row by row) are taken over, with their
// names and codes and, if asked, their values. Tables 1, 2, 4 and 5 always
// come from the template.

#include <QString>

class Connection;

enum class CarryoverMode {
    None,        // nothing is taken over
    CodesOnly,   // names and codes; the value columns stay empty
    WithValues,  // names, codes and values
};

struct CarryoverOffer {
    int rows = 0;   // rows of last year that can be taken over
    int unfit = 0;  // rows of last year that cannot (code not in its dictionary, a repeated code)
};

namespace carryover {

// What seeding `year` for the respondent could take from year - 1. Nothing
// (rows == 0) when `year` already has its rows or last year has no rows in
// Tables 3, 6 and 7.
CarryoverOffer offer(Connection& c, int year, const QString& ident);

// Copies last year's rows of Tables 3, 6 and 7 into `year` as the row
// editors would add them: the columns those tables use and no others, one
// row per code (per waste code and facility number in Table 6), Table 3 and
// 7 rows only for codes of their dictionary, with the dictionary's name and
// order. A code `year` already has is not copied again. All or nothing;
// returns the number of rows copied.
int copyFromPreviousYear(Connection& c, int year, const QString& ident, CarryoverMode mode);

}  // namespace carryover
