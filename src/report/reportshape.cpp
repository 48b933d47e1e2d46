/*
 * Checks the row keys of a template or a report and returns the first fault as text, or an empty
 * string. Rows of the fixed tables are counted by code in fixedCodes, and the counts are then
 * compared with the template; rows of the other tables are checked one at a time by freeRowFault.
 * fixedCodes has to run first, because it refuses a bad table number in any row, and the later
 * loops therefore drop the text that tableOf gives. Nothing is kept between calls.
 */
#include "report/reportshape.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <cmath>
#include <optional>

namespace reportshape {

namespace {

// The order here is the order in which faults are looked for. The list must name the same tables
// as isFixed: a table known only to isFixed would be counted but never compared.
constexpr int kFixedTables[] = {1, 2, 4, 5};

bool isFixed(int table) {
    return table == 1 || table == 2 || table == 4 || table == 5;
}

// An integer held as such (a whole floating value counts), else nothing.
std::optional<qint64> wholeNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return v.toLongLong();
        case QMetaType::ULongLong:
            // A larger unsigned value would not fit the signed result, so it counts as no number.
            if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
                return qint64(v.toULongLong());
            }
            return std::nullopt;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // The bound keeps the conversion to qint64 well inside its range. 101.0 passes as 101,
            // while 101.5, NaN and infinity do not.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= double(kMaxCode) * 1000) {
                return qint64(d);
            }
            return std::nullopt;
        }
        default:
            // Text ends up here too, so a code held as the string "101" is not taken for a number.
            return std::nullopt;
    }
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

bool digitsOnly(const QString& s) {
    if (s.isEmpty() || s.size() > kMaxTextCode) {
        return false;
    }
    for (const QChar c : s) {
        // Compared with ASCII digits alone; digits of other scripts are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// A code shown to the user: a short plain text, never the whole value.
QString shown(const QVariant& v) {
    if (isNull(v)) {
        return QStringLiteral("(пусто)");
    }
    QString s = v.toString();
    if (s.size() > 20) {
        s = s.left(20) + QStringLiteral("…");
    }
    return QStringLiteral("\"%1\"").arg(s);
}

QString tableText(int table) {
    return QStringLiteral("Таблица %1").arg(table);
}

// The table number of a row, or a fault.
std::optional<int> tableOf(const RowKey& row, QString& fault) {
    const auto t = wholeNumber(row.tbl);
    // The range is checked on the 64-bit value, before it is narrowed to int. A null number is
    // refused as well.
    if (!t || *t < 1 || *t > 7) {
        fault =
            QStringLiteral("Строка с номером таблицы %1: такой таблицы в отчете нет.").arg(shown(row.tbl));
        return std::nullopt;
    }
    return int(*t);
}

// The codes of one fixed table: each code with how often it occurs; the
// rows without a code under no key.
struct FixedCodes {
    QMap<qint64, int> codes;
    int uncoded = 0;
};

// Reads the rows of the fixed tables; a row of a fixed table whose STR is
// neither null nor an integer is a fault.
QString fixedCodes(const QList<RowKey>& rows, QHash<int, FixedCodes>& out) {
    for (const RowKey& row : rows) {
        QString fault;
        const auto table = tableOf(row, fault);
        if (!table) {
            return fault;
        }
        if (!isFixed(*table)) {
            continue;
        }
        if (isNull(row.str)) {
            // Rows without a code are tallied apart, since they can only be compared by number and
            // not by key.
            ++out[*table].uncoded;
            continue;
        }
        const auto code = wholeNumber(row.str);
        if (!code) {
            // The two texts are filled in by one call, so a "%1" inside the shown value stays as
            // it is.
            return QStringLiteral("%1: код строки %2 не является числом.")
                .arg(tableText(*table), shown(row.str));
        }
        ++out[*table].codes[*code];
    }
    return QString();
}

// Expects a row of Table 3, 6 or 7, as its caller ensures; any table other than 3 and 6 is treated
// as Table 7. The key is added to seen only after the row has passed every check, and seen must
// belong to this table alone.
QString freeRowFault(int table, const RowKey& row, QSet<QString>& seen) {
    const QString name = tableText(table);
    QString key;
    if (table == 3 || table == 6) {
        const auto code = wholeNumber(row.str);
        if (!code || *code < 1 || *code > kMaxCode) {
            return QStringLiteral("%1: код строки %2 не является кодом из 1–7 цифр.")
                .arg(name, shown(row.str));
        }
        // The key is made from the number, so 12 and 12.0 count as the same code.
        key = QString::number(*code);
        if (table == 3 && !isNull(row.strB)) {
            return QStringLiteral("%1, строка %2: лишнее значение второго кода %3.")
                .arg(name, key, shown(row.strB));
        }
        if (table == 6) {
            // The facility number must be held as text: an integer 34 is refused although it
            // consists of digits. Leading zeros count, so "034" and "34" are different keys.
            if (!isText(row.strB) || !digitsOnly(row.strB.toString())) {
                return QStringLiteral("%1, строка %2: номер объекта %3 должен состоять из цифр.")
                    .arg(name, key, shown(row.strB));
            }
            // The slash cannot occur in either part, so it keeps pairs apart: 1 with 23 gives
            // "1/23" and 12 with 3 gives "12/3", where plain joining would make both "123".
            key += QLatin1Char('/') + row.strB.toString();
        }
    } else {
        if (!isNull(row.str)) {
            return QStringLiteral("%1: лишний код строки %2 (коды этой таблицы хранятся как текст).")
                .arg(name, shown(row.str));
        }
        if (!isText(row.strB) || !digitsOnly(row.strB.toString())) {
            return QStringLiteral("%1: код группы мероприятий %2 должен состоять из цифр.")
                .arg(name, shown(row.strB));
        }
        key = row.strB.toString();
    }
    if (seen.contains(key)) {
        // The key is changed only for the message, "12/034" being shown as "12 034"; it is not
        // used afterwards.
        return QStringLiteral("%1: строка %2 повторяется.")
            .arg(name, key.replace(QLatin1Char('/'), QLatin1Char(' ')));
    }
    seen.insert(key);
    return QString();
}

}  // namespace

QString templateFault(const QList<RowKey>& templateRows) {
    QHash<int, FixedCodes> codes;
    if (QString fault = fixedCodes(templateRows, codes); !fault.isEmpty()) {
        return QStringLiteral("Шаблон отчета: ") + fault;
    }
    // fixedCodes passes over rows of Tables 3, 6 and 7 without a fault, so they are refused here.
    for (const RowKey& row : templateRows) {
        QString ignored;
        if (const auto table = tableOf(row, ignored); table && !isFixed(*table)) {
            return QStringLiteral("Шаблон отчета: строк таблицы %1 в шаблоне быть не может.").arg(*table);
        }
    }
    for (const int table : kFixedTables) {
        // A table without rows has no entry, and value then gives an empty FixedCodes, which the
        // next test catches.
        const FixedCodes& c = codes.value(table);
        if (c.codes.isEmpty()) {
            return QStringLiteral("Шаблон отчета: нет строк таблицы %1.").arg(table);
        }
        // QMap iterates by ascending code, so the lowest faulty code is the one reported, whatever
        // the order of the rows.
        for (auto it = c.codes.cbegin(); it != c.codes.cend(); ++it) {
            if (it.key() < 100 || it.key() > 999) {
                return QStringLiteral("Шаблон отчета, таблица %1: код строки %2 не трехзначный.")
                    .arg(table)
                    .arg(it.key());
            }
            if (it.value() > 1) {
                return QStringLiteral("Шаблон отчета, таблица %1: строка %2 повторяется.")
                    .arg(table)
                    .arg(it.key());
            }
        }
        // Only Table 2 may hold rows without a code.
        if (table != 2 && c.uncoded > 0) {
            return QStringLiteral("Шаблон отчета, таблица %1: строка без кода.").arg(table);
        }
    }
    for (const auto& [table, total] : {std::pair{1, 101}, std::pair{5, 501}}) {
        // Repeated codes have been refused above, so a total found here occurs exactly once.
        if (!codes.value(table).codes.contains(total)) {
            return QStringLiteral("Шаблон отчета, таблица %1: нет строки итога %2.").arg(table).arg(total);
        }
    }
    return QString();
}

QString firstFault(const QList<RowKey>& templateRows, const QList<RowKey>& reportRows) {
    QHash<int, FixedCodes> expected;
    if (QString fault = fixedCodes(templateRows, expected); !fault.isEmpty()) {
        return QStringLiteral("Шаблон отчета: ") + fault;
    }
    QHash<int, FixedCodes> found;
    if (QString fault = fixedCodes(reportRows, found); !fault.isEmpty()) {
        return fault;
    }
    for (const int table : kFixedTables) {
        const FixedCodes& want = expected.value(table);
        const FixedCodes& have = found.value(table);
        // Without this test, a template and a report that both lack the table would match each
        // other.
        if (want.codes.isEmpty() && want.uncoded == 0) {
            return QStringLiteral("В шаблоне отчета нет строк таблицы %1.").arg(table);
        }
        // This loop refuses unknown and repeated codes, the next one missing codes; together they
        // leave exactly the template's set, each code once. With 101 and 102 in the template and
        // 101 and 103 in the report, 103 is reported as unknown before 102 is missed.
        for (auto it = have.codes.cbegin(); it != have.codes.cend(); ++it) {
            if (!want.codes.contains(it.key())) {
                return QStringLiteral("%1: строки с кодом %2 в форме отчета нет.")
                    .arg(tableText(table))
                    .arg(it.key());
            }
            if (it.value() > 1) {
                return QStringLiteral("%1: строка %2 повторяется.").arg(tableText(table)).arg(it.key());
            }
        }
        for (auto it = want.codes.cbegin(); it != want.codes.cend(); ++it) {
            if (!have.codes.contains(it.key())) {
                return QStringLiteral("%1: нет строки %2.").arg(tableText(table)).arg(it.key());
            }
        }
        // Codeless rows have no key to match, so their numbers must be equal: one such row against
        // two in the template is a fault, and so is three.
        if (have.uncoded != want.uncoded) {
            return QStringLiteral("%1: строк итога без кода %2, а в форме отчета их %3.")
                .arg(tableText(table))
                .arg(have.uncoded)
                .arg(want.uncoded);
        }
    }
    // Kept across the whole loop, one set for each table, so that repeats are found even when the
    // rows are not adjacent, while code 5 in Table 3 does not clash with "5" in Table 7.
    QHash<int, QSet<QString>> seen;
    for (const RowKey& row : reportRows) {
        QString ignored;
        const auto table = tableOf(row, ignored);
        if (table && !isFixed(*table)) {
            // Only rows that are present are checked, so a report with no rows in Tables 3, 6 and
            // 7 passes.
            if (QString fault = freeRowFault(*table, row, seen[*table]); !fault.isEmpty()) {
                return fault;
            }
        }
    }
    return QString();
}

}  // namespace reportshape
