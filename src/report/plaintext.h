#pragma once
// Texts that came from a file, made safe to print on a console or to show
// in one line: control characters (C0, DEL, C1) and the bidirectional
// controls that could reorder what a terminal or a label shows are written
// as escapes ("\x1B", "\u202E"), so that nothing a file holds can move the
// cursor, change colours or pose as a line of its own.

#include <QString>

namespace plaintext {

// The text with its controls escaped; a line feed stays when keepLineFeeds
// (a message of the program's own that spans lines), a tab always does.
QString escapeControls(const QString& text, bool keepLineFeeds);

}  // namespace plaintext
