#include "tables/fixedtableframe.h"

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

#include "report/reportsession.h"
#include "report/totaltext.h"
#include "store/workdatabase.h"
#include "ui/columnheading.h"
#include "ui/messages.h"
#include "ui/reportgrid.h"

namespace {

// Marks the current row in the active-row colour and draws no selection;
// the focused cell may be drawn in the selection colour (unless it is
// shaded as one that cannot be typed into).
class FixedGridDelegate : public ReportCellDelegate {
public:
    FixedGridDelegate(ReportGrid& grid, bool focusSelected)
        : ReportCellDelegate(&grid), m_grid(grid), m_focusSelected(focusSelected) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        ReportCellDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_Selected;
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
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_clear, 0, Qt::AlignLeft | Qt::AlignBottom);
    controls->addStretch(1);
    controls->addWidget(m_caption);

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
    m_grid->setItemDelegate(new FixedGridDelegate(*m_grid, options.focusSelected));
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, m_grid,
            [this] { m_grid->viewport()->update(); });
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
                [this](const QModelIndex& current) {
                    if (!current.isValid() || !m_scrollBox->isVisible()) {
                        return;
                    }
                    const QRect cell = m_grid->visualRect(current);
                    const QWidget* content = m_scrollBox->widget();
                    const QPoint tl = m_grid->viewport()->mapTo(content, cell.topLeft());
                    const QPoint br = m_grid->viewport()->mapTo(content, cell.bottomRight());
                    m_scrollBox->ensureVisible(br.x(), br.y(), 2, 2);
                    m_scrollBox->ensureVisible(tl.x(), tl.y(), 2, 2);
                });
    }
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
    m_heading->relayout();
}

void FixedTableFrame::bindTable(ReportSession& session,
                                std::function<void(const tableedits::Totals&)> written) {
    m_session = &session;
    ReportTableModel& model = m_grid->gridModel();
    const int table = m_table;
    model.setHiddenCode(tableedits::totalCode(table));
    model.setTypedRule(
        [table](const ReportRow& row, int graph) { return tableedits::typedCell(table, row, graph); });
    model.setReader([&session, table] {
        if (!session.context.complete()) {
            return QVector<ReportRow>();
        }
        return session.dm().reportStore.rows(session.context.key(), table);
    });
    model.setWriter(
        [&session, table, written = std::move(written)](const QVector<tableedits::CellWrite>& cells) {
            const tableedits::Totals totals =
                tableedits::write(session.dm().reportStore, session.context.key(), table, cells);
            if (written) {
                written(totals);
            }
        });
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
    if (!m_session || !askClear()) {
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

bool FixedTableFrame::askClear(int table) {
    return Messages::ask(QStringLiteral("Удаление данных"),
                         QStringLiteral("Очистить содержимое Таблицы %1?").arg(table));
}

bool FixedTableFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->horizontalHeader() && event->type() == QEvent::Resize) {
        fitGridSize();
    }
    return QObject::eventFilter(watched, event);
}
