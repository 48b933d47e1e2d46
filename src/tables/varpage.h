#pragma once
// Building blocks of the pages of Tables 3, 6 and 7: title labels, the
// clear, add/save and delete buttons, the grid set-up they share, the drawn
// heading over a grid, the page layout and the x positions that line the
// row editor up under the grid columns.

#include <QIcon>
#include <QVector>
#include <functional>
#include <initializer_list>

class ColumnHeading;
class QTableView;
class ReportGrid;
struct ReportRow;
class QLabel;
class QObject;
class QPushButton;
class QWidget;
class TagButton;

namespace varpage {

// "Очистить", with the table number in its tag, outside the tab order.
TagButton* clearButton(int table, const char* name, QWidget* parent);
// "Добавить" in add mode (tag 0), disabled until the editor holds a row;
// Ctrl+Enter and Ctrl+S press it.
TagButton* addSaveButton(const char* name, QWidget* parent);
// Enter (and the keypad's Enter) in each of the boxes presses the add/save
// button, as a click does, while the button is enabled; otherwise the key
// does nothing. A key held down presses it once.
void enterPresses(QPushButton& addSave, std::initializer_list<QWidget*> boxes);
// "Удалить", with the table number in its tag; Ctrl+Delete presses it.
TagButton* deleteButton(int table, const char* name, QWidget* parent);
// Mode 0: add ("Добавить", a green plus); 1: save ("Сохранить", a save
// icon). The tooltip names the keys.
void setMode(TagButton& addSave, int mode);

// A bold, centred, word-wrapped title; "\r\n" breaks lines.
QLabel* titleLabel(const QString& text, QWidget* parent);
QLabel* label(const QString& text, const char* name, QWidget* parent);
// The table's number (and unit), set to the right.
QLabel* unitLabel(const QString& text, const char* name, QWidget* parent);

// Whole-row highlight, vertical scroll bar always shown, one row per wheel
// step, a width that shows every column, Tab on to the row editor.
void setUpGrid(ReportGrid& grid);
// Reads the grid's rows again (the grid fits its rows again); the row at
// the current row's place stays current.
void reopen(ReportGrid& grid);
// The handler runs when the user picks a row by a click or a wheel step.
void onRowPicked(ReportGrid& grid, const QObject* context, std::function<void()> handler);
// Makes the first row that matches current (in the current column) and
// returns it; -1, and no move, when none does.
int locate(ReportGrid& grid, const std::function<bool(const ReportRow&)>& match);
// The current row, nullptr when there is none.
const ReportRow* currentRow(const ReportGrid& grid);
// A heading whose boxes stand over the grid's columns, as wide as the grid
// (after setUpGrid).
ColumnHeading* heading(const char* name, QTableView& grid, QWidget* parent);

// The parts of a page, top to bottom; note may be null.
struct Parts {
    QLabel* title;
    QLabel* unit;
    QPushButton* clear;
    QLabel* note;
    ColumnHeading* heading;
    ReportGrid* grid;
    QWidget* editor;
};
// The title, the unit and the clear button after it at the right, the note,
// the heading over the grid (which takes the spare height) and
// the row editor under it.
void layOut(QWidget& sheet, const Parts& parts);

QIcon addIcon();
QIcon deleteIcon();
QIcon saveIcon();

// Left edges of the grid columns, as seen from a widget that stands at the
// grid's left edge.
class Columns {
public:
    Columns(const QTableView& grid, const QVector<int>& widths);
    int x(int column) const;
    int width(int column) const { return m_widths.at(column); }

private:
    int m_left;
    QVector<int> m_widths;
};

}  // namespace varpage
