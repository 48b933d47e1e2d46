// Where the check list opens: beside the main window, covering none of it,
// where the screen has room.

#include <QTest>

#include "ui/windowplace.h"

using Place = std::optional<QPoint>;
// QTest keeps each data cell in a QVariant, so the optional type has to be registered before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Place)

class TestWindowPlace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void beside_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<Place>("expected");
        const QRect fullHd(0, 0, 1920, 1040);
        // The main window ends at x = 904, and 904 + 900 = 1804 still fits in 1920.
        QTest::newRow("room on the right")
            << QRect(0, 0, 904, 540) << QSize(900, 360) << fullHd << Place(QPoint(904, 0));
        // Only 16 pixels remain right of x = 1904, while 1000 - 900 = 100 fits on the left.
        QTest::newRow("room on the left only")
            << QRect(1000, 100, 904, 540) << QSize(900, 360) << fullHd << Place(QPoint(100, 100));
        // Neither side has any width left, but 400 + 360 = 760 fits in the height of 768.
        QTest::newRow("below, on a small screen")
            << QRect(0, 0, 1024, 400) << QSize(900, 360) << QRect(0, 0, 1024, 768) << Place(QPoint(0, 400));
        // Starting level with the main window would end at 800 + 360 = 1160, so the top moves up
        // to 1040 - 360 = 680.
        QTest::newRow("kept inside at the bottom")
            << QRect(0, 800, 904, 200) << QSize(900, 360) << fullHd << Place(QPoint(904, 680));
        QTest::newRow("maximised: no room")
            << QRect(0, 0, 1920, 1040) << QSize(900, 360) << fullHd << Place();
        // Positions count from the desktop's origin, not the screen's: 1920 + 904 = 2824.
        QTest::newRow("second screen") << QRect(1920, 0, 904, 540) << QSize(900, 360)
                                       << QRect(1920, 0, 1920, 1040) << Place(QPoint(2824, 0));
    }
    void beside() {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QRect, screen);
        QFETCH(Place, expected);
        const Place at = windowplace::beside(main, size, screen);
        QCOMPARE(at, expected);
        // An empty answer has no rectangle to check; the comparison above has already covered it.
        if (at) {
            const QRect placed(*at, size);
            QVERIFY(screen.contains(placed));
            QVERIFY(!placed.intersects(main));
        }
    }
};

QTEST_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
