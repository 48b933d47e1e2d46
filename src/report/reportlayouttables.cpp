// Sections of Tables 1 to 3: Section I (Table 1), the reference figures
// (Table 2) and Section II (Table 3).

#include "report/reportlayoutparts.h"

namespace report1 {

namespace {

using rpt::Element;
using rpt::HAlign;

// Data rows find their values by these field names, so the strings must match the column names of
// the views behind Tables 1 to 3.
const QString kName = QStringLiteral("STR_TXT");
const QString kCode = QStringLiteral("STR");

// Takes the printed graph number, not the column index: col(7) gives "COL7". In Table 1 graph n
// stands at column index n + 1, because the columns А and Б come first.
QString col(int n) {
    return QStringLiteral("COL%1").arg(n);
}

// Columns А, Б, 1 of Tables 2 and 3.
rpt::Columns threeColumns() {
    // The widths are those of Б and 1. Together they take 87 mm of the 273.65 mm printing width,
    // which leaves 186.65 mm for the name column.
    return fullWidthColumns({30, 57});
}

}  // namespace

// The titles go into the section's title band, the column heads into its page heading and the rows
// into one part over tables[0]. The heads and the data row share the same Columns object, so their
// vertical rules stay in line when a width changes.
void addTable1(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблица 1"));

    rpt::Band& title = section.title;
    // The units line starts at 22 mm, so 28 mm leaves 6 mm for it before the table begins. The
    // height has to follow if the lines above are moved.
    title.height(28);
    addPageNumber(title, 0);
    addTitleLines(
        title, 5.5, 10.5,
        {QStringLiteral("РАЗДЕЛ I"),
         QStringLiteral("ВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ, ИХ ОЧИСТКА И ИСПОЛЬЗОВАНИЕ")});
    addTableName(title, 16.5, 1);
    addUnitsLine(title, 22, kTonnes);
    addContinuedPageNumber(section);
    // Two title lines of 5.5 mm and 1 mm of air make 12 mm. The table name takes the second line
    // and leaves the first one free.
    section.continuationHeading.height(2 * kTitleLineMm + 1);
    addContinuedTableName(section.continuationHeading, kTitleLineMm, 1);

    // Ten widths for the columns after the name. They add up to 211 mm, so the name column gets
    // 62.65 mm; widening a graph narrows the names by the same amount.
    const rpt::Columns c = fullWidthColumns({13, 18, 27, 25, 18, 22, 28, 18, 18, 24});
    const double group = 9.5;
    const double sub = 25.5;
    // A head without subdivisions takes the full 35 mm. A divided one is split into a 9.5 mm group
    // cell and 25.5 mm cells below it, so both kinds end on the same line.
    const double all = group + sub;
    rpt::Band& heading = section.pageHeading;
    addHeadCell(heading, c.cell(0, 1, 0, all),
                {QStringLiteral("Наименование "), QStringLiteral("загрязняющего вещества")});
    addHeadCell(heading, c.cell(1, 1, 0, all), {QStringLiteral("Код"), QStringLiteral("строки")});
    // The arguments of cell are first column, number of columns, top and height. This cell spans
    // graphs 1 and 2, whose own heads follow at y = group.
    addHeadCell(heading, c.cell(2, 2, 0, group),
                {QStringLiteral("Выброшено загрязняющих "), QStringLiteral("веществ без очистки")});
    addHeadCell(heading, c.cell(2, 1, group, sub), {QStringLiteral("всего")});
    addHeadCell(heading, c.cell(3, 1, group, sub),
                {QStringLiteral("из них от "), QStringLiteral("организо-"), QStringLiteral("ванных "),
                 QStringLiteral("стационарных "), QStringLiteral("источников "), QStringLiteral("выбросов")});
    addHeadCell(heading, c.cell(4, 1, 0, all),
                {QStringLiteral("Поступило загрязняющих веществ на очистные сооружения – "),
                 QStringLiteral("всего")});
    addHeadCell(heading, c.cell(5, 2, 0, group),
                {QStringLiteral("Из них уловлено "), QStringLiteral("и обезврежено")});
    addHeadCell(heading, c.cell(5, 1, group, sub), {QStringLiteral("всего")});
    addHeadCell(heading, c.cell(6, 1, group, sub),
                {QStringLiteral("из них "), QStringLiteral("использовано")});
    addHeadCell(
        heading, c.cell(7, 1, 0, all),
        {QStringLiteral("Выброшено"), QStringLiteral("загрязняющих"), QStringLiteral("веществ  – "),
         QStringLiteral("всего"), QStringLiteral("(графа 1+ графа 3 "), QStringLiteral("- графа 4)")});
    // Spans the last three columns, graphs 7 to 9. The three cells below it must cover the same
    // indexes, 8 to 10.
    addHeadCell(heading, c.cell(8, 3, 0, group), {QStringLiteral("В том числе")});
    addHeadCell(heading, c.cell(8, 1, group, sub), {QStringLiteral("от сжигания топлива")});
    addHeadCell(heading, c.cell(9, 1, group, sub),
                {QStringLiteral("от исполь-"), QStringLiteral("зования, "), QStringLiteral("обезврежи-"),
                 QStringLiteral("вания "), QStringLiteral("отходов")});
    addHeadCell(heading, c.cell(10, 1, group, sub),
                {QStringLiteral("от технологи-"), QStringLiteral("ческих"), QStringLiteral("и других"),
                 QStringLiteral("процессов")});
    // Eleven texts for eleven columns. A graph added to the widths needs a label here, a head
    // above and a cell in the data row.
    addCellRow(heading, c, all, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")});

    rpt::Part& part = section.addPart(sources.tables[0], QStringLiteral("Table1"));
    std::vector<RowColumn> cells{{kName, HAlign::Left, {}}, {kCode, HAlign::Center, {}, true}};
    // With the name and the code this makes eleven cells, one per column. The format leaves a zero
    // blank, while the graphs of Tables 2 and 3 use groupedFormat.
    for (int n = 1; n <= 9; ++n) {
        cells.push_back({col(n), HAlign::Right, table1Format(), true});
    }
    // The row stays at 10.6 mm whatever it holds. A long name gets two lines, is then set smaller,
    // and is cut only when that is not enough.
    addDataRow(part.row, c, 10.6, false, cells, 2);
}

// Titles and column heads all stand in the page heading, so they repeat on each page of the
// section. That is why the table name is the variant that switches to the continued form by
// itself.
void addTable2(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблица 2"));
    const rpt::Columns c = threeColumns();

    rpt::Band& heading = section.pageHeading;
    addPageNumber(heading, 0);
    addTableNameOrContinued(heading, 5.5, 2);
    addTitleLines(heading, 11, 5.5, {QStringLiteral("Справочная информация")});
    addUnitsLine(heading, 16.5, kTonnes);
    // The ruled heads start below the units line and end at 22 + 9 + 5 = 36 mm.
    const double top = 22;
    const double h = 9;
    addHeadCell(heading, c.cell(0, 1, top, h), {QStringLiteral("Наименование показателя")});
    addHeadCell(heading, c.cell(1, 1, top, h), {QStringLiteral("Код строки")});
    addHeadCell(heading, c.cell(2, 1, top, h), {QStringLiteral("Всего")});
    addCellRow(heading, c, top + h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1")});

    rpt::Part& part = section.addPart(sources.tables[1], QStringLiteral("Table2"));
    // The row grows from 9 mm with its tallest text, so a long name wraps in full and needs no
    // line limit.
    addDataRow(part.row, c, 9, true,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}, true},
                {col(1), HAlign::Right, groupedFormat(), true}});
}

// As in Table 2, the page heading carries the titles and the heads, and here also the fixed row
// 201. The foot note is in the page foot, apart from the rows.
void addTable3(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблица 3"));
    // Printed with its headings, row 201 and the foot note when it has no rows.
    section.printWithoutRows = true;
    const rpt::Columns c = threeColumns();

    rpt::Band& heading = section.pageHeading;
    addPageNumber(heading, 0);
    addTitleLines(heading, 5.5, 10.5,
                  {QStringLiteral("РАЗДЕЛ II"),
                   QStringLiteral("ВЫБРОСЫ ЗАГРЯЗНЯЮЩИХ ВЕЩЕСТВ В АТМОСФЕРНЫЙ ВОЗДУХ ПО ИНГРЕДИЕНТАМ*")});
    addTableNameOrContinued(heading, 16.5, 3);
    addUnitsLine(heading, 22, kTonnes);
    const double top = 27.5;
    const double h = 13.5;
    addHeadCell(heading, c.cell(0, 1, top, h),
                {QStringLiteral("Наименование загрязняющего"), QStringLiteral("вещества")});
    addHeadCell(
        heading, c.cell(1, 1, top, h),
        {QStringLiteral("Код строки, код"), QStringLiteral("загрязняющего"), QStringLiteral("вещества")});
    addHeadCell(heading, c.cell(2, 1, top, h),
                {QStringLiteral("Всего выброшено "), QStringLiteral("загрязняющих веществ")});
    addCellRow(heading, c, top + h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1")});
    // The fixed row starts where the label row ends, at 27.5 + 13.5 + 5 = 46 mm. Its 6.6 mm equals
    // the height of the data rows, so it reads as the first of them.
    const double fixedRow = top + h + kLabelRowMm;
    addFixedRow(heading, c, fixedRow, 6.6, QStringLiteral("Загрязняющие вещества:"), QStringLiteral("201"));

    // Explains the asterisk at the end of the section title. The leading spaces indent the first
    // line, and the line break is fixed by the two list entries.
    section.pageFoot
        .add(Element::lines(
            {0, 1, -1, 9},
            {QStringLiteral("           * Кроме серы диоксида (ангидрид сернистый, сера (IV) оксид, "
                            "сернистый газ), углерода оксида (окись углерода, угарный газ), азота (IV) "
                            "оксида (азота диоксид), "),
             QStringLiteral("азота (II) оксида (азота оксид).")}))
        .padding(kTitlePadding);

    rpt::Part& part = section.addPart(sources.tables[2], QStringLiteral("Table3"));
    // Unlike in Table 2 the row height is fixed. A name has a single line and shrinks towards
    // kMinNamePt before it is cut.
    addDataRow(part.row, c, 6.6, false,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}, true},
                {col(1), HAlign::Right, groupedFormat(), true}},
               1);
}

}  // namespace report1
