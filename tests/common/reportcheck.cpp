/*
 * Recomputes the derived cells of stored reports from their plain rows and compares them with what
 * the file holds. The two whole-file checks first collect the (year, identifier) pairs found in
 * mainTable, then test each pair; a report without rows is therefore not visited. Comparisons are
 * made on Fixed4 values or whole ten-thousandths, not on doubles. Faults are gathered and returned
 * together, so one run shows all that were found.
 */
#include "reportcheck.h"

#include "store/fixed4.h"
#include "storedfile.h"

namespace reportcheck {

namespace {

// One report's pairs (year, identifier) as "year|ident".
QStringList reports(const StoredFile& file) {
    // group_concat returns the whole list as one value, which is all scalar() can fetch. On an
    // empty table it gives null, hence the empty list; a pair with a null half is skipped.
    const QString all =
        file.scalar(
                QStringLiteral("SELECT group_concat(k, char(10)) FROM (SELECT DISTINCT CURR_YEAR || '|' || "
                               "ORG_IDENTIF AS k FROM mainTable ORDER BY 1)"))
            .toString();
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

Fixed4 fixed(const QVariant& v) {
    return Fixed4::fromVariant(v);
}

QString number(Fixed4 v) {
    return QString::number(v.toDouble(), 'f', 4);
}

}  // namespace

// Works table by table through value(), which fills the report's scope into each query. The totals
// of a table are always left out of the sum they are checked against.
QStringList totalFaults(const StoredFile& file, int year, const QString& ident) {
    QStringList faults;
    const QString scope = QStringLiteral("CURR_YEAR=?1 AND ORG_IDENTIF=?2 AND TBL=?3");
    const QString where = QStringLiteral("report %1 of %2").arg(ident, QString::number(year));
    // Puts the scope in place of %1 and binds year, identifier and table to ?1 to ?3. A valid
    // extra value becomes ?4.
    auto value = [&](const QString& sql, int table, const QVariant& extra = QVariant()) {
        QList<QVariant> binds{year, ident, table};
        if (extra.isValid()) {
            binds << extra;
        }
        return file.scalar(sql.arg(scope), binds);
    };

    // Table 1: graph 6 of each row, then every total of row 101.
    const QString rows1 =
        value(QStringLiteral(
                  "SELECT group_concat(STR || ':' || ifnull(COL1,'') || ':' || ifnull(COL3,'') || ':' "
                  "|| ifnull(COL4,'') || ':' || ifnull(COL6,''), ';') FROM mainTable WHERE %1 AND "
                  "STR<>101"),
              1)
            .toString();
    // Each part reads STR:COL1:COL3:COL4:COL6, for example "102:10:2.5:1:11.5". The ifnull calls
    // matter: one null column would otherwise make the whole row null and drop it from the list
    // unchecked.
    for (const QString& r : rows1.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = r.split(QLatin1Char(':'));
        // With the row above: 10 + 2.5 - 1 = 11.5, which must equal p.at(4).
        const Fixed4 g6 = fixed(p.at(1)) + fixed(p.at(2)) - fixed(p.at(3));
        if (fixed(p.at(4)) != g6) {
            faults << QStringLiteral("%1: Table 1 row %2 graph 6 is %3, graphs 1 + 3 - 4 give %4")
                          .arg(where, p.at(0), p.at(4), number(g6));
        }
    }
    // A column name can't be bound, so it is put into the text. The two-argument arg() replaces
    // both marks in one pass and leaves a fresh %1 where %2 stood, which value() then fills with
    // the scope: for n = 3, "SELECT sum(COL3) FROM mainTable WHERE %1 AND STR<>101".
    for (int n = 1; n <= 9; ++n) {
        const QString col = QStringLiteral("COL%1").arg(n);
        const Fixed4 sum = fixed(value(QStringLiteral("SELECT sum(%1) FROM mainTable WHERE %2 AND STR<>101")
                                           .arg(col, QStringLiteral("%1")),
                                       1));
        const Fixed4 total = fixed(value(
            QStringLiteral("SELECT %1 FROM mainTable WHERE %2 AND STR=101").arg(col, QStringLiteral("%1")),
            1));
        if (sum != total) {
            faults << QStringLiteral("%1: Table 1 total of graph %2 is %3, the rows give %4")
                          .arg(where)
                          .arg(n)
                          .arg(number(total), number(sum));
        }
    }

    // Table 2: every row without a code holds the sum of the coded rows
    // other than 128, empty when that sum is 0.
    const Fixed4 sum2 =
        fixed(value(QStringLiteral("SELECT sum(COL1) FROM mainTable WHERE %1 AND STR<>128"), 2));
    // These rows are absent from the sum above as well: with a null STR, the test STR<>128 is null
    // and not true.
    const int codeless =
        value(QStringLiteral("SELECT count(*) FROM mainTable WHERE %1 AND STR IS NULL"), 2).toInt();
    // A zero sum demands NULL, so a stored 0 counts as a difference. Otherwise COL1 is scaled and
    // rounded to a whole number before comparing, so 12.5 is matched as 125000 and tiny
    // floating-point residues don't matter.
    const int agreeing =
        sum2.isZero()
            ? value(
                  QStringLiteral("SELECT count(*) FROM mainTable WHERE %1 AND STR IS NULL AND COL1 IS NULL"),
                  2)
                  .toInt()
            : value(QStringLiteral("SELECT count(*) FROM mainTable WHERE %1 AND STR IS NULL AND "
                                   "round(COL1*10000) = ?4"),
                    2, qlonglong(sum2.units()))
                  .toInt();
    // With 3 codeless rows of which 2 agree, the message says "1 of 3".
    if (agreeing != codeless) {
        faults << QStringLiteral("%1: %2 of %3 Table 2 total rows differ from the sum %4")
                      .arg(where)
                      .arg(codeless - agreeing)
                      .arg(codeless)
                      .arg(number(sum2));
    }

    // Table 5: graph 2 of row 501.
    const Fixed4 sum5 =
        fixed(value(QStringLiteral("SELECT sum(COL2) FROM mainTable WHERE %1 AND STR<>501"), 5));
    const Fixed4 total5 = fixed(value(QStringLiteral("SELECT COL2 FROM mainTable WHERE %1 AND STR=501"), 5));
    if (sum5 != total5) {
        faults << QStringLiteral("%1: Table 5 total is %2, the rows give %3")
                      .arg(where, number(total5), number(sum5));
    }
    return faults;
}

QStringList allTotalFaults(const StoredFile& file) {
    QStringList faults;
    for (const QString& r : reports(file)) {
        // The first bar ends the year, so "2021|77" gives 2021 and "77", and a bar inside the
        // identifier would stay in it.
        const int bar = int(r.indexOf(QLatin1Char('|')));
        faults << totalFaults(file, r.left(bar).toInt(), r.mid(bar + 1));
    }
    return faults;
}

QStringList seedingFaults(const StoredFile& file) {
    QStringList faults;
    const int templateRows = file.scalar(QStringLiteral("SELECT count(*) FROM templateTable")).toInt();
    for (const QString& r : reports(file)) {
        const int bar = int(r.indexOf(QLatin1Char('|')));
        const QList<QVariant> key{r.left(bar).toInt(), r.mid(bar + 1)};
        const int rows =
            file.scalar(
                    QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=?1 AND ORG_IDENTIF=?2"),
                    key)
                .toInt();
        // STR is compared with IS, because codeless template rows have a null there and = would
        // report them all as missing.
        const int missing =
            file.scalar(QStringLiteral(
                            "SELECT count(*) FROM templateTable t WHERE NOT EXISTS (SELECT 1 FROM "
                            "mainTable m WHERE m.CURR_YEAR=?1 AND m.ORG_IDENTIF=?2 AND m.TBL=t.TBL AND "
                            "m.INDX=t.INDX AND m.STR IS t.STR)"),
                        key)
                .toInt();
        // Both tests are needed. With a template of 60 rows, one row lost and another doubled
        // still make 60, which only the missing count shows; one extra row leaves nothing missing,
        // which only the total of 61 shows.
        if (rows != templateRows || missing != 0) {
            faults << QStringLiteral("%1: %2 rows (%3 of the template's %4 missing)")
                          .arg(r)
                          .arg(rows)
                          .arg(missing)
                          .arg(templateRows);
        }
    }
    return faults;
}

}  // namespace reportcheck
