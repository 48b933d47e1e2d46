// The title block keeps its layout whatever the texts: a respondent with a
// very long name, address and district neither widens the selector and the
// boxes nor squeezes the captions and the postal-address group, at the
// smallest window and maximised.

#include <QGroupBox>
#include <QLabel>

#include "titleblockdriver.h"

namespace {

// Checks that the widths and heights of the title block stay put while its content and the window
// size change. A test builds a fixture and a driver, sets the window size, lets the layout settle
// and takes a Geometry snapshot through measure(). The long-text test then adds oversized rows to
// the database, selects them through the combos and compares a second snapshot with the first. The
// other tests check where the OKPO hints stand and compare the caption width at two window sizes.
struct Geometry {
    int labelWidth = 0;
    int selectorWidth = 0;
    QList<int> addressHeights;
};

Geometry measure(RespondentPage& r) {
    Geometry g;
    for (QLabel* l : r.sheet().findChildren<QLabel*>()) {
        if (l->buddy() == r.edORG_NAME) {
            g.labelWidth = l->width();
        }
    }
    g.selectorWidth = r.OrgCombo->width();
    for (QWidget* w : {static_cast<QWidget*>(r.regionCombo), static_cast<QWidget*>(r.districtCombo),
                       static_cast<QWidget*>(r.settlementCombo), static_cast<QWidget*>(r.postalCodeEdit),
                       static_cast<QWidget*>(r.streetAddressEdit)}) {
        g.addressHeights << w->height();
    }
    return g;
}

// The result is exactly size characters: the seven-character head of the district with size 300
// gets 292 filler letters and the closing quote. The head must be shorter than size.
QString longText(const QString& head, int size) {
    return head + QString(size - head.size() - 1, QChar(0x0416)) + QStringLiteral("»");
}

}  // namespace

class TestTitleLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longTextsKeepTheLayout_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window") << QSize(904, 540);
        QTest::newRow("maximised") << QSize(1280, 1000);
    }
    void longTextsKeepTheLayout() {
        QFETCH(QSize, size);
        MainFixture f;
        TitleBlockDriver d(f);
        f.main().resize(size);
        TitleBlockDriver::settle();
        const Geometry before = measure(d.r);
        // Without this floor, boxes already squeezed before the long texts arrive would still
        // compare equal afterwards and the test would pass.
        for (int h : before.addressHeights) {
            QVERIFY2(h >= d.r.streetAddressEdit->sizeHint().height(),
                     "address boxes are readable to begin with");
        }

        const QString name = longText(QStringLiteral("Открытое акционерное общество «"), 300);
        const QString district = longText(QStringLiteral("Район «"), 300);
        // The district hangs under the first region by eC, name and Id, because the test later
        // picks the region at index 0. The text goes straight into the SQL literal, so it must
        // hold no apostrophe.
        f.exec(QStringLiteral("INSERT INTO admH (Id, pId, hL, eC, name, prefix, suffix) "
                              "SELECT 990001, Id, 2, 'a', '%1', '', '' FROM admH WHERE hL = 1 "
                              "ORDER BY eC, name, Id LIMIT 1")
                   .arg(district));
        f.exec(QStringLiteral("INSERT INTO admH (Id, pId, hL, eC, name, prefix, suffix) "
                              "VALUES (990002, 990001, 3, 'a', '%1', '', '')")
                   .arg(district));
        f.dm().sharedQuery.exec(
            QStringLiteral("INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME, "
                           "POST_ADR, CURR_YEAR) VALUES ('1234567890120001', :n, :n, :n, 2021)"),
            {{":n", name}});
        // The row was inserted by plain SQL, so the filter is reset and the selector refilled
        // before index 1 is chosen; the name comparison below proves it is the new row.
        f.dm().orgTable.setFilter({});
        d.r.FillOrgCombo();
        QVERIFY(d.choose(d.r.OrgCombo, 1));
        QCOMPARE(d.r.edORG_NAME->text(), name);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        QVERIFY(d.chooseText(d.r.districtCombo, district));
        // The settlement is looked up by a part of its text, and the whole item text found that
        // way is what gets chosen.
        QVERIFY(d.chooseText(d.r.settlementCombo, d.r.settlementCombo->itemText(d.r.settlementCombo->findText(
                                                      district, Qt::MatchContains))));
        QCOMPARE(d.r.territoryDistrictCombo->currentText(), district);
        f.main().resize(size);
        TitleBlockDriver::settle();

        // A layout whose minimum size had grown with the texts would keep the window larger than
        // the size asked for.
        QCOMPARE(f.main().size(), size);
        const Geometry after = measure(d.r);
        QCOMPARE(after.labelWidth, before.labelWidth);
        QCOMPARE(after.selectorWidth, before.selectorWidth);
        QCOMPARE(after.addressHeights, before.addressHeights);
        QVERIFY(d.r.districtCombo->width() <= d.r.streetAddressEdit->width());
        QVERIFY(d.r.territoryDistrictCombo->width() <= d.r.edORG_NAME->width());
        // Where a list shows a text cut, the whole text is at hand.
        QCOMPARE(d.r.OrgCombo->itemData(1, Qt::ToolTipRole).toString(), name + QStringLiteral(" - ") + name);
        QCOMPARE(d.r.OrgCombo->toolTip(), name + QStringLiteral(" - ") + name);
        QCOMPARE(d.r.districtCombo->toolTip(), district);
    }

    // The OKPO hints stand beside the box they speak of, after its counter.
    void okpoHintsStandBesideTheBox_data() { longTextsKeepTheLayout_data(); }
    void okpoHintsStandBesideTheBox() {
        QFETCH(QSize, size);
        MainFixture f;
        TitleBlockDriver d(f);
        f.main().resize(size);
        QVERIFY(d.choose(d.r.regionCombo, 0));
        d.type(d.r.edOKPO, QStringLiteral("12345678"));
        TitleBlockDriver::settle();
        QWidget* sheet = &d.r.sheet();
        // Box, counter and hints are mapped to the sheet, so that their positions compare in one
        // coordinate system whatever their parents are.
        const QRect box(d.r.edOKPO->mapTo(sheet, QPoint()), d.r.edOKPO->size());
        const QRect counter(d.r.lbOKPOlen->mapTo(sheet, QPoint()), d.r.lbOKPOlen->size());
        QVERIFY(counter.left() >= box.right());
        for (QLabel* hint : {d.r.lbOKPOlength, d.r.lbOKPOadd}) {
            QVERIFY(hint->isVisible());
            const QRect at(hint->mapTo(sheet, QPoint()), hint->size());
            // The hint starts 1 to 29 pixels past the counter: with the counter ending at 200, its
            // left edge may be 201 to 229.
            QVERIFY2(at.left() > counter.right() && at.left() - counter.right() < 30,
                     qPrintable(QStringLiteral("%1 at x %2, counter ends at %3")
                                    .arg(hint->objectName())
                                    .arg(at.left())
                                    .arg(counter.right())));
            // The vertical band is loose: for a box 20 high with its top at 100, the hint must
            // start above 159 and end below 80.
            QVERIFY2(at.top() < box.bottom() + 2 * box.height() && at.bottom() > box.top() - box.height(),
                     qPrintable(QStringLiteral("%1 at y %2, box at %3")
                                    .arg(hint->objectName())
                                    .arg(at.top())
                                    .arg(box.top())));
        }
    }

    // The captions keep one width whatever the window's size.
    void labelColumnIsFixed() {
        MainFixture f;
        TitleBlockDriver d(f);
        QList<int> widths;
        // One window goes through both sizes, so the second width is measured after a live resize
        // and not in a fresh window.
        for (const QSize& size : {QSize(904, 540), QSize(1280, 1000)}) {
            f.main().resize(size);
            TitleBlockDriver::settle();
            widths << measure(d.r).labelWidth;
        }
        QCOMPARE(widths.first(), widths.last());
    }
};

QTEST_MAIN(TestTitleLayout)
#include "tst_titlelayout.moc"
