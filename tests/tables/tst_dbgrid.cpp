// The data-aware grid over a table view: cursor binding both ways, in-place
// editing through the view, header and cell looks, fixed columns, row
// heights.

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "report/reportcontext.h"
#include "scriptedmessages.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "ui/dbgrid.h"
#include "ui/reportgrid.h"
#include "workdir.h"

namespace {
// init stores the copied rows under this identifier and filters the view by it, so both places
// have to use the same value.
const QString kIdent = QStringLiteral("1234567890120001");
}

// Qt Test calls init before and cleanup after each test function, and for each data row of one, so
// edits made by one test do not reach another. Row numbers come in two kinds: model rows and recNo
// count from 0, while currentGridRow, selectRow1 and the row in the grid's signals count from 1.
class TestDBGrid : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<WorkDir> m_dir;
    std::unique_ptr<WorkDatabase> m_dm;
    std::unique_ptr<DBGrid> m_grid;
    std::unique_ptr<ScriptedMessages> m_messages;
    // The scroll hooks write here: "B" with the record number before a move, "A" with the number
    // after it. "B0", "A2" is a move from the first record to the third.
    QStringList m_log;

    Dataset& view() { return m_dm->Table1; }
    DBGrid& grid() { return *m_grid; }
    DatasetModel& model() { return m_grid->gridModel(); }
    // Asks the database rather than the view, so a test sees what was really stored. The column
    // name is put into the SQL text because an identifier cannot be bound as a parameter; the row
    // code is bound.
    QVariant stored(int str, const QString& column) {
        return m_dm->sharedQuery.scalar(
            QStringLiteral("SELECT \"%1\" FROM mainTable WHERE STR=:s").arg(column), {{":s", str}});
    }
    // Opens an in-place editor on a cell, types the text and presses Enter.
    // The editor belongs to the view, which deletes it (deleteLater) when the
    // edit closes, or when a refused edit reads the rows again while the
    // editor is still committing. The wait below runs that deletion, so the
    // editor is only ever reached through a guarded pointer.
    void typeInto(int row, int column, const QString& text) {
        const QModelIndex i = model().index(row, column);
        grid().setCurrentIndex(i);
        grid().edit(i);
        // A newly opened editor takes the focus. If none was opened, the focus stays elsewhere,
        // the cast gives null and the check below fails.
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The old value is removed explicitly so that an empty text works too: keyClicks then
        // types nothing and Enter commits an empty editor.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits and closes the editor from the event loop;
        // the edit is over when the view has let the editor go.
        QTRY_VERIFY(!editor);
    }

private Q_SLOTS:
    void init() {
        m_dir = std::make_unique<WorkDir>();
        m_messages = std::make_unique<ScriptedMessages>();
        m_dm = std::make_unique<WorkDatabase>();
        m_dm->workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        m_dm->workConnection.open();
        // The value columns are not in the list, so the copied rows start without values; the
        // tests count on that when they expect NULL.
        m_dm->sharedQuery.exec(
            QStringLiteral("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, "
                           "ORG_IDENTIF) SELECT TBL, INDX, STR_TXT, STR, STR_B, 2021, :id FROM "
                           "templateTable WHERE TBL=1"),
            {{":id", kIdent}});
        // Row 104 is the first one shown. Its known value lets the tests tell a restored cell from
        // one that was merely left empty.
        m_dm->sharedQuery.exec(QStringLiteral("UPDATE mainTable SET COL1=1.5 WHERE STR=104"), {});
        m_log.clear();
        view().setBeforeScroll([this](Dataset& d) { m_log << QStringLiteral("B%1").arg(d.recNo()); });
        view().setAfterScroll([this](Dataset& d) { m_log << QStringLiteral("A%1").arg(d.recNo()); });
        // With this filter the view holds eight rows that start at 104, as showsTheViewRows
        // confirms. The row numbers in the tests rest on it: model row 1 is 107, row 2 is 110 and
        // row 7 is 125.
        view().setFilter(ReportContext{QStringLiteral("2021"), kIdent}.filter(1, 101));
        m_grid = std::make_unique<DBGrid>(m_dm->DataSource1, QStringLiteral("Tbl1Grid"));
        // The last two flags of a column are fixed and read-only. Columns 0 and 1 are fixed and
        // column 3 is read-only, which leaves column 2 as the one that can be edited at the start.
        grid().setColumns(
            {{QStringLiteral("STR_TXT"), QStringLiteral("А"), 200, Qt::AlignLeft | Qt::AlignVCenter,
              Qt::AlignCenter, true, false},
             {QStringLiteral("STR"), QStringLiteral("Б"), 40, Qt::AlignCenter, Qt::AlignCenter, true, false},
             {QStringLiteral("COL1"), QStringLiteral("1"), 80, Qt::AlignRight | Qt::AlignVCenter,
              Qt::AlignCenter, false, false},
             {QStringLiteral("COL2"), QStringLiteral("2"), 80, Qt::AlignRight | Qt::AlignVCenter,
              Qt::AlignCenter, false, true}});
        view().open();
        // Drops what opening the view may have logged, so a test finds just its own moves.
        m_log.clear();
        grid().resize(500, 400);
        grid().show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid()));
        // The window has to be active: typeInto finds the editor through
        // QApplication::focusWidget(), which is null while no window of the application has the
        // focus.
        grid().activateWindow();
        grid().setFocus();
    }
    // Undoes init in reverse order. The grid goes first because it was built on a data source that
    // m_dm owns, and the work directory goes last, after the database.
    void cleanup() {
        m_grid.reset();
        m_dm.reset();
        m_messages.reset();
        m_dir.reset();
    }

    void showsTheViewRows() {
        QCOMPARE(model().rowCount(), 8);
        QCOMPARE(model().columnCount(), 4);
        QCOMPARE(model().index(0, 1).data().toString(), QStringLiteral("104"));
        QCOMPARE(model().index(0, 2).data().toString(), QStringLiteral("1.5"));
        QCOMPARE(model().index(0, 3).data().toString(), QString());
        QCOMPARE(model().index(7, 1).data().toString(), QStringLiteral("125"));
        QCOMPARE(grid().currentGridRow(), 1);
        view().close();
        QCOMPARE(model().rowCount(), 0);
    }

    // A click on the cell that is current and keys typed at once: they are
    // that cell's value, all of them, never a search that moves the cell.
    void typingAfterAClickOnTheCurrentCell() {
        const QModelIndex cell = model().index(7, 2);
        // The first round makes the cell current; the second is the case under test, a click on a
        // cell that is current already.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
            for (const char c : {'1', '5'}) {
                // The target is looked up again for each key, because the first key opens an
                // editor that takes the focus, and the second has to go there.
                QWidget* target = QApplication::focusWidget();
                QVERIFY(target);
                QTest::keyClick(target, c);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Waits past the double-click interval, otherwise the click of the next round would
            // count as the second half of a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
        }
        // The second round replaces the value of the first, so the cell holds 15 and not 1515. A
        // keyboard search for the typed "1" would have gone to row 104, whose text in this column
        // is "1.5".
        QCOMPARE(stored(125, QStringLiteral("COL1")).toDouble(), 15.0);
        QCOMPARE(stored(122, QStringLiteral("COL1")), QVariant());
        QCOMPARE(stored(104, QStringLiteral("COL1")).toDouble(), 1.5);
    }

    void gridMovesTheView() {
        // Grid row 3 is record 2. The before hook still sees the old record number and the after
        // hook sees the new one.
        grid().selectRow1(3);
        QCOMPARE(view().recNo(), 2);
        QCOMPARE(m_log, (QStringList{"B0", "A2"}));
        m_log.clear();
        QTest::keyClick(&grid(), Qt::Key_Down);
        QCOMPARE(grid().currentGridRow(), 4);
        QCOMPARE(view().recNo(), 3);
        QCOMPARE(m_log, (QStringList{"B2", "A3"}));
        m_log.clear();
        QTest::keyClick(&grid(), Qt::Key_Right);  // same row: no move
        QCOMPARE(m_log, QStringList());
        const QModelIndex cell = model().index(6, 2);
        QSignalSpy clicks(&grid(), &DBGrid::clickCell);
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
        QCOMPARE(view().recNo(), 6);
        QCOMPARE(clicks.count(), 1);
        // The signal carries the column from 0 and the row from 1, so model cell (6, 2) arrives as
        // 2, 7.
        QCOMPARE(clicks.first(), (QVariantList{2, 7}));
    }

    void viewMovesTheGrid() {
        view().next();
        QCOMPARE(grid().currentGridRow(), 2);
        view().last();
        QCOMPARE(grid().currentGridRow(), 8);
        // Code 110 is in the third row. A refresh keeps the grid there, while closing and opening
        // the view starts again at row 1.
        QVERIFY(view().locate(QStringLiteral("STR"), 110));
        QCOMPARE(grid().currentGridRow(), 3);
        view().refresh();
        QCOMPARE(grid().currentGridRow(), 3);
        view().close();
        view().open();
        QCOMPARE(grid().currentGridRow(), 1);
    }

    void refusedMoveLeavesTheGridOnTheViewRow() {
        // Replaces the logging hook of init. An exception thrown before the scroll vetoes the
        // move: the record stays at 0, the grid goes back to row 1 and the error is shown once as
        // a message instead of reaching the caller of selectRow1.
        view().setBeforeScroll([](Dataset&) { throw AppError(QStringLiteral("Строка не пересчитана.")); });
        grid().selectRow1(4);
        QCOMPARE(view().recNo(), 0);
        QCOMPARE(grid().currentGridRow(), 1);
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, QStringLiteral("Строка не пересчитана."));
    }

    void inPlaceEditPostsThroughTheView() {
        QStringList order;
        QVariant storedWhenDone;
        connect(grid().itemDelegate(), &QAbstractItemDelegate::commitData, this, [&] { order << "commit"; });
        connect(grid().itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [&] { order << "close"; });
        QSignalSpy done(&grid(), &DBGrid::editCellDone);
        // The value is read inside the handler, so it shows what the database held at the moment
        // of the signal and not what it held by the end of the test.
        connect(&grid(), &DBGrid::editCellDone, this, [&] {
            order << "done";
            storedWhenDone = stored(107, "COL1");
        });
        typeInto(1, 2, QStringLiteral("12.25"));
        // The signal may come only after typeInto has returned, hence the retry. Its arguments are
        // column 2 and grid row 2, which is model row 1.
        QTRY_COMPARE(done.count(), 1);
        // Delivered after the post and after the editor has closed.
        QCOMPARE(order, (QStringList{"commit", "close", "done"}));
        QCOMPARE(storedWhenDone, QVariant(12.25));
        QCOMPARE(done.first(), (QVariantList{2, 2}));
        QCOMPARE(view().state(), DatasetState::Browse);
        // Enter stored the row it was typed into, then moved on down.
        QCOMPARE(view().recNo(), 2);
        QCOMPARE(model().index(1, 2).data().toString(), QStringLiteral("12.25"));
        QCOMPARE(m_messages->count(), 0);

        typeInto(1, 2, QString());  // emptied: stored as NULL
        QTRY_COMPARE(done.count(), 2);
        QVERIFY(stored(107, "COL1").isNull());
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
        QTest::newRow("point and comma") << "1.2,3"
                                         << "Графа 1: \"1.2,3\" не является правильным числом. Дробную "
                                            "часть отделяйте запятой или точкой.";
        // This is the limit itself, and it is refused because a value has to be smaller.
        // decimalMarks has the counterpart just below it, 999999999999.999, which is accepted.
        QTest::newRow("beyond the range") << "1000000000000"
                                          << "Графа 1: значение \"1000000000000\" слишком велико. "
                                             "Допустимы числа по модулю меньше 1 000 000 000 000.";
        // The exponent form is read as a number, so the refusal is about its size and not its
        // format.
        QTest::newRow("1e300") << "1e300"
                               << "Графа 1: значение \"1e300\" слишком велико. Допустимы числа по "
                                  "модулю меньше 1 000 000 000 000.";
        // The limit is on the absolute value, so a large negative number gets the same message.
        QTest::newRow("negative beyond the range")
            << "-950000000000000"
            << "Графа 1: значение \"-950000000000000\" слишком велико. Допустимы числа по модулю меньше "
               "1 000 000 000 000.";
    }
    void invalidTextIsRefused() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QSignalSpy done(&grid(), &DBGrid::editCellDone);
        // Row 104 already holds 1.5. After the refusal the database, the grid cell and the view's
        // current record must still show it, and the view must have left its edit state.
        typeInto(0, 2, text);
        QTRY_COMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка!"));
        QCOMPARE(m_messages->last().icon, MsgIcon::Error);
        QCOMPARE(m_messages->last().text, error);
        QCOMPARE(stored(104, "COL1"), QVariant(1.5));
        QCOMPARE(view().state(), DatasetState::Browse);
        QCOMPARE(model().index(0, 2).data().toString(), QStringLiteral("1.5"));
        QCOMPARE(view().value(QStringLiteral("COL1")), QVariant(1.5));
        // Gives a signal still waiting in the event loop time to arrive before the test states
        // that there was none.
        QTest::qWait(20);
        QCOMPARE(done.count(), 0);
    }

    // A point and a comma are both the decimal mark, under either locale;
    // the cell then shows the locale's own.
    void decimalMarks_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        const QLocale ru(QLocale::Russian, QLocale::Belarus);
        const QLocale en(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ru point") << ru << "12.5" << 12.5 << "12,5";
        QTest::newRow("ru comma") << ru << "12,5" << 12.5 << "12,5";
        QTest::newRow("en point") << en << "12.5" << 12.5 << "12.5";
        QTest::newRow("en comma") << en << "12,5" << 12.5 << "12.5";
        // The blanks around the number are dropped before it is read.
        QTest::newRow("ru negative, blanks") << ru << " -0.25 " << -0.25 << "-0,25";
        // Fifteen significant digits, as many as a double is sure to keep, so the value comes back
        // exactly as typed.
        QTest::newRow("ru largest") << ru << "999999999999.999" << 999999999999.999 << "999999999999,999";
    }
    void decimalMarks() {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        // A default-constructed QLocale is a copy of the current default and so serves to restore
        // it later.
        const QLocale saved;
        QLocale::setDefault(locale);
        QSignalSpy done(&grid(), &DBGrid::editCellDone);
        typeInto(1, 2, typed);
        QTRY_COMPARE(done.count(), 1);
        // Restored before the comparisons that follow, because a failed one returns at once and
        // would leave the changed locale to later tests.
        QLocale::setDefault(saved);
        QCOMPARE(m_messages->count(), 0);
        QCOMPARE(stored(107, "COL1"), QVariant(value));
        // The locale is set once more just for reading the cell, whose text is expected with that
        // locale's decimal mark. The comparison waits until the old default is back.
        QLocale::setDefault(locale);
        const QString cell = model().index(1, 2).data().toString();
        QLocale::setDefault(saved);
        QCOMPARE(cell, shown);
    }

    // Numbers are typed where they stand: the in-place editor takes its
    // column's alignment.
    void editorTakesTheColumnsAlignment() {
        const QModelIndex i = model().index(1, 2);
        grid().setCurrentIndex(i);
        grid().edit(i);
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        // The column's alignment also has a vertical part; the mask leaves the horizontal one to
        // compare.
        QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Escape ends the edit without a commit. The wait lets the view delete the editor before
        // cleanup destroys the grid.
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(!editor);
    }

    void fixedAndReadOnlyColumnsAreNotEditable() {
        QVERIFY(!(model().flags(model().index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(model().flags(model().index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(model().flags(model().index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(model().flags(model().index(0, 3)) & Qt::ItemIsEditable));
        // The model itself refuses the write, even when it is called directly and not through an
        // editor.
        QVERIFY(!model().setData(model().index(0, 1), QStringLiteral("999")));
        QCOMPARE(stored(104, "STR"), QVariant(qlonglong(104)));
        // Fixed cells look like header cells.
        QCOMPARE(model().index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QApplication::palette().color(QPalette::Button));
        // An ordinary cell returns no background, which leaves the colour to the view.
        QVERIFY(!model().index(0, 2).data(Qt::BackgroundRole).isValid());

        model().setColumnReadOnly(2, true);
        QVERIFY(!(model().flags(model().index(0, 2)) & Qt::ItemIsEditable));
        model().setColumnReadOnly(3, false);
        QVERIFY(model().flags(model().index(0, 3)) & Qt::ItemIsEditable);
        // The switch for the whole model outranks the column's own: column 3 had just been made
        // editable and is locked again.
        model().setEditable(false);
        QVERIFY(!(model().flags(model().index(0, 3)) & Qt::ItemIsEditable));

        // Typing into a fixed cell opens no editor.
        grid().setCurrentIndex(model().index(2, 1));
        QTest::keyClick(&grid(), Qt::Key_5);
        // The focus is still on the grid, so the key opened no editor.
        QCOMPARE(QApplication::focusWidget(), &grid());
        QCOMPARE(stored(110, "STR"), QVariant(qlonglong(110)));
    }

    void headerAndCellLooks() {
        model().setHeaderText(2, QStringLiteral("12,5"));
        model().setHeaderColor(2, QColor(255, 0, 0));
        QFont bold = grid().font();
        bold.setBold(true);
        model().setHeaderFont(2, bold);
        model().setHeaderAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        model().setCellColor(3, 2, QColor(0, 128, 0));
        QCOMPARE(model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("12,5"));
        QCOMPARE(model().headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                 QColor(255, 0, 0));
        QVERIFY(model().headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(model().headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        // Changes to one header leave its neighbours alone: column 0 keeps the text given in
        // setColumns, and column 1 has no colour of its own.
        QCOMPARE(model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("А"));
        QVERIFY(!model().headerData(1, Qt::Horizontal, Qt::ForegroundRole).isValid());
        QCOMPARE(model().index(3, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        QVERIFY(!model().index(2, 2).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model().index(3, 2).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        // The view's header shows what the model holds.
        QCOMPARE(grid().horizontalHeader()->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("12,5"));
        // An invalid colour removes the cell's own colour; clearCellColors below does so without
        // naming a cell.
        model().setCellColor(3, 2, QColor());
        QVERIFY(!model().index(3, 2).data(Qt::ForegroundRole).isValid());
        model().setCellColor(5, 2, QColor(255, 0, 0));
        model().clearCellColors();
        QVERIFY(!model().index(5, 2).data(Qt::ForegroundRole).isValid());
    }

    void fitsRowsToTheirText() {
        m_dm->sharedQuery.exec(QStringLiteral("UPDATE mainTable SET STR_TXT=:t WHERE STR=110"),
                               {{":t", QStringLiteral("Углерода оксид\nокись углерода\nугарный газ")}});
        // The text was changed by SQL behind the view's back, so the view has to read its rows
        // again before the grid can measure it.
        view().refresh();
        grid().setDefaultRowHeight(22);
        QCOMPARE(grid().rowHeight(2), 22);
        grid().fitRowsToContents(false);
        // Row 2 now has three lines of text. Row 3 is fitted in the same call and serves as the
        // measure, so no pixel height depends on the font.
        QVERIFY2(grid().rowHeight(2) > grid().rowHeight(3), qPrintable(QString::number(grid().rowHeight(2))));
        const int header = grid().horizontalHeader()->height();
        model().setHeaderText(
            0, QStringLiteral("Наименование загрязняющего вещества, длинный заголовок графы А, "
                              "которому одной строки мало"));
        // With true the header is fitted as well; its height was noted before the long text was
        // set.
        grid().fitRowsToContents(true);
        QVERIFY(grid().horizontalHeader()->height() > header);
    }

    void wheelMovesTheRowWhenAsked() {
        QSignalSpy down(&grid(), &DBGrid::mouseWheelDown);
        grid().setWheelMovesRow(true);
        const QPoint at = grid().viewport()->rect().center();
        // An angle delta of -120 is one notch of the wheel towards the user. The event goes to the
        // viewport, where a scroll area receives its wheel events, and one notch must move one
        // record and send one signal.
        QWheelEvent wheel(at, grid().viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid().viewport(), &wheel);
        QCOMPARE(view().recNo(), 1);
        QCOMPARE(down.count(), 1);
    }
};

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
