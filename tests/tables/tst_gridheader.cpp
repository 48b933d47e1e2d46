// The grid's header is enough to use the grid and its model: it brings the
// view type along (the model holds a guarded pointer to it).
#include "ui/dbgrid.h"
#include "ui/reportgrid.h"
// (nothing else from the project before the use below)

#include <QTest>

#include "store/connection.h"
#include "store/datasource.h"

class TestGridHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridOverClosedView() {
        Connection connection;
        Dataset view(connection, QStringLiteral("mainTable"));
        DataSource source(view);
        DBGrid grid(source, QStringLiteral("grid"));
        QCOMPARE(&grid.dataset(), &view);
        QCOMPARE(&grid.gridModel().dataset(), &view);
        QCOMPARE(grid.gridModel().rowCount(), 0);
        QCOMPARE(grid.currentGridRow(), 0);
    }
};

QTEST_MAIN(TestGridHeader)
#include "tst_gridheader.moc"
