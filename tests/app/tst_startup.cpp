#include <QComboBox>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "respondent/respondentpage.h"
#include "store/tdm.h"

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingDatabaseEndsWithOneMessage() {
        WorkDir dir(WorkDir::Empty);
        ScriptedMessages messages;
        TDM dm;
        TfMain w(dm);
        QVERIFY(!w.FormCreate());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(messages.last().icon, MsgIcon::Error);
        QVERIFY(messages.last().text.startsWith(QStringLiteral("Кртическая ошибка - файл tavrel.accdb не найден.")));
    }

    void startsOnTitlePageLocked() {
        MainFixture f;
        QVERIFY(f.main().windowTitle().endsWith(QStringLiteral(TAVREL_BITNESS_SUFFIX)));
        QCOMPARE(f.main().baseCaption, f.main().windowTitle());
        QCOMPARE(f.main().pageLock(), 0);
        QCOMPARE(f.main().PageControl->activePage(), f.main().TabSheetMain);
        QVERIFY(f.dm().orgTable.active());
        QVERIFY(!f.dm().Table1.active());
    }

    void openReportSeedsTemplate() {
        MainFixture f;
        f.openReport();
        QCOMPARE(f.main().pageLock(), 1);
        QCOMPARE(f.main().PageControl->activePage(), f.main().TabSheet1);
        QCOMPARE(f.dm().Table1.recordCount(), 8);
        QCOMPARE(f.scalar(QStringLiteral("SELECT count(*) FROM mainTable")).toInt(), 25);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
