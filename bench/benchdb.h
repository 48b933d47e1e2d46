#pragma once
// Working databases for the benchmark: the shipped reference data plus a
// register of respondents with eleven years of seeded reports each, built
// once and kept in the build folder.

#include <QString>

namespace benchdb {

// Identifier of respondent i (0-based): a 12-digit OKPO and a 4-digit counter.
QString ident(int respondent);

// A respondent near the middle of a register of that size whose reports are
// full (every tenth respondent's are): registers of different sizes are
// then compared on reports of the same rows.
int fullReportRespondent(int respondents);

// The path of a database with `respondents` respondents and a report for
// every year 2020 to 2030 (the template rows plus rows of Tables 3, 6 and
// 7, with values; every tenth respondent, the first among them, has a full
// Table 3 of about 100 rows). Made when missing or older than the reference database.
QString prepare(int respondents);

}  // namespace benchdb
