/*
 * Fills in the signatory fields on the print page of a main window, presses "Сохранить" and
 * compares what lands in orgTable with what was typed. The save tests open a report first, because
 * the save goes to the row of the respondent that is open. Dates are read back over a separate
 * SQLite connection, the other columns through the program's own query. The later tests drive a
 * bare DateEdit without window or database: typing, pasting, loading stored values and the
 * drop-down calendar. Both halves rest on one rule: a box without a date stands for the zero date,
 * while the page refuses text that is no date.
 */
#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printpage.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"

namespace {

// The helpers read this respondent's row unless told otherwise. It has to be the one openReport()
// opens when called without an argument, since several tests save after such a call and then read
// this row.
const QString kIdent = QStringLiteral("1234567890120001");
// What DateEdit::storedValue() gives when the box holds no valid date, and what setStoredValue()
// shows as an empty box.
const QString kZero = QStringLiteral("1899-12-30T00:00:00");

// The column name is pasted into the statement because SQL cannot bind a name, so pass only
// literals from this file; the respondent's number is a value and is bound.
QVariant stored(MainFixture& f, const char* column, const QString& ident = kIdent) {
    return f.dm().sharedQuery.scalar(
        QStringLiteral("SELECT %1 FROM orgTable WHERE ORG_IDENTIF=:id").arg(QLatin1String(column)),
        {{":id", ident}});
}

// REPORT_DATE as the database file holds it, read through a connection of
// its own.
QString storedOnDisk(MainFixture& f, const QString& ident = kIdent) {
    sqlite3* db = nullptr;
    // Stays in place when the file does not open, the statement does not compile or there is no
    // such row. Together with "<null>" below it keeps a failed read apart from a real value, and a
    // failing comparison then prints the cause.
    QString value = QStringLiteral("<unreadable>");
    // SQLite expects the path in UTF-8. Opened read-only, a missing file is an error here and does
    // not become a new, empty database.
    if (sqlite3_open_v2(f.dir().workDb().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray id = ident.toUtf8();
        if (sqlite3_prepare_v2(db, "SELECT REPORT_DATE FROM orgTable WHERE ORG_IDENTIF=?", -1, &st,
                               nullptr) == SQLITE_OK) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
            // depend on how long the byte array lives.
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                // This pointer belongs to the statement and dies with it, so the text is copied
                // into a QString before sqlite3_finalize(). A null pointer here means SQL NULL.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                value = text ? QString::fromUtf8(text) : QStringLiteral("<null>");
            }
            // Must come before the close: sqlite3_close() refuses to close a connection that still
            // has an open statement.
            sqlite3_finalize(st);
        }
    }
    // Called after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null handle does nothing.
    sqlite3_close(db);
    return value;
}

// Types a text into the date box as the user would, from its first position.
void typeDate(DateEdit* de, const QString& digits) {
    // The cursor is set after the focus, so whatever focusing does to it cannot shift where typing
    // starts. The keys are sent straight to the box, which is why this also works on one that is
    // not shown. An empty text just leaves the box cleared.
    de->clear();
    de->setFocus();
    de->setCursorPosition(0);
    QTest::keyClicks(de, digits);
}

// QCalendarWidget handles its keys in an inner table view, so key clicks have to go there and not
// to the calendar itself. Null while no calendar is open, which is why callers check calendar()
// first.
QTableView* calendarView(DateEdit* de) {
    return de->calendar() ? de->calendar()->findChild<QTableView*>() : nullptr;
}

}  // namespace

// Every test builds its own MainFixture or DateEdit, so each can be run alone. Qt Test calls a
// function ending in _data first and then runs the test of the same name once for each row.
class TestSignatory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Several captions may lead to one field: both the head's caption and "(должность)" name the
    // combo box. The texts are compared whole, so a line break inside a caption has to be given
    // here as well.
    void captionsNameTheirFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("buddy");
        QTest::newRow("date") << QStringLiteral("Дата составления государственной статистической отчетности:")
                              << QStringLiteral("deReportDate");
        QTest::newRow("head") << QStringLiteral("Руководитель респондента:") << QStringLiteral("ComboBox2");
        QTest::newRow("post") << QStringLiteral("(должность)") << QStringLiteral("ComboBox2");
        QTest::newRow("head's name") << QStringLiteral("(инициалы, фамилия)") << QStringLiteral("Edit11");
        QTest::newRow("employee") << QStringLiteral(
                                         "или уполномоченный на составление и представление\nпервичных "
                                         "статистических данных работник респондента:")
                                  << QStringLiteral("Edit14");
        QTest::newRow("contact") << QStringLiteral("(фамилия, собственное имя, отчество контактного лица)")
                                 << QStringLiteral("Edit14");
        QTest::newRow("phone") << QStringLiteral("(номер телефона, адрес электронной почты)")
                               << QStringLiteral("Edit15");
    }
    void captionsNameTheirFields() {
        QFETCH(QString, text);
        QFETCH(QString, buddy);
        MainFixture f;
        QLabel* found = nullptr;
        for (QLabel* l : f.main().printSheet->findChildren<QLabel*>()) {
            if (l->text() == text) {
                // Goes on searching after the first hit, because a second label with the same text
                // would make it unclear which buddy is being checked.
                QVERIFY2(!found, "caption twice");
                found = l;
            }
        }
        QVERIFY2(found, qPrintable(text));
        QVERIFY(found->buddy());
        QCOMPARE(found->buddy()->objectName(), buddy);
        // The buddy must also carry an accessible name of its own; being tied to a caption is not
        // enough.
        QVERIFY(!found->buddy()->accessibleName().isEmpty());
    }

    // "Сохранить" says that it saved, beside itself, until the next change;
    // the output buttons say what they do.
    void saveConfirmsAndOutputButtonsExplain() {
        MainFixture f;
        f.openReport();
        PrintPage& p = f.main().print();
        QVERIFY(!p.btPrintReport->toolTip().isEmpty());
        QVERIFY(!p.btExportForm->toolTip().isEmpty());
        // Empty after opening a report, so the text checked further down can only come from the
        // click.
        QVERIFY(p.lbSignatorySaved->text().isEmpty());
        p.signatoryNameEdit->setText(QStringLiteral("Иванов И.И."));
        p.saveSignatoryButton->click();
        // The confirmation appears in the label alone; a successful save brings up no message.
        QCOMPARE(f.messages().count(), 0);
        // Only the beginning is fixed, so the label may say more after this word.
        QVERIFY2(p.lbSignatorySaved->text().startsWith(QStringLiteral("Сохранено")),
                 qPrintable(p.lbSignatorySaved->text()));
        // Another field than the one changed before, to show that the confirmation goes with a
        // change to any part of the form. setText() emits textChanged but not textEdited, so the
        // page has to react to changes made by code as well.
        p.contactPersonEdit->setText(QStringLiteral("Петров П.П."));
        QVERIFY(p.lbSignatorySaved->text().isEmpty());
    }

    void controlsAndDividers() {
        MainFixture f;
        f.openReport();
        PrintPage& p = f.main().print();
        QCOMPARE(p.saveSignatoryButton->text(), QStringLiteral("Сохранить"));
        QCOMPARE(p.btPrintReport->text(), QStringLiteral("Печать отчета"));
        QCOMPARE(p.btExportForm->text(), QStringLiteral("Выгрузить отчет"));
        QVERIFY(p.signatoryPositionCombo->isEditable());
        // The list offers a single post; any other is typed, which is why the box must be
        // editable.
        QCOMPARE(p.signatoryPositionCombo->count(), 1);
        QCOMPARE(p.signatoryPositionCombo->itemText(0), QStringLiteral("Директор"));
        for (QLineEdit* e : {p.signatoryNameEdit, p.contactPersonEdit, p.contactDetailsEdit}) {
            QCOMPARE(e->maxLength(), 32767);  // the printed length is kept by textlimits
            // No input filter: any character may be typed.
            e->setText(QStringLiteral("Aя1 ,.-@+()"));
            QCOMPARE(e->text(), QStringLiteral("Aя1 ,.-@+()"));
            e->clear();
        }

        // The layout gives the widgets their final places once the page is in front and the window
        // is shown; geometry read earlier would be meaningless.
        f.main().PageControl->setActivePage(f.main().printSheet);
        f.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.main()));
        auto* across = f.main().printSheet->findChild<QFrame*>(QStringLiteral("BevelFields"));
        auto* right = f.main().printSheet->findChild<QFrame*>(QStringLiteral("BevelRight"));
        QVERIFY(across && right);
        QCOMPARE(across->frameShape(), QFrame::HLine);
        QCOMPARE(right->frameShape(), QFrame::VLine);
        // The fields above the divider, the two buttons under it, print left
        // and export right, everything left of the right-hand divider.
        for (QWidget* w : QList<QWidget*>{p.deReportDate, p.signatoryPositionCombo, p.signatoryNameEdit,
                                          p.contactPersonEdit, p.contactDetailsEdit, p.saveSignatoryButton}) {
            // geometry() is relative to the parent widget, so these comparisons hold only while
            // the fields, the buttons and both dividers share one parent.
            QVERIFY2(w->geometry().bottom() < across->geometry().top(), qPrintable(w->objectName()));
            QVERIFY2(w->geometry().right() < right->geometry().left(), qPrintable(w->objectName()));
        }
        for (QPushButton* b : {p.btPrintReport, p.btExportForm}) {
            QVERIFY(b->geometry().top() > across->geometry().bottom());
            QVERIFY(b->geometry().right() < right->geometry().left());
            QVERIFY(!b->icon().isNull());
        }
        QVERIFY(p.btPrintReport->geometry().right() < p.btExportForm->geometry().left());
        // "Сохранить" beside the contact fields.
        QVERIFY(p.saveSignatoryButton->geometry().left() > p.contactDetailsEdit->geometry().right());
        // Compares the vertical centres, as button and edit may differ in height. Up to 5 pixels
        // apart still counts as the same row.
        QVERIFY(qAbs(p.saveSignatoryButton->geometry().center().y() -
                     p.contactDetailsEdit->geometry().center().y()) < 6);
    }

    void tabOrder() {
        MainFixture f;
        f.openReport();
        PrintPage& p = f.main().print();
        f.main().PageControl->setActivePage(f.main().printSheet);
        f.main().show();
        // Tab moves the focus only within the active window, and QApplication::focusWidget() is
        // null when none is active, hence the wait below.
        f.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));
        // The walk starts on the print button, so the first Tab must reach the date. The order is
        // not the one on screen: export comes between the date and the post.
        p.btPrintReport->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> expected{p.deReportDate,        p.btExportForm,      p.signatoryPositionCombo,
                                       p.signatoryNameEdit,   p.contactPersonEdit, p.contactDetailsEdit,
                                       p.saveSignatoryButton, p.btOpenPackage};
        for (QWidget* w : expected) {
            // Sent to whatever holds the focus now, so each step continues from where the last one
            // ended and one wrong stop ends the test.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            // The combo box's own edit line stands for the combo box.
            if (now && now->parentWidget() == p.signatoryPositionCombo) {
                now = p.signatoryPositionCombo;
            }
            QVERIFY2(now == w, qPrintable(QStringLiteral("expected %1, got %2")
                                              .arg(w->objectName(), now ? now->objectName() : QString())));
        }
    }

    // "Сохранить" stores every field exactly as typed, on the respondent's
    // row only, and says nothing.
    void saveStoresAsTyped() {
        MainFixture f;
        // Opened first, so that kIdent is the open respondent when the save comes. The loop below
        // then expects the other one's five columns to be still null.
        f.openReport(QStringLiteral("9999999999990002"));
        f.openReport(kIdent);
        PrintPage& p = f.main().print();
        p.deReportDate->setDate(QDate(2022, 3, 31));
        // The blanks at the start or end of these texts are deliberate: a save that trimmed them
        // would fail the comparisons.
        p.signatoryPositionCombo->setEditText(QStringLiteral("  Главный инженер "));
        p.signatoryNameEdit->setText(QStringLiteral("И.И. Иванов "));
        p.contactPersonEdit->setText(QStringLiteral(" Петров Пётр Петрович"));
        p.contactDetailsEdit->setText(QStringLiteral("+375 17 000-00-00, petrov@example.by  "));
        p.saveSignatoryButton->click();

        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(stored(f, "REPORT_DATE").toString(), QStringLiteral("2022-03-31T00:00:00"));
        QCOMPARE(stored(f, "MAJOR").toString(), QStringLiteral("  Главный инженер "));
        QCOMPARE(stored(f, "MAJOR_FIO").toString(), QStringLiteral("И.И. Иванов "));
        QCOMPARE(stored(f, "FIO").toString(), QStringLiteral(" Петров Пётр Петрович"));
        QCOMPARE(stored(f, "EMAIL_PHONE").toString(),
                 QStringLiteral("+375 17 000-00-00, petrov@example.by  "));
        for (const char* c : {"REPORT_DATE", "MAJOR", "MAJOR_FIO", "FIO", "EMAIL_PHONE"}) {
            QVERIFY(stored(f, c, QStringLiteral("9999999999990002")).isNull());
        }
        // Back in Browse, the save has finished its edit and left no row half changed.
        QCOMPARE(f.dm().orgTable.state(), DatasetState::Browse);

        // Empty fields store empty texts; the post from the list as well.
        p.signatoryPositionCombo->setCurrentIndex(0);
        p.signatoryNameEdit->clear();
        p.saveSignatoryButton->click();
        QCOMPARE(stored(f, "MAJOR").toString(), QStringLiteral("Директор"));
        QCOMPARE(stored(f, "MAJOR_FIO").toString(), QString());
        // Needed beside the comparison above, since a null value also turns into an empty string:
        // only this tells a stored empty text from NULL.
        QVERIFY(!stored(f, "MAJOR_FIO").isNull());
    }

    void emptyDateStoresTheZeroDate() {
        MainFixture f;
        f.openReport();
        PrintPage& p = f.main().print();
        typeDate(p.deReportDate, QString());
        QVERIFY(p.deReportDate->isEmptyMask());
        QVERIFY(!p.deReportDate->date().isValid());
        p.saveSignatoryButton->click();
        QCOMPARE(f.messages().count(), 0);
        // Read from the file, to prove that the save was written there and is visible to another
        // connection.
        QCOMPARE(storedOnDisk(f), kZero);

        // Loaded again, the zero date shows as an empty box.
        p.deReportDate->setDate(QDate(2020, 1, 1));
        p.deReportDate->setStoredValue(f.dm().orgTable.value(QStringLiteral("REPORT_DATE")));
        QVERIFY(p.deReportDate->isEmptyMask());
        QCOMPARE(p.deReportDate->displayText(), QStringLiteral("  .  .    "));
    }

    // A box holding text that is no date is refused with its text; the
    // row keeps its date and every other field.
    void invalidDateIsRefusedAndTheStoredDateKept_data() {
        // Only digits are typed and the mask supplies the full stops: "31022022" becomes
        // 31.02.2022. "120320" fills day, month and half of the year, and the message names it
        // without the blanks, as 12.03.20.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named");
        QTest::newRow("31 February") << QStringLiteral("31022022") << QStringLiteral("31.02.2022");
        QTest::newRow("29 February, no leap year")
            << QStringLiteral("29022023") << QStringLiteral("29.02.2023");
        QTest::newRow("month 13") << QStringLiteral("01132022") << QStringLiteral("01.13.2022");
        QTest::newRow("year incomplete") << QStringLiteral("120320") << QStringLiteral("12.03.20");
    }
    void invalidDateIsRefusedAndTheStoredDateKept() {
        QFETCH(QString, typed);
        QFETCH(QString, named);
        MainFixture f;
        f.openReport();
        PrintPage& p = f.main().print();
        // A good save first, so that the row holds a known date and name that the refused save
        // could damage.
        p.deReportDate->setDate(QDate(2022, 3, 5));
        p.signatoryNameEdit->setText(QStringLiteral("И.И. Иванов"));
        p.saveSignatoryButton->click();
        QCOMPARE(storedOnDisk(f), QStringLiteral("2022-03-05T00:00:00"));

        typeDate(p.deReportDate, typed);
        // Changed together with the bad date, to show that the whole save is refused and not just
        // its date.
        p.signatoryNameEdit->setText(QStringLiteral("П.П. Петров"));
        p.saveSignatoryButton->click();
        // Exactly one message; the fixture records it as title and text joined by "|".
        QCOMPARE(f.messages().texts(),
                 QStringList{QStringLiteral("Ошибка!|Неверная дата составления отчета: ") + named});
        QCOMPARE(storedOnDisk(f), QStringLiteral("2022-03-05T00:00:00"));
        QCOMPARE(stored(f, "MAJOR_FIO").toString(), QStringLiteral("И.И. Иванов"));
        // The refusal must not leave the dataset in an edit that a later action could post.
        QCOMPARE(f.dm().orgTable.state(), DatasetState::Browse);
        // The box keeps what was typed, for the user to mend.
        QCOMPARE(p.deReportDate->displayText().remove(QLatin1Char(' ')), named);
    }

    // Day and month may be typed with one digit; the box completes them
    // when it loses the focus, and stores the date either way.
    void oneDigitDayAndMonth_data() {
        // A full stop after a single digit moves on to the next part, so "5.3.2022" and "05032022"
        // must both give 5 March 2022.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("both one digit") << QStringLiteral("5.3.2022") << QDate(2022, 3, 5);
        QTest::newRow("day one digit") << QStringLiteral("5.12.2022") << QDate(2022, 12, 5);
        QTest::newRow("month one digit") << QStringLiteral("15.3.2022") << QDate(2022, 3, 15);
        QTest::newRow("leading zeros typed") << QStringLiteral("05.03.2022") << QDate(2022, 3, 5);
        QTest::newRow("digits only") << QStringLiteral("05032022") << QDate(2022, 3, 5);
    }
    void oneDigitDayAndMonth() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        MainFixture f;
        f.openReport();
        PrintPage& p = f.main().print();
        f.main().PageControl->setActivePage(f.main().printSheet);
        f.main().show();
        f.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));

        typeDate(p.deReportDate, typed);
        // Checked while the box still has the focus: date() has to understand a part with one
        // digit before the box has completed it.
        QCOMPARE(p.deReportDate->date(), date);
        // Moving the focus away is what triggers the completion, so the window must be active for
        // this step.
        p.signatoryNameEdit->setFocus(Qt::TabFocusReason);
        QCOMPARE(p.deReportDate->displayText(), date.toString(QStringLiteral("dd.MM.yyyy")));

        // Stored also when "Сохранить" is pressed straight from the box.
        typeDate(p.deReportDate, typed);
        // click() does not move the focus, so the box has not completed its text yet. The save has
        // to cope with "5 .3 .2022" as it stands.
        p.saveSignatoryButton->click();
        QCOMPARE(f.messages().count(), 0);
        // For 5 March 2022 this is "2022-03-05" and then "T00:00:00", the form in which the row
        // keeps dates.
        QCOMPARE(storedOnDisk(f), date.toString(Qt::ISODate) + QStringLiteral("T00:00:00"));
    }

    // Typed over the date the box shows (today, after start-up): a full stop
    // after one digit ends that part, the old digit after it does not stay.
    void typedOverAShownDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Over 21.12.2026 the first "1" replaces the 2 and leaves 11; the full stop then clears
        // the old second digit, giving "1 ". The month goes the same way. The blanks stay in the
        // text shown, because the box does not lose the focus here.
        QTest::newRow("both one digit") << QStringLiteral("1.1.2022") << QStringLiteral("1 .1 .2022");
        QTest::newRow("day one digit") << QStringLiteral("5.03.2022") << QStringLiteral("5 .03.2022");
        QTest::newRow("month one digit") << QStringLiteral("15.3.2022") << QStringLiteral("15.3 .2022");
        QTest::newRow("all digits") << QStringLiteral("05032022") << QStringLiteral("05.03.2022");
        QTest::newRow("full stops after two digits")
            << QStringLiteral("05.03.2022") << QStringLiteral("05.03.2022");
    }
    void typedOverAShownDate() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DateEdit de;
        de.show();
        QVERIFY(QTest::qWaitForWindowExposed(&de));
        // Day and month both have two digits, so any digit left over from the old date would show
        // up in the result.
        de.setDate(QDate(2026, 12, 21));
        de.setFocus();
        de.setCursorPosition(0);
        QTest::keyClicks(&de, typed);
        QCOMPARE(de.displayText(), shown);
        QCOMPARE(de.date(), DateEdit::parseShown(shown));
        // Two invalid dates compare equal, so the line above alone would also pass if neither side
        // could read the text.
        QVERIFY(de.date().isValid());
    }

    // A pasted date takes the box whole, wherever the cursor stood in the
    // date shown before.
    void pastedDate_data() {
        QTest::addColumn<QDate>("shownBefore");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("viaMenu");  // the context menu's "Paste", else Ctrl+V
        // A fixed date and not the clock's, so the rows give the same result on any day.
        const QDate today(2026, 12, 21);
        QTest::newRow("one digit over a date")
            << today << QStringLiteral("1.1.2022") << QDate(2022, 1, 1) << false;
        QTest::newRow("day one digit over a date")
            << today << QStringLiteral("5.03.2022") << QDate(2022, 3, 5) << false;
        QTest::newRow("full date over a date")
            << today << QStringLiteral("05.03.2022") << QDate(2022, 3, 5) << false;
        // An invalid QDate makes setDate() empty the box, so this row pastes over nothing but the
        // mask.
        QTest::newRow("into the empty box")
            << QDate() << QStringLiteral("5.3.2022") << QDate(2022, 3, 5) << false;
        QTest::newRow("with blanks around")
            << today << QStringLiteral(" 5.3.2022\n") << QDate(2022, 3, 5) << false;
        QTest::newRow("context menu") << today << QStringLiteral("1.1.2022") << QDate(2022, 1, 1) << true;
    }
    void pastedDate() {
        QFETCH(QDate, shownBefore);
        QFETCH(QString, pasted);
        QFETCH(QDate, date);
        QFETCH(bool, viaMenu);
        DateEdit de;
        de.show();
        QVERIFY(QTest::qWaitForWindowExposed(&de));
        de.setDate(shownBefore);
        de.setFocus();
        de.setCursorPosition(0);
        QApplication::clipboard()->setText(pasted);
        if (viaMenu) {
            // Sent straight to the box. The menu opens as a popup that does not block, so the test
            // can go on and fetch it with activePopupWidget().
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), de.mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(&de, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Found by object name, which does not change with the language of the menu.
            auto* pasteAction = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            QVERIFY(pasteAction);
            pasteAction->trigger();
            // Triggering an action from code does not close its menu, and an open popup would go
            // on catching input.
            menu->close();
        } else {
            QTest::keySequence(&de, QKeySequence::Paste);
        }
        QCOMPARE(de.date(), date);
        // Unlike typed text, a pasted date shows its leading zeros at once, without the focus
        // leaving the box: "1.1.2022" reads 01.01.2022.
        QCOMPARE(de.displayText(), date.toString(QStringLiteral("dd.MM.yyyy")));
    }

    void storedValuesLoad_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        const QString empty = DateEdit::emptyMask();
        // A stored value may arrive as text or as a date-time; both must show the same way, and
        // the time of day is dropped.
        QTest::newRow("text") << QVariant(QStringLiteral("2022-03-05T00:00:00"))
                              << QStringLiteral("05.03.2022");
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2021, 12, 31), QTime(0, 0)))
                                   << QStringLiteral("31.12.2021");
        QTest::newRow("zero as text") << QVariant(kZero) << empty;
        QTest::newRow("zero as date-time") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << empty;
        QTest::newRow("null") << QVariant() << empty;
        // Text that cannot be read as a date empties the box like null does, and the date shown
        // before must not remain.
        QTest::newRow("no date") << QVariant(QStringLiteral("abc")) << empty;
    }
    void storedValuesLoad() {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        DateEdit de;
        // Gives the box something to lose, so that the rows expecting an empty box really test
        // setStoredValue().
        de.setDate(QDate(2020, 6, 1));
        de.setStoredValue(value);
        QCOMPARE(de.displayText(), shown);
    }

    void dateBoxKeyboard() {
        DateEdit de;
        de.setDate(QDate(2022, 3, 31));
        QCOMPARE(de.displayText(), QStringLiteral("31.03.2022"));
        de.setDate(QDate());
        QCOMPARE(de.displayText(), DateEdit::emptyMask());
        QVERIFY(de.isEmptyMask());
        QVERIFY(!de.date().isValid());

        typeDate(&de, QStringLiteral("05032022"));
        QCOMPARE(de.displayText(), QStringLiteral("05.03.2022"));
        QCOMPARE(de.date(), QDate(2022, 3, 5));
        QCOMPARE(de.storedValue(), QStringLiteral("2022-03-05T00:00:00"));

        // Letters do not fit the mask; Backspace takes the last digit back.
        QTest::keyClicks(&de, QStringLiteral("x"));
        QCOMPARE(de.displayText(), QStringLiteral("05.03.2022"));
        // Leaves three digits of the year: the box is neither empty nor a date.
        QTest::keyClick(&de, Qt::Key_Backspace);
        QCOMPARE(de.displayText(), QStringLiteral("05.03.202 "));
        QVERIFY(!de.isEmptyMask());
        QVERIFY(!de.date().isValid());
        // A half-typed date gives the same stored value as an empty box. Code that saves must
        // therefore look at isEmptyMask() and date() first, or it would replace the row's date
        // with the zero date.
        QCOMPARE(de.storedValue(), kZero);

        // A click into an empty box starts at the day.
        de.clear();
        de.show();
        QVERIFY(QTest::qWaitForWindowExposed(&de));
        // Clicks the middle of the box, where an ordinary line edit would put the cursor near the
        // click and not at the first position.
        QTest::mouseClick(&de, Qt::LeftButton, {}, QPoint(de.width() / 2, de.height() / 2));
        QCOMPARE(de.cursorPosition(), 0);
        QTest::keyClicks(&de, QStringLiteral("1"));
        QCOMPARE(de.displayText(), QStringLiteral("1 .  .    "));
    }

    void calendarDropDown() {
        DateEdit de;
        de.show();
        QVERIFY(QTest::qWaitForWindowExposed(&de));
        de.setDate(QDate(2022, 3, 31));

        // Alt+Down: the calendar on the box's date; Right and Enter take the next day.
        QTest::keyClick(&de, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(de.calendar());
        QCOMPARE(de.calendar()->selectedDate(), QDate(2022, 3, 31));
        // One day on from 31 March is 1 April, so the step also crosses into the next month.
        QTest::keyClick(calendarView(&de), Qt::Key_Right);
        QTest::keyClick(calendarView(&de), Qt::Key_Return);
        QVERIFY(!de.calendar());
        QCOMPARE(de.displayText(), QStringLiteral("01.04.2022"));

        // Escape closes it without a change.
        QTest::keyClick(&de, Qt::Key_F4);
        QVERIFY(de.calendar());
        QTest::keyClick(calendarView(&de), Qt::Key_Left);
        QTest::keyClick(calendarView(&de), Qt::Key_Escape);
        QVERIFY(!de.calendar());
        QCOMPARE(de.displayText(), QStringLiteral("01.04.2022"));

        // An empty box drops down on today.
        de.clear();
        auto* drop = de.findChild<QAction*>(QStringLiteral("DateEditDropDown"));
        QVERIFY(drop);
        drop->trigger();
        QVERIFY(de.calendar());
        QCOMPARE(de.calendar()->selectedDate(), QDate::currentDate());
        // The Enter key of the number pad, where Return was used above; both must accept. Taking
        // the preselected day without moving puts today into the box.
        QTest::keyClick(calendarView(&de), Qt::Key_Enter);
        QVERIFY(!de.calendar());
        QCOMPARE(de.date(), QDate::currentDate());
    }
};

// Supplies main() with the application object that the widgets need. The moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestSignatory)
#include "tst_signatory.moc"
