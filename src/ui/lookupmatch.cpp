#include "ui/lookupmatch.h"

namespace lookupmatch {

bool matches(const QString& name, const QString& code, const QString& typed, int codeDigits) {
    if (typed.isEmpty()) {
        return false;
    }
    if (name.startsWith(typed, Qt::CaseInsensitive)) {
        return true;
    }
    const QString bare = code.trimmed();
    if (bare.isEmpty()) {
        return false;
    }
    return bare.startsWith(typed) || bare.rightJustified(codeDigits, QLatin1Char('0')).startsWith(typed);
}

QString listText(const QString& name, const QString& code, int codeDigits) {
    // A figure space is as wide as a digit, so that the names line up.
    return code.trimmed().rightJustified(codeDigits, QChar(0x2007)) + QStringLiteral("  ") + name;
}

}  // namespace lookupmatch
