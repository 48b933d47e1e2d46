#pragma once
// The drawn heading over a table grid: boxes with the form's column titles,
// lined up with the grid's columns, in one or more rows. A box may span
// several columns (a group heading) and several rows (a title that stands
// beside the split of a group). Row heights grow to fit the wrapped text;
// a box whose longest word is wider than the box uses a smaller font.

#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class VarHeading : public QWidget {
    Q_OBJECT
public:
    explicit VarHeading(QWidget* parent = nullptr);

    // Widths of the grid columns the boxes stand over, and the x of the
    // first column's left edge inside this widget (the grid's frame width,
    // when the heading stands at the grid's left edge).
    void setColumns(const QVector<int>& widths, int left = 0);
    // A box over the columns column .. column + columnSpan - 1 in the rows
    // row .. row + rowSpan - 1. Line breaks may be written "\r\n" or "\n".
    void addBox(int row, int column, const QString& text, int rowSpan = 1, int columnSpan = 1);
    // The smallest height of a row of boxes, 18 pixels unless set.
    void setMinimumRowHeight(int pixels);

    int boxCount() const { return int(m_boxes.size()); }
    QString boxText(int i) const { return m_boxes.at(i).text; }
    // Where box i is drawn, in this widget's coordinates.
    QRect boxRect(int i) const;
    // The box whose text is exactly this; -1 when there is none.
    int findBox(const QString& text) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // A text written with "\r\n" line breaks as a label shows it.
    static QString lines(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Box {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        QString text;
        QFont font;  // the widget's font, made smaller when a word is wider than the box
    };

    void relayout();
    int columnX(int column) const;
    int textWidth(const Box& b) const;
    int rowY(int row) const;

    QVector<int> m_widths;
    int m_left = 0;
    int m_minRowHeight = 18;
    QVector<Box> m_boxes;
    QVector<int> m_rowHeights;
};
