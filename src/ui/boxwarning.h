#pragma once
// A maroon warning just under a box, laid over what stands there, until it
// is taken away or the box loses the focus: the sign that a box did not take all that was typed or
// pasted. Each box has its warnings by kind; a warning's label, named
// <box name><kind>, is made on first use and lies on the box's parent (of
// the combo box, for a combo box's line).

#include <QString>

class QLabel;
class QWidget;

// The label of that kind of warning of box, made hidden when missing.
QLabel* boxWarning(QWidget* box, const QString& kind);

// Shows the warning with text, placed under the box.
void showBoxWarning(QWidget* box, const QString& kind, const QString& text);

// The label of that kind of warning of box, or nullptr when never made.
QLabel* findBoxWarning(const QWidget* box, const QString& kind);

// Hides the warning, if it was ever made.
void hideBoxWarning(QWidget* box, const QString& kind);
