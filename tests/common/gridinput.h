#pragma once
// Drives a data-aware grid as the user does: select a cell, open its
// in-place editor, type, press a key to finish.

#include <QString>
#include <Qt>

class QTableView;
class QLineEdit;

namespace gridinput {

// Makes the cell current (grid row 1-based, as the grid counts data rows).
void selectCell(QTableView& grid, int gridRow, int column);

// Selects the cell, opens its editor with F2, replaces the text and ends
// the edit with the key (Enter by default; Qt::Key_unknown leaves the
// editor open). False when no editor opened (the cell may not be edited).
bool typeIntoCell(QTableView& grid, int gridRow, int column, const QString& text,
                  Qt::Key finish = Qt::Key_Return);

// A mouse click on a cell (grid row 1-based).
void clickCell(QTableView& grid, int gridRow, int column);

// The open in-place editor, or nullptr.
QLineEdit* openEditor(QTableView& grid);

// Sends one key to the widget that has the focus now, as the window
// system would (press, then release to whatever has the focus after it),
// and lets the events it starts run.
void keyToFocus(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier);

// Types the text character by character into whatever has the focus:
// digits, '.', ',' and '-' with their key codes, any other character as
// text without one.
void typeToFocus(const QString& text);

// A number written with the decimal separator of the current default
// locale ("10.5" becomes "10,5" under a comma locale).
QString localNumber(const QString& pointText);

}  // namespace gridinput
