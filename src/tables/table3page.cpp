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
#include "store/tdm.h"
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
    TDM& d = dm();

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
    Panel7 = new QWidget(p);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    RxDBLookupCombo1 =
        new DBLookupCombo(d.dsAdd1Table, QStringLiteral("NAME_S"), QStringLiteral("CODE"), Panel7);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setMaxVisibleItems(20);
    DBEdit1 = new DBEdit(d.dsAdd1Table, Panel7);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setAlignment(Qt::AlignCenter);
    Edit1 = new QLineEdit(Panel7);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignRight);
    AddSaveTbl3Line = varpage::addSaveButton("AddSaveTbl3Line", Panel7);
    Button4 = varpage::deleteButton(3, "Button4", Panel7);
    Label25 = varpage::label(kListed, "Label25", Panel7);
    Label25->hide();

    // The boxes are named in the words of the columns they fill, for
    // screen readers and as tooltips.
    for (const auto& [box, words] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {RxDBLookupCombo1, "Наименование загрязняющего вещества"},
             {DBEdit1, "Код загрязняющего вещества"},
             {Edit1, "Всего выброшено загрязняющих веществ, тонн"},
         }) {
        box->setAccessibleName(QString::fromUtf8(words));
        box->setToolTip(QString::fromUtf8(words));
    }
    const varpage::Columns cols(*Tbl3Grid, kWidths);
    RxDBLookupCombo1->setGeometry(cols.x(0), 4, cols.width(0), 24);
    DBEdit1->setGeometry(cols.x(1), 4, cols.width(1), 24);
    Edit1->setGeometry(cols.x(2), 4, cols.width(2), 24);
    Label25->setGeometry(cols.x(0), 34, cols.width(0), 24);
    AddSaveTbl3Line->setGeometry(cols.x(1), 32, cols.width(1), 26);
    Button4->setGeometry(cols.x(2), 32, cols.width(2), 26);
    Panel7->setFixedSize(cols.x(3) + 20, 62);

    varpage::layOut(*p, {title, unit, btClearTbl3, note, Tbl3Heading, Tbl3Grid, Panel7});

    connectGuarded(RxDBLookupCombo1, &DBLookupCombo::closeUp, this, [this] { RxDBLookupCombo1CloseUp(); });
    varpage::onRowPicked(*Tbl3Grid, this, [this] { Tbl3ScrollUpdate(); });
    connectGuarded(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    filterKeys(
        *Edit1, [this](QChar& c) { Edit1KeyPress(c); }, refusedKeyHint(kValueColumn));
    showDecimalMarksAsLocale(Edit1);
    connectGuarded(AddSaveTbl3Line, &QPushButton::clicked, this, [this] { AddSaveTbl3LineClick(); });
    connectGuarded(Button4, &QPushButton::clicked, this, [this] { Button4Click(*Button4); });
    connectGuarded(btClearTbl3, &QPushButton::clicked, this, [this] { btClearTbl3Click(*btClearTbl3); });
}

void Table3Page::Edit1Change() {
    // Without a chosen substance there is nothing to add or save.
    AddSaveTbl3Line->setEnabled(!Edit1->text().isEmpty() && RxDBLookupCombo1->hasChoice());
}

void Table3Page::Edit1KeyPress(QChar& key) const {
    key = numberKey(key);
}

void Table3Page::RxDBLookupCombo1CloseUp() {
    if (!RxDBLookupCombo1->hasChoice()) {
        Edit1Change();
        return;
    }
    DBEdit1->setDataField(QStringLiteral("CODE"));
    Dataset& t3 = dm().Table3;
    if (!t3.locate(QStringLiteral("STR"), dm().add1Table.value(QStringLiteral("CODE")))) {
        varpage::setMode(*AddSaveTbl3Line, 0);
        Edit1->clear();
        Label25->hide();
        Edit1Change();
        return;
    }
    varpage::setMode(*AddSaveTbl3Line, 1);
    Edit1->setText(showNumber(t3.value(QStringLiteral("COL1"))));
    Label25->setVisible(!Edit1->text().isEmpty());
    Edit1Change();
}

void Table3Page::Tbl3ScrollUpdate() {
    Dataset& t3 = dm().Table3;
    RxDBLookupCombo1->setKeyValue(t3.value(QStringLiteral("STR")).toInt());
    Edit1->setText(showNumber(t3.value(QStringLiteral("COL1"))));
    DBEdit1->setDataField(QStringLiteral("CODE"));
    varpage::setMode(*AddSaveTbl3Line, 1);
    Label25->setVisible(!Edit1->text().isEmpty());
    Edit1Change();
}

void Table3Page::followChosenRow() {
    // The substance and the typed value stay; the mode follows what the
    // file holds for the substance now.
    const bool listed =
        dm().Table3.locate(QStringLiteral("STR"), dm().add1Table.value(QStringLiteral("CODE")));
    varpage::setMode(*AddSaveTbl3Line, listed ? 1 : 0);
    Label25->setVisible(listed);
    Edit1Change();
}

void Table3Page::AddSaveTbl3LineClick() {
    if (!RxDBLookupCombo1->hasChoice()) {
        return;
    }
    const double value = readNumber(Edit1->text(), kValueColumn);
    Dataset& dict = dm().add1Table;
    const QVariant code = dict.value(QStringLiteral("CODE"));
    const ReportContext& ctx = session().context;
    Query& q = dm().ADOQuery;
    Dataset& t3 = dm().Table3;
    const bool adding = AddSaveTbl3Line->tag() == 0;
    // A save writes the row the grid shows for the substance.
    const bool shown = !adding && t3.locate(QStringLiteral("STR"), code);
    const qint64 key = shown ? t3.currentKey() : -1;
    const QVariant shownCode = shown ? t3.value(QStringLiteral("STR")) : QVariant();
    editorrows::write(
        dm().ADOConnection,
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
    Label25->show();
}
