#pragma once
// The longest text each free-text column may hold, as its entry box allows
// it: the boxes of the title block, the signatory details and the Table 6
// name (what the printed form shows in full in that field's cell). The
// boxes (ui/textlimits) and the check of a received package read the same
// numbers; they stand here and nowhere else.

#include <QString>

namespace fieldlimits {

// The longest text of a column of `orgTable` or the Table 6 name
// "STR_TXT" (0 for a column without a limit of its own).
int maxLength(const QString& column);

// The longest text a stored column without a box of its own may hold when
// it comes from a file (classifier names, codes): no entry of the shipped
// dictionaries comes near it.
inline constexpr int kOtherText = 1000;

}  // namespace fieldlimits
