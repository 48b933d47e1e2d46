/*
 * Finds and copies the rows of Tables 3, 6 and 7 that a respondent's new year can take from the
 * year before. The kFit conditions and kJoin joins decide which rows qualify, and both offer and
 * copyFromPreviousYear build their SQL from them, so the number offered and the rows copied follow
 * the same rules. A change to a condition therefore affects both. offer only reads;
 * copyFromPreviousYear inserts in one transaction and also skips codes the new year already has.
 */
#include "report/carryover.h"

#include "store/connection.h"
#include "store/query.h"

namespace {

// Last year's rows (alias m) that can start this year, per table: the first
// row of each code, and in Tables 3 and 7 only codes of the dictionary (the
// join below). The parameters are :py (last year) and :id.
const char* const kFit3 =
    "m.CURR_YEAR = :py AND m.ORG_IDENTIF = :id AND m.TBL = 3 AND m.STR IS NOT NULL "
    "AND m.\"Код\" = (SELECT min(k.\"Код\") FROM mainTable k WHERE k.CURR_YEAR = :py "
    "AND k.ORG_IDENTIF = :id AND k.TBL = 3 AND k.STR = m.STR)";
// An inner join, so a row whose code is not in the dictionary drops out; it also supplies the name
// and INDX for the insert.
const char* const kJoin3 = "JOIN addTable a ON a.ADDN = 1 AND a.CODE = m.STR";

// Table 6: a waste code of up to 7 digits and a facility number of digits.
const char* const kFit6 =
    "m.CURR_YEAR = :py AND m.ORG_IDENTIF = :id AND m.TBL = 6 "
    "AND m.STR BETWEEN 0 AND 9999999 AND m.STR_B <> '' AND m.STR_B NOT GLOB '*[^0-9]*' "
    "AND m.\"Код\" = (SELECT min(k.\"Код\") FROM mainTable k WHERE k.CURR_YEAR = :py "
    "AND k.ORG_IDENTIF = :id AND k.TBL = 6 AND k.STR = m.STR AND k.STR_B = m.STR_B)";

// The smallest "Код" picks one row per code: if rows 12 and 15 both have the same STR_B, only row
// 12 is taken.
const char* const kFit7 =
    "m.CURR_YEAR = :py AND m.ORG_IDENTIF = :id AND m.TBL = 7 AND m.STR_B IS NOT NULL "
    "AND m.\"Код\" = (SELECT min(k.\"Код\") FROM mainTable k WHERE k.CURR_YEAR = :py "
    "AND k.ORG_IDENTIF = :id AND k.TBL = 7 AND k.STR_B = m.STR_B)";
const char* const kJoin7 = "JOIN addTable a ON a.ADDN = 2 AND a.CODE_S = m.STR_B";

QString text(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace

namespace carryover {

CarryoverOffer offer(Connection& c, int year, const QString& ident) {
    Query q(c);
    CarryoverOffer out;
    // The year counts as seeded once Table 1 has a row other than 101. The NULL test is needed
    // because NULL <> 101 is not true in SQL, and such a row would be missed.
    const bool seeded =
        q.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR = :y AND ORG_IDENTIF = :id "
                                "AND TBL = 1 AND (STR IS NULL OR STR <> 101)"),
                 {{":y", year}, {":id", ident}})
            .toInt() > 0;
    if (seeded) {
        return out;
    }
    // Counts every row of the three tables, with repeated and missing codes, so that the
    // difference below is the number left behind: 10 rows of which 8 fit give unfit = 2.
    const int all =
        q.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR = :py AND ORG_IDENTIF = :id "
                                "AND TBL IN (3, 6, 7)"),
                 {{":py", year - 1}, {":id", ident}})
            .toInt();
    if (all == 0) {
        return out;
    }
    const QString sql = QStringLiteral(
                            "SELECT (SELECT count(*) FROM mainTable m %1 WHERE %2) + "
                            "(SELECT count(*) FROM mainTable m WHERE %3) + "
                            "(SELECT count(*) FROM mainTable m %4 WHERE %5)")
                            .arg(text(kJoin3), text(kFit3), text(kFit6), text(kJoin7), text(kFit7));
    out.rows = q.scalar(sql, {{":py", year - 1}, {":id", ident}}).toInt();
    out.unfit = all - out.rows;
    return out;
}

// Does not ask whether the year is seeded, as offer does. The NOT EXISTS tests guard against
// duplicates instead, so a repeated call finds its codes present and copies 0 rows.
int copyFromPreviousYear(Connection& c, int year, const QString& ident, CarryoverMode mode) {
    if (mode == CarryoverMode::None) {
        return 0;
    }
    // Bound as :v. A CASE without ELSE yields NULL, so with 0 the value columns stay empty.
    const int values = mode == CarryoverMode::WithValues ? 1 : 0;
    Query q(c);
    Transaction tx(c);
    int copied = 0;
    // The name and INDX come from the dictionary, not from last year's row, so a renamed code
    // arrives with its present name.
    copied += q.exec(
        QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1) "
                       "SELECT :y, :id, 3, m.STR, a.NAME_S, a.INDX, CASE WHEN :v = 1 THEN m.COL1 END "
                       "FROM mainTable m %1 WHERE %2 AND NOT EXISTS (SELECT 1 FROM mainTable n "
                       "WHERE n.CURR_YEAR = :y AND n.ORG_IDENTIF = :id AND n.TBL = 3 AND n.STR = m.STR) "
                       "ORDER BY m.\"Код\"")
            .arg(text(kJoin3), text(kFit3)),
        {{":y", year}, {":py", year - 1}, {":id", ident}, {":v", values}});
    // Table 6 has no dictionary join, so its text is last year's own. The key is the pair STR and
    // STR_B: the same waste code at another facility is a separate row.
    copied += q.exec(
        QStringLiteral("INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1, COL2) "
                       "SELECT :y, :id, 6, m.STR, m.STR_B, m.STR_TXT, CASE WHEN :v = 1 THEN m.COL1 END, "
                       "CASE WHEN :v = 1 THEN m.COL2 END "
                       "FROM mainTable m WHERE %1 AND NOT EXISTS (SELECT 1 FROM mainTable n "
                       "WHERE n.CURR_YEAR = :y AND n.ORG_IDENTIF = :id AND n.TBL = 6 AND n.STR = m.STR "
                       "AND n.STR_B = m.STR_B) ORDER BY m.\"Код\"")
            .arg(text(kFit6)),
        {{":y", year}, {":py", year - 1}, {":id", ident}, {":v", values}});
    // Table 7 is keyed by the text code STR_B, matched to CODE_S in the dictionary; STR is not
    // filled.
    copied += q.exec(
        QStringLiteral(
            "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, COL1, COL2, COL3, COL4) "
            "SELECT :y, :id, 7, m.STR_B, a.NAME_S, CASE WHEN :v = 1 THEN m.COL1 END, "
            "CASE WHEN :v = 1 THEN m.COL2 END, CASE WHEN :v = 1 THEN m.COL3 END, "
            "CASE WHEN :v = 1 THEN m.COL4 END "
            "FROM mainTable m %1 WHERE %2 AND NOT EXISTS (SELECT 1 FROM mainTable n "
            "WHERE n.CURR_YEAR = :y AND n.ORG_IDENTIF = :id AND n.TBL = 7 AND n.STR_B = m.STR_B) "
            "ORDER BY m.\"Код\"")
            .arg(text(kJoin7), text(kFit7)),
        {{":y", year}, {":py", year - 1}, {":id", ident}, {":v", values}});
    // Reached only when all three inserts have succeeded; an exception from any of them skips the
    // commit.
    tx.commit();
    return copied;
}

}  // namespace carryover
