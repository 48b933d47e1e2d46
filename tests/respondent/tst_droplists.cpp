// The drop-down lists open below their box with at most 15 rows that
// scroll, not as a menu as high as the screen: the lists of the title block
// and the dictionary lists of Tables 3 and 7.

#include <QAbstractItemView>
#include <QScrollBar>

#include "tables/table3page.h"
#include "tables/table7page.h"
#include "titleblockdriver.h"
#include "ui/dblookupcombo.h"

namespace {

// Rows the open list shows at once.
int rowsShown(QComboBox* combo) {
    combo->showPopup();
    TitleBlockDriver::settle();
    QAbstractItemView* view = combo->view();
    const int row = qMax(1, view->sizeHintForRow(0));
    const int shown = (view->viewport()->height() + row / 2) / row;
    combo->hidePopup();
    TitleBlockDriver::settle();
    return shown;
}

void checkList(QComboBox* combo) {
    QVERIFY2(combo->count() > 15, qPrintable(combo->objectName()));
    const int shown = rowsShown(combo);
    QVERIFY2(shown <= 15 && shown >= 10,
             qPrintable(QStringLiteral("%1 shows %2 rows").arg(combo->objectName()).arg(shown)));
}

}  // namespace

class TestDropLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titleBlockLists() {
        MainFixture f;
        TitleBlockDriver d(f);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        // A district with many settlements.
        for (int i = 0; i < d.r.districtCombo->count() && d.r.settlementCombo->count() <= 15; ++i) {
            QVERIFY(d.choose(d.r.districtCombo, i));
        }
        for (QComboBox* combo : {d.r.districtCombo, d.r.settlementCombo, d.r.territoryDistrictCombo}) {
            checkList(combo);
        }
        // Short lists open as high as their items.
        QCOMPARE(rowsShown(d.r.regionCombo), d.r.regionCombo->count());
        QCOMPARE(rowsShown(d.r.cbYear), d.r.cbYear->count());
    }

    void dictionaryListsOfTheTables() {
        MainFixture f;
        TitleBlockDriver d(f);
        f.openReport();
        QVERIFY(f.main().PageControl->userSelect(3));
        checkList(f.main().table3().substanceCombo);
        QVERIFY(f.main().PageControl->userSelect(7));
        QComboBox* measures = f.main().table7().measureGroupCombo;
        if (measures->count() > 15) {
            checkList(measures);
        } else {
            QCOMPARE(rowsShown(measures), measures->count());
        }
    }
};

QTEST_MAIN(TestDropLists)
#include "tst_droplists.moc"
