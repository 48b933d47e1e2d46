/*
 * Builds a grid of measure groups with a row editor under it, and keeps the two in step both ways:
 * choosing a group looks for its row, and picking a row sets the group. The tag of the add/save
 * button holds the mode, 0 to add and 1 to save, and decides which write is made. The chosen group
 * is read from the current record of the dictionary add2Table, shared by the combo and the code
 * box. After a write the grid is read again before the mode is set. Delete, clear and number key
 * rules are handed to Table3Page.
 */
#include "tables/table7page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "report/editorrows.h"
#include "report/outputrules.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/fixed4.h"
#include "store/workdatabase.h"
#include "tables/table3page.h"
#include "tables/tablebinding.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/columnheading.h"
#include "ui/dbedit.h"
#include "ui/dblookupcombo.h"
#include "ui/digitsonly.h"
#include "ui/errorhandler.h"
#include "ui/numberentry.h"
#include "ui/numberentryfilter.h"
#include "ui/reportgrid.h"

namespace {

// One width for each grid column, also used to place the editor boxes under their columns.
const QVector<int> kWidths{396, 77, 89, 115, 85, 85};
// Used twice: as the label beside the editor and as the text when an add is refused because the
// group is already in the report.
const QString kListed = QStringLiteral("Выбранная группа содержится в таблице");

const QString kMoneyColumn = QStringLiteral("графа 1");
const QString kPlannedColumn = QStringLiteral("графа 3");
const QString kActualColumn = QStringLiteral("графа 4");

// An optional decimal box: empty gives null.
QVariant optionalNumber(const QLineEdit& box, const QString& column) {
    // Null and 0 are kept apart: an empty box means no figure was given.
    return box.text().isEmpty() ? QVariant() : QVariant(readNumber(box.text(), column));
}

// The money box: whole rubles; a number with the point as decimal mark.
double readMoney(const QString& text) {
    // The comma is turned down before readNumber() is called, so "12,5" gets the message about
    // whole rubles.
    if (text.contains(QLatin1Char(','))) {
        throw AppError(QStringLiteral("Графа 1: \"%1\" не является правильным числом. Расходы "
                                      "указываются в целых рублях.")
                           .arg(text));
    }
    return readNumber(text, kMoneyColumn);
}

}  // namespace

// The handlers keep using the Table3Page reference after construction, so that page must outlive
// the use of this one.
Table7Page::Table7Page(ReportSession& session, QWidget& sheet, Table3Page& table3)
    : PageBase(session, sheet), m_table3(table3) {
    buildControls();
}

void Table7Page::buildControls() {
    QWidget* p = &sheet();
    WorkDatabase& d = dm();

    btClearTbl7 = varpage::clearButton(7, "btClearTbl7", p);
    auto* title =
        varpage::titleLabel(QStringLiteral("ВЫПОЛНЕНИЕ МЕРОПРИЯТИЙ ПО СОКРАЩЕНИЮ ВЫБРОСОВ ЗАГРЯЗНЯЮЩИХ "
                                           "ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ"),
                            p);
    auto* unit = varpage::unitLabel(QStringLiteral("Таблица 7"), "lbTbl7", p);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Tbl7Grid = new ReportGrid(QStringLiteral("Tbl7Grid"), p);
    QVector<GridColumn> columns{
        {QStringLiteral("STR_TXT"), QStringLiteral("Группы мероприятий:"), kWidths[0], left, left, true,
         true},
        {QStringLiteral("STR_B"), QStringLiteral("701"), kWidths[1], Qt::AlignCenter, Qt::AlignCenter, true,
         true},
    };
    // Graph c stands in grid column c + 1, after the name and the code: COL1 takes kWidths[2], 89,
    // and COL4 takes kWidths[5], 85.
    for (int c = 1; c <= 4; ++c) {
        columns.append({QStringLiteral("COL%1").arg(c), QStringLiteral("x"), kWidths[c + 1], right,
                        Qt::AlignCenter, false, false});
    }
    Tbl7Grid->setColumns(columns);
    bindReportTable(Tbl7Grid->gridModel(), session(), 7);
    varpage::setUpGrid(*Tbl7Grid);

    Tbl7Heading = varpage::heading("Tbl7Heading", *Tbl7Grid, p);
    Tbl7Heading->addBox(0, 0, 0, 1, QStringLiteral("Наименование группы мероприятий"));
    Tbl7Heading->addBox(1, 1, 0, 1, QStringLiteral("Код строки,\r\nкод группы\r\nмероприятий"));
    Tbl7Heading->addBox(
        2, 2, 0, 1, QStringLiteral("Израсходовано\r\nсредств на\r\nвыполнение\r\nмероприятий,\r\nрублей*"));
    Tbl7Heading->addBox(
        3, 3, 0, 1,
        QStringLiteral("Оценка выполнения \r\nмероприятий \r\n(1 – полностью выполнено;\r\n2 – "
                       "частично выполнено;\r\n3 – не выполнено)"));
    // The numbers are first and last column, then first and last heading row. This box covers
    // columns 4 and 5 in row 0 and has a box for each of them in row 1; the other boxes run over
    // both rows.
    Tbl7Heading->addBox(
        4, 5, 0, 0,
        QStringLiteral("Сокращение выбросов загрязняющих веществ после проведения мероприятий, "
                       "тонн**"));
    Tbl7Heading->addBox(4, 4, 1, 1, QStringLiteral("планируемое"));
    Tbl7Heading->addBox(5, 5, 1, 1, QStringLiteral("фактически"));
    // Row 2, because the boxes above take up heading rows 0 and 1.
    Tbl7Heading->addLabelRow(2, {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"),
                                 QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});

    table7Editor = new QWidget(p);
    table7Editor->setObjectName(QStringLiteral("Panel18"));
    // The combo shows NAME_S and uses CODE_S as its key. The code box below is given the same data
    // source, so it follows the group chosen here.
    measureGroupCombo =
        new DBLookupCombo(d.dsAdd2Table, QStringLiteral("NAME_S"), QStringLiteral("CODE_S"), table7Editor);
    measureGroupCombo->setObjectName(QStringLiteral("RxDBLookupCombo2"));
    measureGroupCombo->setCodeSearch(3);
    measureGroupCodeEdit = new DBEdit(d.dsAdd2Table, table7Editor);
    measureGroupCodeEdit->setObjectName(QStringLiteral("DBEdit2"));
    measureGroupCodeEdit->setAlignment(Qt::AlignCenter);
    moneyEdit = new QLineEdit(table7Editor);
    moneyEdit->setObjectName(QStringLiteral("Edit8"));
    moneyEdit->setAlignment(Qt::AlignRight);
    assessmentCombo = new QComboBox(table7Editor);
    assessmentCombo->setObjectName(QStringLiteral("ComboBox1"));
    // The position in the list is the mark minus 1, which showRowValues() relies on; the texts
    // themselves are turned back into numbers when a row is written.
    assessmentCombo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // No mark is preselected, and the add/save button stays disabled until the user chooses one.
    assessmentCombo->setCurrentIndex(-1);
    plannedReductionEdit = new QLineEdit(table7Editor);
    plannedReductionEdit->setObjectName(QStringLiteral("Edit9"));
    plannedReductionEdit->setAlignment(Qt::AlignRight);
    actualReductionEdit = new QLineEdit(table7Editor);
    actualReductionEdit->setObjectName(QStringLiteral("Edit10"));
    actualReductionEdit->setAlignment(Qt::AlignRight);
    AddSaveTbl7Line = varpage::addSaveButton("AddSaveTbl7Line", table7Editor);
    deleteRowButton = varpage::deleteButton(7, "Button7", table7Editor);
    listedLabel = varpage::label(kListed, "Label61", table7Editor);
    listedLabel->hide();
    footnoteLabel =
        varpage::label(QStringLiteral("* Данные заполняются в целых числах.\r\n** Данные заполняются с тремя "
                                      "знаками после запятой."),
                       "Label75", table7Editor);

    // The boxes are named in the words of the columns they fill, for
    // screen readers and as tooltips.
    for (const auto& [box, words] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {measureGroupCombo, "Наименование группы мероприятий"},
             {measureGroupCodeEdit, "Код группы мероприятий"},
             {moneyEdit, "Израсходовано средств на выполнение мероприятий, рублей"},
             {assessmentCombo, "Оценка выполнения мероприятий"},
             {plannedReductionEdit, "Сокращение выбросов после проведения мероприятий, планируемое, тонн"},
             {actualReductionEdit, "Сокращение выбросов после проведения мероприятий, фактически, тонн"},
         }) {
        box->setAccessibleName(QString::fromUtf8(words));
        box->setToolTip(QString::fromUtf8(words));
    }
    const varpage::Columns cols(*Tbl7Grid, kWidths);
    measureGroupCombo->setGeometry(cols.x(0), 4, cols.width(0), 24);
    measureGroupCodeEdit->setGeometry(cols.x(1), 4, cols.width(1), 24);
    moneyEdit->setGeometry(cols.x(2), 4, cols.width(2), 24);
    assessmentCombo->setGeometry(cols.x(3), 4, cols.width(3), 24);
    plannedReductionEdit->setGeometry(cols.x(4), 4, cols.width(4), 24);
    actualReductionEdit->setGeometry(cols.x(5), 4, cols.width(5), 24);
    listedLabel->setGeometry(cols.x(0), 34, cols.width(0), 24);
    AddSaveTbl7Line->setGeometry(cols.x(3), 32, cols.width(3), 26);
    deleteRowButton->setGeometry(cols.x(4), 32, cols.width(4) + cols.width(5), 26);
    // The footnote runs across all six columns: x(6) is the right edge of column 5.
    footnoteLabel->setGeometry(cols.x(0), 60, cols.x(6) - cols.x(0), 34);
    table7Editor->setFixedSize(cols.x(6) + 20, 96);

    varpage::layOut(*p, {title, unit, btClearTbl7, nullptr, Tbl7Heading, Tbl7Grid, table7Editor});

    // Money takes digits only, as it is in whole rubles. The two reduction boxes take decimals and
    // so get the shared number filter instead.
    makeDigitsOnly(moneyEdit);
    for (auto [e, column] :
         {std::pair{plannedReductionEdit, kPlannedColumn}, std::pair{actualReductionEdit, kActualColumn}}) {
        Table3Page::filterKeys(
            *e, [this](QChar& c) { this->table3().numberKeyPress(c); }, refusedKeyHint(column));
        showDecimalMarksAsLocale(e);
    }
    // This handler goes from group to row, the next one from row to group. Both end in
    // onMoneyEdited(), so the button state is worked out in one place.
    connectGuarded(measureGroupCombo, &DBLookupCombo::closeUp, this, [this] { onMeasureGroupChosen(); });
    varpage::onRowPicked(*Tbl7Grid, this, [this] { Tbl7ScrollUpdate(); });
    // The two reduction boxes are not watched because they are optional and do not affect the
    // button.
    connectGuarded(moneyEdit, &QLineEdit::textChanged, this, [this] { onMoneyEdited(); });
    connectGuarded(assessmentCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                   [this] { onMoneyEdited(); });
    connectGuarded(AddSaveTbl7Line, &QPushButton::clicked, this, [this] { AddSaveTbl7LineClick(); });
    varpage::enterPresses(*AddSaveTbl7Line,
                          {moneyEdit, assessmentCombo, plannedReductionEdit, actualReductionEdit});
    // After the delete, Table3Page calls followCurrentRow() of this page, so the editor is not
    // updated here.
    connectGuarded(deleteRowButton, &QPushButton::clicked, this,
                   [this] { this->table3().onDeleteRowClicked(*deleteRowButton); });
    connectGuarded(btClearTbl7, &QPushButton::clicked, this,
                   [this] { this->table3().btClearTbl3Click(*btClearTbl7); });
}

void Table7Page::onMoneyEdited() {
    // Without a chosen group there is nothing to add or save.
    AddSaveTbl7Line->setEnabled(!moneyEdit->text().isEmpty() && assessmentCombo->currentIndex() >= 0 &&
                                measureGroupCombo->hasChoice());
}

namespace {

// The row of the measure group (its code in the dictionary).
std::function<bool(const ReportRow&)> ofGroup(const QString& code) {
    // The code is captured by value, so a temporary string may be passed in. A row with a null
    // codeB does not match, not even for an empty code.
    return [code](const ReportRow& row) { return !row.codeB.isNull() && row.codeB.toString() == code; };
}

}  // namespace

// An empty ReportRow stands in when the grid has no current row, so the boxes are set along the
// same path in both cases.
void Table7Page::showRowValues() {
    const ReportRow* row = varpage::currentRow(*Tbl7Grid);
    const ReportRow none;
    const ReportRow& r = row ? *row : none;
    moneyEdit->setText(showNumber(r.graph(1)));
    plannedReductionEdit->setText(showNumber(r.graph(3)));
    actualReductionEdit->setText(showNumber(r.graph(4)));
    const QVariant mark = r.graph(2);
    // The mark comes back as a number that may be a double: 2.0 rounds to 2 and selects position
    // 1. Null counts as 0, and like every value outside 1 to 3 it selects nothing.
    const long long n = mark.isNull() ? 0 : std::llround(mark.toDouble());
    assessmentCombo->setCurrentIndex(n >= 1 && n <= 3 ? int(n) - 1 : -1);
}

void Table7Page::onMeasureGroupChosen() {
    if (!measureGroupCombo->hasChoice()) {
        onMoneyEdited();
        return;
    }
    // The code box may have been detached from its field when the table became empty, so it is
    // attached again before use.
    measureGroupCodeEdit->setDataField(QStringLiteral("CODE_S"));
    // locate() gives a negative number when no row matches. A row it finds becomes the current
    // one, which showRowValues() further down reads.
    if (varpage::locate(*Tbl7Grid, ofGroup(dm().add2Table.value(QStringLiteral("CODE_S")).toString())) < 0) {
        varpage::setMode(*AddSaveTbl7Line, 0);
        // The values of the row shown before must go, or they could be added under the new group.
        moneyEdit->clear();
        plannedReductionEdit->clear();
        actualReductionEdit->clear();
        assessmentCombo->setCurrentIndex(-1);
        listedLabel->hide();
        // Called directly because boxes that were already empty signal no change, although the
        // chosen group is a different one.
        onMoneyEdited();
        return;
    }
    varpage::setMode(*AddSaveTbl7Line, 1);
    showRowValues();
    listedLabel->setVisible(!moneyEdit->text().isEmpty());
    onMoneyEdited();
}

void Table7Page::Tbl7ScrollUpdate() {
    const ReportRow* row = varpage::currentRow(*Tbl7Grid);
    // The group is set before onMoneyEdited() runs at the end, since that asks the combo whether
    // it has a choice. Without a row the key is empty.
    measureGroupCombo->setKeyValue(row ? row->codeB.toString() : QString());
    showRowValues();
    measureGroupCodeEdit->setDataField(QStringLiteral("CODE_S"));
    varpage::setMode(*AddSaveTbl7Line, 1);
    listedLabel->setVisible(!moneyEdit->text().isEmpty());
    onMoneyEdited();
}

void Table7Page::followCurrentRow() {
    Tbl7ScrollUpdate();
    // Must come after Tbl7ScrollUpdate(), which attaches the code box to CODE_S again. With no
    // rows left the box is detached, so it does not go on showing a code from the dictionary.
    if (Tbl7Grid->gridModel().rowCount() == 0) {
        measureGroupCodeEdit->setDataField(QString());
    }
}

void Table7Page::reopenView() {
    varpage::reopen(*Tbl7Grid);
}

void Table7Page::followChosenRow() {
    // The group and the typed values stay; the mode follows what the file
    // holds for the group now.
    const bool listed =
        varpage::locate(*Tbl7Grid, ofGroup(dm().add2Table.value(QStringLiteral("CODE_S")).toString())) >= 0;
    // If an add was refused because the group had appeared in the file, this switches to save
    // mode, and the next press writes the values still in the boxes to that row.
    varpage::setMode(*AddSaveTbl7Line, listed ? 1 : 0);
    listedLabel->setVisible(listed);
    onMoneyEdited();
}

void Table7Page::AddSaveTbl7LineClick() {
    // Without a group there is no code to write under, and without a mark the empty text would be
    // read as 0, outside 1 to 3.
    if (!measureGroupCombo->hasChoice() || assessmentCombo->currentIndex() < 0) {
        return;
    }
    // All boxes are read before the write starts, so a number that cannot be read throws while the
    // file is still untouched.
    const QVariant planned = optionalNumber(*plannedReductionEdit, kPlannedColumn);
    const QVariant actual = optionalNumber(*actualReductionEdit, kActualColumn);
    const double money = readMoney(moneyEdit->text());
    const int assessment = assessmentCombo->currentText().toInt();
    Dataset& dict = dm().add2Table;
    const QString code = dict.value(QStringLiteral("CODE_S")).toString();
    const ReportKey key = session().context.key();
    const ReportStore& store = dm().reportStore;
    // The mode is taken once, before the write, because a refusal may change the tag through
    // followChosenRow().
    const bool adding = AddSaveTbl7Line->tag() == 0;
    // The keys are graph numbers: money, mark, planned, actual. Empty reduction boxes are passed
    // on as null.
    const QMap<int, QVariant> values{{1, money}, {2, double(assessment)}, {3, planned}, {4, actual}};
    // A save writes the row the grid shows for the group.
    const int shownAt = adding ? -1 : varpage::locate(*Tbl7Grid, ofGroup(code));
    // A copy of the row as the grid showed it, so it does not depend on the model, which is read
    // again after the write.
    const std::optional<ReportRow> shown =
        shownAt >= 0 ? std::optional<ReportRow>(Tbl7Grid->gridModel().rowAt(shownAt)) : std::nullopt;
    editorrows::write(
        dm().workConnection,
        [&] {
            if (adding) {
                // Looks in the report itself, since the grid may not yet show a group added from
                // elsewhere. The message points to the save button, which the refusal handler
                // brings up.
                editorrows::refuseIfInReport(
                    store, key, 7, QVariant(), code, kListed,
                    QStringLiteral("Чтобы записать в нее введенные значения, нажмите \"Сохранить\"."));
                // The group code goes into codeB and the code field stays null, which is why
                // ofGroup() compares codeB. In Table 6 the waste code is in the code field.
                store.insertRow(
                    key, 7,
                    {dict.value(QStringLiteral("NAME_S")).toString(), QVariant(), code, QVariant(), values});
                return;
            }
            // Save mode, but the grid has no row for the group, so there is nothing to write to.
            if (!shown) {
                throw AppError(ReportStore::changedElsewhereText());
            }
            store.setGraphs(key, 7, *shown, values);
        },
        [&] {
            // The rows are read again first, because followChosenRow() sets the mode by looking
            // for the group among them.
            reopenView();
            followChosenRow();
        });
    reopenView();
    // Reading the grid again may leave another row current, so the written one is looked up. The
    // typed values stay in the boxes, and with save mode set another press changes this row
    // instead of adding a second.
    varpage::locate(*Tbl7Grid, ofGroup(code));
    varpage::setMode(*AddSaveTbl7Line, 1);
    listedLabel->show();
}

// Checks the stored rows of the current report by year and identity; values typed in the editor
// but not yet saved are not part of it.
bool Table7Page::table7MoneyIsWhole() {
    return outputrules::table7Whole(dm().sharedQuery, session().context.yearValue(),
                                    session().context.identValue());
}
