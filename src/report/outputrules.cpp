/*
 * Runs small queries over one respondent's year and turns the results into pass-or-fail answers in
 * fixed point. Empty values and absent rows count as zero, so a table without rows passes the
 * whole-number checks, whereas a missing total row leaves Table 1 unfilled. The caller's Query is
 * reused and closed, so a result it held before is lost.
 */
#include "report/outputrules.h"

#include <QDateTime>
#include <cmath>

#include "store/query.h"

namespace outputrules {

QString table1Refusal() {
    return QStringLiteral("Данные в Таблице 1 не сходятся, либо не заполнены!");
}

QString table4Refusal() {
    return QStringLiteral("Таблица 4 должна содержать только целые числа!");
}

QString table7Refusal() {
    return QStringLiteral("Графа 1 Таблицы 7 должна содержать только целые числа!");
}

QString dateRefusal() {
    return QStringLiteral("Не указана дата составления отчета!");
}

Table1Total table1Total(Query& query, const QVariant& year, const QVariant& ident) {
    query.close();
    // The ifnull calls keep one empty graph from making the whole difference null; graph 6 is also
    // read by itself, because a difference of 0 does not tell a filled row from an empty one.
    query.open(QStringLiteral("SELECT ifnull(COL6,0)-ifnull(COL7,0)-ifnull(COL8,0)-ifnull(COL9,0), COL6 "
                              "FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id AND TBL=1 AND STR=101"),
               {{":y", year}, {":id", ident}});
    query.first();
    Table1Total t;
    t.difference = Fixed4::fromVariant(query.value(0));  // null at eof
    t.graph6 = Fixed4::fromVariant(query.value(1));
    query.close();
    return t;
}

bool rowConsistent(Fixed4 graph6, Fixed4 graph7, Fixed4 graph8, Fixed4 graph9) {
    return graph6 == graph7 + graph8 + graph9;
}

bool table4Whole(Query& query, const QVariant& year, const QVariant& ident) {
    // SQLite's total() gives 0.0 where sum() would give null, so a column without values cannot
    // turn the whole addition into null. Values 2.5 and 3 add up to 0.5, which fails the check.
    const QVariant fractions = query.scalar(
        QStringLiteral("SELECT total(ifnull(COL1-floor(COL1),0)) + total(ifnull(COL2-floor(COL2),0)) + "
                       "total(ifnull(COL3-floor(COL3),0)) FROM mainTable "
                       "WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id AND TBL=4"),
        {{":y", year}, {":id", ident}});
    query.close();
    return Fixed4::fromVariant(fractions).isZero();
}

bool table7Whole(Query& query, const QVariant& year, const QVariant& ident) {
    query.close();
    // Over no rows SUM is null, which is read as 0 and passes.
    query.open(
        QStringLiteral("SELECT SUM(COALESCE(COL1, 0) - floor(COALESCE(COL1, 0))) AS SUMM FROM mainTable "
                       "WHERE CURR_YEAR = :y AND TBL = 7 AND ORG_IDENTIF = :id"),
        {{":y", year}, {":id", ident}});
    const bool whole = Fixed4::fromVariant(query.value(QStringLiteral("SUMM"))).isZero();
    query.close();
    return whole;
}

Fixed4 fraction(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    const double v = value.toDouble();
    // The floor goes downward for negative values too: 3.5 gives 0.5 and -1.25 gives 0.75, so the
    // result is not negative.
    return Fixed4::fromDouble(v - std::floor(v));
}

QDate zeroDate() {
    // This is day zero of the OLE Automation date count, so a stored zero shows up as this date.
    return QDate(1899, 12, 30);
}

QDate storedDate(const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) {
        return QDate();
    }
    switch (stored.typeId()) {
        case QMetaType::QDateTime:
            return stored.toDateTime().date();
        case QMetaType::QDate:
            return stored.toDate();
        default: {
            const QString text = stored.toString().trimmed();
            // Text with a time is tried first and the time dropped: 2022-03-31T10:00:00 gives 31
            // March 2022. Text that parses neither way ends as an invalid date, which
            // dateMissing() reports as missing.
            const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
            return dt.isValid() ? dt.date() : QDate::fromString(text, Qt::ISODate);
        }
    }
}

bool dateMissing(const QDate& date) {
    return !date.isValid() || date == zeroDate();
}

}  // namespace outputrules
