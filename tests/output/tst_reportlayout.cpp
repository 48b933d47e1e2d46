// The printed report on the official layout, read back from its PDF.

#include <QTemporaryDir>
#include <QTest>

#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/reportengine.h"
#include "pdftext.h"
#include "reportfixture.h"
#include "store/tdm.h"

using namespace reportfixture;

class TestReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Belarus));
        QVERIFY(m_dir.isValid());
    }

    void reviewRendering() {
        MainFixture f;
        f.openReport();
        setRespondent(f, {{"ORG_NAME", QStringLiteral("Открытое акционерное общество «Тестовый завод»")},
                          {"L1_TXT", QStringLiteral("Минская область")},
                          {"L2_TXT", QStringLiteral("Минский район")},
                          {"L3_TXT", QStringLiteral("аг. Ждановичи")},
                          {"POST_INDX", QStringLiteral("223028")},
                          {"POST_ADR", QStringLiteral("ул. Полевая, 1")},
                          {"EMAIL", QStringLiteral("info@example.by")},
                          {"L1T_TXT", QStringLiteral("Минская область")},
                          {"L2T_TXT", QStringLiteral("Минский район")},
                          {"MAJOR", QStringLiteral("Директор")},
                          {"MAJOR_FIO", QStringLiteral("И.И. Иванов")},
                          {"FIO", QStringLiteral("Петров Петр Петрович")},
                          {"EMAIL_PHONE", QStringLiteral("+375 17 123-45-67, petrov@example.by")},
                          {"REPORT_DATE", QStringLiteral("2022-03-05T00:00:00")}});
        setRow(f, 1, 101, {{"COL1", 1234.5678}, {"COL6", 2.0}});
        addRow(f, 3,
               {{"STR", 8},
                {"STR_TXT", QStringLiteral("Твердые частицы, фракции размером до 10 микрон")},
                {"INDX", 1},
                {"COL1", 0.125}});
        addRow(f, 6,
               {{"STR", 1},
                {"STR_B", QStringLiteral("12345")},
                {"STR_TXT", QStringLiteral("Отходы")},
                {"COL1", 10.5},
                {"COL2", 0.25}});
        addRow(f, 7,
               {{"STR_B", QStringLiteral("702")},
                {"STR_TXT", QStringLiteral("Строительство новых газоочистных установок")},
                {"COL1", 3},
                {"COL2", 1},
                {"COL3", 1.5},
                {"COL4", 1.25}});
        enterPrintPage(f);
        const rpt::LaidOutReport report = layout(f);
        for (int i = 0; i < report.pageCount(); ++i) {
            saveReviewImage(rpt::renderPage(report, i, 100), QStringLiteral("report-page-%1").arg(i + 1));
            for (const rpt::PageText& t : report.pages[size_t(i)].texts) {
                if (t.shownLines < t.lineCount) {
                    qWarning() << "cut on page" << i + 1 << t.text();
                }
            }
        }
        const QString pdf =
            writeReportPdf(report, QCoreApplication::applicationDirPath() + QStringLiteral("/review"),
                           QStringLiteral("report"));
        qDebug().noquote() << pdfToText(pdf);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
