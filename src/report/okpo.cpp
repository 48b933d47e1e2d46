/*
 * Checks and completes the two registration numbers from the arguments alone, keeping no state
 * between calls. checkOkpo takes the warnings shown so far, returns the new set and gets the
 * hint's text from okpoHint. okpoHint and completeOkpo both rest on okpoCompletionSteps, so the
 * number announced during typing follows the same rule as the completed one.
 */
#include "report/okpo.h"

#include "report/classifiercaption.h"

namespace {

constexpr int kOkpoLength = 12;
constexpr int kBaseLength = 8;
constexpr int kUnpLength = 9;

LengthCounter counterFor(const QString& text, int fullLength) {
    return {QString::number(text.size()),
            text.size() == fullLength ? feedbackOkColor() : feedbackWarningColor()};
}

// s with zeros on the left up to n characters; s itself when it is as long.
QString filled(const QString& s, int n) {
    return s.size() >= n ? s : QString(n - s.size(), QLatin1Char('0')) + s;
}

}  // namespace

OkpoCheck checkOkpo(const QString& text, bool subdivision, bool regionSelected, int regionDigit,
                    const OkpoWarnings& shown) {
    OkpoCheck result;
    result.counter = counterFor(text, kOkpoLength);
    result.warnings = shown;
    if (text.isEmpty()) {
        // The three warnings stay as they were; the hint has no number to
        // speak of, and one left from the last character would be wrong.
        result.warnings.add = false;
        return result;
    }
    const auto length = text.size();
    result.warnings.length = length < kOkpoLength;

    // The hint tells what the save will make; the save refuses an address
    // without a region before it completes anything.
    const std::optional<QString> hint =
        regionSelected ? okpoHint(text, subdivision, regionDigit) : std::nullopt;
    // Set on every non-empty text, so the hint also disappears once nothing is left to complete or
    // no region is selected.
    result.warnings.add = hint.has_value();
    result.addText = hint;

    if (length == kOkpoLength) {
        // Positions count from 0: in "123456786000" mid(8, 1) is the region digit "6" and mid(9,
        // 3) the subdivision number "000".
        result.warnings.sub = subdivision && text.mid(9, 3) == QLatin1String("000");
        if (regionSelected) {
            result.warnings.region = text.mid(8, 1) != QString::number(regionDigit);
        }
    }
    return result;
}

LengthCounter unpCounter(const QString& unp) {
    return counterFor(unp, kUnpLength);
}

bool unpLengthOk(const QString& unp) {
    return unp.size() > kUnpLength - 1;
}

QString unpLengthError() {
    return QStringLiteral("УНП должен состоять из 9 цифр!");
}

bool isSubdivision(const QString& subOrgName) {
    return !trimBlanks(subOrgName).isEmpty();
}

QString regionCode(int regionDigit) {
    return QString::number(regionDigit) + QLatin1String("000");
}

QString okpoAddText(int regionDigit) {
    return QStringLiteral("Будет дополнен кодом \"") + regionCode(regionDigit) + QStringLiteral("\".");
}

std::optional<QString> okpoHint(const QString& text, bool subdivision, int regionDigit) {
    // Without this test an empty box would be completed too: eight zeros and the region code,
    // "000000006000" for region 6.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QString> completed = completeOkpo(text, regionCode(regionDigit));
    if (!completed) {
        return std::nullopt;
    }
    // At eight characters the completion only appends the region code, so naming that code is
    // enough; zeros on the left change the number itself, so it is shown whole.
    QString hint = text.size() == kBaseLength
                       ? okpoAddText(regionDigit)
                       : QStringLiteral("Будет дополнен до \"") + *completed + QStringLiteral("\".");
    if (subdivision && completed->endsWith(QLatin1String("000"))) {
        hint += QStringLiteral("\nДля подразделения введите все 12 цифр: последние три — его номер.");
    }
    return hint;
}

int regionDigitForPosition(int position, int currentDigit) {
    // Indexed by list position. The digits do not simply follow the positions: 4 gives 6 and 6
    // gives 5.
    static constexpr int kDigits[] = {1, 2, 3, 4, 6, 7, 5};
    constexpr int count = int(sizeof(kDigits) / sizeof(kDigits[0]));
    return position >= 0 && position < count ? kDigits[position] : currentDigit;
}

QStringList okpoCompletionSteps(const QString& okpo, const QString& region) {
    QStringList steps;
    QString s = okpo;
    const auto complete = [&](const QString& next) {
        s = next;
        steps.append(s);
    };
    // With region "6000", "1234567" becomes "01234567" and then "012345676000". A short text
    // already ending in the region code skips this step, or the code would be there twice:
    // "1236000" goes to the last step and becomes "000001236000".
    if (s.size() < kBaseLength && (s.size() < 4 || s.right(4) != region)) {
        complete(filled(s, kBaseLength) + region);
    }
    if (s.size() == kBaseLength) {
        complete(s + region);
    }
    // Each test reads s as the step before left it, so a number already brought to 12 characters
    // stops here. "123456789" arrives unchanged and becomes "000123456789".
    if (s.size() < kOkpoLength) {
        complete(filled(s, kOkpoLength));
    }
    return steps;
}

std::optional<QString> completeOkpo(const QString& okpo, const QString& region) {
    const QStringList steps = okpoCompletionSteps(okpo, region);
    if (steps.isEmpty()) {
        return std::nullopt;
    }
    return steps.last();
}

QString okpoQuestion(const QString& completed) {
    return QStringLiteral("Код ОКПО был автоматически дополнен до ") + completed +
           QStringLiteral(". Продолжить сохранение?");
}

QString okpoQuestionCaption() {
    return QStringLiteral("Применить изменения");
}
