#include "tables/table6page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <initializer_list>
#include <utility>

#include "report/editorrows.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/tdm.h"
#include "tables/table3page.h"
#include "tables/tagbutton.h"
#include "tables/varpage.h"
#include "ui/columnheading.h"
#include "ui/dbgrid.h"
#include "ui/digitsonly.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"
#include "ui/numberentry.h"
#include "ui/numberentryfilter.h"
#include "ui/textlimits.h"

namespace {

const QVector<int> kWidths{370, 108, 158, 78, 133};
const QString kTonnesColumn = QStringLiteral("графа 1");
const QString kCo2Column = QStringLiteral("графа 2");

// The waste code as a number: "0012" and "12" are the same code.
int readCode(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    bool ok = false;
    const int code = digits.match(text.trimmed()).hasMatch() ? text.trimmed().toInt(&ok) : 0;
    if (!ok) {
        throw AppError(QStringLiteral("\"%1\" не является правильным целым числом.").arg(text));
    }
    return code;
}

}  // namespace

Table6Page::Table6Page(ReportSession& session, QWidget& sheet, Table3Page& table3)
    : PageBase(session, sheet), m_table3(table3) {
    buildControls();
}

void Table6Page::buildControls() {
    QWidget* p = &sheet();
    TDM& d = dm();

    btClearTbl6 = varpage::clearButton(6, "btClearTbl6", p);
    auto* title = varpage::titleLabel(
        QStringLiteral("Выбросы диоксида углерода (СО2) в атмосферный воздух от сжигания отходов"), p);
    auto* unit = varpage::unitLabel(QStringLiteral("Таблица 6"), "lbTbl6", p);

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Tbl6Grid = new DBGrid(d.DataSource6, QStringLiteral("Tbl6Grid"), p);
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

    Panel15 = new QWidget(p);
    Panel15->setObjectName(QStringLiteral("Panel15"));
    Edit6 = new QPlainTextEdit(Panel15);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setTabChangesFocus(true);
    textlimits::limitBox(Edit6, QStringLiteral("STR_TXT"));
    Edit7 = new QLineEdit(Panel15);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    Edit7->setAlignment(Qt::AlignCenter);
    Edit7->setMaxLength(7);
    Edit2 = new QLineEdit(Panel15);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setAlignment(Qt::AlignCenter);
    Edit12 = new QLineEdit(Panel15);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    Edit12->setAlignment(Qt::AlignRight);
    Edit13 = new QLineEdit(Panel15);
    Edit13->setObjectName(QStringLiteral("Edit13"));
    Edit13->setAlignment(Qt::AlignRight);
    AddSaveTbl6Line = varpage::addSaveButton("AddSaveTbl6Line", Panel15);
    Button3 = varpage::deleteButton(6, "Button3", Panel15);

    // The boxes are named in the words of the columns they fill, for
    // screen readers and as tooltips.
    for (const auto& [box, words] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Edit6, "Наименование отхода"},
             {Edit7, "Код отхода по ОКРБ 021-2019"},
             {Edit2,
              "Реестровый номер объекта по использованию отходов или учетный номер объекта по обезвреживанию "
              "отходов"},
             {Edit12, "Сожжено отходов, тонн"},
             {Edit13, "Выброшено диоксида углерода (СО2) от сжигания отходов, тысяч тонн"},
         }) {
        box->setAccessibleName(QString::fromUtf8(words));
        box->setToolTip(QString::fromUtf8(words));
    }
    const varpage::Columns cols(*Tbl6Grid, kWidths);
    Edit6->setGeometry(cols.x(0), 4, 372, 60);
    Edit7->setGeometry(cols.x(1) + 2, 4, cols.width(1) - 2, 24);
    Edit2->setGeometry(cols.x(2), 4, cols.width(2), 24);
    Edit12->setGeometry(cols.x(3), 4, cols.width(3), 24);
    Edit13->setGeometry(cols.x(4), 4, cols.width(4), 24);
    AddSaveTbl6Line->setGeometry(cols.x(3), 36, cols.width(3) + 40, 26);
    Button3->setGeometry(cols.x(4) + 40, 36, cols.width(4) - 40, 26);
    Panel15->setFixedSize(cols.x(5) + 20, 68);

    varpage::layOut(*p, {title, unit, btClearTbl6, nullptr, Tbl6Heading, Tbl6Grid, Panel15});

    makeDigitsOnly(Edit7);
    makeDigitsOnly(Edit2);
    for (auto [e, column] : {std::pair{Edit12, kTonnesColumn}, std::pair{Edit13, kCo2Column}}) {
        Table3Page::filterKeys(
            *e, [this](QChar& c) { this->table3().Edit1KeyPress(c); }, refusedKeyHint(column));
        showDecimalMarksAsLocale(e);
    }
    connectGuarded(Edit6, &QPlainTextEdit::textChanged, this, [this] { Edit6Change(); });
    for (QLineEdit* e : {Edit7, Edit2, Edit12}) {
        connectGuarded(e, &QLineEdit::textChanged, this, [this] { Edit6Change(); });
    }
    connectGuarded(AddSaveTbl6Line, &QPushButton::clicked, this, [this] { AddSaveTbl6LineClick(); });
    connectGuarded(Button3, &QPushButton::clicked, this, [this] { this->table3().Button4Click(*Button3); });
    connectGuarded(btClearTbl6, &QPushButton::clicked, this,
                   [this] { this->table3().btClearTbl3Click(*btClearTbl6); });
}

void Table6Page::Edit6Change() {
    AddSaveTbl6Line->setEnabled(!Edit6->toPlainText().isEmpty() && !Edit7->text().isEmpty() &&
                                !Edit2->text().isEmpty() && !Edit12->text().isEmpty());
}

void Table6Page::reopenView() {
    varpage::reopen(*Tbl6Grid);
}

void Table6Page::AddSaveTbl6LineClick() {
    // Everything is read before anything is written.
    const QString name = textlimits::clean(Edit6->toPlainText(), true);
    const QVariant co2 =
        Edit13->text().isEmpty() ? QVariant() : QVariant(readNumber(Edit13->text(), kCo2Column));
    const double tonnes = readNumber(Edit12->text(), kTonnesColumn);
    const int code = readCode(Edit7->text());
    const QString facility = Edit2->text();

    Dataset& t6 = dm().Table6;
    const int strField = t6.fieldIndex(QStringLiteral("STR"));
    const int strBField = t6.fieldIndex(QStringLiteral("STR_B"));
    // The rows the grid shows for the pair (more than one only after edits
    // in the grid); a change writes each of them.
    QList<qint64> shown;
    for (int r = 0; r < t6.recordCount(); ++r) {
        const QVariant s = t6.rowValue(r, strField);
        if (!s.isNull() && s.toInt() == code && t6.rowValue(r, strBField).toString() == facility &&
            !t6.rowValue(r, strBField).isNull()) {
            shown << t6.rowKey(r);
        }
    }
    const bool exists = !shown.isEmpty();
    if (exists && !Messages::ask(QStringLiteral("Изменение данных"),
                                 QStringLiteral("Отход с таким кодом и номером объекта уже есть в таблице. "
                                                "Изменить имеющиеся значения?"))) {
        return;
    }

    const ReportContext& ctx = session().context;
    Query& q = dm().ADOQuery;
    editorrows::write(
        dm().ADOConnection,
        [&] {
            q.close();
            const int inFile =
                q.scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR = :y AND TBL = 6 AND "
                                        "STR = :code AND STR_B = :facility AND ORG_IDENTIF = :id"),
                         {{":y", ctx.yearValue()},
                          {":code", code},
                          {":facility", facility},
                          {":id", ctx.identValue()}})
                    .toInt();
            if (!exists) {
                if (inFile > 0) {
                    editorrows::refuseAddedElsewhere(
                        QStringLiteral("Отход с таким кодом и номером объекта уже есть в таблице"),
                        QStringLiteral("Чтобы изменить ее значения на введенные, нажмите \"Добавить\" еще "
                                       "раз."));
                }
                q.exec(QStringLiteral(
                           "INSERT INTO mainTable (TBL, STR_TXT, STR, STR_B, COL1, COL2, CURR_YEAR, "
                           "ORG_IDENTIF) VALUES (6, :name, :code, :facility, :tonnes, :co2, :y, :id)"),
                       {{":name", name},
                        {":code", code},
                        {":facility", facility},
                        {":tonnes", tonnes},
                        {":co2", co2},
                        {":y", ctx.yearValue()},
                        {":id", ctx.identValue()}});
                return;
            }
            // Every row of the pair is one the grid shows, or none is written.
            if (inFile != shown.size()) {
                throw AppError(Dataset::changedElsewhereText());
            }
            for (const qint64 key : shown) {
                editorrows::requireOne(q.exec(
                    QStringLiteral("UPDATE mainTable SET COL1 = :tonnes, COL2 = :co2 WHERE rowid = :key "
                                   "AND CURR_YEAR = :y AND TBL = 6 AND STR = :code AND STR_B = :facility "
                                   "AND ORG_IDENTIF = :id"),
                    {{":tonnes", tonnes},
                     {":co2", co2},
                     {":key", key},
                     {":y", ctx.yearValue()},
                     {":code", code},
                     {":facility", facility},
                     {":id", ctx.identValue()}}));
            }
        },
        [&] { reopenView(); });
    reopenView();
    t6.locate(QStringLiteral("STR"), code);
    Edit6->clear();
    Edit7->clear();
    Edit2->clear();
    Edit12->clear();
    Edit13->clear();
}
