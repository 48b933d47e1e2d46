// Sections of Tables 4 to 7: Section III (Table 4) followed by Section IV
// (Table 5), Table 6, Section V (Table 7) with the note and the signatory
// block.

#include "output/reportlayoutparts.h"

namespace report1 {

namespace {

using rpt::Element;
using rpt::HAlign;
using rpt::Side;

// Columns of the table sources. STR_B fills column В in Tables 5 and 6, but stands in the code
// column Б in Table 7.
const QString kName = QStringLiteral("STR_TXT");
const QString kCode = QStringLiteral("STR");
const QString kCodeB = QStringLiteral("STR_B");

// Figures are numbered from 1: col(3) is "COL3".
QString col(int n) {
    return QStringLiteral("COL%1").arg(n);
}

void addTable4(rpt::Section& section, const Report1Sources& sources) {
    // The sources count from 0, so index 3 is Table 4. This section holds two tables, and each
    // keeps its heading in its own part's title band.
    rpt::Part& part = section.addPart(sources.tables[3], QStringLiteral("Table4"));
    rpt::Band& title = part.title;
    addPageNumber(title, 0);
    // Heights in the title band are chained by hand: these lines start at 5.5 and take 15.5, which
    // ends at 21, where the table name begins. A taller heading means moving every position below
    // it.
    addTitleLines(title, 5.5, 15.5,
                  {QStringLiteral("РАЗДЕЛ III"), QStringLiteral("НАЛИЧИЕ СТАЦИОНАРНЫХ ИСТОЧНИКОВ ВЫБРОСОВ "),
                   QStringLiteral("И ГАЗООЧИСТНЫХ УСТАНОВОК (НА КОНЕЦ ОТЧЕТНОГО ГОДА)")});
    addTableName(title, 21, 4);
    addUnitsLine(title, 26.5, QStringLiteral("единиц, в целых числах"));
    // The widths add up to 273, the same as in Table 5, so the two tables of this section come out
    // equally wide.
    const rpt::Columns c({77, 19, 59, 59, 59});
    const double top = 31.5;
    const double h = 18;
    // The arguments of cell() are the first column, the number of columns covered, the top and the
    // height.
    addHeadCell(title, c.cell(0, 1, top, h), {QStringLiteral("Наименование показателя")});
    addHeadCell(title, c.cell(1, 1, top, h), {QStringLiteral("Код строки")});
    addHeadCell(title, c.cell(2, 1, top, h), {QStringLiteral("Всего")});
    addHeadCell(title, c.cell(3, 1, top, h),
                {QStringLiteral("Из графы 1 – "), QStringLiteral("организованных")});
    addHeadCell(title, c.cell(4, 1, top, h),
                {QStringLiteral("Из графы 2 –"), QStringLiteral("оснащенных"),
                 QStringLiteral("газоочистными"), QStringLiteral("установками")});
    // Starts at 49.5, where the heading cells end, so that the frames join.
    addCellRow(title, c, top + h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3")});

    // The cells are matched to the columns by position, so this list needs one entry per width in
    // c and the same order as the labels above. An empty format marks a text column.
    addDataRow(part.row, c, 6.3, false,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}},
                {col(1), HAlign::Right, plainFormat()},
                {col(2), HAlign::Right, plainFormat()},
                {col(3), HAlign::Right, plainFormat()}},
               1);
}

void addTable5(rpt::Section& section, const Report1Sources& sources) {
    rpt::Part& part = section.addPart(sources.tables[4], QStringLiteral("Table5"));
    rpt::Band& title = part.title;
    // The distance from the last row of Table 4. The other positions in this band are built on it,
    // so changing it moves the whole heading together.
    const double gap = 6;
    // Set as markup because of the subscript in CO2. The section title and the table title share
    // one text, parted by the line break.
    title
        .add(Element::markup(
            {0, gap, -1, 10.5},
            QStringLiteral("РАЗДЕЛ IV\nВЫБРОСЫ ДИОКСИДА УГЛЕРОДА (СО<sub>2</sub>) В АТМОСФЕРНЫЙ "
                           "ВОЗДУХ ОТ СЖИГАНИЯ КОТЕЛЬНО-ПЕЧНОГО ТОПЛИВА")))
        .size(kTitlePt)
        .center();
    addTableName(title, gap + 10.5, 5);
    addUnitsLine(title, gap + 16, kTonnes);
    const rpt::Columns c({79, 19, 57, 47, 71});
    const double top = gap + 21;
    const double h = 18;
    addHeadCell(title, c.cell(0, 1, top, h),
                {QStringLiteral("Наименование"), QStringLiteral("котельно-печного топлива")});
    addHeadCell(title, c.cell(1, 1, top, h), {QStringLiteral("Код"), QStringLiteral("строки")});
    addHeadCell(title, c.cell(2, 1, top, h), {QStringLiteral("Единица"), QStringLiteral("измерения")});
    addHeadCell(title, c.cell(3, 1, top, h),
                {QStringLiteral("Израсходовано котельно-"), QStringLiteral("печного топлива")});
    addHeadCell(title, c.cell(4, 1, top, h),
                {QStringLiteral("Выброшено диоксида углерода "),
                 QStringLiteral("в атмосферный воздух от сжигания котельно-печного топлива,"),
                 QStringLiteral("тысяч тонн")});
    addCellRow(title, c, top + h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("1"),
                QStringLiteral("2")});

    addDataRow(part.row, c, 6.3, true,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}},
                {kCodeB, HAlign::Center, {}},
                {col(1), HAlign::Right, plainFormat()},
                {col(2), HAlign::Right, groupedFormat()}});
}

// The note and the signatory block after the last row of Table 7.
void addClosing(rpt::Band& closing, const Report1Sources& sources) {
    // Positions count from the top of the closing band, so the block keeps its shape however many
    // rows come before it. The note covers 3 to 14; the leading blanks in its text indent the
    // first line.
    closing
        .add(Element::label({0, 3, -1, 11},
                            QStringLiteral("        Примечание. Данные в графе 1 таблиц 5 и 6 раздела IV "
                                           "заполняются с одним знаком после запятой; в графе 2 таблиц 5 и 6 "
                                           "раздела IV и в графах 3 и 4 раздела V – с тремя знаками после "
                                           "запятой; в графе 1 раздела V – в целых числах.")))
        .size(kTitlePt)
        .justify()
        .top();

    // The signatory line stands in four columns 4 mm apart: the wording 0 to 118, the post 122 to
    // 166, the signature 170 to 204 and the name from 208. Widening one of them means shifting
    // those to its right.
    const double y1 = 18;
    closing
        .add(Element::lines({0, y1, 118, 9},
                            {QStringLiteral("Руководитель респондента или уполномоченный на составление "),
                             QStringLiteral("и представление первичных статистических данных работник "
                                            "респондента")}))
        .top();
    const double field = 6;
    const double postX = 122;
    const double postW = 44;
    const double signX = 170;
    const double signW = 34;
    const double nameX = 208;
    // Derived from the page width, so that the name field ends at the right edge.
    const double nameW = kWidthMm - nameX;
    auto caption = [&](double x, double y, double w, const QStringList& lines) {
        // The height grows with the text, 4.5 mm a line, so a caption of two lines takes 9 mm.
        closing.add(Element::lines({x, y, w, 4.5 * lines.size()}, lines)).center().top();
    };
    // The band belongs to the part fed by Table 7, so the source is named explicitly: the post and
    // the name come from the respondent's data.
    closing
        .add(Element::fieldText({postX, y1, postW, field}, QStringLiteral("MAJOR")).from(sources.respondent))
        .center()
        .bottom()
        .framed(Side::Bottom);
    caption(postX, y1 + field, postW, {QStringLiteral("(должность)")});
    // No text here, just a rule to sign on by hand.
    closing.add(Element::frame({signX, y1, signW, field}, Side::Bottom));
    caption(signX, y1 + field, signW, {QStringLiteral("(подпись)")});
    closing
        .add(Element::fieldText({nameX, y1, nameW, field}, QStringLiteral("MAJOR_FIO"))
                 .from(sources.respondent))
        .center()
        .bottom()
        .framed(Side::Bottom);
    caption(nameX, y1 + field, nameW, {QStringLiteral("(инициалы, фамилия)")});

    // The captions of the first line end at 28.5 (18 + 6 + 4.5), which leaves 5.5 mm before this
    // one.
    const double y2 = 34;
    // The text is a placeholder. setRunTimeTexts() finds the label by the name given below and
    // replaces it before printing; without that name the placeholder itself would be printed.
    closing.add(Element::label({0, y2, 128, field}, QStringLiteral("Label82")))
        .named(kContact)
        .center()
        .bottom()
        .framed(Side::Bottom);
    caption(0, y2 + field, 128,
            {QStringLiteral("(фамилия, собственное имя, отчество контактного лица,"),
             QStringLiteral("номер телефона, адрес электронной почты)")});
    // Another placeholder filled at run time by its name. It shares its left edge and width with
    // the name field, so the date stands right under the name.
    closing.add(Element::label({nameX, y2, nameW, field}, QStringLiteral("Label83")))
        .named(kReportDate)
        .center()
        .bottom()
        .framed(Side::Bottom);
    caption(
        nameX, y2 + field, nameW,
        {QStringLiteral("(дата составления государственной"), QStringLiteral("статистической отчетности)")});
}

}  // namespace

void addTables4And5(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблицы 4 и 5"));
    // Table 4 is added first because the parts of a section are printed in the order they are
    // added; it also sets the page number for the section.
    addTable4(section, sources);
    addTable5(section, sources);
}

void addTable6(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблица 6"));
    // With a single table in the section, the heading goes into the section's title band and the
    // part below supplies just the rows.
    rpt::Band& title = section.title;
    addPageNumber(title, 0);
    addTableName(title, 5.5, 6);
    title
        .add(Element::markup(
            {0, 11, -1, 5.5},
            QStringLiteral("Выбросы диоксида углерода (СО<sub>2</sub>) в атмосферный воздух от "
                           "сжигания отходов")))
        .size(kTitlePt)
        .center();
    // Used for the heading cells and for the data rows, which keeps their vertical rules in line.
    // A changed width needs no other edit.
    const rpt::Columns c({87, 38, 51, 35, 58});
    const double top = 18;
    const double h = 21;
    addHeadCell(title, c.cell(0, 1, top, h), {QStringLiteral("Наименование отхода")});
    addHeadCell(title, c.cell(1, 1, top, h),
                {QStringLiteral("Код строки, код отхода "), QStringLiteral("по ОКРБ 021-2019")});
    // Given as one string, with no line breaks fixed here, unlike the neighbouring cells.
    addHeadCell(
        title, c.cell(2, 1, top, h),
        {QStringLiteral("Реестровый номер объекта по использованию отходов или учетный номер объекта по "
                        "обезвреживанию отходов")});
    addHeadCell(title, c.cell(3, 1, top, h), {QStringLiteral("Сожжено отходов,"), QStringLiteral("тонн")});
    // The markup variant is needed for the subscript; it takes one string, so the lines are parted
    // by line breaks instead of list items.
    addHeadCellMarkup(title, c.cell(4, 1, top, h),
                      QStringLiteral("Выброшено диоксида углерода\n(СО<sub>2</sub>) в атмосферный воздух\nот "
                                     "сжигания отходов,\nтысяч тонн"));
    addCellRow(title, c, top + h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("1"),
                QStringLiteral("2")});

    rpt::Part& part = section.addPart(sources.tables[5], QStringLiteral("Table6"));
    addDataRow(part.row, c, 6.3, true,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}},
                {kCodeB, HAlign::Center, {}},
                {col(1), HAlign::Right, plainFormat()},
                {col(2), HAlign::Right, plainFormat()}});
}

void addTable7(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблица 7"));
    // Printed with its headings, row 701, the note and the signatory block when it has no rows.
    section.printWithoutRows = true;
    rpt::Band& title = section.title;
    addPageNumber(title, 0);
    addTitleLines(
        title, 5.5, 15.5,
        {QStringLiteral("РАЗДЕЛ V"), QStringLiteral("ВЫПОЛНЕНИЕ МЕРОПРИЯТИЙ ПО СОКРАЩЕНИЮ ВЫБРОСОВ "),
         QStringLiteral("ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ")});
    addTableName(title, 21, 7);
    const rpt::Columns c({79, 19, 57, 40, 38, 38});
    // The heading starts closer to the table name than in Tables 4 and 5, as there is no units
    // line; the units are named in the heading cells.
    const double top = 27;
    const double group = 13.5;
    const double sub = 17.5;
    // The heading has two levels. Columns 0 to 3 use the full 31 mm, while the last two share a
    // 13.5 mm cell above two cells of 17.5 mm. The full height must stay the sum of the two, or
    // the bottom edges no longer meet.
    const double all = group + sub;
    addHeadCell(title, c.cell(0, 1, top, all),
                {QStringLiteral("Наименование  "), QStringLiteral("группы "), QStringLiteral("мероприятий")});
    addHeadCell(title, c.cell(1, 1, top, all),
                {QStringLiteral("Код"), QStringLiteral("строки, "), QStringLiteral("код "),
                 QStringLiteral("группы "), QStringLiteral("мероп-"), QStringLiteral("риятий")});
    addHeadCell(title, c.cell(2, 1, top, all),
                {QStringLiteral("Израсходовано средств на выполнение мероприятий, "),
                 QStringLiteral("миллионов рублей")});
    addHeadCell(title, c.cell(3, 1, top, all),
                {QStringLiteral("Оценка "), QStringLiteral("выполнения мероприятий "),
                 QStringLiteral("(1 – полностью выполнено; "), QStringLiteral("2 – частично выполнено;"),
                 QStringLiteral("3 – не выполнено)")});
    // Covers columns 4 and 5; the planned and the actual figure stand below it, one column each.
    addHeadCell(title, c.cell(4, 2, top, group),
                {QStringLiteral("Сокращение выбросов загрязняющих веществ "),
                 QStringLiteral("после проведения мероприятий, "), QStringLiteral("тонн")});
    addHeadCell(title, c.cell(4, 1, top + group, sub), {QStringLiteral("планируемое")});
    addHeadCell(title, c.cell(5, 1, top + group, sub), {QStringLiteral("фактически")});
    addCellRow(title, c, top + all, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3"), QStringLiteral("4")});
    // Row 701 lies directly under the label row, at 58 plus the height of that row. It is part of
    // the title band and not of the data, so it needs no record in the source.
    const double fixedRow = top + all + kLabelRowMm;
    addTextCell(title, c.cell(0, 1, fixedRow, 6), QStringLiteral("Группы мероприятий:"), HAlign::Left);
    const QStringList fixedCells{QStringLiteral("701"), QStringLiteral("x"), QStringLiteral("x"),
                                 QStringLiteral("x"), QStringLiteral("x")};
    // Column 0 already holds the row's name, so the texts are shifted by one: "701" goes to column
    // 1 and the last "x" to column 5. The list needs one text for each column after the first.
    for (int i = 0; i < fixedCells.size(); ++i) {
        addTextCell(title, c.cell(i + 1, 1, fixedRow, 6), fixedCells.at(i), HAlign::Center);
    }

    rpt::Part& part = section.addPart(sources.tables[6], QStringLiteral("Table7"));
    addDataRow(part.row, c, 5, true,
               {{kName, HAlign::Left, {}},
                {kCodeB, HAlign::Center, {}},
                {col(1), HAlign::Right, plainFormat()},
                {col(2), HAlign::Center, plainFormat()},
                {col(3), HAlign::Right, groupedFormat()},
                {col(4), HAlign::Right, groupedFormat()}});
    // Placed in the closing band of the part, which follows the last row, so the signatures stand
    // at the end of the table.
    addClosing(part.closing, sources);
}

}  // namespace report1
