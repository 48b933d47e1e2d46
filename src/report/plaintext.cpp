/*
 * Copies a text one UTF-16 unit at a time and replaces control units by visible hex escapes.
 * Surrogate pairs pass through whole, since neither half falls in a tested range.
 */
#include "report/plaintext.h"

namespace plaintext {

namespace {

bool isBidiControl(char16_t u) {
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString hex(char16_t u, int digits) {
    return QString::number(uint(u), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

}  // namespace

QString escapeControls(const QString& text, bool keepLineFeeds) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Tested first because both characters lie below 0x20; a carriage return is still escaped,
        // as \x0D.
        if ((u == u'\n' && keepLineFeeds) || u == u'\t') {
            out += ch;
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            out += QStringLiteral("\\x") + hex(u, 2);
        } else if (isBidiControl(u)) {
            out += QStringLiteral("\\u") + hex(u, 4);
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace plaintext
