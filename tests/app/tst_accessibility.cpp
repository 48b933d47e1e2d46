// Controls as screen readers and test robots find them: by their names, by
// the visible labels that name the inputs, buttons by their captions.

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/tfmain.h"
#include "mainfixture.h"

namespace {

// Asks Qt's accessibility interface, the one assistive tools query, instead of reading the
// widget's accessibleName property. The two can differ: with the property empty, Qt can still
// derive a name from a buddy label or a button's caption, and the tests below rely on that. A
// widget without an interface gives an empty string, so a comparison with a real name fails
// instead of crashing.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Finds labels by their buddy pointer, not by their text or position. The whole list is returned
// so that a caller can tell no label from one and from several. Only labels under root are seen,
// so the choice of root decides whether a label on another page would count.
QList<QLabel*> labelsOf(QWidget* root, QWidget* input) {
    QList<QLabel*> out;
    for (QLabel* l : root->findChildren<QLabel*>()) {
        if (l->buddy() == input) {
            out << l;
        }
    }
    return out;
}

}  // namespace

// Each test function builds its own MainFixture, so a widget changed in one data row can't affect
// the next. Controls are looked up by object name, which makes those names a contract: renaming a
// widget breaks its rows here. Table-driven tests check the exact words, while the "every" tests
// walk the widget tree to catch a control that nobody added to a table.
class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this slot with the one of the same name without "_data" and runs that one once
    // for each row.
    void controlsCarryTheirNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        // The second value is the least class the control must have, since the test checks it with
        // inherits(). "QWidget" for the tab sheets therefore accepts any widget, while
        // "ReportGrid" or "DateEdit" demands that class or one derived from it.
        const QList<QPair<const char*, const char*>> controls{
            {"fMain", "TfMain"},          {"PageControl", "PageControlWidget"},
            {"TabSheetMain", "QWidget"},  {"TabSheet1", "QWidget"},
            {"TabSheet2", "QWidget"},     {"TabSheet3", "QWidget"},
            {"TabSheet4", "QWidget"},     {"TabSheet5", "QWidget"},
            {"TabSheet6", "QWidget"},     {"TabSheet7", "QWidget"},
            {"TabSheetPrint", "QWidget"}, {"OrgCombo", "QComboBox"},
            {"cbYear", "QComboBox"},      {"btLoad", "QPushButton"},
            {"edORG_NAME", "QLineEdit"},  {"edSUB_ORG_NAME", "QLineEdit"},
            {"cbL1", "QComboBox"},        {"cbL2", "QComboBox"},
            {"cbL3", "QComboBox"},        {"Edit5", "QLineEdit"},
            {"Edit4", "QLineEdit"},       {"Edit3", "QLineEdit"},
            {"cbL1T", "QComboBox"},       {"cbL2T", "QComboBox"},
            {"edOKPO", "QLineEdit"},      {"lbOKPOlen", "QLabel"},
            {"edUNP", "QLineEdit"},       {"lbUNPlen", "QLabel"},
            {"Button1", "QPushButton"},   {"Label49", "QLabel"},
            {"lbOKPOreg", "QLabel"},      {"lbOKPOsub", "QLabel"},
            {"lbOKPOlength", "QLabel"},   {"lbOKPOadd", "QLabel"},
            {"deReportDate", "DateEdit"}, {"ComboBox2", "QComboBox"},
            {"Edit11", "QLineEdit"},      {"Edit14", "QLineEdit"},
            {"Edit15", "QLineEdit"},      {"Tbl1Grid", "ReportGrid"},
            {"Tbl2Grid", "ReportGrid"},   {"Tbl3Grid", "ReportGrid"},
            {"Tbl4Grid", "ReportGrid"},   {"Tbl5Grid", "ReportGrid"},
            {"Tbl6Grid", "ReportGrid"},   {"Tbl7Grid", "ReportGrid"},
        };
        for (const auto& c : controls) {
            QTest::newRow(c.first) << QString::fromLatin1(c.first) << QString::fromLatin1(c.second);
        }
    }
    void controlsCarryTheirNames() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        MainFixture f;
        TfMain& w = f.main();
        // findChildren() searches descendants only and would not return the window itself, so the
        // window's own name is compared directly.
        if (name == QLatin1String("fMain")) {
            QCOMPARE(w.objectName(), name);
            return;
        }
        // The full list is taken instead of findChild(), which would return one match and hide a
        // second widget with the same name. The size check also guards the first() below against
        // an empty list.
        const QList<QWidget*> found = w.findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        // On failure the message shows the class actually found, which a bare false from
        // inherits() would not tell.
        QVERIFY2(found.first()->inherits(kind.toLatin1().constData()),
                 found.first()->metaObject()->className());
    }

    // Each input is named by the label that stands by it.
    void inputsAreNamedByTheirLabels_data() {
        // The label column holds the full visible text, colon included, because the test compares
        // it exactly. A rewording on the form has to be repeated here.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("OrgCombo") << "OrgCombo"
                                  << "Респондент:";
        QTest::newRow("cbYear")
            << "cbYear"
            << "Отчет о выбросах загрязняющих веществ и диоксида углерода в атмосферный воздух "
               "от стационарных источников выбросов за:";
        QTest::newRow("edORG_NAME") << "edORG_NAME"
                                    << "Полное наименование юридического лица:";
        QTest::newRow("edSUB_ORG_NAME")
            << "edSUB_ORG_NAME"
            << "Полное наименование обособленного подразделения юридического лица:";
        QTest::newRow("cbL1") << "cbL1"
                              << "Область(г.Минск):";
        QTest::newRow("cbL2") << "cbL2"
                              << "Район, город(район г.Минска):";
        QTest::newRow("cbL3") << "cbL3"
                              << "Населенный пункт(район города):";
        QTest::newRow("Edit5") << "Edit5"
                               << "Индекс:";
        QTest::newRow("Edit4") << "Edit4"
                               << "Улица(дом, корпус):";
        QTest::newRow("Edit3") << "Edit3"
                               << "Электронный адрес(www, e-mail):";
        // The words are the same as for cbL1. The rows don't clash because the test starts from
        // the input and looks for the label whose buddy it is, so two labels may share a text.
        QTest::newRow("cbL1T") << "cbL1T"
                               << "Область(г.Минск):";
        QTest::newRow("cbL2T") << "cbL2T"
                               << "(наименование района, города областного подчинения, района г. Минска)";
        QTest::newRow("edOKPO") << "edOKPO"
                                << "Регистрационный номер респондента в статистическом регистре (ОКПО):";
        QTest::newRow("edUNP") << "edUNP"
                               << "Учетный номер плательщика (УНП):";
        QTest::newRow("deReportDate") << "deReportDate"
                                      << "Дата составления государственной статистической отчетности:";
    }
    void inputsAreNamedByTheirLabels() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        MainFixture f;
        auto* input = f.main().findChild<QWidget*>(name);
        // QVERIFY returns from the test function on failure, so the pointer is not used below when
        // the name finds nothing.
        QVERIFY(input);
        const QList<QLabel*> labels = labelsOf(&f.main(), input);
        // Exactly one label may point at an input. Two buddies would leave it open which text
        // names the box, and none would make first() invalid.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), label);
        if (qobject_cast<QComboBox*>(input)) {
            // On Linux the accessible name of a drop-down list is its current
            // item; its label is the widget's own accessible name and relation.
            QCOMPARE(input->accessibleName(), label);
        } else {
            QCOMPARE(accessibleName(input), label);
        }
    }

    // Walks the title-block page: every edit box and drop-down list has a
    // label that names it.
    void everyTitleBlockInputHasABuddyLabel() {
        MainFixture f;
        QWidget* page = f.main().respondentSheet;
        QStringList missing;
        QList<QWidget*> inputs;
        for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
            // An editable drop-down list holds a QLineEdit of its own as a child. That inner box
            // is skipped because the list itself is collected in the next loop, and the label's
            // buddy is expected to be the list.
            if (!qobject_cast<QComboBox*>(e->parentWidget())) {
                inputs << e;
            }
        }
        for (QComboBox* c : page->findChildren<QComboBox*>()) {
            inputs << c;
        }
        // Keeps the test from passing on nothing: if the page were empty or the search found few
        // widgets, the list of missing labels would be empty too. It is a lower bound, so adding
        // inputs to the page needs no change here.
        QVERIFY(inputs.size() >= 14);
        for (QWidget* input : inputs) {
            // Labels are searched under the page, not the whole window, so a label standing on
            // another page doesn't count.
            if (labelsOf(page, input).isEmpty()) {
                missing << input->objectName();
            }
        }
        // Names are gathered first and checked once, so one failed run lists all the unlabelled
        // inputs and not just the first.
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("inputs without a label: ") + missing.join(", ")));
    }

    void buttonsAreNamedByTheirCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Button1") << "Button1"
                                 << "Сохранить и продолжить"
                                 << "Сохранить данные и перейти к заполнению таблиц отчета";
        // The hint is compared character for character, including the two spaces after "отчета".
        // Tidying the spacing on one side only fails this row.
        QTest::newRow("btLoad") << "btLoad"
                                << "Очистить"
                                << "Очистить ВСЕ таблицы отчета  выбранного респондента за выбранный год";
    }
    void buttonsAreNamedByTheirCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        MainFixture f;
        auto* b = f.main().findChild<QPushButton*>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), hint);
        // Goes through the accessibility interface, so it shows that the caption is also what a
        // screen reader is given as the button's name.
        QCOMPARE(accessibleName(b), caption);
    }

    // The row-editor boxes of Tables 3, 6 and 7 are named in the words of
    // the column they fill.
    void rowEditorBoxesAreNamed_data() {
        // These names stand on the boxes themselves, unlike the title-block inputs, which are
        // named through a buddy label. The same text must serve as accessible name and tooltip.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("RxDBLookupCombo1") << "RxDBLookupCombo1"
                                          << "Наименование загрязняющего вещества";
        QTest::newRow("DBEdit1") << "DBEdit1"
                                 << "Код загрязняющего вещества";
        QTest::newRow("Edit1") << "Edit1"
                               << "Всего выброшено загрязняющих веществ, тонн";
        QTest::newRow("Edit6") << "Edit6"
                               << "Наименование отхода";
        QTest::newRow("Edit7") << "Edit7"
                               << "Код отхода по ОКРБ 021-2019";
        QTest::newRow("Edit2") << "Edit2"
                               << "Реестровый номер объекта по использованию отходов или учетный номер "
                                  "объекта по обезвреживанию отходов";
        QTest::newRow("Edit12") << "Edit12"
                                << "Сожжено отходов, тонн";
        QTest::newRow("Edit13") << "Edit13"
                                << "Выброшено диоксида углерода (СО2) от сжигания отходов, тысяч тонн";
        QTest::newRow("RxDBLookupCombo2") << "RxDBLookupCombo2"
                                          << "Наименование группы мероприятий";
        QTest::newRow("DBEdit2") << "DBEdit2"
                                 << "Код группы мероприятий";
        QTest::newRow("Edit8") << "Edit8"
                               << "Израсходовано средств на выполнение мероприятий, рублей";
        QTest::newRow("ComboBox1") << "ComboBox1"
                                   << "Оценка выполнения мероприятий";
        QTest::newRow("Edit9") << "Edit9"
                               << "Сокращение выбросов после проведения мероприятий, планируемое, тонн";
        QTest::newRow("Edit10") << "Edit10"
                                << "Сокращение выбросов после проведения мероприятий, фактически, тонн";
    }
    void rowEditorBoxesAreNamed() {
        QFETCH(QString, box);
        QFETCH(QString, name);
        MainFixture f;
        auto* input = f.main().findChild<QWidget*>(box);
        QVERIFY(input);
        QCOMPARE(input->accessibleName(), name);
        // Drop-down lists are checked by the property alone, since their name in the accessibility
        // interface can be the current item, as in inputsAreNamedByTheirLabels.
        if (!qobject_cast<QComboBox*>(input)) {
            QCOMPARE(accessibleName(input), name);
        }
        // The words are at hand for a sighted user too.
        QCOMPARE(input->toolTip(), name);
    }

    // No box of a row editor is left without a name.
    void everyRowEditorBoxIsNamed() {
        MainFixture f;
        QStringList missing;
        int boxes = 0;
        // The three panels are the containers of the row editors. Searching inside them leaves out
        // the other inputs of the window.
        for (const char* panel : {"Panel7", "Panel15", "Panel18"}) {
            auto* editor = f.main().findChild<QWidget*>(QString::fromLatin1(panel));
            QVERIFY(editor);
            QList<QWidget*> inputs;
            for (QLineEdit* e : editor->findChildren<QLineEdit*>()) {
                if (!qobject_cast<QComboBox*>(e->parentWidget())) {
                    inputs << e;
                }
            }
            for (QComboBox* c : editor->findChildren<QComboBox*>()) {
                inputs << c;
            }
            // A multi-line box is neither a QLineEdit nor a QComboBox, so without this loop it
            // would escape the check.
            for (QPlainTextEdit* t : editor->findChildren<QPlainTextEdit*>()) {
                inputs << t;
            }
            for (QWidget* input : inputs) {
                ++boxes;
                // Trimming makes a name of blanks count as missing.
                if (input->accessibleName().trimmed().isEmpty()) {
                    missing << input->objectName();
                }
            }
        }
        // An exact count over the three panels, equal to the 14 rows of
        // rowEditorBoxesAreNamed_data. A box added to or removed from an editor fails here until
        // the number is changed, which is the moment to update that table as well.
        QCOMPARE(boxes, 14);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("boxes without a name: ") + missing.join(", ")));
    }

    // Compares the accessibleName property of the sheets, which are plain containers with no text
    // of their own to take a name from.
    void pagesAreNamedByTheirCaptions() {
        MainFixture f;
        TfMain& w = f.main();
        const QList<QPair<QWidget*, QString>> pages{{w.respondentSheet, "Основные сведения"},
                                                    {w.table1Sheet, "Таблица 1"},
                                                    {w.table7Sheet, "Таблица 7"},
                                                    {w.printSheet, "Печать и выгрузка"}};
        for (const auto& p : pages) {
            QCOMPARE(p.first->accessibleName(), p.second);
        }
    }
};

// Supplies a main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
