/*
 * Feeds a table view with synthetic mouse and key events and then lets the event loop run, so that
 * queued work is done before a test looks at the result. There are two routes: typeIntoCell()
 * names a cell and sends keys straight to its editor, while keyToFocus() and typeToFocus() follow
 * the focus wherever it goes.
 */
#include "gridinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <QTableView>

namespace gridinput {

void selectCell(QTableView& grid, int gridRow, int column) {
    grid.setFocus();
    // Grid row 1 is model row 0.
    grid.setCurrentIndex(grid.model()->index(gridRow - 1, column));
}

void clickCell(QTableView& grid, int gridRow, int column) {
    // visualRect() answers in viewport coordinates, so the click goes to the viewport; the cell
    // must be scrolled into view.
    const QRect cell = grid.visualRect(grid.model()->index(gridRow - 1, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    // Handling one event may post another, hence several passes.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

QLineEdit* openEditor(QTableView& grid) {
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>()) {
        // A closed editor can remain a hidden child until its deferred deletion runs.
        if (e->isVisible()) {
            return e;
        }
    }
    return nullptr;
}

bool typeIntoCell(QTableView& grid, int gridRow, int column, const QString& text, Qt::Key finish) {
    selectCell(grid, gridRow, column);
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = openEditor(grid);
    if (!editor) {
        return false;
    }
    editor->selectAll();
    // With no character to type over the selection, Delete has to clear it.
    if (text.isEmpty()) {
        QTest::keyClick(editor, Qt::Key_Delete);
    } else {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(editor, char(c.unicode()));
            } else {
                // Letters outside ASCII arrive as text without a key code.
                QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    if (finish != Qt::Key_unknown) {
        QTest::keyClick(editor, finish);
    }
    // The commit, the closing of the editor and the edit-done notice are
    // queued; let them run.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    return true;
}

void keyToFocus(Qt::Key key, const QString& text, Qt::KeyboardModifiers mods) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::sendKeyEvent(QTest::Press, target, key, text, mods);
    // The press may have moved the focus, opened an editor or destroyed the target, so the focus
    // is looked up again and the old pointer is not used.
    if (QWidget* now = QApplication::focusWidget()) {
        QTest::sendKeyEvent(QTest::Release, now, key, text, mods);
    }
    QCoreApplication::processEvents();
}

void typeToFocus(const QString& text) {
    for (const QChar c : text) {
        Qt::Key k = Qt::Key_unknown;
        if (c.isDigit()) {
            // For '7' this gives Key_0 + 7, which is Key_7.
            k = Qt::Key(Qt::Key_0 + c.digitValue());
        } else if (c == QLatin1Char(',')) {
            k = Qt::Key_Comma;
        } else if (c == QLatin1Char('.')) {
            k = Qt::Key_Period;
        } else if (c == QLatin1Char('-')) {
            k = Qt::Key_Minus;
        }
        // The focus is looked up for every character, so if the first one opens an editor, the
        // rest go into it.
        keyToFocus(k, QString(c));
    }
}

QString localNumber(const QString& pointText) {
    QString t = pointText;
    // Only the point and the minus sign are exchanged; no group separators are added, and the
    // digits stay as written.
    t.replace(QLatin1Char('.'), QLocale().decimalPoint());
    t.replace(QLatin1Char('-'), QLocale().negativeSign());
    return t;
}

}  // namespace gridinput
