#pragma once
// Rules of the two registration numbers of the title block: the OKPO
// (statistical register number, up to 12 digits) and the UNP (payer number,
// 9 digits). Pure functions; the page handlers put their results into the
// labels and edit boxes.
//
// An OKPO of 12 characters reads: characters 1-8 the base code, character 9
// the region digit, characters 10-12 the subdivision number ("000" for the
// legal entity itself).

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// Colour of a passing counter and of the warnings.
inline QColor feedbackOkColor() {
    return QColor(0, 128, 0);
}
inline QColor feedbackWarningColor() {
    return QColor(128, 0, 0);
}

// Length counter of an edit box: the length as decimal text, green when it
// equals the full length, maroon otherwise.
struct LengthCounter {
    QString text;
    QColor color;
};

// Visibility of the four OKPO warnings:
//   length - lbOKPOlength "Длина кода ОКПО должна быть 12 символов."
//   add    - lbOKPOadd    what the save's completion will make (okpoHint)
//   sub    - lbOKPOsub    "Код ОКПО подразделения возможно неверный."
//   region - lbOKPOreg    "Код ОКПО не соответствует региону."
struct OkpoWarnings {
    bool length = false;
    bool add = false;
    bool sub = false;
    bool region = false;
    bool operator==(const OkpoWarnings& o) const {
        return length == o.length && add == o.add && sub == o.sub && region == o.region;
    }
    bool operator!=(const OkpoWarnings& o) const { return !(*this == o); }
};

// Result of one live check of the OKPO box.
struct OkpoCheck {
    LengthCounter counter;  // for lbOKPOlen
    OkpoWarnings warnings;  // new visibility of the four warnings
    // New text of lbOKPOadd when it is shown by this check (okpoHint);
    // nullopt leaves the label's text as it is.
    std::optional<QString> addText;
};

// The live OKPO check (onOkpoEdited).
//   text           - the text of edOKPO, as it stands (not trimmed)
//   subdivision    - the subdivision flag (see isSubdivision)
//   regionSelected - whether regionCombo has a selected entry
//   regionDigit    - the region digit kept with regionCombo (0 before any choice)
//   shown          - the warnings' current visibility; an empty text keeps
//                    all but the hint, which it hides, and lbOKPOsub/lbOKPOreg keep theirs unless
//                    the text has 12 characters (lbOKPOreg also without a
//                    selected region)
OkpoCheck checkOkpo(const QString& text, bool subdivision, bool regionSelected, int regionDigit,
                    const OkpoWarnings& shown);

// The live UNP counter (onUnpEdited): length of the text, green at 9.
LengthCounter unpCounter(const QString& unp);

// The UNP length rule of the save: true when the save may go on (the UNP has
// more than 8 characters). unpLengthError() is the refusal text.
bool unpLengthOk(const QString& unp);
QString unpLengthError();

// The subdivision flag: the subdivision's full name, without blanks and
// control characters at its ends, is not empty.
bool isSubdivision(const QString& subOrgName);

// Region code of a region digit: the digit in decimal followed by "000"
// ("6000" for 6, "0000" before a region is chosen).
QString regionCode(int regionDigit);

// "Будет дополнен кодом \"" + digit + "000\".": the hint at eight characters.
QString okpoAddText(int regionDigit);

// Text of lbOKPOadd: what the completion at the save will make of the
// number, nullopt when it stays as it is (12 characters) or is empty. Eight
// characters give okpoAddText, other lengths "Будет дополнен до
// \"<number>\"."; for a subdivision whose number will end in "000" (the
// legal entity's own) a second line asks for its number.
std::optional<QString> okpoHint(const QString& text, bool subdivision, int regionDigit);

// Region digit after choosing entry `position` (from 0) of regionCombo: positions
// 0..6 give 1, 2, 3, 4, 6, 7, 5; any other position (or -1, no selection)
// keeps currentDigit.
int regionDigitForPosition(int position, int currentDigit);

// OKPO completion of the save. Each element is the text after one
// completion step, in order; every step is followed by the question
// okpoQuestion(step) and the next one runs only on Yes. Empty when the
// OKPO is left as it is. With a four-character region code (regionCode())
// there is never more than one step.
//   okpo   - the text of edOKPO (not trimmed)
//   region - the region code, regionCode(region digit)
// Eight characters or fewer are the base code: it gets the region code
// after it, for a subdivision too (zeros on the left would put a digit of
// the base code in the region's place, and the number would fail the
// region check at once); the subdivision's own number is then the user's
// to type. Nine to eleven characters are filled with zeros on the left.
QStringList okpoCompletionSteps(const QString& okpo, const QString& region);

// The completed OKPO (the last completion step), or nullopt when the OKPO
// stays unchanged and no question is asked.
std::optional<QString> completeOkpo(const QString& okpo, const QString& region);

// Question after a completion and its caption.
QString okpoQuestion(const QString& completed);
QString okpoQuestionCaption();
