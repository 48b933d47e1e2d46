/*
 * Runs two export name helpers over tables of inputs: exportBaseName() must build the same
 * identifier and date text under each default locale tried, and fileNameSafe() must put one dot in
 * place of each character it refuses. A baseName row installs its own process-wide default locale,
 * so init() saves the default before each row and cleanup() puts it back, even after a failed
 * comparison.
 */
#include <QLocale>
#include <QTest>

#include "report/exportname.h"

class TestExportName : public QObject {
    Q_OBJECT
private:
    QLocale m_saved;

private Q_SLOTS:
    void init() { m_saved = QLocale(); }
    void cleanup() { QLocale::setDefault(m_saved); }

    void baseName_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        const QString id = "1234567850000003";
        QTest::newRow("ru") << "ru_RU" << QDate(2022, 3, 31) << id + "_31.03.2022";
        QTest::newRow("ru, leading zeros") << "ru_RU" << QDate(2022, 1, 5) << id + "_05.01.2022";
        // dd.mm.yyyy whatever the system's settings.
        QTest::newRow("en_US, no slashes") << "en_US" << QDate(2027, 1, 4) << id + "_04.01.2027";
        QTest::newRow("C") << "C" << QDate(2027, 1, 4) << id + "_04.01.2027";
        QTest::newRow("year first") << "zh_CN" << QDate(2022, 3, 31) << id + "_31.03.2022";
    }
    void baseName() {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(exportBaseName("1234567850000003", date), name);
    }

    void safe_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("allowed") << "0001_31.03.2022 г"
                                 << "0001_31.03.2022 г";
        // Nine forbidden characters stand between ten letters, so nine dots are expected and the
        // length stays the same.
        QTest::newRow("forbidden") << "a/b\\c:d*e?f\"g<h>i|j"
                                   << "a.b.c.d.e.f.g.h.i.j";
        QTest::newRow("connection string and mask") << "a;b[c]d"
                                                    << "a.b.c.d";
        // The tab, 0x01 and 0x7f each become a dot; the one at the end is neither trimmed nor
        // dropped.
        QTest::newRow("control") << QString("a\tb") + QChar(0x01) + "c" + QChar(0x7f) << "a.b.c.";
    }
    void safe() {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(fileNameSafe(text), safe);
    }
};

QTEST_APPLESS_MAIN(TestExportName)
#include "tst_exportname.moc"
