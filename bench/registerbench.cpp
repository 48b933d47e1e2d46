// The respondent register on the shown main window, at a given register
// size: choosing a saved respondent in the selector until the title block
// is repainted, opening the selector's list until it is painted, and saving
// a new respondent until the Table 1 page it leads to is painted.
//
// The window works on the benchmark database itself (a link to it in a
// temporary folder). A saved new respondent is taken out of the register
// again after each run, outside the measured time.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "benchcases.h"
#include "benchdb.h"
#include "benchwindow.h"
#include "respondent/respondentpage.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "tables/table1page.h"
#include "ui/reportgrid.h"

namespace benchcases {

namespace {

const QString kNewOkpo = QStringLiteral("999999999999");

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

class RegisterSession {
public:
    explicit RegisterSession(int respondents) : m_respondents(respondents) {
        const QString db = benchdb::prepare(respondents);
        if (!m_dir.isValid() || !QFile::link(db, m_dir.filePath(QStringLiteral("tavrel.accdb")))) {
            throw std::runtime_error("cannot link the benchmark database");
        }
        m_window = std::make_unique<benchwindow::Window>(m_dir.path());
        m_window->show();
        // Two neighbours in the middle of the register, the first with a
        // full Table 3.
        const int middle = respondents / 2 / 10 * 10;
        m_items[0] = middle + 1;
        m_items[1] = middle + 2;
        if (page().OrgCombo->count() != respondents + 1) {
            throw std::runtime_error("the selector does not list the register");
        }
        // A leftover of an interrupted run.
        removeNewRespondent();
    }
    ~RegisterSession() {
        try {
            removeNewRespondent();
        } catch (...) {
        }
    }

    RespondentPage& page() { return m_window->main().respondent(); }

    // Chooses the next of the two respondents as a close of the list does
    // and waits for the title block's repaint; false when it did not load.
    bool choose() {
        RespondentPage& r = page();
        const int item = m_items[m_next++ % 2];
        benchwindow::PaintWatch painted(r.edORG_NAME);
        r.OrgCombo->setCurrentIndex(item);
        Q_EMIT r.OrgCombo->closeUp();
        return painted.wait() && m_window->main().context.ident == m_window->main().identSlots.value(item) &&
               !r.edORG_NAME->text().isEmpty();
    }

    // Opens the selector's list and waits until it is painted.
    bool openList() {
        RespondentPage& r = page();
        benchwindow::PaintWatch painted(r.OrgCombo->view()->viewport());
        r.OrgCombo->showPopup();
        return painted.wait();
    }
    void closeList() {
        page().OrgCombo->hidePopup();
        settle();
    }

    // The title block of a new respondent, filled as the user leaves it
    // before pressing "Сохранить и продолжить".
    void fillNew() {
        RespondentPage& r = page();
        if (m_window->main().PageControl->activePage() != m_window->main().respondentSheet) {
            m_window->main().PageControl->setActivePage(m_window->main().respondentSheet);
        }
        r.OrgCombo->setCurrentIndex(0);
        Q_EMIT r.OrgCombo->closeUp();
        settle();
        r.edORG_NAME->setText(QStringLiteral("ОАО \"Новый респондент\""));
        r.edUNP->setText(QStringLiteral("190000001"));
        r.edOKPO->setText(kNewOkpo);
        r.regionCombo->setCurrentIndex(0);
        r.onRegionChosen();
        r.districtCombo->setCurrentIndex(0);
        r.onDistrictChosen();
        if (r.settlementCombo->isEnabled()) {
            r.settlementCombo->setCurrentIndex(0);
        }
        r.cbYear->setCurrentIndex(r.cbYear->findText(QStringLiteral("2025")));
        settle();
    }

    // Presses "Сохранить и продолжить" and waits for the Table 1 page;
    // false when the save refused or failed.
    bool saveNew() {
        const int shown = benchwindow::messages().count();
        TfMain& w = m_window->main();
        benchwindow::PaintWatch painted(w.table1().Tbl1Grid->viewport());
        page().saveAndContinueButton->click();
        return painted.wait() && benchwindow::messages().count() == shown &&
               w.PageControl->activePage() == w.table1Sheet && w.context.ident.startsWith(kNewOkpo);
    }

    // Takes the new respondent out of the register and lists the register
    // again, as a fresh start would.
    void removeNewRespondent() {
        WorkDatabase& dm = m_window->dm();
        const QVariant like = kNewOkpo + QStringLiteral("%");
        const int found =
            dm.sharedQuery
                .scalar(QStringLiteral("SELECT count(*) FROM orgTable WHERE ORG_IDENTIF LIKE :id"),
                        {{":id", like}})
                .toInt();
        if (found == 0) {
            return;
        }
        TfMain& w = m_window->main();
        w.closeReportViews();
        dm.sharedQuery.exec(QStringLiteral("DELETE FROM mainTable WHERE ORG_IDENTIF LIKE :id"),
                            {{":id", like}});
        dm.sharedQuery.exec(QStringLiteral("DELETE FROM orgTable WHERE ORG_IDENTIF LIKE :id"),
                            {{":id", like}});
        w.PageControl->setActivePage(w.respondentSheet);
        w.setPageLock(0);
        // The register's view as start-up leaves it: no row (its filter
        // matches no identifier); the selector's list is read on its own.
        dm.orgTable.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, QVariant()}});
        page().FillOrgCombo();
        page().OrgCombo->setCurrentIndex(0);
        settle();
    }

private:
    int m_respondents;
    QTemporaryDir m_dir;
    std::unique_ptr<benchwindow::Window> m_window;
    int m_items[2] = {1, 2};
    int m_next = 0;
};

std::map<int, std::unique_ptr<RegisterSession>>& sessions() {
    static std::map<int, std::unique_ptr<RegisterSession>> s;
    return s;
}

RegisterSession& session(int respondents) {
    auto& s = sessions()[respondents];
    if (!s) {
        s = std::make_unique<RegisterSession>(respondents);
    }
    return *s;
}

}  // namespace

void chooseRespondent(benchmark::State& state, int respondents) {
    RegisterSession& s = session(respondents);
    for (auto _ : state) {
        if (!s.choose()) {
            state.SkipWithError("the chosen respondent was not loaded");
            break;
        }
    }
    benchwindow::messages().clear();
}

void openRespondentList(benchmark::State& state, int respondents) {
    RegisterSession& s = session(respondents);
    for (auto _ : state) {
        const bool shown = s.openList();
        state.PauseTiming();
        s.closeList();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the list was not painted");
            break;
        }
    }
    benchwindow::messages().clear();
}

void saveNewRespondent(benchmark::State& state, int respondents) {
    RegisterSession& s = session(respondents);
    for (auto _ : state) {
        state.PauseTiming();
        s.fillNew();
        state.ResumeTiming();
        const bool saved = s.saveNew();
        state.PauseTiming();
        s.removeNewRespondent();
        state.ResumeTiming();
        if (!saved) {
            state.SkipWithError("the new respondent was not saved");
            break;
        }
    }
    benchwindow::messages().clear();
}

void releaseRegisterWindows() {
    sessions().clear();
}

}  // namespace benchcases
