/*
 * Checks one stored report and returns its problems as a list, errors before warnings. A Checker
 * does the work: run() calls a check per part of the form, and these compare stored cells and
 * totals with values recomputed from the database, appending what they find to m_errors or
 * m_warnings. All statements go through the one query m_q, so each reader copies its result out
 * and closes it before the next statement opens. The title block check has to come first, because
 * it loads the respondent's fields that the signatory check reads at the end.
 */
#include "report/reportchecker.h"

#include <QLocale>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "report/outputrules.h"
#include "report/printformat.h"
#include "report/tablesums.h"
#include "store/fixed4.h"
#include "store/numbertext.h"
#include "store/query.h"

namespace reportchecker {

namespace {

// A WHERE fragment to be joined into the statement text. A statement built with it must bind :y,
// :id and :t.
const QString kScope = QStringLiteral("CURR_YEAR=:y AND ORG_IDENTIF=:id AND TBL=:t");

// Numbers in messages follow the default locale, unlike the fixed C locale that decimalsOf() needs
// for counting.
QString number(Fixed4 v) {
    return numbertext::show(v.toDouble(), QLocale());
}

// The decimals of a stored number as the user reads it (at most 15
// significant digits, so binary noise does not count).
int decimalsOf(double v) {
    // The C locale fixes the decimal separator as the '.' searched for below. With the default
    // locale a comma could stand there and the count would come out as 0.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = numbertext::show(v, c);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // For "12.345" the size is 6 and the point is at 2, so the result is 6 - 2 - 1 = 3. Text
    // without a point has no decimals.
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

// A value column of the form as the warnings about values see it.
struct ValueColumn {
    // Table and graph are the form's own numbers, counted from 1, so a lookup in Row::cols takes
    // graph - 1.
    int table;
    int graph;
    QString (*printed)(const QVariant&);  // the printed text; nullptr: printed with all its decimals
    int asked;                            // decimals the column's caption asks for; -1: none
};

// The columns whose decimals the printed form or its captions limit. The
// whole-number columns (Table 4, graph 1 of Table 7) are refused before
// output already; the assessment of Table 7 takes 1, 2 or 3.
const ValueColumn kDecimalColumns[] = {
    {1, 1, formatTable1, 3},  {1, 2, formatTable1, 3},  {1, 3, formatTable1, 3},  {1, 4, formatTable1, 3},
    {1, 5, formatTable1, 3},  {1, 7, formatTable1, 3},  {1, 8, formatTable1, 3},  {1, 9, formatTable1, 3},
    {2, 1, formatGrouped, 3}, {3, 1, formatGrouped, 3}, {5, 1, nullptr, 1},       {5, 2, formatGrouped, 3},
    {6, 1, nullptr, 1},       {6, 2, nullptr, 3},       {7, 3, formatGrouped, 3}, {7, 4, formatGrouped, 3},
};

// The graphs that hold values, per table (Table 1 graph 6 included: it is
// derived, yet printed).
constexpr int kGraphs[] = {0, 9, 1, 1, 3, 2, 2, 4};

// Gives the phrase that ends the caption warning in decimals(). The cases 1 and 3 are the limits
// used in kDecimalColumns; a new limit falls to the general wording, which may need its own case
// for correct grammar.
QString decimalsWords(int n) {
    switch (n) {
        case 1:
            return QStringLiteral("с одним знаком после запятой");
        case 3:
            return QStringLiteral("с тремя знаками после запятой");
        default:
            return QStringLiteral("с %1 знаками после запятой").arg(n);
    }
}

// One report row as read for the checks.
struct Row {
    qint64 key = -1;
    // Kept as a variant because a missing code has a meaning of its own: a row of Table 2 without
    // a code is a total, and toInt() alone would turn it into 0.
    QVariant code;           // STR
    QString codeB;           // STR_B
    QString caption;         // STR_TXT
    QVector<QVariant> cols;  // COL1 ... COL9 (index 0 is graph 1)
    // Takes the form's graph number from 1 to 9. The vector must hold nine entries, because at()
    // does not accept an index beyond the end; rows() appends nine, and a Row built by hand has to
    // be filled the same way.
    Fixed4 graph(int n) const { return Fixed4::fromVariant(cols.at(n - 1)); }
};

// Holds the state of one pass over one report. The result lists and m_org only grow, so an object
// is meant for a single run(); check() makes a new one for each call.
class Checker {
public:
    Checker(Connection& c, int year, const QString& ident) : m_q(c), m_year(year), m_ident(ident) {}

    // Errors are never sorted, so the order of the calls here is their order in the result: title
    // block, Tables 1 to 7, signatory fields. A new check that can add errors belongs at its place
    // in this sequence.
    QList<CheckEntry> run() {
        titleBlock();
        table1();
        table2();
        table3();
        table4();
        table5();
        table6();
        table7();
        // Adds warnings only, so running it after all the table checks does not disturb the order
        // of the errors.
        for (int t = 1; t <= 7; ++t) {
            values(t);
        }
        table2AgainstTable1();
        lastYear();
        signatory();
        // Warnings in the order of the form: the title block, Tables 1 to 7,
        // the signatory fields.
        std::stable_sort(m_warnings.begin(), m_warnings.end(), [](const CheckEntry& a, const CheckEntry& b) {
            // The sort is stable, so warnings of one table keep the order in which they were
            // found: single values first, then the comparison with Table 1, then the comparison
            // with last year.
            return formOrder(a) < formOrder(b);
        });
        QList<CheckEntry> all = m_errors;
        all += m_warnings;
        return all;
    }

private:
    // Copies the whole result into memory and closes the query, so a caller may run other
    // statements while it loops over the rows. The order clause is joined into the statement text,
    // since column names cannot be bound as parameters; callers pass fixed literals.
    QList<Row> rows(int table, int year, const QString& order = QStringLiteral("INDX, \"Код\"")) {
        m_q.close();
        m_q.open(QStringLiteral("SELECT \"Код\", STR, STR_B, STR_TXT, COL1, COL2, COL3, COL4, COL5, COL6, "
                                "COL7, COL8, COL9 FROM mainTable WHERE ") +
                     kScope + QStringLiteral(" ORDER BY ") + order,
                 {{":y", year}, {":id", m_ident}, {":t", table}});
        QList<Row> out;
        for (m_q.first(); !m_q.eof(); m_q.next()) {
            Row r;
            r.key = m_q.value(0).toLongLong();
            r.code = m_q.value(1);
            r.codeB = m_q.value(2).toString();
            r.caption = m_q.value(3).toString();
            // Fields 4 to 12 of the SELECT are COL1 to COL9, so field c lands at index c - 4.
            // Adding a column before COL1 in the statement means shifting these bounds and the
            // numbers above.
            for (int c = 4; c < 13; ++c) {
                r.cols << m_q.value(c);
            }
            out << r;
        }
        m_q.close();
        return out;
    }

    // The total of a graph over the rows whose code is present and is not
    // `excluded`, added up as the pages add it (in the order of code, then
    // as entered).
    Fixed4 sumExcept(int table, int graph, int excluded) {
        // Uses m_q itself, so no other result may be open on it when this is called. The graph
        // number becomes the column name, for example 6 gives COL6.
        m_q.close();
        m_q.open(QStringLiteral("SELECT STR, COL%1 FROM mainTable WHERE ").arg(graph) + kScope +
                     QStringLiteral(" ORDER BY STR, rowid"),
                 {{":y", m_year}, {":id", m_ident}, {":t", table}});
        QVector<CodedValue> values;
        for (m_q.first(); !m_q.eof(); m_q.next()) {
            CodedValue v;
            if (!m_q.value(0).isNull()) {
                v.code = m_q.value(0).toInt();
            }
            if (!m_q.value(1).isNull()) {
                v.value = m_q.value(1).toDouble();
            }
            values << v;
        }
        m_q.close();
        return totalExcept(values, excluded);
    }

    // Builds the start of a message and leaves out the parts that are empty: table 4 with no row
    // and no graph gives just "Таблица 4".
    static QString where(int table, const QString& rowCode, const QString& graph) {
        QString w = QStringLiteral("Таблица %1").arg(table);
        if (!rowCode.isEmpty()) {
            w += QStringLiteral(", строка ") + rowCode;
        }
        if (!graph.isEmpty()) {
            w += QStringLiteral(", графа ") + graph;
        }
        return w;
    }

    // The graph comes twice because some graphs of the form have letters. For those the number is
    // 0 and graphText carries the letter, as with "Б" for the code column.
    void add(CheckSeverity s, int table, const QString& rowCode, int graph, const QString& graphText,
             const QString& text, const CheckPlace& place) {
        CheckEntry e;
        e.severity = s;
        e.table = table;
        e.rowCode = rowCode;
        e.graph = graph;
        e.text = where(table, rowCode, graphText) + QStringLiteral(": ") + text;
        e.place = place;
        (s == CheckSeverity::Error ? m_errors : m_warnings) << e;
    }
    // Shortcut for a numbered graph: the number, its text and the bound field all come from one
    // value, so graph 6 leads to COL6. Pass -1 as the key for a total that has no row in the grid.
    void cell(CheckSeverity s, int table, const QString& rowCode, int graph, qint64 key,
              const QString& text) {
        add(s, table, rowCode, graph, QString::number(graph), text,
            {table, key, QStringLiteral("COL%1").arg(graph)});
    }
    // For problems outside the tables. The entry's table stays 0, so formOrder() has to tell the
    // two pages apart by the place.
    void field(CheckSeverity s, int page, const QString& objectName, const QString& text) {
        CheckEntry e;
        e.severity = s;
        e.text = (page == CheckPlace::TitleBlock ? QStringLiteral("Основные сведения: ")
                                                 : QStringLiteral("Печать и выгрузка: ")) +
                 text;
        e.place = {page, -1, objectName};
        (s == CheckSeverity::Error ? m_errors : m_warnings) << e;
    }

    // A column that is not in m_org gives an invalid variant, which is null and reads as empty
    // text. A respondent without a stored row is therefore reported as having empty fields. Names
    // must be passed in upper case, as titleBlock() stores them.
    QVariant orgValue(const QString& column) const { return m_org.value(column); }
    QString orgText(const QString& column) const { return m_org.value(column).toString(); }
    // An identifier counts as not chosen when it is null or 0; text that is not a number also
    // converts to 0.
    static bool zeroId(const QVariant& v) { return v.isNull() || v.toLongLong() == 0; }

    void titleBlock() {
        m_q.close();
        m_q.open(QStringLiteral("SELECT * FROM orgTable WHERE ORG_IDENTIF=:id"), {{":id", m_ident}});
        m_q.first();
        if (!m_q.eof()) {
            for (const QString& name : m_q.fieldNames()) {
                // Upper-case keys make the lookups independent of the letter case in which the
                // database reports its column names.
                m_org.insert(name.toUpper(), m_q.value(name));
            }
        }
        m_q.close();
        const auto E = CheckSeverity::Error;
        const int T = CheckPlace::TitleBlock;
        if (orgText(QStringLiteral("ORG_NAME")).trimmed().isEmpty()) {
            field(E, T, QStringLiteral("edORG_NAME"),
                  QStringLiteral("Наименование юридического лица не может быть пустым!"));
        }
        if (orgText(QStringLiteral("ORG_OKPO")).trimmed().isEmpty()) {
            field(E, T, QStringLiteral("edOKPO"), QStringLiteral("не указан код ОКПО."));
        }
        if (orgText(QStringLiteral("ORG_UNP")).size() < 9) {
            field(E, T, QStringLiteral("edUNP"), QStringLiteral("УНП должен состоять из 9 цифр!"));
        }
        // The territory is required only when a subdivision is named; without one, an empty L2T_ID
        // is accepted.
        if (!orgText(QStringLiteral("SUB_ORG_NAME")).trimmed().isEmpty() &&
            zeroId(orgValue(QStringLiteral("L2T_ID")))) {
            field(E, T, QStringLiteral("cbL2T"),
                  QStringLiteral("Не указана территория нахождения структурного подразделения!"));
        }
        // Both parts of the address share one entry, so two empty boxes give one message. It leads
        // to the first box that needs filling: cbL1 when L1_ID is empty, otherwise cbL2.
        if (zeroId(orgValue(QStringLiteral("L1_ID"))) || zeroId(orgValue(QStringLiteral("L2_ID")))) {
            field(E, T,
                  zeroId(orgValue(QStringLiteral("L1_ID"))) ? QStringLiteral("cbL1") : QStringLiteral("cbL2"),
                  QStringLiteral("Почтовый адрес не полный!"));
        }
    }

    void table1() {
        const auto E = CheckSeverity::Error;
        const QList<Row> all = rows(1, m_year);
        // The gate's check and the colour of the totals, on the total row.
        const outputrules::Table1Total total = outputrules::table1Total(m_q, m_year, m_ident);
        // Points into `all`, so that list must stay unchanged while the pointer is used. It stays
        // null when the table has no row 101, and each use has to allow for that.
        const Row* totalRow = nullptr;
        for (const Row& r : all) {
            if (r.code.toInt() == 101) {
                totalRow = &r;
            }
        }
        const qint64 totalKey = -1;  // shown in the grid's header, not as a row
        if (!total.filled()) {
            cell(E, 1, QStringLiteral("101"), 6, totalKey, outputrules::table1Refusal());
        }
        if (!total.consistent()) {
            const Fixed4 parts =
                totalRow ? totalRow->graph(7) + totalRow->graph(8) + totalRow->graph(9) : Fixed4();
            cell(E, 1, QStringLiteral("101"), 6, totalKey,
                 QStringLiteral("итог графы 6 (%1) не равен сумме граф 7, 8 и 9 (%2).")
                     .arg(number(total.graph6), number(parts)));
        }
        if (totalRow) {
            // Recomputes each total from the stored rows, leaving out row 101 so that it is not
            // counted in its own sum. With rows of 1.5 and 2 the total must be exactly 3.5; a
            // stored 4 is an error. The queries are possible here because `all` is already a copy.
            for (int n = 1; n <= 9; ++n) {
                const Fixed4 sum = sumExcept(1, n, 101);
                if (totalRow->graph(n) != sum) {
                    cell(
                        E, 1, QStringLiteral("101"), n, totalKey,
                        QStringLiteral("итог (%1) не равен сумме строк 104–125 (%2). Измените любое значение "
                                       "этой графы, чтобы итог был пересчитан.")
                            .arg(number(totalRow->graph(n)), number(sum)));
                }
            }
        }
        for (const Row& r : all) {
            // The total's graph 6 was compared with the sum of its column above; the checks below
            // are for the single rows.
            if (r.code.toInt() == 101) {
                continue;
            }
            const QString code = r.code.toString();
            // Indexes 0, 2 and 3 are graphs 1, 3 and 4. With 5, 2 and 0.5 there the expected graph
            // 6 is 5 + 2 - 0.5 = 6.5.
            const Fixed4 derived = table1Graph6(r.cols.at(0), r.cols.at(2), r.cols.at(3));
            if (r.graph(6) != derived) {
                cell(E, 1, code, 6, r.key,
                     QStringLiteral("значение (%1) не совпадает с расчетом «графа 1 + графа 3 − графа 4» "
                                    "(%2). Измените любое "
                                    "значение строки, чтобы графа 6 была пересчитана.")
                         .arg(number(r.graph(6)), number(derived)));
            }
            // Independent of the check above: a row can have a correctly derived graph 6 that its
            // parts in graphs 7 to 9 do not add up to, and it can also get both errors.
            if (!outputrules::rowConsistent(r.graph(6), r.graph(7), r.graph(8), r.graph(9))) {
                cell(E, 1, code, 6, r.key,
                     QStringLiteral("значение (%1) не равно сумме граф 7, 8 и 9 (%2).")
                         .arg(number(r.graph(6)), number(r.graph(7) + r.graph(8) + r.graph(9))));
            }
        }
    }

    void table2() {
        // The total rows of this table have no code, so sumExcept() leaves them out by itself. One
        // sum is enough, since each total row is compared with the same value.
        const Fixed4 sum = sumExcept(2, 1, 128);
        for (const Row& r : rows(2, m_year)) {
            if (!r.code.isNull()) {
                continue;
            }
            if (r.graph(1) != sum) {
                add(CheckSeverity::Error, 2, QString(), 1, QStringLiteral("1"),
                    QStringLiteral("итог «%1» (%2) не равен сумме строк (%3). Измените любое значение "
                                   "таблицы, чтобы итог был пересчитан.")
                        .arg(r.caption, number(r.graph(1)), number(sum)),
                    {2, r.key, QStringLiteral("COL1")});
            }
        }
    }

    // Gives the sort key: 0 for the title block, the table number for Tables 1 to 7, and 8 for the
    // signatory fields.
    static int formOrder(const CheckEntry& e) {
        if (e.table > 0) {
            return e.table;
        }
        return e.place.page == CheckPlace::TitleBlock ? 0 : 8;
    }

    // The row code as the form shows it: STR_B in Table 7, STR elsewhere.
    static QString rowCodeOf(int table, const Row& r) { return table == 7 ? r.codeB : r.code.toString(); }

    // Total rows (101, 501, the rows of Table 2 without a code) hold sums of
    // the other rows, whose values are warned about themselves.
    static bool totalRow(int table, const Row& r) {
        // Table 2 is tested for a null code instead of a number, because its totals have none. A
        // null code converts to 0, so it cannot be taken for 101 or 501.
        return (table == 1 && r.code.toInt() == 101) || (table == 5 && r.code.toInt() == 501) ||
               (table == 2 && r.code.isNull());
    }

    // Warnings about single values and about parts greater than their totals.
    void values(int table) {
        const auto W = CheckSeverity::Warning;
        // Tables 6 and 7 are read by the code shown on the form, in the same order as table6() and
        // table7() read them; the other tables go by INDX. "Код" settles ties, so the warnings
        // come in a fixed order.
        const QString order = table == 7   ? QStringLiteral("STR_B, \"Код\"")
                              : table == 6 ? QStringLiteral("STR, \"Код\"")
                                           : QStringLiteral("INDX, \"Код\"");
        for (const Row& r : rows(table, m_year, order)) {
            if (totalRow(table, r)) {
                continue;
            }
            const QString code = rowCodeOf(table, r);
            for (int n = 1; n <= kGraphs[table]; ++n) {
                const QVariant v = r.cols.at(n - 1);
                // The null test comes first so that an empty cell is passed over. The sign is
                // taken from the stored double, before any conversion to Fixed4.
                if (!v.isNull() && v.toDouble() < 0) {
                    cell(W, table, code, n, r.key,
                         QStringLiteral("значение %1 меньше нуля.")
                             .arg(numbertext::show(v.toDouble(), QLocale())));
                }
            }
            for (const ValueColumn& column : kDecimalColumns) {
                if (column.table == table) {
                    decimals(column, code, r);
                }
            }
            // "из них": a graph is a part of the graph before it.
            static const struct {
                int table, part, whole;
            } parts[] = {{1, 2, 1}, {1, 4, 3}, {1, 5, 4}, {4, 2, 1}, {4, 3, 2}};
            for (const auto& p : parts) {
                // The warning goes to the part, not to the whole. With graph 3 of Table 1 at 2 and
                // graph 4 at 2.5, graph 4 is named; equal values pass.
                if (p.table == table && r.graph(p.whole) < r.graph(p.part)) {
                    cell(W, table, code, p.part, r.key,
                         QStringLiteral(
                             "значение графы %1 (%2) больше значения графы %3 (%4), частью которой оно "
                             "является.")
                             .arg(p.part)
                             .arg(number(r.graph(p.part)))
                             .arg(p.whole)
                             .arg(number(r.graph(p.whole))));
                }
            }
        }
    }

    // A value with more decimals than its printed column shows, or than its
    // column's caption asks for.
    void decimals(const ValueColumn& column, const QString& code, const Row& r) {
        const QVariant v = r.cols.at(column.graph - 1);
        if (v.isNull()) {
            return;
        }
        const int places = decimalsOf(v.toDouble());
        const QString stored = numbertext::show(v.toDouble(), QLocale());
        // A value gets at most one warning here, and the one about printing comes first. In Table
        // 2, 0.12345 has five decimals and is reported with its printed text. The second branch
        // serves the columns without a print function: in graph 1 of Table 5, 2.25 has two
        // decimals where one is asked for.
        if (column.printed && places > 3) {
            cell(CheckSeverity::Warning, column.table, code, column.graph, r.key,
                 QStringLiteral("значение %1 печатается как «%2»: печатная форма показывает не более трех "
                                "знаков после запятой.")
                     .arg(stored, column.printed(v)));
        } else if (column.asked >= 0 && places > column.asked) {
            cell(CheckSeverity::Warning, column.table, code, column.graph, r.key,
                 QStringLiteral("значение %1 содержит больше знаков после запятой, чем требуется: графа "
                                "заполняется %2.")
                     .arg(stored, decimalsWords(column.asked)));
        }
    }

    // Table 2 repeats the total emitted of Table 1 (row 101, graph 6):
    // both are headed "Выброшено загрязняющих веществ – всего".
    void table2AgainstTable1() {
        // Keeps its default value when Table 1 has no row 101. The stored totals are compared, not
        // fresh sums; a stale total is reported separately by table1() or table2().
        Fixed4 emitted;
        for (const Row& r : rows(1, m_year)) {
            if (r.code.toInt() == 101) {
                emitted = r.graph(6);
            }
        }
        for (const Row& r : rows(2, m_year)) {
            if (r.code.isNull()) {
                if (r.graph(1) != emitted) {
                    add(CheckSeverity::Warning, 2, QString(), 1, QStringLiteral("1"),
                        QStringLiteral("«%1» (%2) не равно итогу графы 6 Таблицы 1 «Выброшено загрязняющих "
                                       "веществ – всего» (%3).")
                            .arg(r.caption, number(r.graph(1)), number(emitted)),
                        {2, r.key, QStringLiteral("COL1")});
                }
                return;  // every total row holds the same sum
            }
        }
    }

    // Reads one code list from addTable, where ADDN selects the list: 1 for substances, 2 for
    // groups of measures. The codes are trimmed, so a caller should compare text without
    // surrounding spaces.
    QSet<QString> dictionary(int addn, const QString& column) {
        m_q.close();
        m_q.open(QStringLiteral("SELECT %1 FROM addTable WHERE ADDN=:n").arg(column), {{":n", addn}});
        QSet<QString> codes;
        for (m_q.first(); !m_q.eof(); m_q.next()) {
            codes.insert(m_q.value(0).toString().trimmed());
        }
        m_q.close();
        return codes;
    }

    void table3() {
        const QSet<QString> codes = dictionary(1, QStringLiteral("CODE"));
        for (const Row& r : rows(3, m_year)) {
            const QString code = r.code.toString();
            // The null test is separate because a null code reads as an empty string, which a
            // blank entry in the dictionary would match.
            if (r.code.isNull() || !codes.contains(code)) {
                add(CheckSeverity::Error, 3, code, 0, QStringLiteral("Б"),
                    QStringLiteral("код вещества «%1» отсутствует в справочнике загрязняющих веществ.")
                        .arg(r.caption),
                    {3, r.key, QStringLiteral("STR")});
            }
        }
    }

    void table4() {
        // The rule used before output decides whether there is a problem at all; the loop below
        // only looks for the cells to name.
        if (outputrules::table4Whole(m_q, m_year, m_ident)) {
            return;
        }
        bool named = false;
        for (const Row& r : rows(4, m_year)) {
            for (int n = 1; n <= 3; ++n) {
                // The fraction is taken from the raw cell, while the message shows the value
                // converted to Fixed4.
                if (!outputrules::fraction(r.cols.at(n - 1)).isZero()) {
                    named = true;
                    cell(CheckSeverity::Error, 4, r.code.toString(), n, r.key,
                         QStringLiteral("%1 — не целое число. ").arg(number(r.graph(n))) +
                             outputrules::table4Refusal());
                }
            }
        }
        if (!named) {  // fractions too small to show one by one add up
            add(CheckSeverity::Error, 4, QString(), 0, QString(), outputrules::table4Refusal(),
                {4, -1, QStringLiteral("COL1")});
        }
    }

    void table5() {
        // Row 501 is left out of the sum it is compared with. Graph 2 is the only graph of this
        // table checked against a total.
        const Fixed4 sum = sumExcept(5, 2, 501);
        for (const Row& r : rows(5, m_year)) {
            if (r.code.toInt() == 501 && r.graph(2) != sum) {
                cell(CheckSeverity::Error, 5, QStringLiteral("501"), 2, -1,
                     QStringLiteral("итог (%1) не равен сумме строк 502–509 (%2). Измените любое значение "
                                    "таблицы, чтобы итог был пересчитан.")
                         .arg(number(r.graph(2)), number(sum)));
            }
        }
    }

    // Accepts only the characters 0 to 9, whereas QChar::isDigit() would also take digits of other
    // scripts. An empty string fails, so a missing facility number is reported too.
    static bool digitsOnly(const QString& s) {
        if (s.isEmpty()) {
            return false;
        }
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return false;
            }
        }
        return true;
    }

    void table6() {
        // Waste codes come from a classifier the program has no list of:
        // a code is a whole number of up to 7 digits, a facility number
        // digits only.
        for (const Row& r : rows(6, m_year, QStringLiteral("STR, \"Код\""))) {
            const QString code = r.code.toString();
            bool ok = false;
            const qlonglong v = r.code.toLongLong(&ok);
            // Each condition covers a different case: no code, text that is not a number, zero or
            // negative, and more than seven digits. 9999999 passes and 10000000 does not.
            if (r.code.isNull() || !ok || v <= 0 || v > 9999999) {
                add(CheckSeverity::Error, 6, code, 0, QStringLiteral("Б"),
                    QStringLiteral("код отхода «%1» должен быть целым числом не более чем из 7 цифр.")
                        .arg(r.caption),
                    {6, r.key, QStringLiteral("STR")});
            }
            // Checked apart from the waste code, so one row can give two errors, each leading to
            // its own column.
            if (!digitsOnly(r.codeB)) {
                add(CheckSeverity::Error, 6, code, 0, QStringLiteral("В"),
                    QStringLiteral("номер объекта отхода «%1» должен состоять из цифр.").arg(r.caption),
                    {6, r.key, QStringLiteral("STR_B")});
            }
        }
    }

    void table7() {
        const QSet<QString> codes = dictionary(2, QStringLiteral("CODE_S"));
        // Read once and used by both loops below; the dictionary check and the whole-number check
        // then go through the rows in the same order.
        const QList<Row> all = rows(7, m_year, QStringLiteral("STR_B, \"Код\""));
        for (const Row& r : all) {
            if (!codes.contains(r.codeB.trimmed())) {
                add(CheckSeverity::Error, 7, r.codeB, 0, QStringLiteral("Б"),
                    QStringLiteral("код группы мероприятий «%1» отсутствует в справочнике.").arg(r.caption),
                    {7, r.key, QStringLiteral("STR_B")});
            }
        }
        // Leaves only after the codes were checked, so an unknown code is reported even when graph
        // 1 holds whole numbers.
        if (outputrules::table7Whole(m_q, m_year, m_ident)) {
            return;
        }
        bool named = false;
        for (const Row& r : all) {
            if (!outputrules::fraction(r.cols.at(0)).isZero()) {
                named = true;
                cell(CheckSeverity::Error, 7, r.codeB, 1, r.key,
                     QStringLiteral("%1 — не целое число. ").arg(number(r.graph(1))) +
                         outputrules::table7Refusal());
            }
        }
        // The rule failed for the table, but no single cell shows a fraction. The entry then names
        // the graph without a row, so the failure still reaches the list.
        if (!named) {
            add(CheckSeverity::Error, 7, QString(), 1, QStringLiteral("1"), outputrules::table7Refusal(),
                {7, -1, QStringLiteral("COL1")});
        }
    }

    void signatory() {
        const int P = CheckPlace::PrintPage;
        // Reads m_org, which titleBlock() must have filled. The stored date goes through the same
        // rule as before output, with the same message; the fields below give warnings only.
        if (outputrules::dateMissing(outputrules::storedDate(orgValue(QStringLiteral("REPORT_DATE"))))) {
            field(CheckSeverity::Error, P, QStringLiteral("deReportDate"), outputrules::dateRefusal());
        }
        const auto W = CheckSeverity::Warning;
        // Pairs each column of the respondent's row with the object name of its box on the print
        // page. Renaming a box means changing it here as well, or the entry will lead nowhere.
        const struct {
            const char* column;
            const char* box;
            QString text;
        } fields[] = {
            {"MAJOR", "ComboBox2", QStringLiteral("не указана должность руководителя.")},
            {"MAJOR_FIO", "Edit11", QStringLiteral("не указаны инициалы и фамилия руководителя.")},
            {"FIO", "Edit14", QStringLiteral("не указаны фамилия, имя и отчество контактного лица.")},
            {"EMAIL_PHONE", "Edit15", QStringLiteral("не указаны телефон и адрес электронной почты.")},
        };
        for (const auto& f : fields) {
            if (orgText(QString::fromLatin1(f.column)).trimmed().isEmpty()) {
                field(W, P, QString::fromLatin1(f.box), f.text);
            }
        }
    }

    // How a value changed from last year: appeared, vanished, or more than
    // tenfold up or down; empty when none of these.
    static QString change(Fixed4 before, Fixed4 now, int lastYear) {
        // Compares sizes without the sign, so a change from -5 to 5 is not reported.
        const auto magnitude = [](Fixed4 v) { return v.units() < 0 ? -v.units() : v.units(); };
        const std::int64_t a = magnitude(before);
        const std::int64_t b = magnitude(now);
        // Dividing the limit by 10 first keeps small * 10 from overflowing. When small is above
        // that bound, no 64-bit value can be more than ten times as large, so false is the correct
        // answer. The test is strict: 3 to 30 is not reported, 3 to 31 is.
        const auto tenfold = [](std::int64_t big, std::int64_t small) {
            return small <= std::numeric_limits<std::int64_t>::max() / 10 && big > small * 10;
        };
        // Zero counts as not filled. The zero cases must be handled before the ratio, because any
        // value is more than ten times zero.
        if (a == 0 && b == 0) {
            return {};
        }
        if (a == 0) {
            return QStringLiteral("в %1 году не заполнено, теперь %2.").arg(lastYear).arg(number(now));
        }
        if (b == 0) {
            return QStringLiteral("в %1 году было %2, теперь не заполнено.")
                .arg(lastYear)
                .arg(number(before));
        }
        if (tenfold(b, a) || tenfold(a, b)) {
            return QStringLiteral(
                       "изменилось более чем в 10 раз по сравнению с %1 годом: было %2, теперь %3.")
                .arg(lastYear)
                .arg(number(before), number(now));
        }
        return {};
    }

    void lastYear() {
        const int last = m_year - 1;
        // Without this test a respondent with no earlier report would get a warning for every
        // filled value, as if each had newly appeared.
        if (!reportExists(m_q.connection(), last, m_ident)) {
            return;
        }
        const auto W = CheckSeverity::Warning;
        const auto totalOf = [this](int year) {
            for (const Row& r : rows(1, year)) {
                if (r.code.toInt() == 101) {
                    return r;
                }
            }
            Row none;
            // Nine empty cells let graph(1) to graph(9) work on this row. With an empty vector the
            // loop below would read beyond its end.
            none.cols.fill(QVariant(), 9);
            return none;
        };
        const Row before = totalOf(last);
        const Row now = totalOf(m_year);
        for (int n = 1; n <= 9; ++n) {
            const QString c = change(before.graph(n), now.graph(n), last);
            if (!c.isEmpty()) {
                cell(W, 1, QStringLiteral("101"), n, -1, c);
            }
        }
        // Table 3 by substance code, in this year's order, then the
        // substances only last year had.
        const QList<Row> prev = rows(3, last);
        const QList<Row> cur = rows(3, m_year);
        QSet<QString> seen;
        for (const Row& r : cur) {
            const QString code = r.code.toString();
            seen.insert(code);
            Fixed4 was;
            // Last year's rows with the same code are added together before the comparison: 2 and
            // 3 under one code give 5, so a single row of 5 this year is no change.
            for (const Row& p : prev) {
                if (p.code.toString() == code) {
                    was += p.graph(1);
                }
            }
            const QString c = change(was, r.graph(1), last);
            if (!c.isEmpty()) {
                add(W, 3, code, 1, QStringLiteral("1"), QStringLiteral("«%1» ").arg(r.caption) + c,
                    {3, r.key, QStringLiteral("COL1")});
            }
        }
        for (const Row& p : prev) {
            const QString code = p.code.toString();
            if (seen.contains(code)) {
                continue;
            }
            // Marks the code as handled, so a code repeated last year gives at most one entry.
            seen.insert(code);
            QString c = change(p.graph(1), Fixed4(), last);
            if (!c.isEmpty()) {
                add(W, 3, code, 1, QStringLiteral("1"),
                    QStringLiteral("«%1» ").arg(p.caption) +
                        c.replace(QStringLiteral("теперь не заполнено"), QStringLiteral("теперь строки нет")),
                    {3, -1, QStringLiteral("COL1")});
            }
        }
    }

    // Shared by all the readers and also handed to the outputrules functions, so a result must be
    // closed before any of them is called.
    Query m_q;
    int m_year;
    QString m_ident;
    // The respondent's row by upper-case column name; stays empty when orgTable has no such
    // respondent.
    QHash<QString, QVariant> m_org;
    QList<CheckEntry> m_errors;
    QList<CheckEntry> m_warnings;
};

}  // namespace

bool respondentExists(Connection& connection, const QString& ident) {
    Query q(connection);
    return q.scalar(QStringLiteral("SELECT count(*) FROM orgTable WHERE ORG_IDENTIF=:id"), {{":id", ident}})
               .toInt() > 0;
}

bool reportExists(Connection& connection, int year, const QString& ident) {
    // The year's rows count as present when Table 1 has a row other than 101.
    Query q(connection);
    // In SQL a comparison with null is not true, so a row without a code is not counted either. A
    // year with only the total row 101 counts as having no report.
    return q.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id "
                                   "AND TBL=1 AND STR<>101"),
                    {{":y", year}, {":id", ident}})
               .toInt() > 0;
}

QList<CheckEntry> check(Connection& connection, int year, const QString& ident) {
    return Checker(connection, year, ident).run();
}

// Counts errors only, so a report with nothing but warnings gives 0.
int errorCount(const QList<CheckEntry>& entries) {
    int n = 0;
    for (const CheckEntry& e : entries) {
        n += e.severity == CheckSeverity::Error ? 1 : 0;
    }
    return n;
}

}  // namespace reportchecker
