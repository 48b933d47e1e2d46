#pragma once
// Drives the title-block page the way a user does: opens and closes the
// drop-down lists, types into the boxes and clicks the buttons, on the shown
// main window of a MainFixture.

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"

class TitleBlockDriver {
public:
    explicit TitleBlockDriver(MainFixture& fixture) : f(fixture), r(fixture.main().respondent()) {
        quietPlatformNotices();
        f.main().show();
        if (!QTest::qWaitForWindowExposed(&f.main())) {
            qWarning("main window not exposed");
        }
    }

    MainFixture& f;
    RespondentPage& r;

    // Opens the list, moves to the item and presses Return.
    bool choose(QComboBox* combo, int index) {
        if (!combo->isEnabled() || !combo->isVisible() || index < 0 || index >= combo->count()) {
            qWarning("cannot choose item %d of %s", index, qPrintable(combo->objectName()));
            return false;
        }
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        view->setCurrentIndex(view->model()->index(index, combo->modelColumn()));
        QTest::keyClick(view, Qt::Key_Return);
        settle();
        return true;
    }
    bool chooseText(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        if (i < 0) {
            qWarning("no item \"%s\" in %s", qPrintable(text), qPrintable(combo->objectName()));
            return false;
        }
        return choose(combo, i);
    }
    // Opens the list and closes it with Escape, choosing nothing.
    void openAndClose(QComboBox* combo) {
        combo->showPopup();
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        settle();
    }

    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->end(false);
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Replaces the whole text of a box by typing.
    void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        type(edit, text);
    }
    void backspaces(QLineEdit* edit, int n) {
        edit->setFocus();
        edit->end(false);
        for (int i = 0; i < n; ++i) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
    }

    void click(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    void toTitlePage() { f.main().PageControl->userSelect(0); }
    void save() {
        toTitlePage();
        click(r.saveAndContinueButton);
    }

    // A new respondent: the first selector item, the names, the numbers, the
    // address by list positions (the settlement only when the district has
    // settlements) and the year.
    void fillNew(const QString& name, const QString& unp, const QString& okpo, int region = 0,
                 int district = 0, int settlement = 0, const QString& year = QStringLiteral("2021"),
                 const QString& subName = QString()) {
        choose(r.OrgCombo, 0);
        type(r.edORG_NAME, name);
        if (!subName.isEmpty()) {
            type(r.edSUB_ORG_NAME, subName);
        }
        type(r.edUNP, unp);
        type(r.edOKPO, okpo);
        chooseAddress(region, district, settlement);
        chooseText(r.cbYear, year);
    }
    void chooseAddress(int region, int district, int settlement) {
        choose(r.regionCombo, region);
        choose(r.districtCombo, district);
        if (r.settlementCombo->isEnabled()) {
            choose(r.settlementCombo, settlement);
        }
    }

    int count(const QString& sql) { return f.scalar(sql).toInt(); }

    // The offscreen platform reports every popup it cannot raise or grab.
    static void quietPlatformNotices() {
        static const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support"))) {
                    return;
                }
                previous(type, context, text);
            });
        Q_UNUSED(previous);
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }
};
