#pragma once
// Driving the pages of Tables 3, 6 and 7 as a user would: entering a page,
// choosing in a lookup list through its drop-down, typing, clicking grid
// rows, turning the wheel and editing grid cells in place.

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QWheelEvent>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "gridrows.h"
#include "mainfixture.h"
#include "storedfile.h"
#include "tables/table3page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "ui/dblookupcombo.h"
#include "ui/reportgrid.h"

namespace vt {

// The rows the grid of Table 3, 6 or 7 shows.
inline GridRows rows(MainFixture& f, int table) {
    TfMain& w = f.main();
    return GridRows(table == 3   ? *w.table3().Tbl3Grid
                    : table == 6 ? *w.table6().Tbl6Grid
                                 : *w.table7().Tbl7Grid);
}

// Shows the window and enters a page by the tab, as a click would.
inline void enterPage(MainFixture& f, QWidget* sheet) {
    TfMain& w = f.main();
    if (!w.isVisible()) {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    for (int i = 0; i < w.PageControl->pageCount(); ++i) {
        if (w.PageControl->page(i) == sheet) {
            w.PageControl->userSelect(i);
        }
    }
    QCOMPARE(w.PageControl->activePage(), sheet);
    QApplication::processEvents();
}

// Opens the drop-down, moves to entry i and takes it with Enter; then lets
// the close-up run.
inline void pick(DBLookupCombo* combo, int index) {
    combo->showPopup();
    QAbstractItemView* v = combo->view();
    v->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(v, Qt::Key_Return);
    QApplication::processEvents();
}

inline void pickKey(DBLookupCombo* combo, const QVariant& key) {
    const int i = combo->indexOfKey(key);
    QVERIFY2(i >= 0, qPrintable(key.toString()));
    pick(combo, i);
}

// Opens the drop-down and closes it with Escape, choosing nothing.
inline void openAndClose(DBLookupCombo* combo) {
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QApplication::processEvents();
}

inline void clickRow(ReportGrid* grid, int gridRow, int column = 0) {
    const QModelIndex i = grid->model()->index(gridRow - 1, column);
    grid->scrollTo(i);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    QApplication::processEvents();
}

inline void wheel(ReportGrid* grid, bool down) {
    const QPoint at = grid->viewport()->rect().center();
    QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &e);
    QApplication::processEvents();
}

// Opens the in-place editor of a cell, replaces its text and commits it
// with Enter, as typing into the grid does.
inline void editCell(ReportGrid* grid, int gridRow, int column, const QString& text) {
    const QModelIndex i = grid->model()->index(gridRow - 1, column);
    grid->setCurrentIndex(i);
    grid->edit(i);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
        editor = grid->viewport()->findChild<QLineEdit*>();
    }
    QVERIFY(editor);
    editor->selectAll();
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Types the characters one by one as key presses carrying their text
// (any character, not only ASCII).
inline void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Enter or, with keypad, the Enter key of the number pad, pressed in a box.
inline void pressEnter(QWidget* box, bool keypad) {
    if (keypad) {
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
    } else {
        QTest::keyClick(box, Qt::Key_Return);
    }
    QApplication::processEvents();
}

// A value read from the database file through a connection of its own.
inline QVariant inFile(MainFixture& f, const QString& sql, const QList<QVariant>& values = {}) {
    return StoredFile(f.dir().workDb()).scalar(sql, values);
}

// Types into a lookup list as a user does: on the closed box, or into the
// opened drop-down and then takes the entry found with Enter. Lets the
// close-up run.
inline void typeInList(DBLookupCombo* combo, const QString& text, bool open) {
    if (open) {
        combo->showPopup();
        type(combo->view(), text);
        QTest::keyClick(combo->view(), Qt::Key_Return);
    } else {
        type(combo, text);
    }
    QApplication::processEvents();
}

// Sets the default locale for the life of the object.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l) : m_old(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(m_old); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_old;
};

inline QLocale commaLocale() {
    return QLocale(QLocale::Russian, QLocale::Belarus);
}
inline QLocale pointLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace vt
