// Sections of Tables 4 to 7: Section III (Table 4) followed by Section IV
// (Table 5), Table 6, Section V (Table 7) with the note and the signatory
// block.

#include "report/reportlayoutparts.h"

namespace report1 {

namespace {

using rpt::Element;
using rpt::HAlign;
using rpt::Side;

// Fields are read by name, so these strings must match the columns of the views behind Tables 4 to
// 7.
const QString kName = QStringLiteral("STR_TXT");
const QString kCode = QStringLiteral("STR");
// The tables put this field to different uses: it fills the column В in Tables 5 and 6, but the
// code column Б in Table 7, which does not print STR.
const QString kCodeB = QStringLiteral("STR_B");

// Takes the printed graph number. The column index differs from table to table: graph 1 is column
// 2 in Tables 4 and 7 but column 3 in Tables 5 and 6, where В comes before it.
QString col(int n) {
    return QStringLiteral("COL%1").arg(n);
}

// Adds a part to a section that it shares with Table 5, so the titles belong to the part and not
// to the section. As the first part it also carries the page number of the section's first page.
void addTable4(rpt::Section& section, const Report1Sources& sources) {
    rpt::Part& part = section.addPart(sources.tables[3], QStringLiteral("Table4"));
    rpt::Band& title = part.title;
    addPageNumber(title, 0);
    addTitleLines(title, 5.5, 15.5,
                  {QStringLiteral("РАЗДЕЛ III"), QStringLiteral("НАЛИЧИЕ СТАЦИОНАРНЫХ ИСТОЧНИКОВ ВЫБРОСОВ "),
                   QStringLiteral("И ГАЗООЧИСТНЫХ УСТАНОВОК (НА КОНЕЦ ОТЧЕТНОГО ГОДА)")});
    addTableName(title, 21, 4);
    addUnitsLine(title, 26.5, QStringLiteral("единиц, в целых числах"));
    // The units line starts at 26.5 mm and gets 5 mm before the heads begin.
    title.height(31.5);
    // One title line and 1 mm of air, 6.5 mm in all, for the table name on the pages the table
    // continues on.
    part.continuation.height(kTitleLineMm + 1);
    addContinuedTableName(part.continuation, 0, 4);

    // The widths add up to 196 mm, which leaves 77.65 mm for the names.
    const rpt::Columns c = fullWidthColumns({19, 59, 59, 59});
    const double h = 18;
    rpt::Band& heading = part.heading;
    addHeadCell(heading, c.cell(0, 1, 0, h), {QStringLiteral("Наименование показателя")});
    addHeadCell(heading, c.cell(1, 1, 0, h), {QStringLiteral("Код строки")});
    addHeadCell(heading, c.cell(2, 1, 0, h), {QStringLiteral("Всего")});
    addHeadCell(heading, c.cell(3, 1, 0, h),
                {QStringLiteral("Из графы 1 – "), QStringLiteral("организованных")});
    addHeadCell(heading, c.cell(4, 1, 0, h),
                {QStringLiteral("Из графы 2 –"), QStringLiteral("оснащенных"),
                 QStringLiteral("газоочистными"), QStringLiteral("установками")});
    addCellRow(heading, c, h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3")});

    // Fixed rows of 6.3 mm with one line per name. The list {402} is compared with the row's code,
    // so in that row graphs 2 and 3 print an "x" even if the view holds numbers there.
    addDataRow(part.row, c, 6.3, false,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}, true},
                {col(1), HAlign::Right, plainFormat(), true},
                // Row 402 takes graph 1 only.
                {col(2), HAlign::Right, plainFormat(), true, {402}},
                {col(3), HAlign::Right, plainFormat(), true, {402}}},
               1);
}

// Follows Table 4 in the same section and has no page number of its own. If it starts on a new
// page, the number comes from addContinuedPageNumber, which addTables4And5 calls for the section.
void addTable5(rpt::Section& section, const Report1Sources& sources) {
    rpt::Part& part = section.addPart(sources.tables[4], QStringLiteral("Table5"));
    rpt::Band& title = part.title;
    // Space between the last row of Table 4 and this title. The offsets below are counted from it:
    // title at 6, table name at 16.5, units line at 22, end of the band at 27 mm.
    const double gap = 6;
    // Built directly instead of with addTitleLines because the title contains a subscript, which
    // takes a markup element. Size, centring and padding are therefore set here to match the other
    // titles.
    title
        .add(Element::markup(
            {0, gap, -1, 10.5},
            QStringLiteral("РАЗДЕЛ IV\nВЫБРОСЫ ДИОКСИДА УГЛЕРОДА (СО<sub>2</sub>) В АТМОСФЕРНЫЙ "
                           "ВОЗДУХ ОТ СЖИГАНИЯ КОТЕЛЬНО-ПЕЧНОГО ТОПЛИВА")))
        .size(kTitlePt)
        .center()
        .padding(kTitlePadding);
    addTableName(title, gap + 10.5, 5);
    addUnitsLine(title, gap + 16, kTonnes);
    title.height(gap + 21);
    part.continuation.height(kTitleLineMm + 1);
    addContinuedTableName(part.continuation, 0, 5);

    // The widths add up to 194 mm, which leaves 79.65 mm for the names.
    const rpt::Columns c = fullWidthColumns({19, 57, 47, 71});
    const double h = 18;
    rpt::Band& heading = part.heading;
    addHeadCell(heading, c.cell(0, 1, 0, h),
                {QStringLiteral("Наименование"), QStringLiteral("котельно-печного топлива")});
    addHeadCell(heading, c.cell(1, 1, 0, h), {QStringLiteral("Код"), QStringLiteral("строки")});
    addHeadCell(heading, c.cell(2, 1, 0, h), {QStringLiteral("Единица"), QStringLiteral("измерения")});
    addHeadCell(heading, c.cell(3, 1, 0, h),
                {QStringLiteral("Израсходовано котельно-"), QStringLiteral("печного топлива")});
    addHeadCell(heading, c.cell(4, 1, 0, h),
                {QStringLiteral("Выброшено диоксида углерода "),
                 QStringLiteral("в атмосферный воздух от сжигания котельно-печного топлива,"),
                 QStringLiteral("тысяч тонн")});
    addCellRow(heading, c, h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("1"),
                QStringLiteral("2")});

    // The rows grow from 6.3 mm, because the unit in В is ordinary text that may wrap as well as
    // the name. In row 501 graph 1 prints "x" whatever the view holds.
    addDataRow(part.row, c, 6.3, true,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}, true},
                {kCodeB, HAlign::Center, {}},
                // The total row 501 sums graph 2 only.
                {col(1), HAlign::Right, plainFormat(), true, {501}},
                {col(2), HAlign::Right, groupedFormat(), true}});
}

// The note after the last row of Table 7.
void addNote(rpt::Band& closing) {
    // The leading spaces are the paragraph indent. The text begins 3 mm below the last row and is
    // one label, so its line breaks come from the width and not from fixed lines.
    closing
        .add(Element::label({0, 3, -1, 11},
                            QStringLiteral("        Примечание. Данные в графе 1 таблиц 5 и 6 раздела IV "
                                           "заполняются с одним знаком после запятой; в графе 2 таблиц 5 и 6 "
                                           "раздела IV и в графах 3 и 4 раздела V – с тремя знаками после "
                                           "запятой; в графе 1 раздела V – в целых числах.")))
        .size(kTitlePt)
        .justify()
        .top();
}

// The signatory block: two lines of ruled fields, captions under the rules.
// A field too long for its rule is set smaller and then grows to more lines,
// pushing its captions down: each line of fields is the title of a part of
// its own, and its captions are the heading that keeps with it.
constexpr double kFieldMm = 6;
// A caption of n lines takes n * 4.1 + 1 mm: 5.1 for one line and 9.2 for two. The heading bands
// below are sized from the same constant.
constexpr double kCaptionLineMm = 4.1;
// Below this size a field stops shrinking and takes more lines instead.
constexpr double kMinFieldPt = 8;

// Callers pass the element with an empty rectangle, and its place is set here before it is moved
// into the band. The returned reference lets them go on, for example to name the field for a
// run-time text. The bottom frame is the printed rule; bottom alignment keeps the text on it, and
// stretching moves it down with the growing band.
rpt::Element& addField(rpt::Band& band, Element field, double xMm, double widthMm, double topMm) {
    field.rectMm = QRectF(xMm, topMm, widthMm, kFieldMm);
    return band.add(std::move(field))
        .center()
        .bottom()
        .framed(Side::Bottom)
        .stretched()
        .shrinkToFit(kMinFieldPt);
}

// The captions start at the top of their own band, which follows the band of fields. They
// therefore stay under the rules however far the fields have grown.
void addCaption(rpt::Band& band, double xMm, double widthMm, const QStringList& lines) {
    band.add(Element::lines({xMm, 0, widthMm, kCaptionLineMm * lines.size() + 1}, lines)).center().top();
}

// Adds two parts after the table, one for each line of fields. Neither has a row source, so only
// their title and heading bands are filled. The horizontal positions are shared by fields and
// captions, which keeps each caption centred under its rule.
void addSignatory(rpt::Section& section, const Report1Sources& sources) {
    // The three fields run from 122 to 166, from 170 to 204 and from 208 to the right edge at
    // 273.65 mm, with 4 mm between the rules. The text on the left ends at 120 mm.
    const double postX = 122;
    const double postW = 44;
    const double signX = 170;
    const double signW = 34;
    const double nameX = 208;
    const double nameW = kWidthMm - nameX;
    const double y1 = 4;

    // The part has no pipeline of its own, so the fields in it name their source with from().
    rpt::Part& first = section.addPart({}, QStringLiteral("Signatory"));
    rpt::Band& line1 = first.title;
    line1.growing(y1 + 9);
    line1
        .add(Element::lines({0, y1, 120, 9.2},
                            {QStringLiteral("Руководитель респондента или уполномоченный на составление "),
                             QStringLiteral("и представление первичных статистических данных работник "
                                            "респондента")}))
        .top();
    addField(line1, Element::fieldText({}, QStringLiteral("MAJOR")).from(sources.respondent), postX, postW,
             y1);
    // The place for the signature has no text, only a rule. It is stretched like the fields beside
    // it, so the three rules stay level when a long post or name makes the line grow.
    line1.add(Element::frame({signX, y1, signW, kFieldMm}, Side::Bottom)).stretched();
    addField(line1, Element::fieldText({}, QStringLiteral("MAJOR_FIO")).from(sources.respondent), nameX,
             nameW, y1);
    rpt::Band& captions1 = first.heading;
    // One caption line needs 5.1 mm; the band is 6.6 mm high, which leaves 1.5 mm before the
    // contact line.
    captions1.height(kCaptionLineMm + 2.5);
    addCaption(captions1, postX, postW, {QStringLiteral("(должность)")});
    addCaption(captions1, signX, signW, {QStringLiteral("(подпись)")});
    addCaption(captions1, nameX, nameW, {QStringLiteral("(инициалы, фамилия)")});

    // All work on the first part is finished before this call, so nothing here depends on its
    // references staying valid while parts are added.
    rpt::Part& second = section.addPart({}, QStringLiteral("Contact"));
    rpt::Band& line2 = second.title;
    line2.growing(kFieldMm);
    // The label text is only a placeholder. Printing finds the element by its name and replaces
    // the text before every run, so the name must stay as it is in reportlayout.h.
    addField(line2, Element::label({}, QStringLiteral("Label82")), 0, 128, 0).named(kContact);
    addField(line2, Element::label({}, QStringLiteral("Label83")), nameX, nameW, 0).named(kReportDate);
    rpt::Band& captions2 = second.heading;
    // Equals the height that addCaption gives a caption of two lines, 9.2 mm.
    captions2.height(2 * kCaptionLineMm + 1);
    addCaption(captions2, 0, 128,
               {QStringLiteral("(фамилия, собственное имя, отчество контактного лица,"),
                QStringLiteral("номер телефона, адрес электронной почты)")});
    addCaption(
        captions2, nameX, nameW,
        {QStringLiteral("(дата составления государственной"), QStringLiteral("статистической отчетности)")});
}

}  // namespace

// Both tables are parts of one section, so Table 5 can start on the page where Table 4 ends. The
// order of the two calls is the order in print.
void addTables4And5(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблицы 4 и 5"));
    addContinuedPageNumber(section);
    addTable4(section, sources);
    addTable5(section, sources);
}

// The titles stand in the section's title band, while the column heads and the continued table
// name belong to the part. printWithoutRows keeps its default here, unlike in Tables 3 and 7.
void addTable6(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Таблица 6"));
    rpt::Band& title = section.title;
    addPageNumber(title, 0);
    addTableName(title, 5.5, 6);
    // The subscript again calls for a markup element, styled by hand like the title of Table 5.
    title
        .add(Element::markup(
            {0, 11, -1, 5.5},
            QStringLiteral("Выбросы диоксида углерода (СО<sub>2</sub>) в атмосферный воздух от "
                           "сжигания отходов")))
        .size(kTitlePt)
        .center()
        .padding(kTitlePadding);
    // The title ends at 16.5 mm. There is no units line, so only 1.5 mm follow before the heads.
    title.height(18);
    addContinuedPageNumber(section);

    rpt::Part& part = section.addPart(sources.tables[5], QStringLiteral("Table6"));
    part.continuation.height(kTitleLineMm + 1);
    addContinuedTableName(part.continuation, 0, 6);
    // The widths add up to 182 mm, which leaves 91.65 mm for the names.
    const rpt::Columns c = fullWidthColumns({38, 51, 35, 58});
    const double h = 21;
    rpt::Band& heading = part.heading;
    addHeadCell(heading, c.cell(0, 1, 0, h), {QStringLiteral("Наименование отхода")});
    addHeadCell(heading, c.cell(1, 1, 0, h),
                {QStringLiteral("Код строки, код отхода "), QStringLiteral("по ОКРБ 021-2019")});
    addHeadCell(
        heading, c.cell(2, 1, 0, h),
        {QStringLiteral("Реестровый номер объекта по использованию отходов или учетный номер объекта по "
                        "обезвреживанию отходов")});
    addHeadCell(heading, c.cell(3, 1, 0, h), {QStringLiteral("Сожжено отходов,"), QStringLiteral("тонн")});
    // This head needs a subscript too, so it is a single marked text with \n between its lines
    // instead of a list.
    addHeadCellMarkup(heading, c.cell(4, 1, 0, h),
                      QStringLiteral("Выброшено диоксида углерода\n(СО<sub>2</sub>) в атмосферный воздух\nот "
                                     "сжигания отходов,\nтысяч тонн"));
    addCellRow(heading, c, h, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("1"),
                QStringLiteral("2")});
    // Row 601 heads the list of wastes and repeats with the heading.
    addFixedRow(heading, c, h + kLabelRowMm, 6, QStringLiteral("Сожженные отходы:"), QStringLiteral("601"));

    // Five cells for five columns, with STR_B in В. The rows grow from 6.3 mm, so long names of
    // wastes are printed in full.
    addDataRow(part.row, c, 6.3, true,
               {{kName, HAlign::Left, {}},
                {kCode, HAlign::Center, {}, true},
                {kCodeB, HAlign::Center, {}},
                {col(1), HAlign::Right, plainFormat(), true},
                {col(2), HAlign::Right, plainFormat(), true}});
}

// Closes the report: after the rows come the note, in the closing band of the table's part, and
// then the signatory block as further parts of the same section.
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
    title.height(27);
    addContinuedPageNumber(section);

    rpt::Part& part = section.addPart(sources.tables[6], QStringLiteral("Table7"));
    part.continuation.height(kTitleLineMm + 1);
    addContinuedTableName(part.continuation, 0, 7);
    // The widths add up to 192 mm, which leaves 81.65 mm for the names.
    const rpt::Columns c = fullWidthColumns({19, 57, 40, 38, 38});
    const double group = 13.5;
    const double sub = 17.5;
    // The undivided heads are 31 mm high. Only the last two columns are split, into a 13.5 mm
    // group cell over graphs 3 and 4 and two cells of 17.5 mm.
    const double all = group + sub;
    rpt::Band& heading = part.heading;
    addHeadCell(heading, c.cell(0, 1, 0, all),
                {QStringLiteral("Наименование  "), QStringLiteral("группы "), QStringLiteral("мероприятий")});
    addHeadCell(heading, c.cell(1, 1, 0, all),
                {QStringLiteral("Код"), QStringLiteral("строки, "), QStringLiteral("код "),
                 QStringLiteral("группы "), QStringLiteral("мероп-"), QStringLiteral("риятий")});
    addHeadCell(
        heading, c.cell(2, 1, 0, all),
        {QStringLiteral("Израсходовано средств на выполнение мероприятий, "), QStringLiteral("рублей")});
    addHeadCell(heading, c.cell(3, 1, 0, all),
                {QStringLiteral("Оценка "), QStringLiteral("выполнения мероприятий "),
                 QStringLiteral("(1 – полностью выполнено; "), QStringLiteral("2 – частично выполнено;"),
                 QStringLiteral("3 – не выполнено)")});
    addHeadCell(heading, c.cell(4, 2, 0, group),
                {QStringLiteral("Сокращение выбросов загрязняющих веществ "),
                 QStringLiteral("после проведения мероприятий, "), QStringLiteral("тонн")});
    addHeadCell(heading, c.cell(4, 1, group, sub), {QStringLiteral("планируемое")});
    addHeadCell(heading, c.cell(5, 1, group, sub), {QStringLiteral("фактически")});
    addCellRow(heading, c, all, kLabelRowMm,
               {QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("1"), QStringLiteral("2"),
                QStringLiteral("3"), QStringLiteral("4")});
    // Row 701 heads the list of measures and repeats with the heading, as row 201 of Table 3 does.
    addFixedRow(heading, c, all + kLabelRowMm, 6, QStringLiteral("Группы мероприятий:"),
                QStringLiteral("701"));

    // Graph 2 is centred because it holds a mark from 1 to 3, as its head explains, and not an
    // amount. The rows grow from 5 mm.
    addDataRow(part.row, c, 5, true,
               {{kName, HAlign::Left, {}},
                {kCodeB, HAlign::Center, {}, true},
                {col(1), HAlign::Right, plainFormat(), true},
                {col(2), HAlign::Center, plainFormat(), true},
                {col(3), HAlign::Right, groupedFormat(), true},
                {col(4), HAlign::Right, groupedFormat(), true}});
    addNote(part.closing);
    // Parts print in the order they are added, so this call has to come after the table's part.
    addSignatory(section, sources);
}

}  // namespace report1
