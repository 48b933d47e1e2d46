// "Очистить" of every table page stands in one place: at the top right,
// after the table's caption ("Таблица <n>" and its unit), outside the tab
// order.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"

// A new MainFixture is built for each data row, so one page's state cannot reach the check of the
// next.
class TestClearPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearStandsAfterTheCaption_data() {
        QTest::addColumn<int>("table");
        for (int t = 1; t <= 7; ++t) {
            QTest::addRow("Таблица %d", t) << t;
        }
    }
    void clearStandsAfterTheCaption() {
        QFETCH(int, table);
        MainFixture f;
        f.openReport();
        f.main().resize(1280, 1000);
        f.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
        // The table number doubles as the page index. Selecting is skipped when openReport has
        // already left that page active.
        if (f.main().PageControl->activePageIndex() != table) {
            QVERIFY(f.main().PageControl->userSelect(table));
        }
        QWidget* sheet = f.main().PageControl->activePage();
        QPushButton* clear = nullptr;
        QLabel* caption = nullptr;
        for (QPushButton* b : sheet->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Очистить") && b->isVisible()) {
                clear = b;
            }
        }
        const QString head = QStringLiteral("Таблица %1").arg(table);
        for (QLabel* l : sheet->findChildren<QLabel*>()) {
            // The head must be the whole text or end at a line break. A bare prefix test would let
            // "Таблица 1" match a text such as "Таблица 12".
            if (l->isVisible() && (l->text() == head || l->text().startsWith(head + QLatin1Char('\n')) ||
                                   l->text().startsWith(head + QStringLiteral("\r\n")))) {
                caption = l;
            }
        }
        QVERIFY(clear);
        QVERIFY(caption);
        QCOMPARE(clear->focusPolicy(), Qt::NoFocus);
        const QRect b(clear->mapTo(sheet, QPoint()), clear->size());
        // Both rectangles are in the sheet's coordinates, whatever the widgets' parents.
        // QRect::right() is left + width - 1, so a caption at x 10, 100 wide, ends at 109 and a
        // button from 107 on passes.
        const QRect c(caption->mapTo(sheet, QPoint()), caption->size());
        // To the right of the caption, level with it, near the top.
        QVERIFY2(b.left() >= c.right() - 2,
                 qPrintable(QStringLiteral("button x %1, caption ends at %2").arg(b.left()).arg(c.right())));
        // Two spans overlap when each starts before the other ends: button 10-30 and caption 20-60
        // pass, as 10 < 60 and 30 > 20.
        QVERIFY2(b.top() < c.bottom() && b.bottom() > c.top(),
                 qPrintable(QStringLiteral("button y %1-%2, caption %3-%4")
                                .arg(b.top())
                                .arg(b.bottom())
                                .arg(c.top())
                                .arg(c.bottom())));
        QVERIFY(b.top() < sheet->height() / 4);
    }
};

QTEST_MAIN(TestClearPlace)
#include "tst_clearplace.moc"
