// The registration numbers of the title block: live feedback while the
// OKPO and the UNP are typed, and the completion of the OKPO to 12
// characters before a save.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "app/messages.h"
#include "respondent/labelcolor.h"
#include "respondent/respondentpage.h"

namespace {

constexpr int kOkpoLength = 12;
constexpr int kUnpLength = 9;

// The region code of a region digit: the digit followed by "000".
QString regionCode(int regionDigit) {
    return QString::number(regionDigit) + QStringLiteral("000");
}

QString okpoAddText(int regionDigit) {
    return QStringLiteral("Будет дополнен кодом \"") + regionCode(regionDigit) + QStringLiteral("\".");
}

// s filled with zeros on the left up to n characters.
QString fillTo(const QString& s, int n) {
    return s.size() >= n ? s : QString(n - int(s.size()), QLatin1Char('0')) + s;
}

// The OKPO completed to 12 characters, or nothing when it stays as it is.
// With a four-character region code one step always reaches 12 characters.
std::optional<QString> completeOkpo(const QString& okpo, bool subdivision, const QString& region) {
    QString s = okpo;
    if (s.size() < 8) {
        if (subdivision) {
            return fillTo(s, kOkpoLength);
        }
        if (s.size() < 4 || s.right(4) != region) {
            return fillTo(s, 8) + region;
        }
    }
    if (s.size() == 8 && !subdivision) {
        return s + region;
    }
    if (s.size() < kOkpoLength) {
        return fillTo(s, kOkpoLength);
    }
    return std::nullopt;
}

QString okpoQuestion(const QString& completed) {
    return QStringLiteral("Код ОКПО был автоматически дополнен до ") + completed +
           QStringLiteral(". Продолжить сохранение?");
}

void showCounter(QLabel* counter, int length, int full) {
    counter->setText(QString::number(length));
    setLabelColor(counter, length == full ? feedbackGreen() : feedbackMaroon());
}

}  // namespace

void RespondentPage::edOKPOExit() {
    const QString s = edOKPO->text();
    const int length = int(s.size());
    showCounter(lbOKPOlen, length, kOkpoLength);
    if (s.isEmpty()) {
        return;
    }
    lbOKPOlength->setVisible(length < kOkpoLength);
    const bool regionChosen = cbL1->currentIndex() >= 0;
    if (length == 8 && regionChosen) {
        lbOKPOadd->setText(okpoAddText(regionDigit()));
        lbOKPOadd->show();
    } else {
        lbOKPOadd->hide();
    }
    if (length == kOkpoLength) {
        lbOKPOsub->setVisible(!blankText(edSUB_ORG_NAME->text()) && s.mid(9, 3) == QStringLiteral("000"));
        if (regionChosen) {
            lbOKPOreg->setVisible(s.at(8) != QString::number(regionDigit()).at(0));
        }
    }
}

void RespondentPage::edUNPChange() {
    showCounter(lbUNPlen, int(edUNP->text().size()), kUnpLength);
}

bool RespondentPage::completeOkpoBeforeSave() {
    const std::optional<QString> completed =
        completeOkpo(edOKPO->text(), !blankText(edSUB_ORG_NAME->text()), regionCode(regionDigit()));
    if (!completed) {
        return true;
    }
    edOKPO->setText(*completed);
    return Messages::ask(QStringLiteral("Применить изменения"), okpoQuestion(*completed));
}
