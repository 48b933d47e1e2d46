#pragma once
// The title-block page: respondent selector, report year, names, postal
// address and territory from the classifier, registration numbers, and the
// buttons that save the title block and clear a year's report.
//
// The handlers live in files by concern: classifiercascade.cpp (address and
// territory lists), okpochecks.cpp (registration numbers), register.cpp
// (selector and loading a respondent), save.cpp (saving and seeding the
// year), clear.cpp (clearing the year).

#include <QString>

#include "report/titlechecks.h"
#include "ui/closeupcombobox.h"
#include "ui/pagebase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RespondentPage : public PageBase {
    Q_OBJECT
public:
    RespondentPage(ReportSession& session, QWidget& sheet);

    CloseUpComboBox* OrgCombo;
    QComboBox* cbYear;
    QPushButton* clearYearButton;
    QLineEdit* edORG_NAME;
    QLineEdit* edSUB_ORG_NAME;
    QComboBox* regionCombo;
    QComboBox* districtCombo;
    QComboBox* settlementCombo;
    QLineEdit* postalCodeEdit;
    QLineEdit* streetAddressEdit;
    QLineEdit* emailEdit;
    QComboBox* territoryRegionCombo;
    QComboBox* territoryDistrictCombo;
    QLineEdit* edOKPO;
    QLabel* lbOKPOlen;
    QLineEdit* edUNP;
    QLabel* lbUNPlen;
    QPushButton* saveAndContinueButton;
    QLabel* savedYearsLabel;
    QLabel* lbOKPOreg;
    QLabel* lbOKPOsub;
    QLabel* lbOKPOlength;
    QLabel* lbOKPOadd;

    // Classifier cascade. fillClassifierList fills a list with the entries of level
    // lvl (1, 2 or 3) under the parent its target implies, and its id array.
    void fillClassifierList(int lvl, QComboBox* list);
    // Both region lists (address and territory) with the first level.
    void fillRegionLists();
    void onRegionChosen();
    void onTerritoryRegionChosen();
    void onDistrictChosen();
    void settlementKeyPress(QChar& key);
    // Empties and disables the lists under the regions (districts,
    // settlements, territory districts) with their ids; no region digit.
    void emptyAddressLists();
    // The region digit kept with regionCombo (0 until an address region is chosen).
    int regionDigit() const;

    // Register and selection.
    void FillOrgCombo();
    // The selector with its first item ("new respondent") alone, the
    // register not read: for a window that takes no input yet.
    void showNewRespondentItemOnly();
    void OrgComboCloseUp();
    // The selector on its first item and the title block ready for a new
    // respondent, as after choosing that item, without emptying the boxes
    // (start-up: they are empty already).
    void readyForNewRespondent();

    // Registration number checks.
    void onOkpoEdited();
    void onUnpEdited();

    // Save and clear.
    // The title block as the save's checks read it.
    TitleBlock titleBlock() const;
    void onSaveAndContinueClicked();
    void onClearYearClicked();
    // Fills the print page's report date and signatory fields from the
    // register row the register view stands on (a stored zero date shows as
    // an empty box, no stored date as today).
    void loadPrintFields();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void wireEvents();
    void setRegionDigit(int digit);
    // "Сохранить и продолжить" enabled or not, its tooltip saying what
    // enables it while it is not.
    void enableSave(bool enabled);

    // The completion of the OKPO before a save, with its question; false
    // when the user stopped the save.
    bool completeOkpoBeforeSave();
    // Writes the register row of the save; isNew appends it under ident.
    void writeRegisterRow(bool isNew, const QString& ident);
    // Fills the title block and the print page from the register row the
    // register view stands on.
    void loadRespondent();
    QString savedYearsText(const QString& ident);

    // The selector item the title block was last loaded for (its list was
    // last closed on it); -1 before that.
    int m_loadedItem = -1;
};
