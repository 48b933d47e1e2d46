// The free-text boxes: control characters never reach the file, and a box
// holds no more than its field of the printed form shows in full; a cut
// paste is shown beside the box.

#include <sqlite3.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../respondent/titleblockdriver.h"
#include "app/tfmain.h"
#include "mainfixture.h"
#include "output/printpage.h"
#include "pdftext.h"
#include "reportfixture.h"
#include "tables/table6page.h"
#include "tables/tagbutton.h"
#include "ui/reportengine.h"
#include "ui/textlimits.h"

namespace {

// The same value opens the report and picks the orgTable row in the signatory test, so both must
// name one respondent.
const QString kIdent = QStringLiteral("1234567890120001");

// One text read from the file through a connection of its own.
QString storedText(const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    QString out = QStringLiteral("<none>");
    // Read-only also means that a missing file is an error here, not a new empty database.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        // The statement must go before the connection, as sqlite3_close refuses to close while one
        // is still open. Both calls accept a null pointer, so the failed paths need no branch of
        // their own.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Goes through the clipboard and the widget's own paste(), so the box treats the text as user
// input. The text is added after what the box already holds. A widget of another kind gets the
// focus and no text, so a combo box must be given as its line edit.
void pasteInto(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        // Moves to the end without selecting; a selection left in place would be replaced by the
        // paste.
        line->end(false);
        line->paste();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        plain->moveCursor(QTextCursor::End);
        plain->paste();
    }
}

// The box must be a QLineEdit or a QPlainTextEdit: the second cast is used without a check.
QString boxText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        return line->text();
    }
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

// The widget the user types into: an editable combo box's line.
QWidget* typingBox(TfMain& w, const QString& name) {
    // An unknown name gives null, which passes through the cast and is returned, so the caller has
    // to test the result.
    QWidget* widget = w.findChild<QWidget*>(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->lineEdit();
    }
    return widget;
}

// `text` repeated and cut to n characters.
QString filled(const QString& text, int n) {
    // The text must not be empty, or the loop would not end for a positive n. For example "abc"
    // with n = 7 grows to "abcabcabc" and is cut to "abcabca"; n = 0 gives an empty string.
    QString s;
    while (s.size() < n) {
        s += text;
    }
    s.truncate(n);
    return s;
}

// Six characters: BEL, ESC, CSI, NUL, DEL and NEL. The last four are added as QChar, so the NUL is
// a character of the string and does not end it.
const QString kControls = QStringLiteral("\a\x1b") + QChar(0x9B) + QChar(0x00) + QChar(0x7F) + QChar(0x85);

}  // namespace

// The tests that drive the window each build their own MainFixture. The clipboard is shared by the
// whole process, but pasteInto sets it anew before every paste.
class TestTextLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TitleBlockDriver::quietPlatformNotices(); }

    void clean_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("plain text stays")
            << "ОАО «Тест» № 5, ул. Мира" << false << "ОАО «Тест» № 5, ул. Мира";
        // Only the control character itself goes: of the colour sequence ESC [31m the visible part
        // "[31m" stays as ordinary text.
        QTest::newRow("BEL ESC CSI") << "А\aБ\x1b[31mВ" + QString(QChar(0x9B)) + "Г" << false << "АБ[31mВГ";
        QTest::newRow("NUL DEL NEL") << "1" + QString(QChar(0)) + "2" + QChar(0x7F) + "3" + QChar(0x85)
                                     << false << "123";
        // A tab turns into a blank, since dropping it would join two words; line breaks in a
        // one-line box are dropped with nothing in their place.
        QTest::newRow("tab is a blank") << "А\tБ" << false << "А Б";
        QTest::newRow("line breaks in one line") << "А\r\nБ\nВ" << false << "АБВ";
        // With multiLine the line feed is kept and the carriage return still goes, so CR LF ends
        // up as a single line feed.
        QTest::newRow("line feeds of a name") << "А\r\nБ\nВ\a" << true << "А\nБ\nВ";
        // U+00A0 comes directly after the control range that ends at U+009F, so this row guards
        // the upper edge of that range.
        QTest::newRow("no-break space and soft hyphen stay")
            << "А" + QString(QChar(0xA0)) + "Б" + QChar(0xAD) << false
            << "А" + QString(QChar(0xA0)) + "Б" + QChar(0xAD);
    }
    void clean() {
        QFETCH(QString, text);
        QFETCH(bool, multiLine);
        QFETCH(QString, cleaned);
        QCOMPARE(textlimits::clean(text, multiLine), cleaned);
    }

    void titleBlockStoresNoControlCharacters() {
        MainFixture f;
        TitleBlockDriver d(f);
        d.fillNew(QStringLiteral("ОАО"), QStringLiteral("123456789"), QStringLiteral("123456781000"));
        // The paste lands behind the name given to fillNew, which is why the stored name is
        // expected as "ОАО «Тест»".
        pasteInto(d.r.edORG_NAME, QStringLiteral(" «Тест»") + kControls);
        pasteInto(d.r.edSUB_ORG_NAME, kControls + QStringLiteral("Цех\t2"));
        pasteInto(d.r.streetAddressEdit, QStringLiteral("ул. Мира\a, 5"));
        pasteInto(d.r.emailEdit, QStringLiteral("a@b.by\x1b"));
        // Cleared here so that the count below covers the save alone and not the filling in.
        f.messages().clear();
        d.save();
        QCOMPARE(f.messages().count(), 0);
        const QString file = f.dir().workDb();
        QCOMPARE(storedText(file, QStringLiteral("SELECT ORG_NAME FROM orgTable")),
                 QStringLiteral("ОАО «Тест»"));
        QCOMPARE(storedText(file, QStringLiteral("SELECT SUB_ORG_NAME FROM orgTable")),
                 QStringLiteral("Цех 2"));
        QCOMPARE(storedText(file, QStringLiteral("SELECT POST_ADR FROM orgTable")),
                 QStringLiteral("ул. Мира, 5"));
        QCOMPARE(storedText(file, QStringLiteral("SELECT EMAIL FROM orgTable")), QStringLiteral("a@b.by"));
    }

    void signatoryStoresNoControlCharacters() {
        MainFixture f;
        f.openReport(kIdent);
        PrintPage& p = f.main().print();
        // The expected values hold just the pasted text, so these boxes must be empty after
        // openReport.
        pasteInto(p.signatoryPositionCombo->lineEdit(), QStringLiteral("Директор") + kControls);
        pasteInto(p.signatoryNameEdit, QStringLiteral("\aИ.И. Иванов"));
        pasteInto(p.contactPersonEdit, QStringLiteral("Петрова\x1b А.А."));
        pasteInto(p.contactDetailsEdit, QStringLiteral("8 017 123-45-67") + QChar(0x9B));
        p.saveSignatoryButton->click();
        QCOMPARE(f.messages().count(), 0);
        const QString file = f.dir().workDb();
        // A pattern for one column: arg() puts the column name in place of %1 in each check below.
        const QString row = QStringLiteral("SELECT %1 FROM orgTable WHERE ORG_IDENTIF='") + kIdent + "'";
        QCOMPARE(storedText(file, row.arg("MAJOR")), QStringLiteral("Директор"));
        QCOMPARE(storedText(file, row.arg("MAJOR_FIO")), QStringLiteral("И.И. Иванов"));
        QCOMPARE(storedText(file, row.arg("FIO")), QStringLiteral("Петрова А.А."));
        QCOMPARE(storedText(file, row.arg("EMAIL_PHONE")), QStringLiteral("8 017 123-45-67"));
    }

    void table6NameStoresNoControlCharacters() {
        MainFixture f;
        f.openReport(kIdent);
        Table6Page& p = f.main().table6();
        // The waste name may have several lines: the CR LF is stored as one line feed, while BEL,
        // ESC and CSI vanish.
        pasteInto(p.wasteNameEdit, QStringLiteral("Отходы\a\r\nпервой\x1b строки") + QChar(0x9B));
        p.wasteCodeEdit->setText(QStringLiteral("5"));
        p.facilityNumberEdit->setText(QStringLiteral("1"));
        p.wasteBurntEdit->setText(QStringLiteral("2"));
        p.AddSaveTbl6Line->click();
        QCOMPARE(f.messages().count(), 0);
        QCOMPARE(storedText(f.dir().workDb(), QStringLiteral("SELECT STR_TXT FROM mainTable WHERE TBL=6")),
                 QStringLiteral("Отходы\nпервой строки"));
    }

    // A paste beyond the limit keeps the limit and says so in maroon; the
    // next change that fits takes the warning away.
    void pasteBeyondTheLimitIsCut_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::newRow("organisation") << "edORG_NAME"
                                      << "ORG_NAME";
        QTest::newRow("subdivision") << "edSUB_ORG_NAME"
                                     << "SUB_ORG_NAME";
        QTest::newRow("street") << "Edit4"
                                << "POST_ADR";
        QTest::newRow("e-mail") << "Edit3"
                                << "EMAIL";
        QTest::newRow("post") << "ComboBox2"
                              << "MAJOR";
        QTest::newRow("head's name") << "Edit11"
                                     << "MAJOR_FIO";
        QTest::newRow("contact") << "Edit14"
                                 << "FIO";
        QTest::newRow("phone") << "Edit15"
                               << "EMAIL_PHONE";
        QTest::newRow("waste name") << "Edit6"
                                    << "STR_TXT";
    }
    void pasteBeyondTheLimitIsCut() {
        QFETCH(QString, box);
        QFETCH(QString, column);
        MainFixture f;
        f.openReport(kIdent);
        QWidget* edit = typingBox(f.main(), box);
        QVERIFY(edit);
        const int limit = textlimits::limitOf(column);
        QVERIFY(limit > 0);
        // The label is looked up before anything is pasted, so it has to exist already, hidden,
        // under the box's name plus "Cut", as in "edORG_NAMECut".
        QLabel* warning = f.main().findChild<QLabel*>(box + QStringLiteral("Cut"));
        // For a combo box the label belongs to the inner line edit and is named after it; if the
        // search by name finds none, textlimits is asked for it directly.
        if (auto* combo = qobject_cast<QComboBox*>(f.main().findChild<QWidget*>(box))) {
            warning = combo->findChild<QLabel*>(edit->objectName() + QStringLiteral("Cut"));
            if (!warning) {
                warning = qobject_cast<QLabel*>(textlimits::cutWarning(edit));
            }
        }

        // Two characters go in first to show that a cut shortens the pasted text and leaves the
        // earlier text alone. With a limit of 100, the paste is 140 characters long and the box
        // keeps "Ка" and the first 98 of them.
        pasteInto(edit, QStringLiteral("Ка"));
        const QString pasted = filled(QStringLiteral("Наименование "), limit + 40);
        pasteInto(edit, pasted);
        QCOMPARE(boxText(edit), (QStringLiteral("Ка") + pasted).left(limit));
        QVERIFY(warning);
        // isHidden() tells whether the label itself was hidden, whereas isVisible() would also
        // depend on its parents being shown.
        QVERIFY(!warning->isHidden());
        QVERIFY2(warning->text().contains(QString::number(limit)), qPrintable(warning->text()));
        QCOMPARE(warning->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QCOMPARE(f.messages().count(), 0);

        // The cursor is behind the last character after the paste, so Backspace removes exactly
        // one and leaves room for one more.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(boxText(edit).size(), limit - 1);
        QVERIFY(warning->isHidden());
        QTest::keyClicks(edit, QStringLiteral("zz"));  // one fits, the other is cut
        QCOMPARE(boxText(edit).size(), limit);
        QVERIFY(!warning->isHidden());
        // Leaving the box takes the warning away: it lies over the next field.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // The event is sent straight to the box, so the check does not depend on the test window
        // being active. sendEvent returns after the event is handled, which lets it live on the
        // stack.
        QApplication::sendEvent(edit, &out);
        QVERIFY(warning->isHidden());
        QCOMPARE(boxText(edit).size(), limit);
    }

    // Each limit is a length the printed form shows in full: every field at
    // its limit, in ordinary wide text, prints without a cut.
    void textsAtTheirLimitsPrintInFull() {
        if (!havePdfToText()) {
            QSKIP("pdftotext (poppler-utils) is missing");
        }
        // The closing blank keeps the words apart when filled() repeats the phrase.
        const QString name = QStringLiteral(
            "Открытое акционерное общество «Белорусский металлургический завод – управляющая компания "
            "холдинга» ");
        const QList<QPair<QString, QString>> samples{
            {QStringLiteral("ORG_NAME"), name},
            {QStringLiteral("SUB_ORG_NAME"), QStringLiteral("Шклов ") + name},
            {QStringLiteral("POST_ADR"), QStringLiteral("ул. Широкая, д. 36, корп. 2, пом. 14, ")},
            {QStringLiteral("EMAIL"), QStringLiteral("www.zavod-example.by, office@zavod-example.by, ")},
            {QStringLiteral("MAJOR"), QStringLiteral("Генеральный директор ")},
            {QStringLiteral("MAJOR_FIO"), QStringLiteral("Константинопольский-Щербаков К.К. ")},
        };
        MainFixture f;
        f.openReport(kIdent);
        reportfixture::Values values;
        QStringList expected;
        for (const auto& [column, text] : samples) {
            // The cut may fall just behind a word, and trimmed() then drops the blank at the end,
            // so a text can be slightly shorter than its limit.
            const QString full = filled(text, textlimits::limitOf(column)).trimmed();
            values << qMakePair(column, QVariant(full));
            expected << full;
        }
        // The contact line: the name and the phone with e-mail, both at their limits.
        const QString fio = filled(QStringLiteral("Александрова-Щербакова Екатерина Вячеславовна "),
                                   textlimits::limitOf("FIO"))
                                .trimmed();
        const QString phone = filled(QStringLiteral("+375 (17) 123-45-67, ivanova@zavod.by "),
                                     textlimits::limitOf("EMAIL_PHONE"))
                                  .trimmed();
        values << qMakePair(QStringLiteral("FIO"), QVariant(fio))
               << qMakePair(QStringLiteral("EMAIL_PHONE"), QVariant(phone));
        // Name and phone are printed as one text joined by a comma, so they are expected as one
        // string and not as two.
        expected << fio + QStringLiteral(", ") + phone;
        reportfixture::setRespondent(f, values);
        const QString waste = filled(QStringLiteral("Отходы Щ ") + name, textlimits::limitOf("STR_TXT"));
        reportfixture::addRow(f, 6, {{"STR", 1}, {"STR_B", QStringLiteral("1")}, {"STR_TXT", waste}});
        expected << waste.trimmed();
        reportfixture::enterPrintPage(f);
        const rpt::LaidOutReport report = reportfixture::layout(f);

        // A text with hidden lines is left out, so the search below fails and names the text that
        // was cut.
        QStringList printed;  // texts whose lines are all shown
        for (const rpt::LaidOutPage& page : report.pages) {
            for (const rpt::PageText& t : page.texts) {
                if (t.shownLines == t.lineCount) {
                    printed << t.text().simplified();
                }
            }
            for (const rpt::PlacedBand& b : page.bands) {
                // Bands must end by 203.65 mm, with 0.01 mm for rounding. Without this check a
                // text could count as fully shown while its band ran past that edge.
                QVERIFY(b.rectMm.bottom() <= 210 - 6.35 + 0.01);
            }
        }
        // simplified() has turned line breaks inside a text into blanks, so the joining line feed
        // occurs only between texts and no match can span two of them.
        const QString all = printed.join(QLatin1Char('\n'));
        for (const QString& text : expected) {
            QVERIFY2(all.contains(text.simplified()), qPrintable(text));
        }
        // And the file: the end of each text is in the PDF.
        QTemporaryDir dir;
        const QString pdf = reportfixture::writeReportPdf(report, dir.path(), QStringLiteral("limits"));
        QVERIFY(!pdf.isEmpty());
        const QString pdfText = reportfixture::normalised(pdfToText(pdf)).simplified();
        for (const QString& text : expected) {
            // Only the last 12 characters are sought, since a cut would lose the end first.
            const QString end = text.right(12).trimmed();
            QVERIFY2(pdfText.contains(end), qPrintable(end));
        }
    }

    // A file may hold a text far beyond the box (an older file, another
    // program): it is laid out in time that grows with its length, not
    // with its square, and shown in full.
    void aVeryLongStoredTextIsLaidOutPromptly_data() {
        QTest::addColumn<int>("length");
        // Ten times the length should take about ten times as long, but a hundred times if the
        // cost grew with the square: 100 ms for the first row would then become 10 s for the
        // second, beyond the 5 s allowed.
        QTest::newRow("10 000") << 10000;
        QTest::newRow("100 000") << 100000;
    }
    void aVeryLongStoredTextIsLaidOutPromptly() {
        QFETCH(int, length);
        MainFixture f;
        f.openReport(kIdent);
        const QString name = filled(QStringLiteral("Открытое акционерное общество "), length).trimmed();
        // The name is set through the fixture and not pasted, because the box would cut it to its
        // limit.
        reportfixture::setRespondent(f, {qMakePair(QStringLiteral("ORG_NAME"), QVariant(name))});
        reportfixture::enterPrintPage(f);
        QElapsedTimer clock;
        // Started after the data is in and the print page is entered, so that only the layout is
        // timed.
        clock.start();
        const rpt::LaidOutReport report = reportfixture::layout(f);
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms < 5000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        int words = 0;
        for (const rpt::LaidOutPage& page : report.pages) {
            for (const rpt::PageText& t : page.texts) {
                // Counting one word works even if the name is split over several texts or pages.
                // The phrase is 30 characters long, so 10 000 characters hold the word 333 times;
                // a lost or repeated part changes the sum.
                words += int(t.text().count(QStringLiteral("акционерное")));
            }
        }
        QCOMPARE(words, int(name.count(QStringLiteral("акционерное"))));
    }
};

QTEST_MAIN(TestTextLimits)
#include "tst_textlimits.moc"
