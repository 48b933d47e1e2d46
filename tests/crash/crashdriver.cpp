// Works on a report file the way a busy user does, without end, until it is
// killed: saves respondents and years (seeding new years), types values into
// Tables 1, 2 and 5 (ending an edit with Enter, or by going to another page
// with the editor still open), clears tables and whole years, and exports.
// Everything goes through the shown main window: the real pages, buttons,
// grids and keys, under the offscreen platform.
//
//     crashdriver FOLDER SEED
//
// FOLDER holds "tavrel.accdb" and "emptyForm.accdb"; the archives go there
// too. Prints "ready" once the program has started. Any error box ends it
// with exit code 3 (its text on standard error), a failed start with 2.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <cstdio>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridinput.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "respondent/respondentpage.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"
#include "tables/table1page.h"
#include "tables/table2page.h"
#include "tables/table5page.h"
#include "ui/reportgrid.h"

namespace {

const QString kOkpo = QStringLiteral("123456781000");
constexpr int kRespondents = 2;
const QStringList kYears{QStringLiteral("2021"), QStringLiteral("2022"), QStringLiteral("2023")};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

class Driver {
public:
    Driver(TfMain& w, ScriptedMessages& messages, quint32 seed)
        : m_w(w), m_r(w.respondent()), m_messages(messages), m_rng(seed) {}

    void step() {
        if (m_w.pageLock() != 1) {
            save();
            return;
        }
        const int pick = int(m_rng.bounded(100));
        if (pick < 8) {
            save();
        } else if (pick < 40) {
            edit(1);
        } else if (pick < 58) {
            edit(2);
        } else if (pick < 76) {
            edit(5);
        } else if (pick < 82) {
            clearTable();
        } else if (pick < 85) {
            clearYear();
        } else {
            exportReport();
        }
    }

    // Any error box ends the run: the work above never meets one.
    void checkMessages() {
        for (const MessageRequest& m : m_messages.shown()) {
            if (m.icon == MsgIcon::Error) {
                std::fprintf(stderr, "error box: %s\n", qPrintable(m.text));
                std::fflush(stderr);
                std::exit(3);
            }
        }
        m_messages.clear();
    }

private:
    void toPage(int index) {
        if (m_w.PageControl->activePageIndex() != index) {
            m_w.PageControl->userSelect(index);
            settle();
        }
    }

    bool choose(QComboBox* combo, int index) {
        if (!combo->isEnabled() || index < 0 || index >= combo->count()) {
            return false;
        }
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        view->setCurrentIndex(view->model()->index(index, combo->modelColumn()));
        QTest::keyClick(view, Qt::Key_Return);
        settle();
        return true;
    }

    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // A saved respondent (a new one while there are fewer than two) and a
    // year, then "Сохранить и продолжить".
    void save() {
        toPage(0);
        const int saved = m_r.OrgCombo->count() - 1;
        if (saved < kRespondents) {
            choose(m_r.OrgCombo, 0);
            type(m_r.edORG_NAME, QStringLiteral("ОАО Предприятие %1").arg(saved + 1));
            type(m_r.edUNP, QStringLiteral("12345678%1").arg(saved + 1));
            type(m_r.edOKPO, kOkpo);
            choose(m_r.regionCombo, saved);
            choose(m_r.districtCombo, 0);
            if (m_r.settlementCombo->isEnabled()) {
                choose(m_r.settlementCombo, 0);
            }
        } else {
            choose(m_r.OrgCombo, 1 + int(m_rng.bounded(kRespondents)));
        }
        choose(m_r.cbYear, m_r.cbYear->findText(kYears.at(int(m_rng.bounded(kYears.size())))));
        QTest::mouseClick(m_r.saveAndContinueButton, Qt::LeftButton);
        settle();
    }

    QString number() {
        return gridinput::localNumber(QString::number(double(m_rng.bounded(1, 1000000)) / 10000.0, 'f', 4));
    }

    // One value typed into a grid cell; the edit ends with Enter, or the
    // editor is left open and the user goes to another page.
    void edit(int table) {
        toPage(table);
        ReportGrid* grid = nullptr;
        int row = 0;
        int column = 0;
        if (table == 1) {
            static const int graphs[] = {1, 2, 3, 4, 5, 7, 8, 9};
            grid = m_w.table1().Tbl1Grid;
            row = 1 + int(m_rng.bounded(8));
            column = graphs[m_rng.bounded(8)] + 1;
        } else if (table == 2) {
            grid = m_w.table2().Tbl2Grid;
            row = 2 + int(m_rng.bounded(4));
            column = 2;
        } else {
            grid = m_w.table5().Tbl5Grid;
            row = 1 + int(m_rng.bounded(8));
            column = 3 + int(m_rng.bounded(2));
        }
        const bool leaveOpen = m_rng.bounded(4) == 0;
        gridinput::typeIntoCell(*grid, row, column, number(), leaveOpen ? Qt::Key_unknown : Qt::Key_Return);
        if (leaveOpen) {
            static const int pages[] = {0, 1, 2, 5, 8};
            int to = pages[m_rng.bounded(5)];
            if (to == table) {
                to = 8;
            }
            toPage(to);
        }
    }

    void clearTable() {
        static const int tables[] = {1, 2, 5};
        const int table = tables[m_rng.bounded(3)];
        toPage(table);
        m_messages.answerYes();
        QPushButton* button = table == 1   ? m_w.table1().btClearTbl1
                              : table == 2 ? m_w.table2().btClearTbl2
                                           : m_w.table5().btClearTbl5;
        button->click();
        settle();
    }

    void clearYear() {
        toPage(0);
        // Only the saved report the title block shows can be cleared.
        const int item = m_r.OrgCombo->currentIndex();
        if (m_w.identSlots.value(item) != m_w.context.ident ||
            m_r.cbYear->currentText() != m_w.context.year) {
            return;
        }
        m_messages.answerYes();
        QTest::mouseClick(m_r.clearYearButton, Qt::LeftButton);
        settle();
    }

    void exportReport() {
        // The gate wants a total graph 6 that is not 0.
        if (!m_w.markGraph6Total()) {
            toPage(1);
            gridinput::typeIntoCell(*m_w.table1().Tbl1Grid, 1, 2, number());
        }
        toPage(8);
        QTest::mouseClick(m_w.print().btExportForm, Qt::LeftButton);
        settle();
    }

    TfMain& m_w;
    RespondentPage& m_r;
    ScriptedMessages& m_messages;
    QRandomGenerator m_rng;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: crashdriver FOLDER SEED\n");
        return 2;
    }
    const quint32 seed = QString::fromLatin1(argv[2]).toUInt();
    ScriptedMessages messages;
    WorkDatabase dm;
    TfMain w(dm);
    if (!w.FormCreate()) {
        std::fprintf(stderr, "start-up failed\n");
        return 2;
    }
    w.print().exporter().setProgramDir(QDir::currentPath());
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "window not shown\n");
        return 2;
    }
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) {
        std::fprintf(stderr, "window not active\n");
    }
    Driver driver(w, messages, seed);
    driver.checkMessages();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        driver.step();
        driver.checkMessages();
    }
}
