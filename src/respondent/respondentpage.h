#pragma once
// The title-block page: respondent selector, report year, names, postal
// address and territory from the classifier, registration numbers, and the
// buttons that save the title block and clear a year's report.

#include "app/pagebase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RespondentPage : public PageBase {
    Q_OBJECT
public:
    RespondentPage(TfMain& main, QWidget& sheet);

    QComboBox* OrgCombo;
    QComboBox* cbYear;
    QPushButton* btLoad;
    QLineEdit* edORG_NAME;
    QLineEdit* edSUB_ORG_NAME;
    QComboBox* cbL1;
    QComboBox* cbL2;
    QComboBox* cbL3;
    QLineEdit* Edit5;
    QLineEdit* Edit4;
    QLineEdit* Edit3;
    QComboBox* cbL1T;
    QComboBox* cbL2T;
    QLineEdit* edOKPO;
    QLabel* lbOKPOlen;
    QLineEdit* edUNP;
    QLabel* lbUNPlen;
    QPushButton* Button1;
    QLabel* Label49;
    QLabel* lbOKPOreg;
    QLabel* lbOKPOsub;
    QLabel* lbOKPOlength;
    QLabel* lbOKPOadd;

    // Classifier cascade.
    void SetCombo(int lvl, QComboBox* ComboBox);
    void cbL1Change();
    void cbL1TChange();
    void cbL2Change();
    // Register and selection.
    void FillOrgCombo();
    void OrgComboCloseUp();
    // Registration number checks.
    void edOKPOExit();
    void edUNPChange();
    // Save and clear.
    void Button1Click();
    void btLoadClick();

private:
    void buildControls();
};
