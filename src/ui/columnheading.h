#pragma once
// The drawn column heading above a table grid: framed boxes with the
// official column titles, a box spanning the columns of a group, and
// optionally a row of column labels ("А", "Б", "1", ...). Boxes are laid
// out on levels (rows of the heading); each box covers a range of grid
// columns and a range of levels (a title beside the split of a group spans
// the levels of the split). Level heights grow to fit the wrapped texts; a
// box whose longest word is wider than the box uses a smaller font. The
// boxes follow the grid's column positions, widths and horizontal scroll.

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QTableView;

class ColumnHeading : public QWidget {
    Q_OBJECT
public:
    struct Box {
        int firstColumn = 0;
        int lastColumn = 0;
        int firstLevel = 0;
        int lastLevel = 0;
        QString text;  // line breaks as "\r\n"
        bool bold = false;
    };

    ColumnHeading(QTableView& grid, QWidget* parent = nullptr);

    // Adds a box; returns its index.
    int addBox(int firstColumn, int lastColumn, int firstLevel, int lastLevel, const QString& text,
               bool bold = false);
    // One box per label on a level, the first over firstColumn.
    void addLabelRow(int level, const QStringList& labels, int firstColumn = 0);

    int boxCount() const { return int(m_boxes.size()); }
    const Box& box(int index) const { return m_boxes.at(index); }
    // Box of the given text, line breaks written "\r\n" or "\n"; -1 when none.
    int findBox(const QString& text) const;
    int levelCount() const;
    int levelHeight(int level) const;

    // Where a grid column lies in this widget's coordinates.
    int columnLeft(int column) const;
    int columnRight(int column) const;
    // The cells a box stands over: from the left edge of its first column
    // to the right edge of its last, in this widget's coordinates.
    QRect spanRect(int index) const;
    // The frame of a box: its span moved onto the grid's lines.
    QRect boxRect(int index) const;
    // The font a box's text is drawn in, and the room it has inside the frame.
    QFont boxFont(int index) const;
    QRect textRect(int index) const;

    // Recomputes the level heights from the texts and the column widths.
    // Adding boxes and resizing columns only mark the heading for it: it is
    // laid out once when it is first shown, once per pass of the event loop
    // afterwards, or when one of the measures above is asked for.
    void relayout();

    // A text written with "\r\n" line breaks as a label shows it.
    static QString lines(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // What a box needs at a width: its font and its height.
    struct Measure {
        int width = -1;
        int height = -1;
        QFont font;
    };

    void invalidate();
    void ensureLaidOut() const;
    int levelTop(int level) const;
    int spanWidth(const Box& b) const;
    Measure measure(const Box& b, int width) const;
    // The widget's font, made smaller while a word of the box is wider
    // than the box.
    QFont boxFont(const Box& b, int width) const;

    QTableView& m_grid;
    QVector<Box> m_boxes;
    QVector<int> m_levelHeights;
    QVector<Measure> m_measures;  // per box, kept by relayout()
    bool m_dirty = false;
    bool m_layoutPosted = false;
};
