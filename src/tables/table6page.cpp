/*
 * Builds the grid and row editor of a table with a variable number of rows, and writes what is
 * typed in the editor to the report store. A row is identified by the pair of waste code and
 * facility number: a new pair is inserted, a pair the grid already shows is changed after a
 * question. Before writing, the rows shown are compared with the count in the file, and after it
 * the grid is read again. Delete, clear and the number key rules are handed to Table3Page, which
 * finds the table by the tag of the button.
 */
#include "tables/table6page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <initializer_list>
#include <utility>

#include "report/editorrows.h"
#include "report/reportnames.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "tables/table3page.h"
#include "tables/tablebinding.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/columnheading.h"
#include "ui/digitsonly.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"
#include "ui/numberentry.h"
#include "ui/numberentryfilter.h"
#include "ui/reportgrid.h"
#include "ui/textlimits.h"

namespace {

// One width for each grid column. The same numbers place the editor boxes, so a change here moves
// a column and the box under it together.
const QVector<int> kWidths{370, 108, 158, 78, 133};
// These two names go into the hint for a refused key and into readNumber(), so both name the
// column in the same words.
const QString kTonnesColumn = QStringLiteral("графа 1");
const QString kCo2Column = QStringLiteral("графа 2");

// The waste code as a number: "0012" and "12" are the same code.
int readCode(const QString& text) {
    // Digits only, after trimming: toInt() alone would also take a sign, as in "+12" or "-12".
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = false;
    const int code = digits.match(text.trimmed()).hasMatch() ? text.trimmed().toInt(&ok) : 0;
    // ok starts as false, so text that fails the pattern and a number too large for int, such as
    // "99999999999", both end here.
    if (!ok) {
        throw AppError(QStringLiteral("\"%1\" не является правильным целым числом.").arg(text));
    }
    return code;
}

}  // namespace

// The Table3Page is kept by reference and used by the key, delete and clear handlers, so it must
// outlive the use of this page.
Table6Page::Table6Page(ReportSession& session, QWidget& sheet, Table3Page& table3)
    : PageBase(session, sheet), m_table3(table3) {
    buildControls();
}

// The grid gets its columns before the heading and the Columns helper are made, because both are
// handed the grid.
void Table6Page::buildControls() {
    QWidget* p = &sheet();

    // The 6 is the table number that the shared clear handler reads back from the button. It
    // accepts 3, 6 and 7 and throws for other tags.
    btClearTbl6 = varpage::clearButton(6, "btClearTbl6", p);
    auto* title = varpage::titleLabel(
        QStringLiteral("Выбросы диоксида углерода (СО2) в атмосферный воздух от сжигания отходов"), p);
    auto* unit = varpage::unitLabel(QStringLiteral("Таблица 6"), "lbTbl6", p);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Tbl6Grid = new ReportGrid(QStringLiteral("Tbl6Grid"), p);
    // Code and facility number can be changed in the cells too, so two rows may come to hold the
    // same pair. AddSaveTbl6LineClick() therefore collects all matching rows instead of stopping
    // at the first.
    Tbl6Grid->setColumns({
        {QStringLiteral("STR_TXT"), QStringLiteral("Сожженные отходы:"), kWidths[0], left, left, false,
         false},
        {QStringLiteral("STR"), QStringLiteral("601"), kWidths[1], Qt::AlignCenter, Qt::AlignCenter, false,
         false},
        {QStringLiteral("STR_B"), QStringLiteral(" x"), kWidths[2], Qt::AlignCenter, Qt::AlignCenter, false,
         false},
        {QStringLiteral("COL1"), QStringLiteral(" x"), kWidths[3], right, Qt::AlignCenter, false, false},
        {QStringLiteral("COL2"), QStringLiteral("x"), kWidths[4], right, Qt::AlignCenter, false, false},
    });
    bindReportTable(Tbl6Grid->gridModel(), session(), 6);
    varpage::setUpGrid(*Tbl6Grid);

    Tbl6Heading = varpage::heading("Tbl6Heading", *Tbl6Grid, p);
    Tbl6Heading->addBox(0, 0, 0, 0, QStringLiteral("Наименование отхода"));
    Tbl6Heading->addBox(1, 1, 0, 0, QStringLiteral("Код строки, \r\nкод отхода по \r\nОКРБ 021-2019"));
    Tbl6Heading->addBox(
        2, 2, 0, 0,
        QStringLiteral("Реестровый номер объекта \r\nпо использованию отходов \r\nили \r\nучетный "
                       "номер объекта по \r\nобезвреживанию отходов"));
    Tbl6Heading->addBox(3, 3, 0, 0, QStringLiteral("Сожжено отходов, тонн"));
    Tbl6Heading->addBox(4, 4, 0, 0,
                        QStringLiteral("Выброшено диоксида углерода (СО2) в атмосферный воздух от сжигания "
                                       "отходов, тысяч тонн"));
    Tbl6Heading->addLabelRow(1, {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"),
                                 QStringLiteral("1"), QStringLiteral("2")});

    table6Editor = new QWidget(p);
    table6Editor->setObjectName(QStringLiteral("Panel15"));
    wasteNameEdit = new QPlainTextEdit(table6Editor);
    wasteNameEdit->setObjectName(QStringLiteral("Edit6"));
    // Tab moves on to the next box; by default a QPlainTextEdit would put a tab character into the
    // name.
    wasteNameEdit->setTabChangesFocus(true);
    textlimits::limitBox(wasteNameEdit, QStringLiteral("STR_TXT"));
    wasteCodeEdit = new QLineEdit(table6Editor);
    wasteCodeEdit->setObjectName(QStringLiteral("Edit7"));
    wasteCodeEdit->setAlignment(Qt::AlignCenter);
    // Seven digits give at most 9999999, which fits an int, so the overflow case of readCode()
    // does not arise from this box.
    wasteCodeEdit->setMaxLength(7);
    facilityNumberEdit = new QLineEdit(table6Editor);
    facilityNumberEdit->setObjectName(QStringLiteral("Edit2"));
    facilityNumberEdit->setAlignment(Qt::AlignCenter);
    wasteBurntEdit = new QLineEdit(table6Editor);
    wasteBurntEdit->setObjectName(QStringLiteral("Edit12"));
    wasteBurntEdit->setAlignment(Qt::AlignRight);
    co2EmittedEdit = new QLineEdit(table6Editor);
    co2EmittedEdit->setObjectName(QStringLiteral("Edit13"));
    co2EmittedEdit->setAlignment(Qt::AlignRight);
    AddSaveTbl6Line = varpage::addSaveButton("AddSaveTbl6Line", table6Editor);
    deleteRowButton = varpage::deleteButton(6, "Button3", table6Editor);

    // The boxes are named in the words of the columns they fill, for
    // screen readers and as tooltips.
    for (const auto& [box, words] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {wasteNameEdit, "Наименование отхода"},
             {wasteCodeEdit, "Код отхода по ОКРБ 021-2019"},
             {facilityNumberEdit,
              "Реестровый номер объекта по использованию отходов или учетный номер объекта по обезвреживанию "
              "отходов"},
             {wasteBurntEdit, "Сожжено отходов, тонн"},
             {co2EmittedEdit, "Выброшено диоксида углерода (СО2) от сжигания отходов, тысяч тонн"},
         }) {
        box->setAccessibleName(QString::fromUtf8(words));
        box->setToolTip(QString::fromUtf8(words));
    }
    const varpage::Columns cols(*Tbl6Grid, kWidths);
    wasteNameEdit->setGeometry(cols.x(0), 4, 372, 60);
    wasteCodeEdit->setGeometry(cols.x(1) + 2, 4, cols.width(1) - 2, 24);
    facilityNumberEdit->setGeometry(cols.x(2), 4, cols.width(2), 24);
    wasteBurntEdit->setGeometry(cols.x(3), 4, cols.width(3), 24);
    co2EmittedEdit->setGeometry(cols.x(4), 4, cols.width(4), 24);
    AddSaveTbl6Line->setGeometry(cols.x(3), 36, cols.width(3) + 40, 26);
    deleteRowButton->setGeometry(cols.x(4) + 40, 36, cols.width(4) - 40, 26);
    // There are five columns, 0 to 4, so x(5) is the right edge of the last one.
    table6Editor->setFixedSize(cols.x(5) + 20, 68);

    varpage::layOut(*p, {title, unit, btClearTbl6, nullptr, Tbl6Heading, Tbl6Grid, table6Editor});

    makeDigitsOnly(wasteCodeEdit);
    makeDigitsOnly(facilityNumberEdit);
    for (auto [e, column] :
         {std::pair{wasteBurntEdit, kTonnesColumn}, std::pair{co2EmittedEdit, kCo2Column}}) {
        // The hint is made for each box with its own column name, while the rule for the
        // characters is the one kept in Table3Page.
        Table3Page::filterKeys(
            *e, [this](QChar& c) { this->table3().numberKeyPress(c); }, refusedKeyHint(column));
        showDecimalMarksAsLocale(e);
    }
    connectGuarded(wasteNameEdit, &QPlainTextEdit::textChanged, this, [this] { onWasteNameEdited(); });
    // The CO2 box is left out because it may stay empty and has no say in whether the button is
    // enabled.
    for (QLineEdit* e : {wasteCodeEdit, facilityNumberEdit, wasteBurntEdit}) {
        connectGuarded(e, &QLineEdit::textChanged, this, [this] { onWasteNameEdited(); });
    }
    connectGuarded(AddSaveTbl6Line, &QPushButton::clicked, this, [this] { AddSaveTbl6LineClick(); });
    varpage::enterPresses(*AddSaveTbl6Line, {wasteBurntEdit, co2EmittedEdit});
    // The delete handler takes table number 6 from the button and works on this page's grid, which
    // Table3Page reaches through linkPages().
    connectGuarded(deleteRowButton, &QPushButton::clicked, this,
                   [this] { this->table3().onDeleteRowClicked(*deleteRowButton); });
    connectGuarded(btClearTbl6, &QPushButton::clicked, this,
                   [this] { this->table3().btClearTbl3Click(*btClearTbl6); });
}

// Serves all four required boxes, not just the name. It tests only that they are filled; whether
// the texts are valid numbers comes out when the button is pressed.
void Table6Page::onWasteNameEdited() {
    AddSaveTbl6Line->setEnabled(!wasteNameEdit->toPlainText().isEmpty() && !wasteCodeEdit->text().isEmpty() &&
                                !facilityNumberEdit->text().isEmpty() && !wasteBurntEdit->text().isEmpty());
}

void Table6Page::reopenView() {
    varpage::reopen(*Tbl6Grid);
}

void Table6Page::AddSaveTbl6LineClick() {
    // Everything is read before anything is written.
    const QString name = textlimits::clean(wasteNameEdit->toPlainText(), true);
    // An empty box gives a null value, not 0, so a figure left out stays distinct from a reported
    // zero.
    const QVariant co2 = co2EmittedEdit->text().isEmpty()
                             ? QVariant()
                             : QVariant(readNumber(co2EmittedEdit->text(), kCo2Column));
    const double tonnes = readNumber(wasteBurntEdit->text(), kTonnesColumn);
    // A throw here or in the number reads above leaves the file and the typed boxes as they were.
    const int code = readCode(wasteCodeEdit->text());
    // The facility number stays text, so unlike the waste code "0012" and "12" are two different
    // facilities.
    const QString facility = facilityNumberEdit->text();

    // The rows the grid shows for the pair (more than one only after edits
    // in the grid); a change writes each of them.
    QVector<ReportRow> shown;
    const ReportTableModel& model = Tbl6Grid->gridModel();
    for (int r = 0; r < model.rowCount(); ++r) {
        const ReportRow& row = model.rowAt(r);
        // The code is compared as a number, so typing "0012" finds a row with code 12. The
        // facility must match character for character, and rows with a null in either part never
        // match.
        if (!row.code.isNull() && row.code.toLongLong() == code && !row.codeB.isNull() &&
            row.codeB.toString() == facility) {
            shown << row;
        }
    }
    const bool exists = !shown.isEmpty();
    if (exists &&
        !Messages::askDefaultNo(
            QStringLiteral("Изменение данных"),
            namedQuestion(QStringLiteral("Отход с таким кодом и номером объекта уже есть в "
                                         "таблице. Изменить имеющиеся значения?"),
                          {rowLine(6, shown.first()), reportLine(dm().sharedQuery, session().context)}))) {
        return;
    }

    const ReportKey key = session().context.key();
    const ReportStore& store = dm().reportStore;
    // The keys are graph numbers. A change passes both graphs, so an empty CO2 box passes null for
    // graph 2.
    const QMap<int, QVariant> values{{1, tonnes}, {2, co2}};
    editorrows::write(
        dm().workConnection,
        [&] {
            // Counted in the file during the write, because the grid may have been read before
            // another change to the report.
            const int inFile = store.countRows(key, 6, code, facility);
            if (!exists) {
                if (inFile > 0) {
                    // The pair is in the file but not in the grid. The grid is read again after
                    // the refusal, so a second press finds the row, asks the question and takes
                    // the change path.
                    editorrows::refuseAddedElsewhere(
                        QStringLiteral("Отход с таким кодом и номером объекта уже есть в таблице"),
                        QStringLiteral("Чтобы изменить ее значения на введенные, нажмите \"Добавить\" еще "
                                       "раз."));
                }
                // The typed name goes only into a new row; a change passes graphs 1 and 2 alone.
                store.insertRow(key, 6, {name, code, facility, QVariant(), values});
                return;
            }
            // Every row of the pair is one the grid shows, or none is written.
            if (inFile != shown.size()) {
                throw AppError(ReportStore::changedElsewhereText());
            }
            for (const ReportRow& row : std::as_const(shown)) {
                store.setGraphs(key, 6, row, values);
            }
        },
        [&] { reopenView(); });
    reopenView();
    varpage::locate(*Tbl6Grid, [code](const ReportRow& row) {
        return !row.code.isNull() && row.code.toLongLong() == code;
    });
    // Clearing the required boxes fires textChanged, and onWasteNameEdited() then disables the
    // button until the next row is filled in.
    wasteNameEdit->clear();
    wasteCodeEdit->clear();
    facilityNumberEdit->clear();
    wasteBurntEdit->clear();
    co2EmittedEdit->clear();
}
