/*
 * Checks two caption builders on plain strings, without an application object. classifierCaption
 * joins a prefix, a name and a suffix with single spaces. settlementCaption puts the parent's
 * caption after the settlement's own, depending on the parent level. Each _data slot fills a
 * table, and Qt Test runs the slot of the same name once per row, where QFETCH reads the columns
 * by name.
 */
#include <QTest>

#include "report/classifiercaption.h"

class TestClassifierCaption : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void caption_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("caption");
        QTest::newRow("all three") << "г."
                                   << "Минск"
                                   << "р-н"
                                   << "г. Минск р-н";
        QTest::newRow("prefix only") << "г."
                                     << "Минск"
                                     << ""
                                     << "г. Минск";
        QTest::newRow("suffix only") << ""
                                     << "Минский"
                                     << "район"
                                     << "Минский район";
        QTest::newRow("bare name") << ""
                                   << "Заславль"
                                   << ""
                                   << "Заславль";
        // Null strings must act like empty ones, so no separating space is left on either side of
        // the name.
        QTest::newRow("null prefix and suffix") << QString() << "Заславль" << QString() << "Заславль";
        // Only the edges are cleaned. Collapsing inner blanks, as QString::simplified() does,
        // would fail this row.
        QTest::newRow("inner double space stays") << "д."
                                                  << "Новая  Боровая"
                                                  << ""
                                                  << "д. Новая  Боровая";
        // The tab and blank before the prefix go, and a suffix of nothing but control characters
        // disappears together with its separator.
        QTest::newRow("blanks and controls at the edges") << "\t г."
                                                          << "Минск"
                                                          << "\r\n\x01"
                                                          << "г. Минск";
        // QString::trimmed() counts U+00A0 as white space and would strip it, so it cannot produce
        // this caption.
        QTest::newRow("no-break space is not a blank") << "\u00a0"
                                                       << "Минск"
                                                       << ""
                                                       << "\u00a0 Минск";
        QTest::newRow("empty row") << QString() << "" << QString() << "";
    }
    void caption() {
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, caption);
        QCOMPARE(classifierCaption(prefix, name, suffix), caption);
    }

    void settlement_data() {
        QTest::addColumn<QVariant>("parentLevel");
        QTest::addColumn<QString>("caption");
        QTest::newRow("under the district (hL 2)") << QVariant(2) << "д. Озерцо";
        QTest::newRow("one step further (hL 3)") << QVariant(3) << "д. Озерцо, Озерцовский с/с";
        QTest::newRow("parent level 4") << QVariant(4) << "д. Озерцо, Озерцовский с/с";
        // An invalid QVariant stands for a missing parent row. The parent caption is passed all
        // the same and must be left out.
        QTest::newRow("no parent row") << QVariant() << "д. Озерцо";
    }
    void settlement() {
        QFETCH(QVariant, parentLevel);
        QFETCH(QString, caption);
        QCOMPARE(settlementCaption(classifierCaption("д.", "Озерцо", QString()), parentLevel,
                                   classifierCaption("", "Озерцовский", "с/с")),
                 caption);
    }
};

QTEST_APPLESS_MAIN(TestClassifierCaption)
#include "tst_classifiercaption.moc"
