/*
 * Checks the digits-only rule twice: as a plain function on strings, and as the behaviour of a
 * real line edit with the rule attached. The box test works in a fixed order: it sets the rule and
 * limit, types, pastes from the clipboard after the typed text, compares, and then deletes one
 * character. Typing and pasting are treated differently, so the table covers each of them with and
 * without unwanted characters and beyond the limit.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "ui/digitsonly.h"

class TestDigitsOnly : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only 0 to 9 count. The last two rows are digits by Unicode's classification and are still
    // refused. The empty text passes, so a box can be cleared.
    void rule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("digits") << "0123456789" << true;
        QTest::newRow("blank") << "12 3" << false;
        QTest::newRow("minus") << "-1" << false;
        QTest::newRow("separator") << "1,5" << false;
        QTest::newRow("Arabic-Indic digit") << "\u0663" << false;
        QTest::newRow("fullwidth digit") << "\uff11" << false;
    }
    void rule() {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QCOMPARE(isDigitsOnly(text), digits);
    }

    // Typed characters are filtered one by one, while a paste containing a non-digit is refused
    // whole: "23 45" after "1" leaves "1". A paste of digits is cut to fit: 1 and 12 more make 13,
    // of which 9 stay.
    void box_data() {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::newRow("typed, non-digits dropped") << 12 << "12a-3 ,4"
                                                   << ""
                                                   << "1234";
        QTest::newRow("typed beyond the limit") << 9 << "1234567890"
                                                << ""
                                                << "123456789";
        QTest::newRow("pasted digits") << 12 << "1"
                                       << "2345"
                                       << "12345";
        QTest::newRow("pasted text refused") << 12 << "1"
                                             << "23 45"
                                             << "1";
        QTest::newRow("pasted beyond the limit cut") << 9 << "1"
                                                     << "234567890123"
                                                     << "123456789";
        // A limit of 0 sets no limit, so all 40 digits are kept.
        QTest::newRow("no limit of its own") << 0 << "" << QString(40, '7') << QString(40, '7');
    }
    void box() {
        QFETCH(int, maxLength);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QLineEdit edit;
        makeDigitsOnly(&edit, maxLength);
        edit.show();
        QTest::keyClicks(&edit, typed);
        if (!pasted.isEmpty()) {
            QApplication::clipboard()->setText(pasted);
            edit.paste();
        }
        QCOMPARE(edit.text(), text);
        // Backspace always works.
        const QString before = edit.text();
        // Moves the cursor to the end without selecting, so that Backspace removes just the last
        // character.
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), before.left(before.size() - 1));
    }
};

QTEST_MAIN(TestDigitsOnly)
#include "tst_digitsonly.moc"
