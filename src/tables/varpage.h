#pragma once
// Building blocks of the pages of Tables 3, 6 and 7: title labels, the
// clear button, the grid set-up they share, the drawn heading over a grid
// and the x positions that line the row editor up under the grid columns.

#include <QIcon>
#include <QVector>

class ColumnHeading;
class DBGrid;
class QLabel;
class QWidget;
class TagButton;

namespace varpage {

// "Очистить", with the table number in its tag, outside the tab order.
TagButton* clearButton(int table, const char* name, QWidget* parent);
// A bold, centred, word-wrapped title; "\r\n" breaks lines.
QLabel* titleLabel(const QString& text, QWidget* parent);
QLabel* label(const QString& text, const char* name, QWidget* parent);
// Whole-row highlight, vertical scroll bar always shown, one row per wheel
// step, a width that shows every column.
void setUpGrid(DBGrid& grid);
// A heading whose boxes stand over the grid's columns, as wide as the grid
// (after setUpGrid).
ColumnHeading* heading(const char* name, DBGrid& grid, QWidget* parent);

QIcon addIcon();
QIcon deleteIcon();

// Left edges of the grid columns, as seen from a widget that stands at the
// grid's left edge.
class Columns {
public:
    Columns(const DBGrid& grid, const QVector<int>& widths);
    int x(int column) const;
    int width(int column) const { return m_widths.at(column); }

private:
    int m_left;
    QVector<int> m_widths;
};

}  // namespace varpage
