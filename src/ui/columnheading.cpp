/*
 * Draws framed, word-wrapped title boxes above a table grid and keeps them in line with its
 * columns. Adding a box, resizing a column or changing the font only marks the layout stale;
 * relayout() later measures the boxes, turns their needs into level heights and fixes the widget's
 * height. The level getters and painting pass through ensureLaidOut() first, so they read current
 * heights. Horizontal positions are not stored but asked from the grid at each use, which is why
 * scrolling needs a repaint and no new layout.
 */
#include "ui/columnheading.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

namespace {

// The padding counts on both sides: a box 80 pixels wide leaves 80 - 2 * 3 = 74 for its text.
// Measuring and drawing must use the same values.
constexpr int kPadX = 3;
constexpr int kPadY = 3;
constexpr int kMinPixels = 7;

// Shared by measure() and paintEvent(); with different flags the text could wrap differently from
// what the level heights were computed for.
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextWordWrap;

// Built once on first use. Line breaks count as blanks too, so splitting gives single words.
const QRegularExpression& blanks() {
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

}  // namespace

QString ColumnHeading::lines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

ColumnHeading::ColumnHeading(QTableView& grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QHeaderView* h = grid.horizontalHeader();
    // A new width changes the wrapping and so the heights; a moved or scrolled grid changes only
    // where the boxes stand, so the connections below that just repaint are enough.
    connect(h, &QHeaderView::sectionResized, this, [this] { invalidate(); });
    connect(h, &QHeaderView::sectionCountChanged, this, [this] { invalidate(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { update(); });
    connect(grid.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    grid.installEventFilter(this);
    grid.viewport()->installEventFilter(this);
}

int ColumnHeading::addBox(int firstColumn, int lastColumn, int firstLevel, int lastLevel, const QString& text,
                          bool bold) {
    m_boxes.append(Box{firstColumn, lastColumn, firstLevel, lastLevel, text, bold});
    invalidate();
    // Boxes are only ever appended, so an index stays valid for the life of the heading.
    return int(m_boxes.size()) - 1;
}

// Labels take consecutive columns: three labels from column 2 stand over columns 2, 3 and 4.
void ColumnHeading::addLabelRow(int level, const QStringList& labels, int firstColumn) {
    for (int i = 0; i < labels.size(); ++i) {
        m_boxes.append(Box{firstColumn + i, firstColumn + i, level, level, labels.at(i), false});
    }
    invalidate();
}

// Both sides are brought to "\n" before comparing, so either way of writing breaks matches. With
// equal texts the box added first is found.
int ColumnHeading::findBox(const QString& text) const {
    const QString wanted = lines(text);
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (lines(m_boxes.at(i).text) == wanted) {
            return i;
        }
    }
    return -1;
}

int ColumnHeading::columnLeft(int column) const {
    const QWidget* vp = m_grid.viewport();
    // The grid and the heading need not be parent and child, so the point goes through the window
    // that holds them both; they must share one. The viewport position already includes the
    // horizontal scroll and can be negative.
    const QPoint p = vp->mapTo(window(), QPoint(m_grid.columnViewportPosition(column), 0));
    return mapFrom(window(), p).x();
}

int ColumnHeading::columnRight(int column) const {
    return columnLeft(column) + m_grid.columnWidth(column);
}

int ColumnHeading::levelCount() const {
    ensureLaidOut();
    return int(m_levelHeights.size());
}

int ColumnHeading::levelHeight(int level) const {
    ensureLaidOut();
    return m_levelHeights.at(level);
}

QFont ColumnHeading::boxFont(int index) const {
    ensureLaidOut();
    // An index without a measure gets the widget's plain font instead of failing.
    return index >= 0 && index < m_measures.size() ? m_measures.at(index).font : font();
}

// Sums the levels above the given one. One past the last level is allowed and gives the full
// height, which spanRect() uses for the bottom of the lowest boxes.
int ColumnHeading::levelTop(int level) const {
    ensureLaidOut();
    int y = 0;
    for (int l = 0; l < level && l < m_levelHeights.size(); ++l) {
        y += m_levelHeights.at(l);
    }
    return y;
}

QRect ColumnHeading::spanRect(int index) const {
    const Box& b = m_boxes.at(index);
    const int top = levelTop(b.firstLevel);
    const int bottom = levelTop(b.lastLevel + 1);
    const int left = columnLeft(b.firstColumn);
    return QRect(left, top, columnRight(b.lastColumn) - left, bottom - top);
}

// For a column at x = 100 that is 50 wide the frame runs from 99 to 149, and the next column's box
// starts at 150 - 1 = 149, on the same line.
QRect ColumnHeading::boxRect(int index) const {
    // The grid's lines run along the right and bottom edges of its cells;
    // the box shares its left edge with the line before the column.
    // Neighbouring boxes share their frame lines; the rectangle is the one
    // whose outline is drawn.
    return spanRect(index).translated(-1, 0);
}

QRect ColumnHeading::textRect(int index) const {
    return boxRect(index).adjusted(kPadX, kPadY, -kPadX, -kPadY);
}

int ColumnHeading::spanWidth(const Box& b) const {
    int w = 0;
    for (int c = b.firstColumn; c <= b.lastColumn; ++c) {
        w += m_grid.columnWidth(c);
    }
    return w;
}

QFont ColumnHeading::boxFont(const Box& b, int width) const {
    QFont f = font();
    f.setBold(b.bold);
    const QStringList words = lines(b.text).split(blanks(), Qt::SkipEmptyParts);
    const int room = width - 2 * kPadX;
    // A font set in points reports no pixel size; the size really used is then taken from
    // QFontInfo.
    int pixels = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    // Goes down one pixel at a time until every word fits. The smallest size is accepted without a
    // check, so a very long word may still be wider than its box.
    while (pixels > kMinPixels) {
        const QFontMetrics fm(f);
        bool fits = true;
        for (const QString& w : words) {
            // The drawn shape of a word can reach beyond its advance, in italics for instance, so
            // the larger of the two counts.
            if (qMax(fm.horizontalAdvance(w), fm.boundingRect(w).width()) > room) {
                fits = false;
                break;
            }
        }
        if (fits) {
            break;
        }
        --pixels;
        f.setPixelSize(pixels);
    }
    return f;
}

ColumnHeading::Measure ColumnHeading::measure(const Box& b, int width) const {
    Measure m;
    m.width = width;
    m.font = boxFont(b, width);
    const QFontMetrics fm(m.font);
    const QRect r =
        fm.boundingRect(QRect(0, 0, qMax(1, width - 2 * kPadX), 100000), kTextFlags, lines(b.text));
    m.height = r.height() + 2 * kPadY;
    return m;
}

void ColumnHeading::invalidate() {
    m_dirty = true;
    // Laid out when first shown or when asked for; once shown, the changes
    // of one pass of the event loop are laid out together.
    if (isVisible() && !m_layoutPosted) {
        m_layoutPosted = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
}

void ColumnHeading::ensureLaidOut() const {
    if (m_dirty) {
        const_cast<ColumnHeading*>(this)->relayout();
    }
}

bool ColumnHeading::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // Cleared before the layout so that a later change can post again. If a getter has laid
        // the heading out meanwhile, nothing is left to do here.
        m_layoutPosted = false;
        ensureLaidOut();
    } else if (event->type() == QEvent::Show) {
        // A heading on a page not shown yet is laid out when the page first
        // shows.
        ensureLaidOut();
    }
    return QWidget::event(event);
}

void ColumnHeading::relayout() {
    // Cleared first, so a getter called while the layout runs does not start it again.
    m_dirty = false;
    // A box keeps its measures while its width and the font stay.
    if (m_measures.size() != m_boxes.size()) {
        // Resizing keeps the measures already there; new entries start with height -1, which
        // forces them to be measured below.
        m_measures.resize(m_boxes.size());
    }
    for (int i = 0; i < m_boxes.size(); ++i) {
        const int width = spanWidth(m_boxes.at(i));
        Measure& m = m_measures[i];
        if (m.height < 0 || m.width != width) {
            m = measure(m_boxes.at(i), width);
        }
    }
    int levels = 0;
    for (const Box& b : m_boxes) {
        levels = qMax(levels, b.lastLevel + 1);
    }
    QVector<int> heights(levels, 0);
    // Boxes on one level first, then the extra height that boxes spanning
    // several levels need goes to their last level.
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Box& b = m_boxes.at(i);
        if (b.firstLevel == b.lastLevel) {
            heights[b.firstLevel] = qMax(heights[b.firstLevel], m_measures.at(i).height);
        }
    }
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Box& b = m_boxes.at(i);
        if (b.firstLevel != b.lastLevel) {
            int have = 0;
            for (int l = b.firstLevel; l <= b.lastLevel; ++l) {
                have += heights[l];
            }
            const int need = m_measures.at(i).height;
            if (need > have) {
                // With levels of 20 and 20 and a box over both that needs 46, the last level grows
                // by 6 to 26. Later spanning boxes already see this growth.
                heights[b.lastLevel] += need - have;
            }
        }
    }
    m_levelHeights = heights;
    int total = 0;
    for (int h : heights) {
        total += h;
    }
    // drawRect() puts the bottom line one pixel below the summed heights, so one more row is
    // needed to show it.
    setFixedHeight(total + 1);
    update();
}

void ColumnHeading::paintEvent(QPaintEvent*) {
    ensureLaidOut();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // Only the part above the grid's visible columns is drawn.
    const QWidget* vp = m_grid.viewport();
    // One pixel further left than the viewport, because boxRect() shifts the frames by that much;
    // otherwise the first visible box would lose its left line.
    const int clipLeft = mapFrom(window(), vp->mapTo(window(), QPoint(0, 0))).x() - 1;
    p.setClipRect(QRect(clipLeft, 0, vp->width() + 1, height()));
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < m_boxes.size(); ++i) {
        const Box& b = m_boxes.at(i);
        p.drawRect(boxRect(i));
        p.setFont(boxFont(i));
        p.drawText(textRect(i), kTextFlags, lines(b.text));
    }
}

// Watches the grid and its viewport without consuming their events; their moves and resizes shift
// the boxes but leave the column widths alone.
bool ColumnHeading::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void ColumnHeading::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Every box is measured again in the new font.
        m_measures.clear();
        invalidate();
    }
    QWidget::changeEvent(event);
}
