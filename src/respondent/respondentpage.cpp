/*
 * Builds the title-block form and connects its boxes to the handlers that fill lists, check
 * numbers, save and clear. The constructor first makes and arranges the controls, then sets the
 * Tab order, and connects the signals last. From then on the lists answer only to the user's own
 * choice, while the number boxes and the subdivision name also answer to text set from code.
 * Saving starts switched off and is switched through one method that keeps the button and its
 * explanation in step. Key presses in the settlement list take a path of their own through an
 * event filter.
 */
#include "respondent/respondentpage.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include "report/reportsession.h"
#include "respondent/backuppanel.h"
#include "respondent/labelcolor.h"
#include "ui/closeupcombobox.h"
#include "ui/digitsonly.h"
#include "ui/errorhandler.h"
#include "ui/textlimits.h"

namespace {

// Ties a caption to its box and gives the box the same text as its accessible name. Wrapping is
// switched on here for every caption; the address group turns it off again, and the main form
// later fixes the width at which its captions wrap.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    l->setWordWrap(true);
    // A drop-down list would otherwise be named by its current item.
    buddy->setAccessibleName(text);
    return l;
}

// Returns the pointer with its own type, so a control can be made, named and stored in one
// expression. The object name often differs from the member, for example settlementCombo is
// "cbL3", and a lookup by name needs the string.
template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The explicit hide matters: Qt would otherwise show the label together with its parent.
// onOkpoEdited reads the hidden state back as the warnings shown so far, so the form starts with
// none.
QLabel* warning(const QString& text, const char* name, QWidget* parent) {
    auto* l = named(new QLabel(text, parent), name);
    setLabelColor(l, feedbackWarningColor());
    l->setWordWrap(true);
    l->hide();
    return l;
}

// A list of the title block opens as a drop-down list and is as wide as its
// place in the form whatever its items; an item too long for it shows cut, and the box's tooltip holds
// the whole text of the chosen item.
void keepWidthWithAnyItems(QComboBox* combo) {
    openAsDropDownList(*combo);
    // The size hint now comes from the contents length below, 12 characters, and not from the
    // items, so refilling a list does not shift the form.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    // currentIndexChanged also fires when code selects an item, so the tooltip is right after a
    // respondent is loaded and turns empty when the selection is dropped.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo] { combo->setToolTip(combo->currentText()); });
}

}  // namespace

RespondentPage::RespondentPage(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    buildControls();
    // Tab goes down the form as it reads, through the address group in its
    // place (its boxes were moved into the group after they were made).
    const QList<QWidget*> road{OrgCombo,
                               cbYear,
                               clearYearButton,
                               edORG_NAME,
                               edSUB_ORG_NAME,
                               regionCombo,
                               districtCombo,
                               settlementCombo,
                               postalCodeEdit,
                               streetAddressEdit,
                               emailEdit,
                               territoryRegionCombo,
                               territoryDistrictCombo,
                               edOKPO,
                               edUNP,
                               saveAndContinueButton};
    // Each step puts one box directly behind its predecessor, so the 16 entries take 15 calls. A
    // new control has to be entered in the list at its place, or Tab reaches it out of order.
    for (int i = 1; i < road.size(); ++i) {
        QWidget::setTabOrder(road.at(i - 1), road.at(i));
    }
    // Connected last, so that no handler can run while the form is still being put together.
    wireEvents();
}

// Works in two passes: first the controls are made as children of the sheet, named and limited,
// then the layouts are built around them. The second pass uses the member pointers, so a new
// control must be created in the first.
void RespondentPage::buildControls() {
    QWidget* p = &sheet();
    OrgCombo = named(new CloseUpComboBox(p), "OrgCombo");
    // The register may hold thousands of respondents: the box is as wide as
    // its place in the form, not as its longest item, and the list measures
    // one item for all.
    OrgCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    OrgCombo->setMinimumContentsLength(40);
    QObject::connect(OrgCombo, &QComboBox::currentIndexChanged, OrgCombo,
                     [this] { OrgCombo->setToolTip(OrgCombo->currentText()); });
    // The cast covers a view of another class, for which this setting does not exist and is
    // skipped.
    if (auto* list = qobject_cast<QListView*>(OrgCombo->view())) {
        list->setUniformItemSizes(true);
    }
    cbYear = named(new QComboBox(p), "cbYear");
    // Both ends are included, which gives 11 years. Loading a respondent looks its year up by
    // text, so a stored year outside this range leaves the box without a selection.
    for (int y = 2020; y <= 2030; ++y) {
        cbYear->addItem(QString::number(y));
    }
    // The first year added becomes current by itself; this takes it back so that the year has to
    // be chosen.
    cbYear->setCurrentIndex(-1);
    openAsDropDownList(*cbYear);
    clearYearButton = named(new QPushButton(QStringLiteral("Очистить"), p), "btLoad");
    clearYearButton->setToolTip(
        QStringLiteral("Очистить ВСЕ таблицы отчета  выбранного респондента за выбранный год"));
    edORG_NAME = named(new QLineEdit(p), "edORG_NAME");
    edSUB_ORG_NAME = named(new QLineEdit(p), "edSUB_ORG_NAME");
    regionCombo = named(new QComboBox(p), "cbL1");
    districtCombo = named(new QComboBox(p), "cbL2");
    // The lists under a region start disabled; fillClassifierList enables a list once it has
    // entries for the chosen parent.
    districtCombo->setEnabled(false);
    settlementCombo = named(new QComboBox(p), "cbL3");
    settlementCombo->setEnabled(false);
    for (QComboBox* list : {regionCombo, districtCombo, settlementCombo}) {
        keepWidthWithAnyItems(list);
    }
    postalCodeEdit = named(new QLineEdit(p), "Edit5");
    postalCodeEdit->setMaxLength(6);
    makeDigitsOnly(postalCodeEdit);
    streetAddressEdit = named(new QLineEdit(p), "Edit4");
    emailEdit = named(new QLineEdit(p), "Edit3");
    // The key given with each box is the register column loadRespondent fills it from, so box and
    // column name must stay paired.
    textlimits::limitBox(edORG_NAME, QStringLiteral("ORG_NAME"));
    textlimits::limitBox(edSUB_ORG_NAME, QStringLiteral("SUB_ORG_NAME"));
    textlimits::limitBox(streetAddressEdit, QStringLiteral("POST_ADR"));
    textlimits::limitBox(emailEdit, QStringLiteral("EMAIL"));
    territoryRegionCombo = named(new QComboBox(p), "cbL1T");
    territoryDistrictCombo = named(new QComboBox(p), "cbL2T");
    territoryDistrictCombo->setEnabled(false);
    keepWidthWithAnyItems(territoryRegionCombo);
    keepWidthWithAnyItems(territoryDistrictCombo);
    edOKPO = named(new QLineEdit(p), "edOKPO");
    // The limit also sets the width of the box, which numberRow works out from it further down.
    edOKPO->setMaxLength(12);
    makeDigitsOnly(edOKPO);
    lbOKPOlen = named(new QLabel(QStringLiteral("0"), p), "lbOKPOlen");
    edUNP = named(new QLineEdit(p), "edUNP");
    edUNP->setMaxLength(9);
    makeDigitsOnly(edUNP);
    lbUNPlen = named(new QLabel(QStringLiteral("0"), p), "lbUNPlen");
    // No edit has happened yet, so the colour that showCounter would set is given here by hand to
    // match the starting 0.
    for (QLabel* counter : {lbOKPOlen, lbUNPlen}) {
        setLabelColor(counter, feedbackWarningColor());
        counter->setMinimumWidth(24);
    }
    saveAndContinueButton = named(new QPushButton(QStringLiteral("Сохранить и продолжить"), p), "Button1");
    // The button must exist before this call. It stays off until a respondent, or the item for a
    // new one, is taken in the selector.
    enableSave(false);
    savedYearsLabel = named(new QLabel(p), "Label49");
    savedYearsLabel->setWordWrap(true);
    lbOKPOreg = warning(QStringLiteral("Код ОКПО не соответствует региону."), "lbOKPOreg", p);
    lbOKPOsub = warning(QStringLiteral("Код ОКПО подразделения возможно неверный."), "lbOKPOsub", p);
    lbOKPOlength = warning(QStringLiteral("Длина кода ОКПО должна быть 12 символов."), "lbOKPOlength", p);
    lbOKPOadd = warning(QStringLiteral("Будет дополнен кодом \"0000\"."), "lbOKPOadd", p);

    auto* outer = new QHBoxLayout(p);
    auto* form = new QGridLayout;
    form->setVerticalSpacing(3);
    // The counter is raised by the last widget of each line: a caption is placed at row and its
    // box at row++, so both share a line. Swapping the two calls would put them on different
    // lines.
    int row = 0;
    form->addWidget(buddyLabel(QStringLiteral("Респондент:"), OrgCombo, p), row, 0);
    form->addWidget(OrgCombo, row++, 1, 1, 3);
    auto* yearRow = new QHBoxLayout;
    auto* yearLabel = buddyLabel(QStringLiteral("Отчет о выбросах загрязняющих веществ и диоксида углерода в "
                                                "атмосферный воздух от стационарных источников выбросов за:"),
                                 cbYear, p);
    yearRow->addWidget(yearLabel, 1);
    yearRow->addWidget(cbYear);
    yearRow->addWidget(new QLabel(QStringLiteral("год."), p));
    yearRow->addWidget(clearYearButton);
    form->addLayout(yearRow, row++, 0, 1, 4);
    form->addWidget(buddyLabel(QStringLiteral("Полное наименование юридического лица:"), edORG_NAME, p), row,
                    0);
    form->addWidget(edORG_NAME, row++, 1, 1, 3);
    form->addWidget(
        buddyLabel(QStringLiteral("Полное наименование обособленного подразделения юридического лица:"),
                   edSUB_ORG_NAME, p),
        row, 0);
    form->addWidget(edSUB_ORG_NAME, row++, 1, 1, 3);

    // The group has a grid of its own with fixed row numbers, so its lines do not move the row
    // counter of the form; the whole group takes one row there.
    auto* address = named(new QGroupBox(QStringLiteral(" Почтовый адрес (фактический): "), p), "gbAddress");
    auto* ag = new QGridLayout(address);
    ag->setVerticalSpacing(2);
    ag->addWidget(buddyLabel(QStringLiteral("Область(г.Минск):"), regionCombo, address), 0, 0);
    ag->addWidget(regionCombo, 0, 1);
    ag->addWidget(buddyLabel(QStringLiteral("Район, город(район г.Минска):"), districtCombo, address), 1, 0);
    ag->addWidget(districtCombo, 1, 1);
    ag->addWidget(buddyLabel(QStringLiteral("Населенный пункт(район города):"), settlementCombo, address), 2,
                  0);
    ag->addWidget(settlementCombo, 2, 1);
    ag->addWidget(buddyLabel(QStringLiteral("Индекс:"), postalCodeEdit, address), 3, 0);
    ag->addWidget(postalCodeEdit, 3, 1, Qt::AlignLeft);
    ag->addWidget(buddyLabel(QStringLiteral("Улица(дом, корпус):"), streetAddressEdit, address), 4, 0);
    ag->addWidget(streetAddressEdit, 4, 1);
    ag->setColumnStretch(1, 1);
    // The address captions stay on one line each.
    for (QLabel* l : address->findChildren<QLabel*>()) {
        l->setWordWrap(false);
    }
    // The casts give the list a single element type; a mix of combo boxes and line edits could not
    // be looped over directly.
    for (QWidget* w : {static_cast<QWidget*>(regionCombo), static_cast<QWidget*>(districtCombo),
                       static_cast<QWidget*>(settlementCombo), static_cast<QWidget*>(postalCodeEdit),
                       static_cast<QWidget*>(streetAddressEdit)}) {
        w->setParent(address);
        // The group keeps its boxes readable however little room is left.
        w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
    form->addWidget(address, row++, 0, 1, 4);
    form->addWidget(buddyLabel(QStringLiteral("Электронный адрес(www, e-mail):"), emailEdit, p), row, 0);
    form->addWidget(emailEdit, row++, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Территория нахождения структурного подразделения:"), p), row++,
                    0, 1, 4);
    form->addWidget(buddyLabel(QStringLiteral("Область(г.Минск):"), territoryRegionCombo, p), row, 0);
    form->addWidget(territoryRegionCombo, row++, 1, 1, 3);
    form->addWidget(territoryDistrictCombo, row++, 1, 1, 3);
    auto* l2tNote =
        buddyLabel(QStringLiteral("(наименование района, города областного подчинения, района г. Минска)"),
                   territoryDistrictCombo, p);
    form->addWidget(l2tNote, row++, 1, 1, 3);
    form->addWidget(
        buddyLabel(QStringLiteral("Регистрационный номер респондента в статистическом регистре (ОКПО):"),
                   edOKPO, p),
        row, 0, Qt::AlignTop);
    // The number boxes are as wide as their digits; the counter follows
    // each box, and the OKPO hints follow its counter.
    const auto numberRow = [](QLineEdit* box, QLabel* counter) {
        // Room for three digits more than the limit, plus the frame on both sides and 8 pixels:
        // the 12-character OKPO box is 15 zeros wide, the 9-character UNP box 12.
        box->setFixedWidth(
            box->fontMetrics().horizontalAdvance(QString(box->maxLength() + 3, QLatin1Char('0'))) +
            box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) * 2 + 8);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(box, 0, Qt::AlignTop);
        // Level with the box's text however tall the hints make the row.
        counter->setFixedHeight(box->sizeHint().height());
        counter->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->addWidget(counter, 0, Qt::AlignTop);
        return line;
    };
    auto* okpoLine = numberRow(edOKPO, lbOKPOlen);
    auto* hints = new QVBoxLayout;
    hints->setContentsMargins(0, 0, 0, 0);
    hints->setSpacing(0);
    // A hidden label takes no room in the layout, so the warnings that are shown move together, in
    // this order from the top.
    for (QLabel* hint : {lbOKPOlength, lbOKPOadd, lbOKPOsub, lbOKPOreg}) {
        hints->addWidget(hint);
    }
    okpoLine->addLayout(hints, 1);
    form->addLayout(okpoLine, row++, 1, 1, 3);
    form->addWidget(buddyLabel(QStringLiteral("Учетный номер плательщика (УНП):"), edUNP, p), row, 0);
    auto* unpLine = numberRow(edUNP, lbUNPlen);
    // There are no hints here to fill the line, so the stretch takes the spare width and keeps the
    // counter beside its box.
    unpLine->addStretch(1);
    form->addLayout(unpLine, row++, 1, 1, 3);
    form->addWidget(saveAndContinueButton, row++, 0, 1, 4, Qt::AlignLeft);
    // After the last row++ the counter stands at the first unused row; giving that one the stretch
    // keeps the form packed at the top.
    form->setRowStretch(row, 1);
    // The captions keep one width at any window size and with any text in
    // the boxes: as wide as the name caption on one line, longer captions
    // wrap. The boxes take the rest.
    int captionWidth = 0;
    for (int r = 0; r < form->rowCount(); ++r) {
        // An item that spans several columns is found at column 1 as well, so comparing the two
        // positions sorts out the year line, the address group, the territory heading and the save
        // button. Empty positions, such as the one beside the territory district list, give null
        // and are passed over.
        QLayoutItem* item = form->itemAtPosition(r, 0);
        // A caption of its own row, not one across the whole form.
        auto* caption =
            item && form->itemAtPosition(r, 1) != item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        if (caption) {
            // Zero means not measured yet: the first caption found supplies the font, and the same
            // width then goes to all the others. Two average characters are added as slack.
            if (captionWidth == 0) {
                captionWidth = caption->fontMetrics().horizontalAdvance(
                                   QStringLiteral("Полное наименование юридического лица:")) +
                               2 * caption->margin() + caption->fontMetrics().averageCharWidth() * 2;
            }
            caption->setFixedWidth(captionWidth);
        }
    }
    // Only column 1 takes spare width, so the caption column stays at the fixed width set above.
    form->setColumnStretch(0, 0);
    form->setColumnStretch(1, 1);

    auto* divider = named(new QFrame(p), "dividerMain");
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);

    auto* status = new QVBoxLayout;
    status->addWidget(savedYearsLabel);
    // The stretch holds the saved years at the top of the side column and pushes the backup
    // buttons to the bottom.
    status->addStretch(1);
    auto* backups = new BackupPanel(session(), p);
    // The region lists are filled anew: the lists under them go with the
    // data they were read from.
    connect(backups, &BackupPanel::databaseReplaced, this, [this] { emptyAddressLists(); });
    status->addWidget(backups);

    // Spare width is shared three to one between the form and the side column; the divider gets
    // none.
    outer->addLayout(form, 3);
    outer->addWidget(divider);
    outer->addLayout(status, 1);
}

// Sets the button's state and its tooltip together, so that a disabled button says what has to be
// chosen first. Calling setEnabled on the button directly would leave the wrong explanation.
void RespondentPage::enableSave(bool enabled) {
    saveAndContinueButton->setEnabled(enabled);
    const QString does = QStringLiteral("Сохранить данные и перейти к заполнению таблиц отчета");
    saveAndContinueButton->setToolTip(
        enabled
            ? does
            : does + QStringLiteral(".\nКнопка станет доступна, когда в списке \"Респондент:\" будет "
                                    "выбран респондент или пункт \"Создать новое юрлицо/подразделение\"."));
}

// The list handlers hang on activated, so code that selects an entry, as loadRespondent does, has
// to call onRegionChosen and onDistrictChosen itself and in that order, since each fills the list
// the next selection is made in.
void RespondentPage::wireEvents() {
    connectGuarded(OrgCombo, &CloseUpComboBox::closeUp, this, [this] { OrgComboCloseUp(); });
    // A change of a list is the user's choice in it; selecting from code
    // runs nothing.
    connectGuarded(regionCombo, qOverload<int>(&QComboBox::activated), this, [this] { onRegionChosen(); });
    connectGuarded(territoryRegionCombo, qOverload<int>(&QComboBox::activated), this,
                   [this] { onTerritoryRegionChosen(); });
    connectGuarded(districtCombo, qOverload<int>(&QComboBox::activated), this,
                   [this] { onDistrictChosen(); });
    // Sends the key presses of this list through eventFilter below before the list handles them.
    settlementCombo->installEventFilter(this);
    // textChanged also fires for setText, so loading a respondent refreshes the counter and
    // warnings.
    connectGuarded(edOKPO, &QLineEdit::textChanged, this, [this] { onOkpoEdited(); });
    // Leaving the box or pressing Enter repeats the check even with the text unchanged, for
    // example after the length warning was hidden from code.
    connectGuarded(edOKPO, &QLineEdit::editingFinished, this, [this] { onOkpoEdited(); });
    // The check depends on whether a subdivision is named, so an edit of that name can change the
    // OKPO warnings while the number stays the same.
    connectGuarded(edSUB_ORG_NAME, &QLineEdit::textChanged, this, [this] { onOkpoEdited(); });
    connectGuarded(edUNP, &QLineEdit::textChanged, this, [this] { onUnpEdited(); });
    connectGuarded(saveAndContinueButton, &QPushButton::clicked, this,
                   [this] { onSaveAndContinueClicked(); });
    connectGuarded(clearYearButton, &QPushButton::clicked, this, [this] { onClearYearClicked(); });
}

// Acts on key presses in the settlement list alone; other events go straight to the base class,
// whose answer is returned in each case.
bool RespondentPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == settlementCombo && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Arrow keys give an empty text and Enter a control character, so neither gets past this
        // test; only a single printable character does.
        if (typed.size() == 1 && typed.at(0).isPrint()) {
            QChar key = typed.at(0);
            guarded([&] { settlementKeyPress(key); });
        }
        // Not consumed: the list's own keyboard search gets the key too.
    }
    return PageBase::eventFilter(watched, event);
}
