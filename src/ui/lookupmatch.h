#pragma once
// Finding an entry of a dictionary list by what the user types into it: by
// the start of its name or of its code. A code is found as the report
// writes it ("118") and as the classifier writes it, with zeros on the left
// to a fixed number of digits ("0118").

#include <QString>

namespace lookupmatch {

// Whether the entry (name, code) is found by typed: its name starts with
// the text (letter case aside), or its code, as it is or with zeros on the
// left to codeDigits digits, does. An empty text finds nothing.
bool matches(const QString& name, const QString& code, const QString& typed, int codeDigits);

// The entry as its list shows it: the code, set right in a column of
// codeDigits digits, then the name.
QString listText(const QString& name, const QString& code, int codeDigits);

}  // namespace lookupmatch
