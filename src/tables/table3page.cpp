/*
 * Runs the Table 3 page, where rows are not typed into the grid but added and changed through a
 * row editor under it. Choosing a substance or picking a grid row fills the editor and sets the
 * mode of the add/save button: 0 adds a row, 1 saves the listed one. The click reads that mode
 * back from the button's tag. Substance data come from the current record of the add1Table
 * dictionary, which the combo box, the code box and the save share. After a write the grid is
 * reopened, so later lookups see the stored rows.
 */
#include "tables/table3page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <initializer_list>
#include <optional>
#include <utility>

#include "report/editorrows.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "tables/tablebinding.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/boxwarning.h"
#include "ui/columnheading.h"
#include "ui/dbedit.h"
#include "ui/dblookupcombo.h"
#include "ui/errorhandler.h"
#include "ui/numberentry.h"
#include "ui/numberentryfilter.h"
#include "ui/reportgrid.h"

namespace {

const QVector<int> kWidths{543, 161, 143};
const QString kValueColumn = QStringLiteral("графа 1");
const QString kListed = QStringLiteral("Выбранное вещество содержится в таблице");

// Applies a key press handler to the typed characters of a box: a
// character it clears is dropped, and a maroon hint under the box says so
// at once (until the next key it takes), so that nothing typed vanishes
// without a sign; a character it changes (a
// decimal mark) goes into the box as changed.
class KeyFilter final : public QObject {
public:
    KeyFilter(QLineEdit* box, std::function<void(QChar&)> keyPress, QString hint)
        : QObject(box), m_box(box), m_keyPress(std::move(keyPress)), m_hint(std::move(hint)) {}

protected:
    // Collects in kept the text that survives the handler and steps in only when a character was
    // cleared or replaced; an unchanged press goes on to the box. With a handler that turns a
    // point into a comma, typing "." gives kept = ",", which is inserted here in place of the key.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            QString kept;
            bool changed = false;
            bool refused = false;
            for (const QChar c : text) {
                // Control characters other than Backspace are keys, not typing.
                const bool typed = c.unicode() >= 0x20 && c.unicode() != 0x7f;
                if (!typed && c != QLatin1Char('\b')) {
                    kept += c;
                    continue;
                }
                QChar key = c;
                m_keyPress(key);
                if (key.isNull()) {
                    refused = true;
                } else {
                    kept += key;
                }
                changed = changed || key != c;
            }
            // A press without text, such as an arrow key, leaves kept empty and refused false, so
            // a hint already shown stays.
            if (refused && !m_hint.isEmpty()) {
                showBoxWarning(m_box, QStringLiteral("Refused"), m_hint);
            } else if (!kept.isEmpty()) {
                hideBoxWarning(m_box, QStringLiteral("Refused"));
            }
            if (changed) {
                // insert() replaces the selection, as typing would. Text with a Backspace in it is
                // not inserted, since that would put a control character into the box.
                if (!kept.isEmpty() && !kept.contains(QLatin1Char('\b'))) {
                    m_box->insert(kept);
                }
                // Stops the original key from reaching the box, which would otherwise enter the
                // unfiltered character as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_box;
    std::function<void(QChar&)> m_keyPress;
    QString m_hint;
};

}  // namespace

// The filter is a child of the box and is deleted with it. A second call for the same box adds
// another filter and does not replace the first.
void Table3Page::filterKeys(QLineEdit& box, std::function<void(QChar&)> keyPress, const QString& hint) {
    box.installEventFilter(new KeyFilter(&box, std::move(keyPress), hint));
}

Table3Page::Table3Page(ReportSession& session, QWidget& sheet) : PageBase(session, sheet) {
    buildControls();
}

void Table3Page::buildControls() {
    QWidget* p = &sheet();
    WorkDatabase& d = dm();

    btClearTbl3 = varpage::clearButton(3, "btClearTbl3", p);
    auto* title = varpage::titleLabel(
        QStringLiteral("РАЗДЕЛ II\r\nВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ ПО ИНГРЕДИЕНТАМ*"), p);
    auto* note =
        varpage::label(QStringLiteral("(*Кроме серы диоксида (ангидрид сернистый, сера (IV) оксид, сернистый "
                                      "газ), углерода оксида (окись углерода, угарный газ),\r\nазота (IV) "
                                      "оксида (азота диоксид), азота (II) оксида (азота оксид))"),
                       "lbTbl3Note", p);
    auto* unit = varpage::unitLabel(QStringLiteral("Таблица 3\r\nтонн, с тремя знаками после запятой"),
                                    "lbTbl3Unit", p);

    Tbl3Grid = new ReportGrid(QStringLiteral("Tbl3Grid"), p);
    Tbl3Grid->setColumns({
        {QStringLiteral("STR_TXT"), QStringLiteral("Загрязняющие вещества:"), kWidths[0],
         Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, true, true},
        {QStringLiteral("STR"), QStringLiteral("201"), kWidths[1], Qt::AlignCenter, Qt::AlignCenter, true,
         true},
        {QStringLiteral("COL1"), QStringLiteral(" "), kWidths[2], Qt::AlignRight | Qt::AlignVCenter,
         Qt::AlignCenter, false, false},
    });
    // The value column is not marked read-only, so this is what keeps typing out of the grid;
    // values change through the row editor.
    Tbl3Grid->gridModel().setEditable(false);
    bindReportTable(Tbl3Grid->gridModel(), session(), 3);
    varpage::setUpGrid(*Tbl3Grid);

    Tbl3Heading = varpage::heading("Tbl3Heading", *Tbl3Grid, p);
    Tbl3Heading->addBox(0, 0, 0, 0, QStringLiteral("Наименование загрязняющего вещества"));
    Tbl3Heading->addBox(1, 1, 0, 0, QStringLiteral("Код строки, код загрязняющего вещества"));
    Tbl3Heading->addBox(2, 2, 0, 0, QStringLiteral("Всего выброшено\r\nзагрязняющих веществ"));
    Tbl3Heading->addLabelRow(1, {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1")});

    // Row editor, lined up under the grid's columns.
    table3Editor = new QWidget(p);
    table3Editor->setObjectName(QStringLiteral("Panel7"));
    substanceCombo =
        new DBLookupCombo(d.dsAdd1Table, QStringLiteral("NAME_S"), QStringLiteral("CODE"), table3Editor);
    substanceCombo->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    // Substance codes are written in four digits ("0118").
    substanceCombo->setCodeSearch(4);
    substanceCodeEdit = new DBEdit(d.dsAdd1Table, table3Editor);
    substanceCodeEdit->setObjectName(QStringLiteral("DBEdit1"));
    substanceCodeEdit->setAlignment(Qt::AlignCenter);
    amountEdit = new QLineEdit(table3Editor);
    amountEdit->setObjectName(QStringLiteral("Edit1"));
    amountEdit->setAlignment(Qt::AlignRight);
    AddSaveTbl3Line = varpage::addSaveButton("AddSaveTbl3Line", table3Editor);
    deleteRowButton = varpage::deleteButton(3, "Button4", table3Editor);
    listedLabel = varpage::label(kListed, "Label25", table3Editor);
    listedLabel->hide();

    // The boxes are named in the words of the columns they fill, for
    // screen readers and as tooltips.
    for (const auto& [box, words] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {substanceCombo, "Наименование загрязняющего вещества"},
             {substanceCodeEdit, "Код загрязняющего вещества"},
             {amountEdit, "Всего выброшено загрязняющих веществ, тонн"},
         }) {
        box->setAccessibleName(QString::fromUtf8(words));
        box->setToolTip(QString::fromUtf8(words));
    }
    const varpage::Columns cols(*Tbl3Grid, kWidths);
    substanceCombo->setGeometry(cols.x(0), 4, cols.width(0), 24);
    substanceCodeEdit->setGeometry(cols.x(1), 4, cols.width(1), 24);
    amountEdit->setGeometry(cols.x(2), 4, cols.width(2), 24);
    listedLabel->setGeometry(cols.x(0), 34, cols.width(0), 24);
    AddSaveTbl3Line->setGeometry(cols.x(1), 32, cols.width(1), 26);
    deleteRowButton->setGeometry(cols.x(2), 32, cols.width(2), 26);
    // With three columns, x(3) is the right end of the last one. The height of 62 takes the line
    // of boxes (4 to 28) and the line of buttons (32 to 58) with 4 to spare.
    table3Editor->setFixedSize(cols.x(3) + 20, 62);

    varpage::layOut(*p, {title, unit, btClearTbl3, note, Tbl3Heading, Tbl3Grid, table3Editor});

    connectGuarded(substanceCombo, &DBLookupCombo::closeUp, this, [this] { onSubstanceChosen(); });
    varpage::onRowPicked(*Tbl3Grid, this, [this] { Tbl3ScrollUpdate(); });
    connectGuarded(amountEdit, &QLineEdit::textChanged, this, [this] { onAmountEdited(); });
    filterKeys(
        *amountEdit, [this](QChar& c) { numberKeyPress(c); }, refusedKeyHint(kValueColumn));
    showDecimalMarksAsLocale(amountEdit);
    connectGuarded(AddSaveTbl3Line, &QPushButton::clicked, this, [this] { AddSaveTbl3LineClick(); });
    varpage::enterPresses(*AddSaveTbl3Line, {amountEdit});
    connectGuarded(deleteRowButton, &QPushButton::clicked, this,
                   [this] { onDeleteRowClicked(*deleteRowButton); });
    connectGuarded(btClearTbl3, &QPushButton::clicked, this, [this] { btClearTbl3Click(*btClearTbl3); });
}

// Tests only that there is some text; whether it is a number is settled by readNumber() at the
// click.
void Table3Page::onAmountEdited() {
    // Without a chosen substance there is nothing to add or save.
    AddSaveTbl3Line->setEnabled(!amountEdit->text().isEmpty() && substanceCombo->hasChoice());
}

void Table3Page::numberKeyPress(QChar& key) const {
    key = numberKey(key);
}

namespace {

// The row of the substance (its code in the dictionary).
std::function<bool(const ReportRow&)> ofSubstance(const QVariant& code) {
    // Codes are compared as numbers, so "0118" matches 118. A null on either side matches nothing,
    // so a row without a code is not found. The code is captured by value because the lambda
    // outlives this call.
    return [code](const ReportRow& row) {
        return !row.code.isNull() && !code.isNull() && row.code.toLongLong() == code.toLongLong();
    };
}

}  // namespace

// Decides between adding and saving by looking for the substance in the grid: no row gives mode 0
// and an empty amount, a found row gives mode 1 and its stored graph 1.
void Table3Page::onSubstanceChosen() {
    if (!substanceCombo->hasChoice()) {
        onAmountEdited();
        return;
    }
    substanceCodeEdit->setDataField(QStringLiteral("CODE"));
    const int row = varpage::locate(*Tbl3Grid, ofSubstance(dm().add1Table.value(QStringLiteral("CODE"))));
    if (row < 0) {
        varpage::setMode(*AddSaveTbl3Line, 0);
        amountEdit->clear();
        listedLabel->hide();
        // Called directly because textChanged is not emitted when the text stays the same, for
        // instance when an empty box is cleared, and the button must still follow the new choice.
        onAmountEdited();
        return;
    }
    varpage::setMode(*AddSaveTbl3Line, 1);
    amountEdit->setText(showNumber(Tbl3Grid->gridModel().rowAt(row).graph(1)));
    listedLabel->setVisible(!amountEdit->text().isEmpty());
    onAmountEdited();
}

// Loads the picked row into the editor. With no current row the key is 0 and the amount null. The
// mode becomes 1 in either case.
void Table3Page::Tbl3ScrollUpdate() {
    const ReportRow* row = varpage::currentRow(*Tbl3Grid);
    substanceCombo->setKeyValue(row ? row->code.toInt() : 0);
    amountEdit->setText(showNumber(row ? row->graph(1) : QVariant()));
    substanceCodeEdit->setDataField(QStringLiteral("CODE"));
    varpage::setMode(*AddSaveTbl3Line, 1);
    listedLabel->setVisible(!amountEdit->text().isEmpty());
    onAmountEdited();
}

// Needs a grid that has just been reopened, since it judges by the rows the grid holds. The label
// depends here on the row alone, while onSubstanceChosen() also wants a filled amount.
void Table3Page::followChosenRow() {
    // The substance and the typed value stay; the mode follows what the
    // file holds for the substance now.
    const bool listed =
        varpage::locate(*Tbl3Grid, ofSubstance(dm().add1Table.value(QStringLiteral("CODE")))) >= 0;
    varpage::setMode(*AddSaveTbl3Line, listed ? 1 : 0);
    listedLabel->setVisible(listed);
    onAmountEdited();
}

void Table3Page::AddSaveTbl3LineClick() {
    if (!substanceCombo->hasChoice()) {
        return;
    }
    // Read before the write starts, so a text that is refused as a number ends the click with
    // nothing stored.
    const double value = readNumber(amountEdit->text(), kValueColumn);
    Dataset& dict = dm().add1Table;
    const QVariant code = dict.value(QStringLiteral("CODE"));
    const ReportKey key = session().context.key();
    const ReportStore& store = dm().reportStore;
    const bool adding = AddSaveTbl3Line->tag() == 0;
    // A save writes the row the grid shows for the substance.
    const int shownAt = adding ? -1 : varpage::locate(*Tbl3Grid, ofSubstance(code));
    // Holds a copy of the row, not a reference into the model, so it does not depend on the grid's
    // rows staying in place.
    const std::optional<ReportRow> shown =
        shownAt >= 0 ? std::optional<ReportRow>(Tbl3Grid->gridModel().rowAt(shownAt)) : std::nullopt;
    editorrows::write(
        dm().workConnection,
        [&] {
            // An add first refuses a substance the report already has and only then inserts, so
            // that the substance does not get a second row. An amount of 1.25 is stored as graph 1
            // = 1.25, beside the name, code and INDX of the dictionary record.
            if (adding) {
                editorrows::refuseIfInReport(
                    store, key, 3, code, QVariant(), kListed,
                    QStringLiteral("Чтобы записать в нее введенное значение, нажмите \"Сохранить\"."));
                store.insertRow(key, 3,
                                {dict.value(QStringLiteral("NAME_S")).toString(),
                                 code,
                                 QVariant(),
                                 dict.value(QStringLiteral("INDX")),
                                 {{1, value}}});
                return;
            }
            // The button is in save mode but the grid has no row for the substance, so there is
            // nothing to update; the exception leaves before setGraphs().
            if (!shown) {
                throw AppError(ReportStore::changedElsewhereText());
            }
            store.setGraphs(key, 3, *shown, {{1, value}});
        },
        [&] {
            varpage::reopen(*Tbl3Grid);
            followChosenRow();
        });
    // An added row is in the grid only after the reopen, so the lookup has to follow it. Mode 1
    // then makes a second click save this row instead of adding it again.
    varpage::reopen(*Tbl3Grid);
    varpage::locate(*Tbl3Grid, ofSubstance(code));
    varpage::setMode(*AddSaveTbl3Line, 1);
    listedLabel->show();
}
