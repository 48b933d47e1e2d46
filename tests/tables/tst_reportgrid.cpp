// The report grid over its model, on its own: the rows of a table read from
// the file, in-place editing through the table's rules, refused texts, the
// looks of the header row and of the cells, fitted rows and the wheel.
// (The grid's header is enough to use the grid and its model.)
#include "ui/reportgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "storedfile.h"
#include "workdir.h"

namespace {
// The same identifier is bound into the INSERT of init() and used by stored(), so the seeded rows,
// the reader and the file checks all meet on one report, together with the year 2021.
const QString kIdent = QStringLiteral("1234567890120001");
const ReportKey kKey{2021, kIdent};
}  // namespace

// Each test function, and each data row of one, runs between its own init() and cleanup(), so an
// edit made in one test cannot reach the next. Tests drive the grid or its model and then compare
// two views of the result: what the model shows and what stored() finds in the file.
class TestReportGrid : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<WorkDatabase> m_dm;
    // The reader and writer given to the grid's model hold a reference to the database object, so
    // the grid must be destroyed before m_dm.
    std::unique_ptr<ReportGrid> m_grid;
    std::unique_ptr<ScriptedMessages> m_messages;

    ReportGrid& grid() { return *m_grid; }
    ReportTableModel& model() { return m_grid->gridModel(); }
    // Reads the value from the database file through a StoredFile of its own instead of asking the
    // model, so a cell that looks right but was not written is noticed. The fixed 1 is the table
    // number.
    QVariant stored(int code, const char* column) {
        const StoredFile file(m_dir->workDb());
        return file.value(2021, kIdent, 1, code, QString::fromLatin1(column));
    }
    // Opens an in-place editor on a cell, types the text and presses Enter;
    // returns once the view has closed (and deleted) the editor.
    void typeInto(int row, int column, const QString& text) {
        const QModelIndex i = model().index(row, column);
        grid().setCurrentIndex(i);
        grid().edit(i);
        // The editor is found through the keyboard focus, so the window must be active. The cast
        // gives null when the cell opened no line edit. QPointer turns null once the editor is
        // deleted, which the last line waits for.
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        // Selecting all and pressing Backspace empties the editor first, so the old value is gone
        // even when the text to type is empty.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!editor);
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<WorkDir>();
        m_messages = std::make_unique<ScriptedMessages>();
        m_dm = std::make_unique<WorkDatabase>();
        m_dm->workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        m_dm->workConnection.open();
        // Copies the captions and codes of table 1 from the template. The value columns are not in
        // the list, so the one number the tests rely on is set by the UPDATE that follows.
        m_dm->sharedQuery.exec(
            QStringLiteral("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, "
                           "ORG_IDENTIF) SELECT TBL, INDX, STR_TXT, STR, STR_B, 2021, :id FROM "
                           "templateTable WHERE TBL=1"),
            {{":id", kIdent}});
        // Row 104 becomes the row with a known value: the tests of refused input expect 1.5 to
        // survive there.
        m_dm->sharedQuery.exec(QStringLiteral("UPDATE mainTable SET COL1=1.5 WHERE STR=104"), {});
        m_grid = std::make_unique<ReportGrid>(QStringLiteral("Tbl1Grid"));
        // COL6 has the same flags as COL1 here, so when the tests find it closed to typing, that
        // comes from its graph and not from the column's description.
        grid().setColumns(
            {{QStringLiteral("STR_TXT"), QStringLiteral("А"), 200, Qt::AlignLeft | Qt::AlignVCenter,
              Qt::AlignCenter, true, false},
             {QStringLiteral("STR"), QStringLiteral("Б"), 40, Qt::AlignCenter, Qt::AlignCenter, true, false},
             {QStringLiteral("COL1"), QStringLiteral("1"), 80, Qt::AlignRight | Qt::AlignVCenter,
              Qt::AlignCenter, false, false},
             {QStringLiteral("COL6"), QStringLiteral("6"), 80, Qt::AlignRight | Qt::AlignVCenter,
              Qt::AlignCenter, false, false}});
        WorkDatabase& dm = *m_dm;
        // With row 101 left out, model row 0 is code 104 and the codes go up by three: row 2 is
        // 110, row 3 is 113 and row 7 is 125.
        model().setHiddenCode(101);
        model().setTypedRule(
            [](const ReportRow& row, int graph) { return tableedits::typedCell(1, row, graph); });
        // The database is captured by reference and the rows are read when the model calls this,
        // so a later reload() sees what SQL has changed in the meantime.
        model().setReader([&dm] { return dm.reportStore.rows(kKey, 1); });
        model().setWriter([&dm](const QVector<tableedits::CellWrite>& cells) {
            tableedits::write(dm.reportStore, kKey, 1, cells);
        });
        model().reload();
        grid().resize(500, 400);
        grid().show();
        // Exposure, activation and focus come in this order because typeInto() looks for its
        // editor in the application's focus widget, which needs an active window.
        QVERIFY(QTest::qWaitForWindowExposed(&grid()));
        grid().activateWindow();
        grid().setFocus();
    }
    // Takes things down in reverse order of use: the grid goes first because its model's callbacks
    // refer to the database, and the work directory last because the database file lies in it.
    void cleanup() {
        m_grid.reset();
        m_dm.reset();
        m_messages.reset();
        m_dir.reset();
    }

    void showsTheTableRows() {
        QCOMPARE(model().rowCount(), 8);
        QCOMPARE(model().columnCount(), 4);
        QCOMPARE(model().index(0, 1).data().toString(), QStringLiteral("104"));
        QCOMPARE(model().index(0, 2).data().toString(), QStringLiteral("1.5"));
        QCOMPARE(model().index(0, 3).data().toString(), QString());
        QCOMPARE(model().index(7, 1).data().toString(), QStringLiteral("125"));
        // Without a reader (no report shown) the grid is empty.
        model().setReader({});
        // The row count is checked after a reload, the step at which the model asks its reader
        // again. Grid rows count from 1, so a current row of 0 means there is none.
        model().reload();
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(grid().currentGridRow(), 0);
    }

    void invalidTextIsRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("letters") << "abc"
                                 << "Графа 1: \"abc\" не является правильным числом. Дробную часть "
                                    "отделяйте запятой или точкой.";
        QTest::newRow("two points") << "1.2.3"
                                    << "Графа 1: \"1.2.3\" не является правильным числом. Дробную часть "
                                       "отделяйте запятой или точкой.";
        // This text is a well-formed number that equals the limit exactly. The limit itself is
        // excluded, so it gets the range message and not the one about the number's form.
        QTest::newRow("too large") << "1e12"
                                   << "Графа 1: значение \"1e12\" слишком велико. Допустимы числа по модулю "
                                      "меньше 1 000 000 000 000.";
    }
    // Nothing is written, the cell shows what is stored, and the user stays
    // on the cell with the keyboard focus in the grid.
    void invalidTextIsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QSignalSpy done(&grid(), &ReportGrid::editCellDone);
        typeInto(0, 2, text);
        QTRY_COMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(m_messages->last().icon, MsgIcon::Error);
        QCOMPARE(m_messages->last().text, error);
        QCOMPARE(stored(104, "COL1"), QVariant(1.5));
        QCOMPARE(model().index(0, 2).data().toString(), QStringLiteral("1.5"));
        QCOMPARE(grid().currentIndex(), model().index(0, 2));
        QCOMPARE(QApplication::focusWidget(), &grid());
        // Running the event loop a little longer gives a late editCellDone time to arrive; a count
        // taken at once could be zero just because the signal was still to come.
        QTest::qWait(20);
        QCOMPARE(done.count(), 0);
    }

    // Numbers are typed where they stand: the in-place editor takes its
    // column's alignment.
    void editorTakesTheColumnsAlignment() {
        const QModelIndex i = model().index(1, 2);
        grid().setCurrentIndex(i);
        grid().edit(i);
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The mask drops the vertical part of the alignment, which the column also sets and which
        // this test leaves open.
        QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Escape closes the editor without committing, so the test leaves the cell as it was.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor);
    }

    void fixedAndDerivedCellsAreNotEditable() {
        QVERIFY(!(model().flags(model().index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(model().flags(model().index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(model().flags(model().index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(model().flags(model().index(0, 3)) & Qt::ItemIsEditable));  // graph 6 is derived
        // Calling setData() directly goes past the view, which would have opened no editor. The
        // model has to refuse by itself, and the file must still hold 104.
        QVERIFY(!model().setData(model().index(0, 1), QStringLiteral("999")));
        QCOMPARE(stored(104, "STR"), QVariant(qlonglong(104)));
        // Fixed and derived cells look like header cells.
        QCOMPARE(model().index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QApplication::palette().color(QPalette::Button));
        QCOMPARE(model().index(0, 3).data(Qt::BackgroundRole).value<QColor>(),
                 QApplication::palette().color(QPalette::Button));
        // An ordinary cell returns no background at all, which leaves the choice to the view's own
        // palette.
        QVERIFY(!model().index(0, 2).data(Qt::BackgroundRole).isValid());
        model().setEditable(false);
        QVERIFY(!(model().flags(model().index(0, 2)) & Qt::ItemIsEditable));
        model().setEditable(true);
        // Typing into a fixed cell opens no editor and writes nothing.
        grid().setCurrentIndex(model().index(2, 1));
        QTest::keyClick(&grid(), Qt::Key_5);
        QCOMPARE(QApplication::focusWidget(), &grid());
        QCOMPARE(stored(110, "STR"), QVariant(qlonglong(110)));
    }

    void headerAndCellLooks() {
        model().setHeaderText(2, QStringLiteral("12,5"));
        model().setHeaderColor(2, QColor(255, 0, 0));
        QFont bold = grid().font();
        bold.setBold(true);
        model().setHeaderFont(2, bold);
        // An invalid QColor means "no colour of its own", and the model then returns an empty
        // variant for the foreground. Model row 3 is code 113 and gets the green; row 2, code 110,
        // gets nothing.
        model().setColorRule([](const ReportRow& row, int column) {
            return column == 2 && row.code.toInt() == 113 ? QColor(0, 128, 0) : QColor();
        });
        QCOMPARE(model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("12,5"));
        QCOMPARE(model().headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        QVERIFY(model().headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(model().headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("А"));
        QVERIFY(!model().headerData(1, Qt::Horizontal, Qt::ForegroundRole).isValid());
        QCOMPARE(model().index(3, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        QVERIFY(!model().index(2, 2).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model().index(3, 2).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        // The view's header shows what the model holds.
        QCOMPARE(grid().horizontalHeader()->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("12,5"));
    }

    void fitsRowsToTheirText() {
        m_dm->sharedQuery.exec(QStringLiteral("UPDATE mainTable SET STR_TXT=:t WHERE STR=110"),
                               {{":t", QStringLiteral("Углерода оксид\nокись углерода\nугарный газ")}});
        // With automatic fitting off, the default height of 22 stays in force until
        // fitRowsToContents() is called, so the growth measured below is due to that call.
        grid().keepRowsFitted(false);
        grid().setDefaultRowHeight(22);
        QCOMPARE(grid().rowHeight(2), 22);
        model().reload();  // the caption changed: a changed row, not a new set of rows
        grid().fitRowsToContents(false);
        // Row 2 now has a caption of three lines. It is compared with its neighbour rather than
        // with a pixel count, which would depend on the font.
        QVERIFY2(grid().rowHeight(2) > grid().rowHeight(3), qPrintable(QString::number(grid().rowHeight(2))));
        // The header's height is taken before its text is made longer, as the measure for the
        // second fit, the one called with true.
        const int header = grid().horizontalHeader()->height();
        model().setHeaderText(
            0, QStringLiteral("Наименование загрязняющего вещества, длинный заголовок графы А, "
                              "которому одной строки мало"));
        grid().fitRowsToContents(true);
        QVERIFY(grid().horizontalHeader()->height() > header);
    }

    void wheelMovesTheRowWhenAsked() {
        QSignalSpy down(&grid(), &GridView::mouseWheelDown);
        grid().setCurrentIndex(model().index(0, 2));
        grid().setWheelMovesRow(true);
        const QPoint at = grid().viewport()->rect().center();
        // An angle of -120 is one notch of the wheel towards the user. Starting from grid row 1 it
        // must give row 2 and a single mouseWheelDown.
        QWheelEvent wheel(at, grid().viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid().viewport(), &wheel);
        QCOMPARE(grid().currentGridRow(), 2);
        QCOMPARE(down.count(), 1);
    }
};

QTEST_MAIN(TestReportGrid)
#include "tst_reportgrid.moc"
