#include "tables/fixedtableframe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "report/reportnames.h"
#include "report/reportsession.h"
#include "report/totaltext.h"
#include "store/workdatabase.h"
#include "tables/tablebinding.h"
#include "ui/columnheading.h"
#include "ui/messages.h"
#include "ui/reportgrid.h"

namespace {

// Marks the current row in the active-row colour and draws no selection;
// the focused cell may be drawn in the selection colour (unless it is
// shaded as one that cannot be typed into).
class FixedGridDelegate : public ReportCellDelegate {
public:
    FixedGridDelegate(ReportGrid& grid, bool focusSelected, QObject* parent)
        : ReportCellDelegate(parent), m_grid(grid), m_focusSelected(focusSelected) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ReportCellDelegate::initStyleOption(option, index);
        // A range of cells (Shift+click, Shift+arrows) is drawn selected:
        // Delete empties it and Ctrl+C copies it, so the user must see it.
        const bool selected = option->state.testFlag(QStyle::State_Selected);
        option->state &= ~QStyle::State_Selected;
        if (selected && m_grid.selectionModel()->selectedIndexes().size() > 1) {
            option->state |= QStyle::State_Selected;
            return;
        }
        const QModelIndex current = m_grid.currentIndex();
        if (!current.isValid() || current.row() != index.row()) {
            return;
        }
        // A current cell that cannot be typed into keeps its shade.
        if (m_focusSelected && current == index && !index.data(Qt::BackgroundRole).isValid()) {
            option->state |= QStyle::State_Selected;
        } else if (!index.data(Qt::BackgroundRole).isValid()) {
            option->backgroundBrush = QColor(255, 255, 225);
        }
    }

private:
    ReportGrid& m_grid;
    bool m_focusSelected;
};

// The left part of a column heading, drawn again over the frozen columns
// when the grid beneath has scrolled sideways.
class HeadingPart : public QWidget {
public:
    HeadingPart(QWidget& heading, QWidget* parent) : QWidget(parent), m_heading(heading) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, m_heading.grab(rect()));
    }

private:
    QWidget& m_heading;
};

// The position nearest to value at which [from, to) of a scrolled content
// lies between value + before and value + room; its start wins when it
// does not fit.
int inSight(int value, int from, int to, int before, int room) {
    return qMin(qMax(value, to - room), from - before);
}

}  // namespace

FixedTableFrame::FixedTableFrame(QWidget& sheet, const Options& options)
    : QObject(&sheet), m_table(options.table), m_sheet(sheet) {
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    m_top = new QVBoxLayout;
    m_top->setSpacing(2);
    layout->addLayout(m_top);

    m_clear = new QPushButton(QStringLiteral("Очистить"), &sheet);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_caption = new QLabel(&sheet);
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // "Очистить" stands after the table's caption, at the top right, as on
    // the pages of Tables 3, 6 and 7.
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addStretch(1);
    controls->addWidget(m_caption);
    controls->addSpacing(8);
    controls->addWidget(m_clear, 0, Qt::AlignRight | Qt::AlignBottom);

    // Heading and grid: one column of fixed width, the heading directly
    // above the grid.
    QWidget* holder = &sheet;
    if (!options.scrollBoxName.isEmpty()) {
        layout->addLayout(controls);
        m_scrollBox = new QScrollArea(&sheet);
        m_scrollBox->setObjectName(options.scrollBoxName);
        m_scrollBox->setFrameShape(QFrame::NoFrame);
        m_scrollBox->setWidgetResizable(true);
        auto* content = new QWidget(m_scrollBox);
        m_scrollBox->setWidget(content);
        holder = content;
        layout->addWidget(m_scrollBox, 1);
    }
    auto* area = new QWidget(holder);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    if (!m_scrollBox) {
        column->addLayout(controls);
        column->addSpacing(4);
    }
    m_grid = new ReportGrid(options.gridName, area);
    m_heading = new ColumnHeading(*m_grid, area);
    m_heading->setObjectName(options.gridName + QStringLiteral("Heading"));
    column->addWidget(m_heading);
    column->addWidget(m_grid);
    if (m_scrollBox) {
        auto* contentLayout = new QVBoxLayout(holder);
        contentLayout->setContentsMargins(0, 0, 0, 0);
        contentLayout->addWidget(area, 0, Qt::AlignLeft | Qt::AlignTop);
        contentLayout->addStretch(1);
    } else {
        layout->addWidget(area, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    if (!m_scrollBox) {
        layout->addStretch(1);
    }

    // Grid conventions: lines, range selection, in-place editing, no scroll
    // bars of its own; the current row in the active-row colour.
    m_grid->setShowGrid(true);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setItemDelegate(new FixedGridDelegate(*m_grid, options.focusSelected, m_grid));
    if (m_scrollBox) {
        freezeLeadingColumns(options.focusSelected);
    }
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, m_grid, [this] {
        m_grid->viewport()->update();
        if (m_frozen) {
            m_frozen->viewport()->update();
        }
    });
    // Like header cells, the leading fixed columns take no focus: the
    // current cell moves on to the first value column of its row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                const int first = firstValueColumn();
                if (current.isValid() && first > 0 && current.column() < first) {
                    m_grid->setCurrentIndex(m_grid->gridModel().index(current.row(), first));
                }
            });
    // A click on them still selects the cell clicked; the cell the current
    // cell moved on to is selected instead, so that Delete and Ctrl+C take
    // the cell the user sees. A Shift+click that reaches them from a value
    // cell keeps its range.
    connect(m_grid, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        const int first = firstValueColumn();
        if (!index.isValid() || index.column() >= first) {
            return;
        }
        QItemSelectionModel& selection = *m_grid->selectionModel();
        const QModelIndexList selected = selection.selectedIndexes();
        const bool reachesValues = std::any_of(selected.cbegin(), selected.cend(),
                                               [first](const QModelIndex& i) { return i.column() >= first; });
        if (!reachesValues) {
            selection.select(m_grid->currentIndex(), QItemSelectionModel::ClearAndSelect);
        }
    });

    // The grid follows its rows and header.
    ReportTableModel& model = m_grid->gridModel();
    connect(&model, &QAbstractItemModel::modelReset, this, &FixedTableFrame::fitGridSize);
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this, &FixedTableFrame::fitGridSize);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &FixedTableFrame::fitGridSize);
    m_grid->horizontalHeader()->installEventFilter(this);

    // Inside the scroll box, the current cell is kept in sight.
    if (m_scrollBox) {
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { keepCurrentInSight(); });
    }
}

void FixedTableFrame::freezeLeadingColumns(bool focusSelected) {
    // A second view over the grid's model and selection, showing only the
    // leading columns; it takes no focus and no selection of its own, so
    // that a click on it makes its row current in the grid.
    QWidget* area = m_grid->parentWidget();
    m_frozenHeading = new HeadingPart(*m_heading, area);
    m_frozen = new QTableView(area);
    m_frozen->setObjectName(m_grid->objectName() + QStringLiteral("Frozen"));
    m_frozen->setModel(m_grid->model());
    // The selection model the view made for itself is not needed.
    std::unique_ptr<QItemSelectionModel> own(m_frozen->selectionModel());
    m_frozen->setSelectionModel(m_grid->selectionModel());
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setAutoScroll(false);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->setSelectionMode(QAbstractItemView::NoSelection);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameStyle(m_grid->frameStyle());
    m_frozen->setShowGrid(m_grid->showGrid());
    m_frozen->setWordWrap(m_grid->wordWrap());
    m_frozen->setTextElideMode(m_grid->textElideMode());
    m_frozen->verticalHeader()->hide();
    QHeaderView* header = m_frozen->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setDefaultAlignment(m_grid->horizontalHeader()->defaultAlignment());
    m_frozen->setItemDelegate(new FixedGridDelegate(*m_grid, focusSelected, m_frozen));
    m_frozen->hide();
    m_frozenHeading->hide();
    connect(m_frozen, &QAbstractItemView::pressed, m_grid,
            [this] { m_grid->setFocus(Qt::MouseFocusReason); });
    connect(m_scrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &FixedTableFrame::placeFrozen);
    m_heading->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_frozen->viewport()->installEventFilter(this);
}

void FixedTableFrame::placeFrozen() {
    const int dx = m_scrollBox->horizontalScrollBar()->value();
    const int count = firstValueColumn();
    if (dx <= 0 || count == 0) {
        m_frozen->hide();
        m_frozenHeading->hide();
        return;
    }
    // The same columns, rows, header row and fonts as the grid.
    m_frozen->setFont(m_grid->font());
    m_frozen->horizontalHeader()->setFont(m_grid->horizontalHeader()->font());
    m_frozen->horizontalHeader()->setFixedHeight(m_grid->horizontalHeader()->height());
    // The first column after them stays, beyond the view's edge, so that
    // the last frozen header cell is drawn as a middle one, as in the grid.
    for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
        m_frozen->setColumnHidden(c, c > count);
        m_frozen->setColumnWidth(c, m_grid->columnWidth(c));
    }
    for (int r = 0; r < m_grid->model()->rowCount(); ++r) {
        m_frozen->setRowHeight(r, m_grid->rowHeight(r));
    }
    m_frozen->setGeometry(m_grid->x() + dx, m_grid->y(), frozenWidth(), m_grid->height());
    // The heading boxes up to their right line; the grid's frame beyond it.
    m_frozenHeading->setGeometry(m_heading->x() + dx, m_heading->y(), m_heading->columnLeft(count),
                                 m_heading->height());
    m_frozenHeading->update();
    m_frozen->show();
    m_frozenHeading->show();
    m_frozen->raise();
    m_frozenHeading->raise();
}

int FixedTableFrame::frozenWidth() const {
    return 2 * m_grid->frameWidth() + m_grid->columnViewportPosition(firstValueColumn());
}

void FixedTableFrame::keepCurrentInSight() {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !m_scrollBox->isVisible()) {
        return;
    }
    const QRect cell = m_grid->visualRect(current);
    const QWidget* content = m_scrollBox->widget();
    const QRect r(m_grid->viewport()->mapTo(content, cell.topLeft()), cell.size());
    // Once the box is scrolled, the frozen columns cover its left edge.
    const int covered =
        current.column() >= firstValueColumn() ? m_grid->mapTo(content, QPoint(0, 0)).x() + frozenWidth() : 0;
    const QSize room = m_scrollBox->viewport()->size();
    QScrollBar* h = m_scrollBox->horizontalScrollBar();
    QScrollBar* v = m_scrollBox->verticalScrollBar();
    h->setValue(inSight(h->value(), r.left(), r.right() + 1, covered, room.width()));
    v->setValue(inSight(v->value(), r.top(), r.bottom() + 1, 0, room.height()));
}

QLabel* FixedTableFrame::addTitle(const QString& text, bool bold, bool centred) {
    auto* label = new QLabel(ColumnHeading::lines(text), &m_sheet);
    label->setWordWrap(true);
    label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    m_top->addWidget(label);
    m_titles << label;
    return label;
}

void FixedTableFrame::setCaption(const QString& text) {
    m_caption->setText(ColumnHeading::lines(text));
}

QLabel* FixedTableFrame::addNote(const QString& text, bool italic) {
    auto* label = new QLabel(ColumnHeading::lines(text), &m_sheet);
    if (italic) {
        QFont f = label->font();
        f.setItalic(true);
        label->setFont(f);
    }
    m_body->addWidget(label);
    return label;
}

void FixedTableFrame::setColumns(const QVector<GridColumn>& columns) {
    m_grid->setColumns(columns);
    fitGridSize();
    // The heading is laid out last, once the new column widths and its own fixed width are in
    // place.
    m_heading->relayout();
}

void FixedTableFrame::bindTable(ReportSession& session,
                                std::function<void(const tableedits::Totals&)> written) {
    m_session = &session;
    bindReportTable(m_grid->gridModel(), session, m_table, std::move(written));
}

void FixedTableFrame::reload() {
    m_grid->gridModel().reload();
}

ReportRow FixedTableFrame::storedTotalRow() const {
    const int code = tableedits::totalCode(m_table);
    if (m_session && code != 0 && m_session->context.complete()) {
        for (const ReportRow& row : m_session->dm().reportStore.rows(m_session->context.key(), m_table)) {
            if (!row.code.isNull() && row.code.toLongLong() == code) {
                return row;
            }
        }
    }
    return {};
}

bool FixedTableFrame::clearTable() {
    if (!askClear()) {
        return false;
    }
    try {
        tableedits::clear(m_session->dm().reportStore, m_session->context.key(), m_table);
    } catch (...) {
        reload();
        throw;
    }
    reload();
    return true;
}

// Gives 0 also when there are no columns or all are fixed, which is why the constructor's handler
// moves the current cell only for a result above 0.
int FixedTableFrame::firstValueColumn() const {
    const QVector<GridColumn>& cols = m_grid->gridModel().columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols.at(c).fixed) {
            return c;
        }
    }
    return 0;
}

void FixedTableFrame::fitGridSize() {
    if (m_fitting) {
        return;
    }
    m_fitting = true;
    const int frame = 2 * m_grid->frameWidth();
    int width = 0;
    for (int c = 0; c < m_grid->gridModel().columnCount(); ++c) {
        width += m_grid->columnWidth(c);
    }
    int height = m_grid->horizontalHeader()->height();
    for (int r = 0; r < m_grid->gridModel().rowCount(); ++r) {
        height += m_grid->rowHeight(r);
    }
    m_grid->setFixedSize(width + frame, height + frame);
    m_heading->setFixedWidth(width + frame);
    if (m_frozen) {
        placeFrozen();
    }
    m_fitting = false;
}

void FixedTableFrame::setHeaderTotal(int column, Fixed4 total) {
    m_grid->gridModel().setHeaderText(column, headerTotalText(total));
}

void FixedTableFrame::setHeaderStored(int column, const QVariant& stored) {
    m_grid->gridModel().setHeaderText(column, storedTotalText(stored));
}

void FixedTableFrame::resetHeader(int column) {
    m_grid->gridModel().setHeaderText(column, QStringLiteral(" "));
}

bool FixedTableFrame::askClear(int table, const ReportSession& session) {
    return Messages::askDefaultNo(QStringLiteral("Удаление данных"),
                                  namedQuestion(QStringLiteral("Очистить содержимое Таблицы %1?").arg(table),
                                                {reportLine(session.dm().sharedQuery, session.context)}));
}

bool FixedTableFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->horizontalHeader() && event->type() == QEvent::Resize) {
        fitGridSize();
    } else if (m_frozen && watched == m_frozen->viewport() && event->type() == QEvent::Wheel) {
        // The frozen columns never scroll; the wheel turned over them
        // scrolls the box.
        QCoreApplication::sendEvent(m_scrollBox->viewport(), event);
        return true;
    } else if (m_frozen && (watched == m_grid || watched == m_heading) &&
               (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeFrozen();
    }
    return QObject::eventFilter(watched, event);
}
