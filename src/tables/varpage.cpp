#include "tables/varpage.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "store/dataset.h"
#include "tables/columnheading.h"
#include "tables/dbgrid.h"
#include "tables/tagbutton.h"

namespace varpage {

TagButton* clearButton(int table, const char* name, QWidget* parent) {
    auto* b = new TagButton(QStringLiteral("Очистить"), table, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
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

void setUpGrid(DBGrid& grid) {
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid.setWheelMovesRow(true);
    int width = 0;
    for (int c = 0; c < grid.gridModel().columnCount(); ++c) {
        width += grid.columnWidth(c);
    }
    grid.setFixedWidth(width + 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       1);
}

ColumnHeading* heading(const char* name, DBGrid& grid, QWidget* parent) {
    auto* h = new ColumnHeading(grid, parent);
    h->setObjectName(QString::fromLatin1(name));
    h->setFixedWidth(grid.width());
    return h;
}

namespace {
QIcon drawn(bool plus) {
    QPixmap pm(16, 16);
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

Columns::Columns(const DBGrid& grid, const QVector<int>& widths)
    : m_left(grid.frameWidth()), m_widths(widths) {}

int Columns::x(int column) const {
    int x = m_left;
    for (int c = 0; c < column && c < m_widths.size(); ++c) {
        x += m_widths.at(c);
    }
    return x;
}

}  // namespace varpage
