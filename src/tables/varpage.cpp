/*
 * Builds and wires the widgets that several table pages share, then stacks them on a sheet.
 * Buttons carry an integer tag, and for the add/save button setMode changes tag, caption, icon and
 * tooltip together. The grid helpers work through the grid's current index: reopen restores it,
 * locate moves it and currentRow reads it. Column widths must be settled before setUpGrid fixes
 * the grid's width, and heading copies that width, so the order is widths, setUpGrid, heading.
 */
#include "tables/varpage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "store/dataset.h"
#include "tables/tagbutton.h"
#include "ui/columnheading.h"
#include "ui/errorhandler.h"
#include "ui/reportgrid.h"

namespace varpage {

TagButton* clearButton(int table, const char* name, QWidget* parent) {
    auto* b = new TagButton(QStringLiteral("Очистить"), table, parent);
    b->setObjectName(QString::fromLatin1(name));
    // NoFocus stops a click from taking the focus as well as Tab, so the widget that had it keeps
    // it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

namespace {

// Keys that press the button while its page is shown. A shortcut on a
// hidden or disabled button does not match, so the pages of Tables 3, 6
// and 7 may use the same keys.
void addKeys(QPushButton& button, const QList<QKeySequence>& keys) {
    for (const QKeySequence& key : keys) {
        auto* s = new QShortcut(key, &button);
        // WindowShortcut lets the keys work wherever the focus is in the button's window, not just
        // on the button itself.
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, &button, [&button] {
            if (button.isVisible() && button.isEnabled()) {
                button.click();
            }
        });
    }
}

// Enter in a box of the row editor: the click on the add/save button.
class EnterPresses final : public QObject {
public:
    // The button is the filter's parent and deletes it, so the reference held here does not
    // outlast the button.
    explicit EnterPresses(QPushButton& button) : QObject(&button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The keypad's Enter comes as Key_Enter with KeypadModifier set, so that modifier is
        // masked out before the test for other modifiers.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Enter and the like are the buttons' shortcuts.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return QObject::eventFilter(watched, event);
        }
        if (!key->isAutoRepeat() && m_button.isEnabled()) {
            m_button.click();
        }
        // Reached also when nothing was clicked: a repeated key or a disabled button still uses up
        // the Enter, and the box never sees it.
        return true;
    }

private:
    QPushButton& m_button;
};

}  // namespace

void enterPresses(QPushButton& addSave, std::initializer_list<QWidget*> boxes) {
    // One filter object serves all the boxes; installEventFilter does not take ownership, so the
    // button's parenthood is what frees it.
    auto* filter = new EnterPresses(addSave);
    for (QWidget* box : boxes) {
        box->installEventFilter(filter);
    }
}

TagButton* addSaveButton(const char* name, QWidget* parent) {
    auto* b = new TagButton(QStringLiteral("Добавить"), 0, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(false);
    addKeys(*b, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
                 QKeySequence(Qt::CTRL | Qt::Key_S)});
    // Text and tag are already set by the constructor; this call adds the icon and the tooltip,
    // and leaves the button disabled.
    setMode(*b, 0);
    return b;
}

TagButton* deleteButton(int table, const char* name, QWidget* parent) {
    auto* b = new TagButton(QStringLiteral("Удалить"), table, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(deleteIcon());
    b->setToolTip(QStringLiteral("Удалить строку (Ctrl+Delete)"));
    addKeys(*b, {QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    return b;
}

// Any mode other than 1 looks like add mode, though the tag keeps the number that was passed. The
// enabled state is not touched.
void setMode(TagButton& addSave, int mode) {
    addSave.setTag(mode);
    const bool save = mode == 1;
    addSave.setText(save ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"));
    addSave.setIcon(save ? saveIcon() : addIcon());
    addSave.setToolTip(
        save ? QStringLiteral("Сохранить изменения строки (Enter в поле значения, Ctrl+Enter "
                              "или Ctrl+S)")
             : QStringLiteral("Добавить строку (Enter в поле значения, Ctrl+Enter или Ctrl+S)"));
}

QLabel* titleLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(ColumnHeading::lines(text), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(ColumnHeading::lines(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

QLabel* unitLabel(const QString& text, const char* name, QWidget* parent) {
    QLabel* l = label(text, name, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void setUpGrid(ReportGrid& grid) {
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid.setWheelMovesRow(true);
    // Tab goes on to the row editor under the grid; the arrows and Enter
    // move within it.
    grid.setTabKeyNavigation(false);
    // Columns of 100 and 200 pixels, a frame of 1 and a scroll bar of 16 give 300 + 2 + 16 + 1 =
    // 319. The sum is taken once, so a column widened later does not widen the grid.
    int width = 0;
    for (int c = 0; c < grid.gridModel().columnCount(); ++c) {
        width += grid.columnWidth(c);
    }
    grid.setFixedWidth(width + 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       1);
}

void reopen(ReportGrid& grid) {
    // The position is read before the reload, because the reload may leave the grid without a
    // current index.
    const int row = grid.currentIndex().row();
    const int column = qMax(0, grid.currentIndex().column());
    grid.gridModel().reload();
    const int rows = grid.gridModel().rowCount();
    if (rows > 0 && !grid.currentIndex().isValid()) {
        // If row 4, the last of five, is gone after the reload, qBound(0, 4, 3) picks row 3, the
        // new last one. With no current row before, row is -1 and the first row is chosen. An
        // index that survived the reload is left alone.
        grid.setCurrentIndex(grid.gridModel().index(qBound(0, row, rows - 1), column));
    }
}

void onRowPicked(ReportGrid& grid, const QObject* context, std::function<void()> handler) {
    connectGuarded(&grid, &GridView::clickCell, context, handler);
    connectGuarded(&grid, &GridView::mouseWheelDown, context, handler);
    connectGuarded(&grid, &GridView::mouseWheelUp, context, handler);
}

int locate(ReportGrid& grid, const std::function<bool(const ReportRow&)>& match) {
    const ReportTableModel& model = grid.gridModel();
    for (int r = 0; r < model.rowCount(); ++r) {
        if (match(model.rowAt(r))) {
            // Without a current index the column is -1, which qMax turns into the first column.
            grid.setCurrentIndex(model.index(r, qMax(0, grid.currentIndex().column())));
            return r;
        }
    }
    return -1;
}

const ReportRow* currentRow(const ReportGrid& grid) {
    const QModelIndex i = grid.currentIndex();
    // The pointer refers to the row that rowAt returns by reference, so fetch it again after a
    // reload instead of keeping it.
    return i.isValid() && i.row() < grid.gridModel().rowCount() ? &grid.gridModel().rowAt(i.row()) : nullptr;
}

ColumnHeading* heading(const char* name, QTableView& grid, QWidget* parent) {
    auto* h = new ColumnHeading(grid, parent);
    h->setObjectName(QString::fromLatin1(name));
    h->setFixedWidth(grid.width());
    return h;
}

void layOut(QWidget& sheet, const Parts& parts) {
    auto* top = new QHBoxLayout;
    top->addWidget(parts.title, 1);
    top->addWidget(parts.unit);
    top->addSpacing(8);
    top->addWidget(parts.clear, 0, Qt::AlignRight | Qt::AlignBottom);
    // Giving the sheet to the constructor installs this as its layout; a widget holds just one, so
    // call layOut once per sheet.
    auto* layout = new QVBoxLayout(&sheet);
    layout->setSpacing(2);
    layout->addLayout(top);
    if (parts.note) {
        layout->addWidget(parts.note);
    }
    layout->addWidget(parts.heading, 0, Qt::AlignLeft);
    layout->addWidget(parts.grid, 1, Qt::AlignLeft);
    layout->addWidget(parts.editor, 0, Qt::AlignLeft);
}

namespace {
QIcon drawn(bool plus) {
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before the strokes are drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(plus ? QColor(0, 128, 0) : QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    if (plus) {
        p.drawLine(8, 3, 8, 13);
        p.drawLine(3, 8, 13, 8);
    } else {
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }
    return QIcon(pm);
}
}  // namespace

QIcon addIcon() {
    return drawn(true);
}
QIcon deleteIcon() {
    return drawn(false);
}
QIcon saveIcon() {
    // The icon comes from the application's style, so a QApplication must exist by the time this
    // is called.
    return QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
}

Columns::Columns(const QTableView& grid, const QVector<int>& widths)
    : m_left(grid.frameWidth()), m_widths(widths) {}

// With a frame of 1 and widths 50, 80 and 60, x(0) is 1 and x(2) is 1 + 50 + 80 = 131. A column
// past the end gives the right edge of the last one, here 191, whereas width() needs a valid
// column.
int Columns::x(int column) const {
    int x = m_left;
    for (int c = 0; c < column && c < m_widths.size(); ++c) {
        x += m_widths.at(c);
    }
    return x;
}

}  // namespace varpage
