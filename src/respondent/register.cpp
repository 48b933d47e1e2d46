// The respondent register: filling the selector from orgTable and loading
// the chosen respondent into the title block and the print page.

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "report/reportnames.h"
#include "report/reportsession.h"
#include "respondent/respondentpage.h"
#include "store/sqlite.h"
#include "store/workdatabase.h"
#include "ui/closeupcombobox.h"
#include "ui/dateedit.h"

namespace {

const QString kNewRespondentItem = QStringLiteral("   - Создать новое юрлицо/подразделение -");
const QString kSavedYears = QStringLiteral("Сохраненные данные: ");

// Selects the first item whose text equals text, letter case aside; no
// selection when none does.
void selectByText(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
}

}  // namespace

void RespondentPage::FillOrgCombo() {
    // Only the columns the selector shows, read in the register's stored
    // order straight from the engine (no row copies in between), and handed
    // to the list in one piece.
    sqlite3* db = dm().workConnection.handle();
    const sql::StmtPtr st = sql::prepare(
        db, QStringLiteral("SELECT ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME FROM orgTable ORDER BY rowid"));
    auto text = [&st](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column)),
                                 sqlite3_column_bytes(st.get(), column));
    };
    QStringList& slots = session().identSlots;
    slots = QStringList{QString()};
    QStringList items{kNewRespondentItem};
    while (sql::step(db, st.get())) {
        slots << text(0);
        items << respondentTitle(text(1), text(2));
    }
    // The search also finds a respondent by its OKPO (the identifier's head).
    OrgCombo->setItems(items, slots);
    OrgCombo->setCurrentIndex(-1);
}

void RespondentPage::showNewRespondentItemOnly() {
    session().identSlots = QStringList{QString()};
    OrgCombo->setItems({kNewRespondentItem}, session().identSlots);
    OrgCombo->setCurrentIndex(-1);
}

void RespondentPage::readyForNewRespondent() {
    OrgCombo->setCurrentIndex(0);
    m_loadedItem = 0;
    enableSave(true);
}

void RespondentPage::OrgComboCloseUp() {
    enableSave(false);
    QString years;
    const int item = OrgCombo->currentIndex();
    m_loadedItem = item;
    if (item < 0) {
        return;
    }
    enableSave(true);
    session().setPageLock(0);
    if (item >= 1) {
        Dataset& org = dm().orgTable;
        org.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, session().identSlots.value(item)}});
        org.setFiltered(true);
        loadRespondent();
        const QString ident = org.value(QStringLiteral("ORG_IDENTIF")).toString();
        session().context.ident = ident;
        years = savedYearsText(ident);
    } else {
        fillRegionLists();
        cbYear->setCurrentIndex(-1);
        for (QLineEdit* e :
             {edORG_NAME, edSUB_ORG_NAME, emailEdit, streetAddressEdit, postalCodeEdit, edOKPO}) {
            e->clear();
        }
        lbOKPOlength->hide();
        edUNP->clear();
    }
    savedYearsLabel->setText(years);
}

void RespondentPage::loadRespondent() {
    const Dataset& org = dm().orgTable;
    auto text = [&org](const char* column) { return org.value(QString::fromLatin1(column)).toString(); };
    auto nonZero = [&org](const char* column) { return org.value(QString::fromLatin1(column)).toInt() != 0; };

    selectByText(cbYear, text("CURR_YEAR"));
    edORG_NAME->setText(text("ORG_NAME"));
    edSUB_ORG_NAME->setText(text("SUB_ORG_NAME"));
    postalCodeEdit->setText(text("POST_INDX"));
    streetAddressEdit->setText(text("POST_ADR"));
    emailEdit->setText(text("EMAIL"));
    edOKPO->setText(text("ORG_OKPO"));
    lbOKPOlength->hide();
    edUNP->setText(text("ORG_UNP"));

    selectByText(regionCombo, text("L1_TXT"));
    onRegionChosen();
    selectByText(districtCombo, text("L2_TXT"));
    onDistrictChosen();
    if (nonZero("L3_ID")) {
        selectByText(settlementCombo, text("L3_TXT"));
    }
    // The territory districts stay those of the postal-address region.
    if (nonZero("L1T_ID")) {
        selectByText(territoryRegionCombo, text("L1T_TXT"));
    }
    if (nonZero("L2T_ID")) {
        selectByText(territoryDistrictCombo, text("L2T_TXT"));
    }
    loadPrintFields();
}

void RespondentPage::loadPrintFields() {
    session().window().showPrintFields();
}

QString RespondentPage::savedYearsText(const QString& ident) {
    Query& q = dm().sharedQuery;
    // The years of the whole table in ascending order, one seek each in the
    // report index (year first), and of those the years that have a row of
    // the respondent, one seek each again: the register's size does not
    // count.
    q.open(QStringLiteral(
               "WITH RECURSIVE years(y) AS (SELECT min(CURR_YEAR) FROM mainTable UNION ALL "
               "SELECT (SELECT min(CURR_YEAR) FROM mainTable WHERE CURR_YEAR > years.y) FROM years "
               "WHERE y IS NOT NULL) "
               "SELECT y FROM years WHERE y IS NOT NULL AND EXISTS "
               "(SELECT 1 FROM mainTable WHERE CURR_YEAR = years.y AND ORG_IDENTIF = :id) ORDER BY y"),
           {{":id", ident}});
    QStringList years;
    for (q.first(); !q.eof(); q.next()) {
        years << q.value(0).toString();
    }
    q.close();
    return years.isEmpty() ? QString() : kSavedYears + years.join(QStringLiteral(", "));
}
