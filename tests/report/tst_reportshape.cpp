// The shape of a report against its template: every fixed row once, free
// rows of the right form once, and the template itself sound.

#include <QTest>

#include "report/reportshape.h"

using reportshape::RowKey;
using Rows = QList<RowKey>;
// Lets whole lists of rows serve as a test-data column. The alias is declared at global scope, as
// the macro demands.
Q_DECLARE_METATYPE(Rows)

namespace {

// Each part is a QVariant, because the tests are about the stored type as much as the value: a
// number, a text and a null must be told apart. A left-out strB is a null, not an empty string.
RowKey key(QVariant tbl, QVariant str, QVariant strB = QVariant()) {
    return RowKey{std::move(tbl), std::move(str), std::move(strB)};
}

// Stores the code as a 64-bit number, the form that without compares with.
RowKey fixed(int tbl, int str) {
    return key(tbl, qlonglong(str));
}

// A small template of the four fixed tables (Table 2 with a total row
// without a code).
Rows smallTemplate() {
    return {fixed(1, 101), fixed(1, 104), fixed(1, 107), key(2, QVariant()), fixed(2, 126),
            fixed(2, 128), fixed(4, 401), fixed(4, 402), fixed(5, 501),      fixed(5, 502)};
}

// Takes its list by value and gives back the changed copy, so the shared template in a data
// function stays whole. The same holds for without.
Rows withRows(Rows rows, const Rows& more) {
    rows += more;
    return rows;
}

// Removes every row of that table and code. An uncoded row never matches, as its null differs from
// any number, so the total row of Table 2 cannot be taken out this way.
Rows without(Rows rows, int tbl, int str) {
    rows.removeIf([&](const RowKey& r) { return r.tbl.toInt() == tbl && r.str == QVariant(qlonglong(str)); });
    return rows;
}

}  // namespace

// Pure list tests with no database: one data function feeds report lists to
// reportshape::firstFault, the other feeds templates to reportshape::templateFault. Both answer
// with the text of a single fault, or an empty string for a sound list. Most rows change the small
// template in one point, so the expected text is the only fault to be found.
class TestReportShape : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void report_data() {
        QTest::addColumn<Rows>("report");
        QTest::addColumn<QString>("fault");  // empty: sound
        const Rows t = smallTemplate();
        const RowKey t3 = key(3, 8LL);
        const RowKey t6 = key(6, 1234567LL, QStringLiteral("007"));
        const RowKey t7 = key(7, QVariant(), QStringLiteral("702"));
        QTest::newRow("the template alone") << t << "";
        // Two rows share the code 1234567 and are both sound, because a row of Table 6 is known by
        // its code and facility number together.
        QTest::newRow("with free rows of every kind")
            << withRows(t, {t3, t6, t7, key(6, 1234567LL, "8")}) << "";
        QTest::newRow("rows in any order") << Rows{t.crbegin(), t.crend()} << "";
        // A code read as the floating number 402.0 must count as 402, so a fixed row is matched by
        // its value, not by its numeric type.
        QTest::newRow("a whole floating code") << withRows(without(t, 4, 402), {key(4, 402.0)}) << "";
        // Rows 104 and 107 are both missing, and only 104, the first in the template, is named.
        QTest::newRow("Table 1 only the total row")
            << Rows{fixed(1, 101), key(2, QVariant()), fixed(2, 126), fixed(2, 128),
                    fixed(4, 401), fixed(4, 402),      fixed(5, 501), fixed(5, 502)}
            << "Таблица 1: нет строки 104.";
        QTest::newRow("no rows at all") << Rows{} << "Таблица 1: нет строки 101.";
        QTest::newRow("a duplicated row")
            << withRows(t, {fixed(1, 104)}) << "Таблица 1: строка 104 повторяется.";
        QTest::newRow("a code not in the form")
            << withRows(t, {fixed(4, 403)}) << "Таблица 4: строки с кодом 403 в форме отчета нет.";
        // Rows without a code cannot be named in a message, so they are compared by number: 0
        // found against 1 in the template.
        QTest::newRow("Table 2 without its total row")
            << Rows{fixed(1, 101), fixed(1, 104), fixed(1, 107), fixed(2, 126), fixed(2, 128),
                    fixed(4, 401), fixed(4, 402), fixed(5, 501), fixed(5, 502)}
            << "Таблица 2: строк итога без кода 0, а в форме отчета их 1.";
        QTest::newRow("Table 5 row missing") << without(t, 5, 502) << "Таблица 5: нет строки 502.";
        // The text "107" replaces the real row 107, and the complaint is about its type, not about
        // a missing row.
        QTest::newRow("text code in a fixed table") << withRows(without(t, 1, 107), {key(1, "107")})
                                                    << "Таблица 1: код строки \"107\" не является числом.";
        QTest::newRow("no such table")
            << withRows(t, {key(8, 1LL)}) << "Строка с номером таблицы \"8\": такой таблицы в отчете нет.";
        QTest::newRow("table number null") << withRows(t, {key(QVariant(), 1LL)})
                                           << "Строка с номером таблицы (пусто): такой таблицы в отчете нет.";
        QTest::newRow("Table 3 duplicated") << withRows(t, {t3, t3}) << "Таблица 3: строка 8 повторяется.";
        QTest::newRow("Table 3 code null") << withRows(t, {key(3, QVariant())})
                                           << "Таблица 3: код строки (пусто) не является кодом из 1–7 цифр.";
        // One digit over the limit of seven.
        QTest::newRow("Table 3 code of eight digits")
            << withRows(t, {key(3, 12345678LL)})
            << "Таблица 3: код строки \"12345678\" не является кодом из 1–7 цифр.";
        QTest::newRow("Table 3 with a second code")
            << withRows(t, {key(3, 8LL, "1")}) << "Таблица 3, строка 8: лишнее значение второго кода \"1\".";
        // The repeat is told by the pair, so the message gives both codes. The leading zeros of
        // 007 survive because it is text.
        QTest::newRow("Table 6 duplicated pair")
            << withRows(t, {t6, t6}) << "Таблица 6: строка 1234567 007 повторяется.";
        QTest::newRow("Table 6 facility not digits")
            << withRows(t, {key(6, 5LL, "12a")})
            << "Таблица 6, строка 5: номер объекта \"12a\" должен состоять из цифр.";
        QTest::newRow("Table 6 facility empty")
            << withRows(t, {key(6, 5LL, "")})
            << "Таблица 6, строка 5: номер объекта \"\" должен состоять из цифр.";
        QTest::newRow("Table 7 duplicated") << withRows(t, {t7, t7}) << "Таблица 7: строка 702 повторяется.";
        // Table 7 keeps its code in strB as text, so a number in str is too much even when the two
        // agree.
        QTest::newRow("Table 7 with a number code")
            << withRows(t, {key(7, 702LL, "702")})
            << "Таблица 7: лишний код строки \"702\" (коды этой таблицы хранятся как текст).";
        QTest::newRow("Table 7 code of letters")
            << withRows(t, {key(7, QVariant(), "x")})
            << "Таблица 7: код группы мероприятий \"x\" должен состоять из цифр.";
        // The digits are right but the type is not: a number in strB is refused, and the message
        // shows it just as it would show the text.
        QTest::newRow("Table 7 code as a number")
            << withRows(t, {key(7, QVariant(), 702LL)})
            << "Таблица 7: код группы мероприятий \"702\" должен состоять из цифр.";
    }
    // The template is the first argument and the report the second; the answer depends on which is
    // which.
    void report() {
        QFETCH(Rows, report);
        QFETCH(QString, fault);
        QCOMPARE(reportshape::firstFault(smallTemplate(), report), fault);
    }

    // The arguments are turned to an empty template and a full report. The blame must fall on the
    // template, not on the report's rows.
    void emptyTemplateFitsNoReport() {
        QCOMPARE(reportshape::firstFault({}, smallTemplate()),
                 QStringLiteral("В шаблоне отчета нет строк таблицы 1."));
    }

    // These faults concern the template alone. It must cover each of the fixed tables 1, 2, 4 and
    // 5, hold none of the free ones, and have three-digit codes without repeats.
    void templateItself_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("fault");
        const Rows t = smallTemplate();
        QTest::newRow("sound") << t << "";
        QTest::newRow("empty") << Rows{} << "Шаблон отчета: нет строк таблицы 1.";
        // Both rows of Table 4 have to go, since a table with one row left would still count as
        // present.
        QTest::newRow("Table 4 missing")
            << without(without(t, 4, 401), 4, 402) << "Шаблон отчета: нет строк таблицы 4.";
        QTest::newRow("a row of Table 3")
            << withRows(t, {key(3, 8LL)}) << "Шаблон отчета: строк таблицы 3 в шаблоне быть не может.";
        QTest::newRow("duplicated code")
            << withRows(t, {fixed(2, 126)}) << "Шаблон отчета, таблица 2: строка 126 повторяется.";
        QTest::newRow("code of four digits")
            << withRows(t, {fixed(4, 4010)}) << "Шаблон отчета, таблица 4: код строки 4010 не трехзначный.";
        // A row without a code is accepted in Table 2, where the sound template has one, but not
        // in Table 1.
        QTest::newRow("uncoded row in Table 1")
            << withRows(t, {key(1, QVariant())}) << "Шаблон отчета, таблица 1: строка без кода.";
        // Rows 101 and 501 are required by their codes, even while the table has other rows.
        QTest::newRow("no total row 101")
            << without(t, 1, 101) << "Шаблон отчета, таблица 1: нет строки итога 101.";
        QTest::newRow("no total row 501")
            << without(t, 5, 501) << "Шаблон отчета, таблица 5: нет строки итога 501.";
        // The table number must be a number: the text "1" is refused like an unknown table.
        QTest::newRow("text table number")
            << withRows(t, {key("1", 110LL)})
            << "Шаблон отчета: Строка с номером таблицы \"1\": такой таблицы в отчете нет.";
    }
    void templateItself() {
        QFETCH(Rows, rows);
        QFETCH(QString, fault);
        QCOMPARE(reportshape::templateFault(rows), fault);
    }
};

// Provides main and the application object. The moc include has to follow in this same source
// file, as the Q_OBJECT class is defined here.
QTEST_MAIN(TestReportShape)
#include "tst_reportshape.moc"
