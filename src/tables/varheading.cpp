/*
 * Draws a table heading made of bordered text boxes that may span rows and columns, shrinking
 * fonts and growing rows until the texts fit. The setters store their input and call relayout, so
 * columns and boxes can be given in either order. relayout alone computes the box fonts and row
 * heights; painting, boxRect and sizeHint only read them.
 */
#include "tables/varheading.h"

#include <QEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {
constexpr int kPadding = 3;
constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;
// Shrinking stops here, even if a word is still too wide.
constexpr double kMinPointSize = 6.0;
}  // namespace

VarHeading::VarHeading(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// "\r\n" becomes a plain line break. findBox treats its argument the same way, so either form of a
// text finds the box.
QString VarHeading::lines(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char('\r'));
    return out;
}

void VarHeading::setColumns(const QVector<int>& widths, int left) {
    m_widths = widths;
    m_left = left;
    relayout();
}

void VarHeading::addBox(int row, int column, const QString& text, int rowSpan, int columnSpan) {
    // A span below 1 counts as 1, since relayout uses row + rowSpan - 1 as an index.
    m_boxes.append({row, column, qMax(1, rowSpan), qMax(1, columnSpan), lines(text), font()});
    relayout();
}

void VarHeading::setMinimumRowHeight(int pixels) {
    m_minRowHeight = pixels;
    relayout();
}

// The left edge of a column. The index after the last gives the right edge, and larger ones give
// the same: widths {100, 50} from 0 yield 150 for both 2 and 5.
int VarHeading::columnX(int column) const {
    int x = m_left;
    for (int c = 0; c < column && c < m_widths.size(); ++c) {
        x += m_widths.at(c);
    }
    return x;
}

int VarHeading::rowY(int row) const {
    int y = 0;
    for (int r = 0; r < row && r < m_rowHeights.size(); ++r) {
        y += m_rowHeights.at(r);
    }
    return y;
}

int VarHeading::textWidth(const Box& b) const {
    // At least 1, because a box may be added before the columns are set and then has no width.
    return qMax(1, columnX(b.column + b.columnSpan) - columnX(b.column) - 2 * kPadding);
}

void VarHeading::relayout() {
    int rows = 0;
    for (Box& b : m_boxes) {
        rows = qMax(rows, b.row + b.rowSpan);
        // Starts again from the widget's font, so a box that was shrunk can grow back when its
        // column widens.
        b.font = font();
        const QStringList words =
            b.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Lines break only between words, so the widest word decides. The size drops by half a
        // point at a time, 9 to 8.5 and so on. A font set in pixels reports -1 here and is left as
        // it is.
        while (b.font.pointSizeF() > kMinPointSize) {
            const QFontMetrics fm(b.font);
            bool fits = true;
            for (const QString& w : words) {
                fits = fits && fm.horizontalAdvance(w) <= textWidth(b);
            }
            if (fits) {
                break;
            }
            b.font.setPointSizeF(b.font.pointSizeF() - 0.5);
        }
    }
    m_rowHeights = QVector<int>(rows, m_minRowHeight);
    auto needed = [&](const Box& b) {
        const QFontMetrics fm(b.font);
        // The great height leaves room for any realistic number of wrapped lines, so only the
        // width shapes the result.
        return fm.boundingRect(QRect(0, 0, textWidth(b), 100000), kFlags, b.text).height() + 2 * kPadding;
    };
    // Single-row boxes first, then the spanning ones take what they lack
    // from their last row.
    for (const Box& b : m_boxes) {
        if (b.rowSpan == 1) {
            m_rowHeights[b.row] = qMax(m_rowHeights.at(b.row), needed(b));
        }
    }
    for (const Box& b : m_boxes) {
        if (b.rowSpan > 1) {
            // Two rows of 20 under a box needing 55 lack 15, so the last row becomes 35. Later
            // spanning boxes already measure the enlarged row.
            const int have = rowY(b.row + b.rowSpan) - rowY(b.row);
            const int lack = needed(b) - have;
            if (lack > 0) {
                m_rowHeights[b.row + b.rowSpan - 1] += lack;
            }
        }
    }
    updateGeometry();
    update();
}

QRect VarHeading::boxRect(int i) const {
    const Box& b = m_boxes.at(i);
    const int x = columnX(b.column);
    const int y = rowY(b.row);
    return QRect(x, y, columnX(b.column + b.columnSpan) - x, rowY(b.row + b.rowSpan) - y);
}

int VarHeading::findBox(const QString& text) const {
    const QString wanted = lines(text);
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i).text == wanted) {
            return i;
        }
    }
    return -1;
}

QSize VarHeading::sizeHint() const {
    // One pixel more each way, because drawRect puts the right and bottom lines just outside the
    // rectangle's size.
    return QSize(columnX(int(m_widths.size())) + 1, rowY(int(m_rowHeights.size())) + 1);
}

void VarHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QRect r = boxRect(i);
        p.drawRect(r);
        p.setFont(m_boxes.at(i).font);
        p.drawText(r.adjusted(kPadding, kPadding, -kPadding, -kPadding), kFlags, m_boxes.at(i).text);
    }
}

void VarHeading::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The boxes keep their own copies of the font, so a new widget font reaches them only
        // through relayout.
        relayout();
    }
    QWidget::changeEvent(event);
}
