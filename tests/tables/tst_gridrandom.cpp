// A long random run of clicks and keys on the Table 1 grid, checked after
// every step against a plain model of what the grid's rules make of the
// same steps: the values, graph 6 and the totals of row 101 as another
// program reads them from the file and as the grid and its header row show
// them, the messages and the current cell. The seed is printed first;
// TAVREL_GRID_SEED repeats a run.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>
#include <array>
#include <optional>

#include "app/tfmain.h"
#include "gridinput.h"
#include "localemain.h"
#include "mainfixture.h"
#include "scriptedmessages.h"
#include "storedfile.h"
#include "tablepages.h"
#include "tables/table1page.h"
#include "ui/reportgrid.h"
#include "workdir.h"

using gridinput::keyToFocus;
using gridinput::typeToFocus;

namespace {

constexpr int kSteps = 400;
constexpr int kRows = 8;      // codes 104, 107, ..., 125
constexpr int kColumns = 11;  // caption, code, graphs 1 to 9
constexpr int kFirstValueColumn = 2;
constexpr int kGraph6Column = 7;
constexpr int kTotalCode = 101;
// Every value is exact in four decimals; this only absorbs the last bit of
// a double.
constexpr double kTolerance = 1e-9;

int codeOf(int row) {
    return 104 + 3 * row;
}
int graphOf(int column) {
    return column - 1;
}
bool typedColumn(int column) {
    return column >= kFirstValueColumn && column < kColumns && column != kGraph6Column;
}

quint32 runSeed() {
    static const quint32 seed = [] {
        bool ok = false;
        const uint fromEnv = qEnvironmentVariable("TAVREL_GRID_SEED").toUInt(&ok);
        return ok ? quint32(fromEnv) : quint32(QDateTime::currentMSecsSinceEpoch() & 0xffffffffU);
    }();
    return seed;
}

using Value = std::optional<double>;

// A cell's text as a number: empty for blanks only, nullopt for a text
// that is no number. Either mark, blanks between digits, a leading minus.
std::optional<Value> readText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return Value();
    }
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return Value(v);
}

qint64 units(const Value& v) {
    return v ? qRound64(*v * 10000.0) : 0;
}

struct Cell {
    int row = 0;
    int column = kFirstValueColumn;
    bool operator==(const Cell& o) const { return row == o.row && column == o.column; }
    bool operator!=(const Cell& o) const { return !(*this == o); }
};

// What the grid and the file must hold, by the grid's rules alone.
class Reference {
public:
    Reference() {
        // Opening a report writes graph 6 of every row: 0 for an empty row.
        for (auto& row : m_values) {
            row.at(5) = 0.0;
        }
    }

    Value value(int row, int graph) const { return m_values.at(std::size_t(row)).at(std::size_t(graph - 1)); }
    Value total(int graph) const { return m_totals.at(std::size_t(graph - 1)); }
    Cell current() const { return m_current; }
    bool editing() const { return m_editing; }
    bool focusLeft() const { return m_left; }
    int messages() const { return m_messages; }

    // A click: the caption and code columns hand the current cell on to
    // graph 1 of the row.
    void click(Cell cell) { moveTo({cell.row, qMax(cell.column, kFirstValueColumn)}); }
    // A click with Shift: the selection runs from where it started to here.
    void shiftClick(Cell cell) { m_current = cell; }
    void returnFocus() {
        m_left = false;
        moveTo(m_current);
    }

    // A printable key: starts the edit of a typed-into cell with it, or
    // goes on with the open one; elsewhere it does nothing.
    void typeChar(QChar c) {
        if (m_editing) {
            m_text += c;
        } else if (typedColumn(m_current.column)) {
            m_editing = true;
            m_text = c;
        }
    }
    // Backspace: in an editor it takes the last character, on the grid it
    // empties the selected cells.
    void backspace() {
        if (m_editing) {
            m_text.chop(1);
        } else {
            clearSelection();
        }
    }
    // The editor emptied by its own keys.
    void eraseEditor() {
        Q_ASSERT(m_editing);
        m_text.clear();
    }

    void enter() {
        if (m_editing && !commit()) {
            return;
        }
        const Cell from = m_current;
        if (from.row + 1 < kRows) {
            // Down the column; from graph 6 as from any cell that is not
            // typed into, a plain move.
            moveTo({from.row + 1, from.column});
        }
    }

    void tab(bool forward) {
        if (m_editing && !commit()) {
            return;
        }
        Cell c = m_current;
        for (;;) {
            c.column += forward ? 1 : -1;
            if (c.column >= kColumns) {
                c = {c.row + 1, 0};
            } else if (c.column < 0) {
                c = {c.row - 1, kColumns - 1};
            }
            if (c.row < 0 || c.row >= kRows) {
                m_left = true;
                return;
            }
            if (typedColumn(c.column)) {
                moveTo(c);
                return;
            }
        }
    }

    void arrow(int dr, int dc) {
        Q_ASSERT(!m_editing);
        const Cell from = m_current;
        Cell c{from.row + dr, from.column + dc};
        if (c.row < 0 || c.row >= kRows || c.column < kFirstValueColumn || c.column >= kColumns) {
            return;
        }
        if (typedColumn(from.column)) {
            while (!typedColumn(c.column)) {
                c.column += dc;
                if (dc == 0 || c.column < kFirstValueColumn || c.column >= kColumns) {
                    return;
                }
            }
        }
        moveTo(c);
    }

    void clearSelection() {
        QVector<Write> writes;
        for (int r = qMin(m_anchor.row, m_current.row); r <= qMax(m_anchor.row, m_current.row); ++r) {
            for (int c = qMin(m_anchor.column, m_current.column);
                 c <= qMax(m_anchor.column, m_current.column); ++c) {
                if (typedColumn(c)) {
                    writes.append({{r, c}, Value()});
                }
            }
        }
        write(writes);
    }

    // A tab-separated block pasted from the current cell; false when it is
    // refused (one message, nothing written).
    bool paste(const QVector<QStringList>& block) {
        QVector<Write> writes;
        for (int i = 0; i < block.size(); ++i) {
            const int row = m_current.row + i;
            if (row >= kRows || m_current.column + int(block.at(i).size()) > kColumns) {
                ++m_messages;
                return false;
            }
            for (int j = 0; j < block.at(i).size(); ++j) {
                const int column = m_current.column + j;
                if (!typedColumn(column)) {
                    continue;
                }
                const std::optional<Value> v = readText(block.at(i).at(j));
                if (!v) {
                    ++m_messages;
                    return false;
                }
                writes.append({{row, column}, *v});
            }
        }
        write(writes);
        return true;
    }

private:
    struct Write {
        Cell cell;
        Value value;
    };

    void moveTo(Cell cell) {
        m_current = cell;
        m_anchor = cell;
    }

    bool commit() {
        m_editing = false;
        const std::optional<Value> v = readText(m_text);
        if (!v) {
            ++m_messages;
            return false;
        }
        write({{m_current, *v}});
        return true;
    }

    // One edit: the values, graph 6 of their rows, and the totals of the
    // graphs written and of graph 6.
    void write(const QVector<Write>& writes) {
        if (writes.isEmpty()) {
            return;
        }
        QVector<int> graphs{6};
        for (const Write& w : writes) {
            auto& row = m_values.at(std::size_t(w.cell.row));
            row.at(std::size_t(graphOf(w.cell.column) - 1)) = w.value;
            row.at(5) = double(units(row.at(0)) + units(row.at(2)) - units(row.at(3))) / 10000.0;
            if (!graphs.contains(graphOf(w.cell.column))) {
                graphs << graphOf(w.cell.column);
            }
        }
        for (int g : std::as_const(graphs)) {
            qint64 sum = 0;
            for (const auto& row : m_values) {
                sum += units(row.at(std::size_t(g - 1)));
            }
            m_totals.at(std::size_t(g - 1)) = double(sum) / 10000.0;
        }
    }

    std::array<std::array<Value, 9>, kRows> m_values{};
    std::array<Value, 9> m_totals{};
    Cell m_current;
    Cell m_anchor;
    bool m_editing = false;
    QString m_text;
    bool m_left = false;
    int m_messages = 0;
};

QString valueText(const Value& v) {
    return v ? QString::number(*v, 'f', 6) : QStringLiteral("(пусто)");
}

bool sameValue(const QVariant& stored, const Value& expected) {
    if (stored.isNull() || !expected) {
        return stored.isNull() && !expected;
    }
    return qAbs(stored.toDouble() - *expected) < kTolerance;
}

}  // namespace

class TestGridRandom : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainFixture> m_f;
    std::unique_ptr<StoredFile> m_file;
    ReportGrid* m_grid = nullptr;
    Reference m_ref;
    QRandomGenerator m_rng;
    QStringList m_log;

    int pick(int bound) { return int(m_rng.bounded(quint32(bound))); }
    bool chance(int percent) { return pick(100) < percent; }

    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    void click(Cell cell, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect rect = m_grid->visualRect(m_grid->model()->index(cell.row, cell.column));
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, mods, rect.center());
        settle();
    }

    // A number as a user types or a spreadsheet copies it: either mark, up
    // to three decimals, sometimes negative, sometimes in blank-separated
    // groups of digits.
    QString numberText(bool grouped) {
        static const int kMagnitudes[] = {10, 1000, 1000000};
        const int whole = pick(kMagnitudes[pick(3)]);
        QString text = QString::number(whole);
        if (grouped) {
            for (int i = int(text.size()) - 3; i > 0; i -= 3) {
                text.insert(i, QLatin1Char(' '));
            }
        }
        if (const int decimals = pick(4); decimals > 0) {
            if (whole == 0 && chance(30)) {
                text.clear();
            }
            text += QLatin1Char(chance(50) ? ',' : '.');
            for (int i = 0; i < decimals; ++i) {
                text += QChar(QLatin1Char('0' + pick(10)));
            }
        }
        return chance(20) ? QLatin1Char('-') + text : text;
    }

    QString describe(Cell c) const { return QStringLiteral("(%1, %2)").arg(codeOf(c.row)).arg(c.column); }

    // Tab or Shift+Tab to whatever has the focus.
    void sendTab(bool forward) {
        if (forward) {
            keyToFocus(Qt::Key_Tab);
        } else {
            keyToFocus(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        }
    }

    void stepClick() {
        Cell cell{pick(kRows), pick(kColumns)};
        if (chance(10)) {
            // The ends of the grid, where Tab and Shift+Tab leave it.
            cell = chance(50) ? Cell{0, kFirstValueColumn} : Cell{kRows - 1, kColumns - 1};
        }
        m_log << QStringLiteral("click %1").arg(describe(cell));
        click(cell);
        m_ref.click(cell);
    }

    void stepType() {
        QString text;
        const bool empty = chance(15);
        if (empty) {
            text = QString::number(pick(10));
        } else {
            text = numberText(false);
        }
        const int finish = pick(10);  // Enter, keypad Enter, Tab, Shift+Tab
        const QString finishName = finish < 5   ? QStringLiteral("Enter")
                                   : finish < 6 ? QStringLiteral("keypad Enter")
                                   : finish < 9 ? QStringLiteral("Tab")
                                                : QStringLiteral("Shift+Tab");
        typeToFocus(text);
        for (const QChar c : std::as_const(text)) {
            m_ref.typeChar(c);
        }
        QString erased;
        if (empty) {
            if (m_ref.editing() && chance(50)) {
                erased = QStringLiteral(", Left, Delete");
                keyToFocus(Qt::Key_Left);
                keyToFocus(Qt::Key_Delete);
                m_ref.eraseEditor();
            } else {
                erased = QStringLiteral(", Backspace");
                keyToFocus(Qt::Key_Backspace);
                m_ref.backspace();
            }
        }
        m_log << QStringLiteral("type \"%1\"%2, %3").arg(text, erased, finishName);
        if (finish < 5) {
            keyToFocus(Qt::Key_Return);
            m_ref.enter();
        } else if (finish < 6) {
            keyToFocus(Qt::Key_Enter, QString(), Qt::KeypadModifier);
            m_ref.enter();
        } else {
            sendTab(finish < 9);
            m_ref.tab(finish < 9);
        }
    }

    void stepArrow() {
        static const struct {
            Qt::Key key;
            int dr;
            int dc;
            const char* name;
        } kArrows[] = {{Qt::Key_Up, -1, 0, "Up"},
                       {Qt::Key_Down, 1, 0, "Down"},
                       {Qt::Key_Left, 0, -1, "Left"},
                       {Qt::Key_Right, 0, 1, "Right"}};
        const auto& a = kArrows[pick(4)];
        m_log << QString::fromLatin1(a.name);
        keyToFocus(a.key);
        m_ref.arrow(a.dr, a.dc);
    }

    void stepTab() {
        const bool forward = chance(60);
        m_log << (forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"));
        sendTab(forward);
        m_ref.tab(forward);
    }

    void stepDelete(bool range) {
        const bool backspace = chance(40);
        const QString keyName = backspace ? QStringLiteral("Backspace") : QStringLiteral("Delete");
        if (range) {
            const Cell from{pick(kRows), kFirstValueColumn + pick(kColumns - kFirstValueColumn)};
            const Cell to{pick(kRows), kFirstValueColumn + pick(kColumns - kFirstValueColumn)};
            m_log
                << QStringLiteral("click %1, Shift+click %2, %3").arg(describe(from), describe(to), keyName);
            click(from);
            m_ref.click(from);
            click(to, Qt::ShiftModifier);
            m_ref.shiftClick(to);
        } else {
            m_log << keyName;
        }
        keyToFocus(backspace ? Qt::Key_Backspace : Qt::Key_Delete);
        m_ref.clearSelection();
    }

    void stepPaste() {
        int rows = 1 + pick(3);
        int columns = 1 + pick(4);
        if (chance(70)) {
            // Mostly a block that fits from the current cell.
            rows = qMin(rows, kRows - m_ref.current().row);
            columns = qMin(columns, kColumns - m_ref.current().column);
        }
        const bool bad = chance(15);
        QVector<QStringList> block;
        for (int i = 0; i < rows; ++i) {
            QStringList line;
            // Now and then a line shorter or longer than the others.
            const int width = chance(10) ? 1 + pick(4) : columns;
            for (int j = 0; j < width; ++j) {
                line << (chance(10) ? QString() : numberText(chance(25)));
            }
            block << line;
        }
        if (bad) {
            static const char* const kBad[] = {"абв", "1,2,3", "12a", "-"};
            QStringList& line = block[pick(int(block.size()))];
            line[pick(int(line.size()))] = QString::fromUtf8(kBad[pick(4)]);
        }
        QStringList lines;
        for (const QStringList& line : std::as_const(block)) {
            lines << line.join(QLatin1Char('\t'));
        }
        const QString eol = chance(50) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        // The last line break may be left out, unless the last line is
        // empty: then it is what makes that line.
        const bool lastEmpty = lines.last().isEmpty() && lines.size() > 1;
        const QString text = lines.join(eol) + (lastEmpty || chance(50) ? eol : QString());
        m_log << QStringLiteral("paste \"%1\"")
                     .arg(QString(text)
                              .replace(QLatin1Char('\t'), QStringLiteral("\\t"))
                              .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
                              .replace(QLatin1Char('\n'), QStringLiteral("\\n")));
        QApplication::clipboard()->setText(text);
        keyToFocus(Qt::Key_V, QString(), Qt::ControlModifier);
        // An empty clipboard (one empty cell, no line break) pastes nothing.
        if (!text.isEmpty()) {
            m_ref.paste(block);
        }
    }

    void step() {
        const int kind = pick(100);
        if (kind < 16) {
            stepClick();
        } else if (kind < 46) {
            stepType();
        } else if (kind < 62) {
            stepArrow();
        } else if (kind < 71) {
            stepTab();
        } else if (kind < 78) {
            stepDelete(false);
        } else if (kind < 84) {
            stepDelete(true);
        } else {
            stepPaste();
        }
        settle();
    }

    // Where the grid, its header row and the file differ from the
    // reference; empty when they agree.
    QStringList differences() const {
        QStringList out;
        const auto compare = [&](const QString& where, const QVariant& stored, const Value& expected) {
            if (!sameValue(stored, expected)) {
                out << QStringLiteral("%1: %2, expected %3")
                           .arg(where, stored.isNull() ? QStringLiteral("(пусто)") : stored.toString(),
                                valueText(expected));
            }
        };
        const auto shows = [&](const QString& where, const QString& text, const Value& expected) {
            bool ok = true;
            const Value shown =
                text.trimmed().isEmpty() ? Value() : Value(QLocale().toDouble(text.trimmed(), &ok));
            if (!ok || shown.has_value() != expected.has_value() ||
                (shown && qAbs(*shown - *expected) >= kTolerance)) {
                out << QStringLiteral("%1: \"%2\", expected %3").arg(where, text, valueText(expected));
            }
        };
        const int year = tablepages::defaultYear();
        const QString ident = tablepages::defaultIdent();
        for (int graph = 1; graph <= 9; ++graph) {
            const QString column = QStringLiteral("COL%1").arg(graph);
            for (int row = 0; row < kRows; ++row) {
                compare(QStringLiteral("file, row %1, graph %2").arg(codeOf(row)).arg(graph),
                        m_file->value(year, ident, 1, codeOf(row), column), m_ref.value(row, graph));
            }
            compare(QStringLiteral("file, row %1, graph %2").arg(kTotalCode).arg(graph),
                    m_file->value(year, ident, 1, kTotalCode, column), m_ref.total(graph));
            // The grid shows the same, the totals in its header row.
            for (int row = 0; row < kRows; ++row) {
                shows(QStringLiteral("grid, row %1, graph %2").arg(codeOf(row)).arg(graph),
                      m_grid->model()->index(row, graph + 1).data().toString(), m_ref.value(row, graph));
            }
            shows(QStringLiteral("header of graph %1").arg(graph),
                  m_grid->model()->headerData(graph + 1, Qt::Horizontal, Qt::DisplayRole).toString(),
                  m_ref.total(graph));
        }
        const QModelIndex current = m_grid->currentIndex();
        const Cell expected = m_ref.current();
        if (current.row() != expected.row || current.column() != expected.column) {
            out << QStringLiteral("current cell (%1, %2), expected %3")
                       .arg(current.isValid() ? QString::number(codeOf(current.row())) : QStringLiteral("-"))
                       .arg(current.column())
                       .arg(describe(expected));
        }
        if (m_f->messages().count() != m_ref.messages()) {
            out << QStringLiteral("%1 messages, expected %2: %3")
                       .arg(m_f->messages().count())
                       .arg(m_ref.messages())
                       .arg(m_f->messages().texts().join(QStringLiteral(" | ")));
        }
        return out;
    }

    // Prints the difference with the seed and the steps that led to it (a
    // line at a time: the test log cuts long messages) and returns a short
    // text for the failure.
    QString failure(int step, const QStringList& diffs) const {
        const QString head = QStringLiteral("seed %1 (TAVREL_GRID_SEED), locale %2, after step %3")
                                 .arg(runSeed())
                                 .arg(QLocale().name())
                                 .arg(step);
        qInfo().noquote() << head;
        for (const QString& d : diffs) {
            qInfo().noquote() << "  " << d;
        }
        for (qsizetype i = qMax<qsizetype>(0, m_log.size() - 30); i < m_log.size(); ++i) {
            qInfo().noquote() << QStringLiteral("  step %1: %2").arg(i + 1).arg(m_log.at(i));
        }
        return head + QStringLiteral(": ") + diffs.value(0);
    }

private Q_SLOTS:
    void init() {
        m_f = std::make_unique<MainFixture>();
        m_ref = Reference();
        m_rng.seed(runSeed());
        m_log.clear();
    }
    void cleanup() {
        m_file.reset();
        m_f.reset();
        m_grid = nullptr;
    }

    void randomStepsMatchTheRules() {
        qInfo("grid seed %u (set TAVREL_GRID_SEED to repeat)", runSeed());
        m_f->openReport();
        QVERIFY(tablepages::showWindow(*m_f));
        m_f->main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_f->main()));
        m_grid = m_f->main().table1().Tbl1Grid;
        QAbstractItemModelTester tester(m_grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_file = std::make_unique<StoredFile>(m_f->dir().workDb());
        QCOMPARE(m_grid->model()->rowCount(), kRows);
        QCOMPARE(m_grid->model()->columnCount(), kColumns);
        for (int row = 0; row < kRows; ++row) {
            QCOMPARE(m_grid->model()->index(row, 1).data().toInt(), codeOf(row));
        }
        m_grid->setFocus();
        click({0, kFirstValueColumn});
        m_ref.click({0, kFirstValueColumn});
        m_f->messages().clear();
        QStringList diffs = differences();
        if (!diffs.isEmpty()) {
            QFAIL(qPrintable(failure(0, diffs)));
        }

        for (int i = 1; i <= kSteps; ++i) {
            step();
            if (m_ref.focusLeft()) {
                // Tab at either end leaves the grid with no editor open in it;
                // the user clicks the current cell to come back.
                QWidget* focus = QApplication::focusWidget();
                if (focus == m_grid || m_grid->isAncestorOf(focus)) {
                    QFAIL(qPrintable(failure(i, {QStringLiteral("the focus stayed in the grid")})));
                }
                m_log << QStringLiteral("click the current cell");
                click(m_ref.current());
                m_ref.returnFocus();
            }
            if (QApplication::focusWidget() != m_grid) {
                QFAIL(qPrintable(failure(i, {QStringLiteral("the focus is not on the grid")})));
            }
            diffs = differences();
            if (!diffs.isEmpty()) {
                QFAIL(qPrintable(failure(i, diffs)));
            }
        }
    }
};

TAVREL_TEST_MAIN_BOTH_LOCALES(TestGridRandom)
#include "tst_gridrandom.moc"
