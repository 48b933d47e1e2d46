// The title page: the head of the form and the respondent's details.

#include <iterator>

#include "report/printformat.h"
#include "report/reportlayoutparts.h"

namespace report1 {

namespace {

using rpt::Element;
using rpt::Side;

// The head of the form, top to bottom.
void addHead(rpt::Band& head) {
    // The text is computed from the print context when the page is printed. A report definition
    // that is built once and printed later still shows the time of that printing.
    head.add(Element::computed({0, 0, 70, 4},
                               [](const rpt::PrintContext& c) { return printedDateTime(c.printedAt()); }))
        .size(8)
        .top();
    // The title page is numbered too, between the print date and the approval.
    head.add(Element::pageNumber({70, 0, 80, kTitleLineMm})).size(kTitlePt).padding(kTitlePadding);
    // The top line is shared by three elements: the date up to 70 mm, the page number from 70 to
    // 150 mm, and the approval from 150 mm.
    head.add(
            Element::lines({150, 0, -1, 13.5},
                           {QStringLiteral("УТВЕРЖДЕНО"),
                            QStringLiteral("Постановление Национального статистического комитета Республики  "
                                           "Беларусь"),
                            QStringLiteral("10.12.2019 № 122")}))
        .top();

    head.add(Element::label({0, 14.5, -1, 6}, QStringLiteral("ГОСУДАРСТВЕННАЯ СТАТИСТИЧЕСКАЯ ОТЧЕТНОСТЬ")))
        .bold()
        .center()
        .framed();
    head.add(Element::label(
                 {0, 22, -1, 9.5},
                 QStringLiteral("Представление искаженных данных государственной статистической "
                                "отчетности, несвоевременное представление или непредставление такой "
                                "отчетности влекут применение мер административной или уголовной "
                                "ответственности в порядке, установленном законодательством "
                                "Республики Беларусь")))
        .center()
        .framed();

    // One frame from 33 to 50 mm drawn around two separate texts. The title lines end at 44.1 mm
    // and the year line at 44.1 + 5.9 = 50 mm, so a change to either height must keep that sum.
    head.add(Element::frame({0, 33, -1, 17}));
    head.add(Element::lines(
                 {0, 33.3, -1, 10.8},
                 {QStringLiteral("ОТЧЕТ"),
                  QStringLiteral("о выбросах загрязняющих веществ и диоксида углерода в атмосферный "
                                 "воздух от стационарных источников выбросов")}))
        .size(kTitlePt)
        .center();
    // The year line is an element of its own because printing replaces its text by name, while the
    // title above it stays fixed.
    head.add(Element::label({0, 44.1, -1, 5.9}, QStringLiteral("за 20___ год")))
        .named(kYearLine)
        .size(kTitlePt)
        .center();

    // Who reports to whom, and when.
    const double top = 52.5;
    // The table of recipients is 172 + 34 = 206 mm wide. The box with the form's name starts at
    // 273.65 - 61 = 212.65 mm, so 6.65 mm stay free between them.
    const double wide = 172;
    const double narrow = 34;
    const double indent = 5;
    const double headRow = 6;
    // With top at 52.5 mm the group lines fall at 58.5, 97.3 and 111.8 mm, and the table ends at
    // 126.5 mm. Each group starts from the one before, so a change to one height moves the groups
    // below it, while bottom stays tied to top.
    const double g1 = top + headRow;  // first group
    const double g2 = g1 + 38.8;      // second group
    const double g3 = g2 + 14.5;      // third group
    const double bottom = top + 74;
    // The grid is drawn apart from the texts: an outer frame, one vertical line and three
    // horizontal ones. The texts are unframed labels placed inside it, so resizing a label does
    // not move a line.
    head.add(Element::frame({0, top, wide + narrow, bottom - top}));
    head.add(Element::vline(wide, top, bottom - top));
    head.add(Element::hline(0, g1, wide + narrow));
    head.add(Element::hline(0, g2, wide + narrow));
    head.add(Element::hline(0, g3, wide + narrow));
    head.add(Element::label({0, top, wide, headRow}, QStringLiteral("Представляют"))).center();
    head.add(Element::label({wide, top, narrow, headRow}, QStringLiteral("Срок представления"))).center();

    // This text and the two lines below it fill the first group exactly: 29.6 + 9.2 = 38.8 mm. A
    // longer text needs a larger g2, or it would run into the second group.
    head.add(Element::label(
                 {0, g1, wide, 29.6},
                 QStringLiteral(
                     "юридические лица (кроме субъектов малого предпринимательства), их обособленные "
                     "подразделения, имеющие отдельный баланс, эксплуатирующие объекты воздействия на "
                     "атмосферный воздух, имеющие стационарные источники выбросов, у которых количество "
                     "загрязняющих веществ, разрешенных к выбросу в атмосферный воздух, устанавливаемое "
                     "территориальными органами Министерства природных ресурсов и охраны окружающей среды в "
                     "разрешении на выбросы загрязняющих веществ в атмосферный воздух или комплексном "
                     "природоохранном разрешении в отчетном году (кроме загрязняющих веществ 1 класса "
                     "опасности), составляет 25 тонн и более в год и (или) загрязняющих веществ 1 класса "
                     "опасности составляет 1 кг и более в год:")))
        .justify()
        .top();
    head.add(Element::lines(
                 {indent, g1 + 29.6, wide - indent, 9.2},
                 {QStringLiteral("республиканскому научно-исследовательскому унитарному предприятию "
                                 "«Белорусский научно-"),
                  QStringLiteral("исследовательский центр «Экология»;")}))
        .top();
    head.add(Element::label({wide, g1, narrow, g2 - g1}, QStringLiteral("25 января"))).center();

    // The two texts of this group take 9.2 + 5.1 = 14.3 mm of its 14.5 mm.
    head.add(Element::lines(
                 {0, g2, wide, 9.2},
                 {QStringLiteral("республиканское научно-исследовательское унитарное предприятие "
                                 "«Белорусский научно-исследовательский"),
                  QStringLiteral("центр «Экология» – агрегированные первичные статистические данные")}))
        .top();
    head.add(Element::label({indent, g2 + 9.2, wide - indent, 5.1},
                            QStringLiteral("Министерству природных ресурсов и охраны окружающей среды;")))
        .top();
    head.add(Element::label({wide, g2, narrow, g3 - g2}, QStringLiteral("15 апреля"))).center();

    head.add(Element::label({0, g3, wide, 5.1},
                            QStringLiteral("Министерство природных ресурсов и охраны окружающей среды – "
                                           "официальную статистическую информацию")))
        .top();
    head.add(Element::label({indent, g3 + 5.1, wide - indent, 5.1},
                            QStringLiteral("Национальному статистическому комитету ")))
        .top();
    // The last group has 14.7 mm, from 111.8 mm to the bottom of the table, and the deadline is
    // centred over that whole height.
    head.add(Element::label({wide, g3, narrow, bottom - g3}, QStringLiteral("30 апреля"))).center();

    // The form's name and code, and its period.
    const double boxLeft = kWidthMm - 61;
    // The outer frame is 10 + 16.5 = 26.5 mm high. The cells inside draw only the lines between
    // them, the first its bottom and the second its right side, so no outer line is drawn twice.
    head.add(Element::frame({boxLeft, top, 61, 26.5}));
    head.add(Element::label({boxLeft, top, 61, 10}, QStringLiteral("Форма 1-воздух (Минприроды)")))
        .size(11)
        .center()
        .framed(Side::Bottom);
    head.add(Element::lines({boxLeft, top + 10, 30, 16.5},
                            {QStringLiteral("Код формы по"), QStringLiteral("ОКУД")}))
        .size(11)
        .center()
        .framed(Side::Right);
    head.add(Element::label({boxLeft + 30, top + 10, 31, 16.5}, QStringLiteral("0655504"))).size(11).center();
    // A separate framed box, 3.5 mm below the one above it.
    head.add(Element::label({boxLeft, top + 30, 61, 7}, QStringLiteral("Годовая"))).center().framed();
}

// How tightly the respondent's details are set. The page tries the loosest
// first and tightens while the title page would spill onto a second page.
struct Spacing {
    // Also the least height of the line; a long value makes it grow.
    double lineMm;        // a detail line: caption and value on its rule
    double topGapMm;      // between the head and the details box
    double numbersGapMm;  // between the details box and the registration numbers
    double valuePt;       // size of the values
    double valueSpacing;  // their line spacing
};

// Ordered from loose to tight, since addTitlePage turns the first entry into the page itself and
// the others into alternatives in this order. With no value wrapped, the parts below the head take
// 64.6, 57.6, 56.6 and 53.6 mm. A4 landscape less the margins leaves 196.65 mm and the head
// reaches down to 126.5 mm, so about 70 mm are available. The type gets smaller only from the
// third entry on.
constexpr Spacing kSpacings[] = {
    {6.5, 2.5, 3, kTextPt, 1},
    {5.5, 1.5, 2, kTextPt, 1},
    {5.5, 1, 1.5, 9, 1},
    {5, 1, 1, 8, 1},
};

// Distance of captions and value rules from the left and right sides of the box.
constexpr double kBoxPad = 1.5;

// One line of the respondent box: a caption and the value standing on a
// rule to the right edge. The line grows with a long value.
void addDetailLine(rpt::Section& section, const Report1Sources& sources, const Spacing& spacing,
                   const QString& caption, double captionMm, Element value, bool first) {
    // Each line is a part of its own, so it can grow with its value and push the following lines
    // down. Its row band prints once per row of the source, which is why the source must hold just
    // the respondent's row.
    rpt::Part& part = section.addPart(sources.respondent);
    const double top = first ? spacing.topGapMm : 0;
    const double line = spacing.lineMm;
    part.row.growing(top + line);
    // The box is put together from the frames of the stacked parts. Each line draws its left and
    // right sides, the first also the top, and the explanation part in addDetails draws the
    // bottom. Stretching lets the sides follow a line that grows, so the box has no gaps.
    part.row
        .add(Element::frame({0, top, -1, line},
                            first ? Side::Left | Side::Top | Side::Right : Side::Left | Side::Right))
        .stretched();
    // The caption may not wrap, so captionMm has to be wide enough for its text; it also decides
    // where the value begins.
    part.row.add(Element::label({kBoxPad, top, captionMm, line}, caption)).bottom().noWrap();
    const double x = kBoxPad + captionMm;
    // The value takes what the caption leaves. For the first line x is 1.5 + 67 = 68.5 mm and the
    // width 273.65 - 1.5 - 68.5 = 203.65 mm. The rectangle must be set before the element is moved
    // into the band.
    value.rectMm = QRectF(x, top, kWidthMm - kBoxPad - x, line);
    part.row.add(std::move(value))
        .size(spacing.valuePt)
        .lineSpacing(spacing.valueSpacing)
        .bottom()
        .framed(Side::Bottom)
        .stretched();
}

// Adds the parts in print order: five detail lines, the explanation that closes the box, and the
// registration numbers. Only the first line is marked as such, which gives it the gap to the head
// and the top side of the box.
void addDetails(rpt::Section& section, const Report1Sources& sources, const Spacing& spacing) {
    addDetailLine(section, sources, spacing, QStringLiteral("Полное наименование юридического лица"), 67,
                  Element::fieldText({}, QStringLiteral("ORG_NAME")), true);
    addDetailLine(section, sources, spacing,
                  QStringLiteral("Полное наименование обособленного подразделения юридического лица"), 113,
                  Element::fieldText({}, QStringLiteral("SUB_ORG_NAME")), false);
    // Not a field of the row: the text is set by name before each run, and Label47 only holds its
    // place.
    addDetailLine(section, sources, spacing, QStringLiteral("Почтовый адрес (фактический)"), 50.5,
                  Element::label({}, QStringLiteral("Label47")).named(kPostalAddress), false);
    addDetailLine(section, sources, spacing, QStringLiteral("Электронный адрес (www, e-mail)"), 54.5,
                  Element::fieldText({}, QStringLiteral("EMAIL")), false);
    // The caption width of 84 mm is used again for x below. Both have to change together, or the
    // explanation no longer stands under this line's rule.
    addDetailLine(section, sources, spacing,
                  QStringLiteral("Территория нахождения структурного подразделения"), 84,
                  Element::label({}, QStringLiteral("Label76")).named(kTerritory), false);

    // The explanation under the territory's rule; the box ends here.
    const double x = kBoxPad + 84;
    // Must directly follow the territory line, since it draws the bottom side of the box. Its
    // height is fixed because its text is.
    rpt::Part& explained = section.addPart(sources.respondent);
    explained.row.height(5.1);
    explained.row.add(Element::frame({0, 0, -1, 5.1}, Side::Left | Side::Right | Side::Bottom));
    explained.row
        .add(Element::label({x, 0, kWidthMm - kBoxPad - x, 5.1},
                            QStringLiteral("(наименование района, города областного подчинения, г. Минск)")))
        .italic()
        .center()
        .top();

    // Registration numbers.
    rpt::Part& numbers = section.addPart(sources.respondent);
    // The gap lies inside the band, above the cells, so the row is 3 + 11 + 5 + 5.5 = 24.5 mm high
    // in the loosest setting and 22.5 mm in the tightest.
    const double top = spacing.numbersGapMm;
    // Two columns of 59 mm from the left margin. This small table does not extend to the right
    // edge, so it does without fullWidthColumns.
    const rpt::Columns cols({59, 59});
    const double head = 11;
    const double labels = 5;
    const double values = 5.5;
    numbers.row.height(top + head + labels + values);
    addHeadCell(numbers.row, cols.cell(0, 1, top, head),
                {QStringLiteral("Регистрационный номер респондента в статистическом регистре (ОКПО)")});
    addHeadCell(numbers.row, cols.cell(1, 1, top, head), {QStringLiteral("Учетный номер плательщика (УНП)")});
    addCellRow(numbers.row, cols, top + head, labels, {QStringLiteral("1"), QStringLiteral("2")});
    // The value cells start where the label row ends and use the same columns as the heads, so the
    // three rows of cells join into one grid.
    numbers.row
        .add(Element::fieldText(cols.cell(0, 1, top + head + labels, values), QStringLiteral("ORG_OKPO")))
        .center()
        .framed()
        .number();
    numbers.row
        .add(Element::fieldText(cols.cell(1, 1, top + head + labels, values), QStringLiteral("ORG_UNP")))
        .center()
        .framed()
        .number();
}

// Builds a complete title page for one spacing, and runs for the main section and for each
// alternative. Labels with run-time names therefore exist once per spacing, and a text set by name
// has to reach all the copies.
void setUpTitlePage(rpt::Section& section, const Report1Sources& sources, const Spacing& spacing) {
    // The alternatives are not made by addSection, so the margins are set here for both kinds. The
    // order is left, top, right, bottom; the bottom margin is the title page's own 7 mm.
    section.marginsMm = QMarginsF(kLeftMarginMm, kMarginMm, kMarginMm, kTitlePageBottomMm);
    addHead(section.title);
    addDetails(section, sources, spacing);
}

}  // namespace

// The loosest setting becomes the section itself, and the three tighter ones are attached to it as
// alternatives, to be tried in that order when the page does not fit.
void addTitlePage(rpt::Report& report, const Report1Sources& sources) {
    rpt::Section& section = addSection(report, QStringLiteral("Титульный лист"));
    setUpTitlePage(section, sources, kSpacings[0]);
    // Starts at 1 because entry 0 is already the main section. The size comes from the array, so a
    // new entry in kSpacings is picked up without a change here.
    for (size_t i = 1; i < std::size(kSpacings); ++i) {
        section.alternatives.emplace_back();
        // Taken afresh on each pass, after the element has been added, so no reference from an
        // earlier pass is used once the container has grown.
        rpt::Section& tighter = section.alternatives.back();
        // An alternative starts as a bare section and has no name until it is copied from the main
        // one.
        tighter.name = section.name;
        setUpTitlePage(tighter, sources, kSpacings[i]);
    }
}

}  // namespace report1
