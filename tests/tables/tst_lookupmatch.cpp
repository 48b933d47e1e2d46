/*
 * Runs the two functions behind a searchable code list against fixed tables: lookupmatch::matches
 * decides whether typed text finds an entry, and lookupmatch::listText builds the line shown for
 * it. Both take the code width, always 4 here, so that a code stored as 303 can also be typed as
 * 0303 and lines up with 2978 in the list. Neither keeps state, so the rows may run in any order.
 */
#include <QTest>

#include "ui/lookupmatch.h"

// What typing into a dictionary list finds, and how the list shows an entry.
class TestLookupMatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matches_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        const QString ammonia = QStringLiteral("Аммиак");
        QTest::newRow("code as written") << ammonia << "303"
                                         << "303" << true;
        QTest::newRow("start of the code") << ammonia << "303"
                                           << "30" << true;
        QTest::newRow("code in four digits") << ammonia << "303"
                                             << "0303" << true;
        QTest::newRow("start of the four digits") << ammonia << "303"
                                                  << "03" << true;
        // The number of zeros added depends on the length of the code: three for 8, one for 303.
        QTest::newRow("small code in four digits") << QStringLiteral("Твердые частицы") << "8"
                                                   << "0008" << true;
        // Only the start of a code or name counts, so 303 does not find 1303.
        QTest::newRow("inside the code") << ammonia << "1303"
                                         << "303" << false;
        // Padding stops at four digits: 303 becomes 0303, and 00303 is the start of neither form.
        QTest::newRow("more zeros than four digits") << ammonia << "303"
                                                     << "00303" << false;
        QTest::newRow("another code") << ammonia << "303"
                                      << "0302" << false;
        QTest::newRow("start of the name, any case") << ammonia << "303" << QStringLiteral("амм") << true;
        QTest::newRow("inside the name") << ammonia << "303" << QStringLiteral("миак") << false;
        // A leading digit must not limit the search to codes: 2-Э is no start of 1119 but does
        // start the name.
        QTest::newRow("name that starts with a digit")
            << QStringLiteral("2-Этоксиэтанол") << "1119" << QStringLiteral("2-Э") << true;
        // Empty text is formally the start of every string, so it needs its own answer: it finds
        // nothing.
        QTest::newRow("nothing typed") << ammonia << "303" << QString() << false;
        // An empty code must not be padded. As 0000 it would be found by typing 0.
        QTest::newRow("entry without a code") << ammonia << "" << QStringLiteral("0") << false;
    }
    void matches() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QCOMPARE(lookupmatch::matches(name, code, typed, 4), found);
    }

    // The codes stand right-aligned in a column as wide as four digits.
    void listTextPutsTheCodeBeforeTheName() {
        // U+2007 is the figure space, as wide as a digit, so the codes stay aligned in a
        // proportional font where an ordinary space would be narrower.
        const QChar figure(0x2007);
        QCOMPARE(lookupmatch::listText(QStringLiteral("Аммиак"), QStringLiteral("303"), 4),
                 QString(figure) + QStringLiteral("303  Аммиак"));
        QCOMPARE(lookupmatch::listText(QStringLiteral("Пыль"), QStringLiteral("8"), 4),
                 QString(3, figure) + QStringLiteral("8  Пыль"));
        QCOMPARE(lookupmatch::listText(QStringLiteral("Пыль"), QStringLiteral("2978"), 4),
                 QStringLiteral("2978  Пыль"));
    }
};

QTEST_MAIN(TestLookupMatch)
#include "tst_lookupmatch.moc"
