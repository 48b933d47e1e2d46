#pragma once
// The free-text boxes of the title block, the signatory details and the
// Table 6 row editor: the longest text each may hold (what the printed form
// shows in full in that field's cell), the warning when a paste, a drop or
// a loaded text was cut to it, and the cleaning of control characters
// before a text is stored. The limits themselves are report/fieldlimits.

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace textlimits {

// The longest text of a stored column (`orgTable` or the Table 6 name
// "STR_TXT") that the printed form shows in full; 0 for a column without a
// limit of its own.
int limitOf(const QString& column);

// The refusal of a text longer than limitOf(column) where it cannot be cut
// (a grid cell): "Графа А: текст длиннее 1000 знаков ...".
QString tooLongText(const QString& column);

// The text without C0 controls (U+0000 to U+001F), DEL and C1 controls
// (U+0080 to U+009F): a tab becomes a blank, a line feed stays when
// keepLineFeeds (multi-line names) and every other control is dropped.
QString clean(const QString& text, bool keepLineFeeds = false);

// Limits box to limitOf(column) characters. A change that would make the
// text longer (typing at the limit, a paste, a drop, a text set by the
// program) keeps the limit: the characters beyond it are cut where they
// were inserted, and a maroon warning under the box says so until the next
// change that leaves it shorter or until the box loses the focus.
void limitBox(QLineEdit* box, const QString& column);
void limitBox(QPlainTextEdit* box, const QString& column);

// The warning label of a limited box, or nullptr.
QLabel* cutWarning(const QWidget* box);

}  // namespace textlimits
