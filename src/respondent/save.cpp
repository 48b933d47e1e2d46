// "Сохранить и продолжить": the checks of the title block, the respondent
// identifier, the register row, and the report context with its year's
// rows and views. Everything the save writes is one transaction.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "report/classifiercaption.h"
#include "report/okpo.h"
#include "report/reportcontext.h"
#include "report/reportnames.h"
#include "report/reportsession.h"
#include "report/titlechecks.h"
#include "respondent/carryoverquestion.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"
#include "ui/closeupcombobox.h"
#include "ui/messages.h"
#include "ui/textlimits.h"

namespace {

// A control's whole text as stored, without control characters: an empty
// box gives the empty text, not NULL.
QString whole(const QString& text) {
    return text.isNull() ? QStringLiteral("") : textlimits::clean(text);
}

std::int32_t idAt(const QVector<std::int32_t>& ids, int index) {
    return (index >= 0 && index < ids.size()) ? ids.at(index) : 0;
}

// What a failed save puts back once its transaction is rolled back, so that
// the views and the selector show what the database holds again.
struct SaveSnapshot {
    int pageLock = 0;
    int activePage = SessionWindow::kTitleBlockPage;
    QString caption;
    QList<Condition> orgFilter;
    bool orgFiltered = true;
    int orgItem = -1;
    ReportContext context;
    // The seven report views, Table1 first: their filters and whether they
    // were open.
    QList<QList<Condition>> viewFilters;
    QList<bool> viewsOpen;
};

// Puts the report views back as they were before the failed save, with the
// context, so that the pages go on showing (and writing) the report they
// showed before: never the new year's context over the old year's views.
void restoreReport(WorkDatabase& dm, const SaveSnapshot& before) {
    for (int t = 1; t <= 7; ++t) {
        Dataset& view = dm.reportView(t);
        if (view.active()) {
            view.cancel();
        }
        view.close();
        view.setFilter(before.viewFilters.at(t - 1));
        if (before.viewsOpen.at(t - 1)) {
            view.open();
        }
    }
}

}  // namespace

TitleBlock RespondentPage::titleBlock() const {
    TitleBlock block;
    block.selectedItem = OrgCombo->currentIndex();
    block.loadedItem = m_loadedItem;
    block.orgName = edORG_NAME->text();
    block.subOrgName = edSUB_ORG_NAME->text();
    block.unp = edUNP->text();
    block.region = regionCombo->currentIndex();
    block.district = districtCombo->currentIndex();
    block.settlement = settlementCombo->currentIndex();
    block.settlementRequired = settlementCombo->isEnabled();
    block.territoryDistrict = territoryDistrictCombo->currentIndex();
    block.year = cbYear->currentIndex();
    return block;
}

void RespondentPage::onSaveAndContinueClicked() {
    const TitleBlock block = titleBlock();
    if (const std::optional<QString> refusal = firstTitleRefusal(block)) {
        ShowErrorBox(*refusal);
        return;
    }
    if (!completeOkpoBeforeSave()) {
        return;
    }
    if (const std::optional<QString> refusal = yearRefusal(block)) {
        ShowErrorBox(*refusal);
        return;
    }

    ReportSession& m = session();
    Dataset& org = dm().orgTable;
    // The identifier is formed once, at the first save of a new respondent.
    const bool isNew = OrgCombo->currentIndex() == 0;
    const QString ident =
        isNew ? edOKPO->text() + QStringLiteral("%1").arg(OrgCombo->count(), 4, 10, QLatin1Char('0'))
              : org.value(QStringLiteral("ORG_IDENTIF")).toString();
    SaveSnapshot before{m.pageLock(),
                        m.window().currentPage(),
                        m.caption(),
                        org.filter(),
                        org.filtered(),
                        OrgCombo->currentIndex(),
                        m.context,
                        {},
                        {}};
    for (int t = 1; t <= 7; ++t) {
        before.viewFilters.append(dm().reportView(t).filter());
        before.viewsOpen.append(dm().reportView(t).active());
    }
    m.context.ident = ident;
    m.context.year = cbYear->currentText();

    try {
        // Asked before anything is written, so that no transaction waits on it.
        const CarryoverMode carry =
            isNew ? CarryoverMode::None
                  : askCarryover(cbYear->currentText().toInt(),
                                 carryover::offer(dm().workConnection, cbYear->currentText().toInt(), ident));
        Transaction tx(dm().workConnection);
        writeRegisterRow(isNew, ident);
        m.setCaption(reportCaption(m.baseCaption, OrgCombo->currentText(), m.context.year));
        m.window().openReportContext(carry);
        tx.commit();
    } catch (...) {
        // The rows are rolled back; the views must not keep what they read
        // inside the transaction.
        m.context = before.context;
        try {
            org.cancel();
            if (isNew) {
                FillOrgCombo();
                OrgCombo->setCurrentIndex(before.orgItem);
                m_loadedItem = before.orgItem;
            }
            org.setFilter(before.orgFilter);
            org.setFiltered(before.orgFiltered);
            org.refresh();
            restoreReport(dm(), before);
            m.setCaption(before.caption);
            m.setPageLock(before.pageLock);
            m.window().showPage(before.activePage);
        } catch (...) {
            // What was there cannot be read again: the pages stay locked
            // until a save succeeds, rather than show one report's rows
            // under another's context.
            m.setCaption(before.caption);
            m.setPageLock(0);
            m.closeViews();
            m.window().showPage(SessionWindow::kTitleBlockPage);
        }
        throw;
    }
    // The saved years with the year just saved.
    savedYearsLabel->setText(savedYearsText(ident));
}

void RespondentPage::writeRegisterRow(bool isNew, const QString& ident) {
    const ReportSession& m = session();
    Dataset& org = dm().orgTable;
    if (isNew) {
        // The view is narrowed to the new identifier at once: it then holds
        // only the row appended here, and the register is not read.
        org.setFiltered(true);
        org.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, ident}});
        org.append();
    } else {
        org.edit();
    }
    org.setValue(QStringLiteral("ORG_NAME"), whole(edORG_NAME->text()));
    org.setValue(QStringLiteral("SUB_ORG_NAME"), whole(edSUB_ORG_NAME->text()));
    org.setValue(QStringLiteral("POST_INDX"), whole(postalCodeEdit->text()));
    org.setValue(QStringLiteral("POST_ADR"), whole(streetAddressEdit->text()));
    org.setValue(QStringLiteral("EMAIL"), whole(emailEdit->text()));
    org.setValue(QStringLiteral("ORG_OKPO"), whole(edOKPO->text()));
    org.setValue(QStringLiteral("ORG_UNP"), whole(edUNP->text()));
    org.setValue(QStringLiteral("L1_ID"), idAt(m.regionIds, regionCombo->currentIndex()));
    org.setValue(QStringLiteral("L1_TXT"), whole(regionCombo->currentText()));
    org.setValue(QStringLiteral("L2_ID"), idAt(m.districtIds, districtCombo->currentIndex()));
    org.setValue(QStringLiteral("L2_TXT"), whole(districtCombo->currentText()));
    // Without a chosen settlement a new row leaves it empty and a saved row
    // keeps its own.
    if (settlementCombo->currentIndex() >= 0) {
        org.setValue(QStringLiteral("L3_ID"), idAt(m.settlementIds, settlementCombo->currentIndex()));
        org.setValue(QStringLiteral("L3_TXT"), whole(settlementCombo->currentText()));
    }
    // A territory not chosen is stored as 0 and an empty text.
    const bool haveL1T = territoryRegionCombo->currentIndex() >= 0;
    org.setValue(QStringLiteral("L1T_ID"),
                 haveL1T ? idAt(m.territoryRegionIds, territoryRegionCombo->currentIndex()) : 0);
    org.setValue(QStringLiteral("L1T_TXT"), whole(haveL1T ? territoryRegionCombo->currentText() : QString()));
    const bool haveL2T = territoryDistrictCombo->currentIndex() >= 0;
    org.setValue(QStringLiteral("L2T_ID"),
                 haveL2T ? idAt(m.territoryDistrictIds, territoryDistrictCombo->currentIndex()) : 0);
    org.setValue(QStringLiteral("L2T_TXT"),
                 whole(haveL2T ? territoryDistrictCombo->currentText() : QString()));
    org.setValue(QStringLiteral("CURR_YEAR"), m.context.year.toInt());
    org.setValue(QStringLiteral("ORG_IDENTIF"), ident);
    org.post();
    if (isNew) {
        FillOrgCombo();
        OrgCombo->setCurrentIndex(OrgCombo->count() - 1);
        m_loadedItem = OrgCombo->currentIndex();
    }
    org.setFiltered(true);
}
