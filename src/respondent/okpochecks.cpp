// The registration numbers of the title block: live feedback while the
// OKPO and the UNP are typed, and the completion of the OKPO to 12
// characters before a save.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "report/okpo.h"
#include "respondent/labelcolor.h"
#include "respondent/respondentpage.h"
#include "ui/messages.h"

namespace {

void showCounter(QLabel* counter, const LengthCounter& value) {
    counter->setText(value.text);
    setLabelColor(counter, value.color);
}

}  // namespace

// The warnings now shown are themselves an input of the check, so they are read before any label
// changes. isHidden is asked and not isVisible, since the latter is also false whenever the page
// itself is not on screen.
void RespondentPage::onOkpoEdited() {
    const OkpoWarnings shown{!lbOKPOlength->isHidden(), !lbOKPOadd->isHidden(), !lbOKPOsub->isHidden(),
                             !lbOKPOreg->isHidden()};
    const OkpoCheck check = checkOkpo(edOKPO->text(), isSubdivision(edSUB_ORG_NAME->text()),
                                      regionCombo->currentIndex() >= 0, regionDigit(), shown);
    showCounter(lbOKPOlen, check.counter);
    // Without a new text the label keeps the one it had.
    if (check.addText) {
        lbOKPOadd->setText(*check.addText);
    }
    lbOKPOlength->setVisible(check.warnings.length);
    lbOKPOadd->setVisible(check.warnings.add);
    lbOKPOsub->setVisible(check.warnings.sub);
    lbOKPOreg->setVisible(check.warnings.region);
}

void RespondentPage::onUnpEdited() {
    showCounter(lbUNPlen, unpCounter(edUNP->text()));
}

// Returns true when there is nothing to complete or the user agrees. The completed number is put
// in the box before the question, which also refreshes the counter and warnings through
// textChanged, and it stays there after a No.
bool RespondentPage::completeOkpoBeforeSave() {
    const std::optional<QString> completed = completeOkpo(edOKPO->text(), regionCode(regionDigit()));
    if (!completed) {
        return true;
    }
    edOKPO->setText(*completed);
    return Messages::ask(QStringLiteral("Применить изменения"), okpoQuestion(*completed));
}
