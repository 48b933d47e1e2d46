#include "tables/table3page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <initializer_list>
#include <utility>

#include "report/editorrows.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/boxwarning.h"
#include "ui/columnheading.h"
#include "ui/dbedit.h"
#include "ui/dbgrid.h"
#include "ui/dblookupcombo.h"
#include "ui/errorhandler.h"
#include "ui/numberentry.h"
#include "ui/numberentryfilter.h"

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
            if (refused && !m_hint.isEmpty()) {
                showBoxWarning(m_box, QStringLiteral("Refused"), m_hint);
            } else if (!kept.isEmpty()) {
                hideBoxWarning(m_box, QStringLiteral("Refused"));
            }
            if (changed) {
                if (!kept.isEmpty() && !kept.contains(QLatin1Char('\b'))) {
                    m_box->insert(kept);
                }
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

    Tbl3Grid = new DBGrid(d.DataSource3, QStringLiteral("Tbl3Grid"), p);
    Tbl3Grid->setColumns({
        {QStringLiteral("STR_TXT"), QStringLiteral("Загрязняющие вещества:"), kWidths[0],
         Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter, true, true},
        {QStringLiteral("STR"), QStringLiteral("201"), kWidths[1], Qt::AlignCenter, Qt::AlignCenter, true,
         true},
        {QStringLiteral("COL1"), QStringLiteral(" "), kWidths[2], Qt::AlignRight | Qt::AlignVCenter,
         Qt::AlignCenter, false, false},
    });
    Tbl3Grid->gridModel().setEditable(false);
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
    substanceCombo->setMaxVisibleItems(20);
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

void Table3Page::onAmountEdited() {
    // Without a chosen substance there is nothing to add or save.
    AddSaveTbl3Line->setEnabled(!amountEdit->text().isEmpty() && substanceCombo->hasChoice());
}

void Table3Page::numberKeyPress(QChar& key) const {
    key = numberKey(key);
}

void Table3Page::onSubstanceChosen() {
    if (!substanceCombo->hasChoice()) {
        onAmountEdited();
        return;
    }
    substanceCodeEdit->setDataField(QStringLiteral("CODE"));
    Dataset& t3 = dm().Table3;
    if (!t3.locate(QStringLiteral("STR"), dm().add1Table.value(QStringLiteral("CODE")))) {
        varpage::setMode(*AddSaveTbl3Line, 0);
        amountEdit->clear();
        listedLabel->hide();
        onAmountEdited();
        return;
    }
    varpage::setMode(*AddSaveTbl3Line, 1);
    amountEdit->setText(showNumber(t3.value(QStringLiteral("COL1"))));
    listedLabel->setVisible(!amountEdit->text().isEmpty());
    onAmountEdited();
}

void Table3Page::Tbl3ScrollUpdate() {
    Dataset& t3 = dm().Table3;
    substanceCombo->setKeyValue(t3.value(QStringLiteral("STR")).toInt());
    amountEdit->setText(showNumber(t3.value(QStringLiteral("COL1"))));
    substanceCodeEdit->setDataField(QStringLiteral("CODE"));
    varpage::setMode(*AddSaveTbl3Line, 1);
    listedLabel->setVisible(!amountEdit->text().isEmpty());
    onAmountEdited();
}

void Table3Page::followChosenRow() {
    // The substance and the typed value stay; the mode follows what the
    // file holds for the substance now.
    const bool listed =
        dm().Table3.locate(QStringLiteral("STR"), dm().add1Table.value(QStringLiteral("CODE")));
    varpage::setMode(*AddSaveTbl3Line, listed ? 1 : 0);
    listedLabel->setVisible(listed);
    onAmountEdited();
}

void Table3Page::AddSaveTbl3LineClick() {
    if (!substanceCombo->hasChoice()) {
        return;
    }
    const double value = readNumber(amountEdit->text(), kValueColumn);
    Dataset& dict = dm().add1Table;
    const QVariant code = dict.value(QStringLiteral("CODE"));
    const ReportContext& ctx = session().context;
    Query& q = dm().sharedQuery;
    Dataset& t3 = dm().Table3;
    const bool adding = AddSaveTbl3Line->tag() == 0;
    // A save writes the row the grid shows for the substance.
    const bool shown = !adding && t3.locate(QStringLiteral("STR"), code);
    const qint64 key = shown ? t3.currentKey() : -1;
    const QVariant shownCode = shown ? t3.value(QStringLiteral("STR")) : QVariant();
    editorrows::write(
        dm().workConnection,
        [&] {
            q.close();
            if (adding) {
                editorrows::refuseIfInReport(
                    q, ctx, 3, editorrows::CodeColumn::Str, code, kListed,
                    QStringLiteral("Чтобы записать в нее введенное значение, нажмите \"Сохранить\"."));
                q.exec(QStringLiteral("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, COL1, CURR_YEAR, "
                                      "ORG_IDENTIF) VALUES (3, :indx, :name, :code, :value, :y, :id)"),
                       {{":indx", dict.value(QStringLiteral("INDX"))},
                        {":name", dict.value(QStringLiteral("NAME_S"))},
                        {":code", code},
                        {":value", value},
                        {":y", ctx.yearValue()},
                        {":id", ctx.identValue()}});
                return;
            }
            if (!shown) {
                throw AppError(Dataset::changedElsewhereText());
            }
            editorrows::requireOne(q.exec(
                QStringLiteral("UPDATE mainTable SET COL1 = :value WHERE rowid = :key AND CURR_YEAR = :y "
                               "AND ORG_IDENTIF = :id AND TBL = 3 AND STR = :code"),
                {{":value", value},
                 {":key", key},
                 {":y", ctx.yearValue()},
                 {":id", ctx.identValue()},
                 {":code", shownCode}}));
        },
        [&] {
            t3.close();
            t3.open();
            followChosenRow();
        });
    t3.close();
    t3.open();
    t3.locate(QStringLiteral("STR"), code);
    varpage::setMode(*AddSaveTbl3Line, 1);
    listedLabel->show();
}
