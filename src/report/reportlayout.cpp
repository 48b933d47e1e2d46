/*
 * Builds the definition of an A4 landscape report from a set of row sources and supplies the
 * pieces its bands are made of. One makeReport1 binds the database's data sources and hands them
 * to the other, which has the title page and the tables added to a single report in turn. Most
 * helpers put framed or unframed elements into a band the caller owns, at positions relative to
 * that band, and many return the element so the caller can chain further settings. No page is laid
 * out here: computed texts carry lambdas that run later, during layout, so they capture by value
 * what they need.
 */
#include "report/reportlayout.h"

#include <algorithm>

#include "report/printformat.h"
#include "report/reportlayoutparts.h"
#include "report/reportpipeline.h"
#include "store/workdatabase.h"

namespace report1 {

// The respondent source is bound to the current row only, while the tables use the default row
// mode.
Report1Sources sourcesOf(WorkDatabase& dm) {
    Report1Sources s;
    s.respondent = DatasetPipeline::of(dm.dsOrgTable, DatasetPipeline::Rows::CurrentRow);
    const DataSource* tables[] = {&dm.DataSource1, &dm.DataSource2, &dm.DataSource3, &dm.DataSource4,
                                  &dm.DataSource5, &dm.DataSource6, &dm.DataSource7};
    // Index i pairs s.tables[i] with DataSource i+1, so the order of the list above matters. The
    // loop is bounded by s.tables, which therefore must not hold more entries than the list.
    for (size_t i = 0; i < s.tables.size(); ++i) {
        s.tables[i] = DatasetPipeline::of(*tables[i]);
    }
    return s;
}

// The returned reference stays valid when more sections are added, because the report keeps them
// in a deque.
rpt::Section& addSection(rpt::Report& report, const QString& name) {
    rpt::Section& s = report.addSection(name);
    s.marginsMm = QMarginsF(kLeftMarginMm, kMarginMm, kMarginMm, kMarginMm);
    return s;
}

// The width of -1 runs the cell to the band's right edge, so the number is centred over the whole
// band.
rpt::Element& addPageNumber(rpt::Band& band, double yMm) {
    return band.add(rpt::Element::pageNumber({0, yMm, -1, kTitleLineMm}))
        .size(kTitlePt)
        .padding(kTitlePadding);
}

rpt::Element& addTableName(rpt::Band& band, double yMm, int table) {
    return band.add(rpt::Element::label({0, yMm, -1, kTitleLineMm}, QStringLiteral("Таблица %1").arg(table)))
        .size(kTitlePt)
        .right()
        .padding(kTitlePadding);
}

// The text is fixed, so this belongs in a band that prints only on continuation pages; for a band
// that also prints on the first page use addTableNameOrContinued.
rpt::Element& addContinuedTableName(rpt::Band& band, double yMm, int table) {
    return band
        .add(rpt::Element::label({0, yMm, -1, kTitleLineMm},
                                 QStringLiteral("Таблица %1 (продолжение)").arg(table)))
        .size(kTitlePt)
        .right()
        .padding(kTitlePadding);
}

rpt::Element& addTableNameOrContinued(rpt::Band& band, double yMm, int table) {
    return band
        .add(rpt::Element::computed({0, yMm, -1, kTitleLineMm},
                                    [table](const rpt::PrintContext& c) {
                                        // Decided anew for each page the band prints on: page 1 of
                                        // the section gets the plain name, page 2 and later the
                                        // continued one.
                                        return c.pageInSection() > 1
                                                   ? QStringLiteral("Таблица %1 (продолжение)").arg(table)
                                                   : QStringLiteral("Таблица %1").arg(table);
                                    }))
        .size(kTitlePt)
        .right()
        .padding(kTitlePadding);
}

// The continuation heading is not printed on a section's first page, so that page needs its number
// from another band.
void addContinuedPageNumber(rpt::Section& section) {
    rpt::Band& band = section.continuationHeading;
    band.height(kTitleLineMm);
    addPageNumber(band, 0);
}

rpt::Element& addTitleLines(rpt::Band& band, double yMm, double heightMm, const QStringList& lines) {
    return band.add(rpt::Element::lines({0, yMm, -1, heightMm}, lines))
        .size(kTitlePt)
        .center()
        .padding(kTitlePadding);
}

rpt::Element& addUnitsLine(rpt::Band& band, double yMm, const QString& text) {
    return band.add(rpt::Element::label({0, yMm, -1, 4.8}, text))
        .size(kTextPt)
        .right()
        .padding(kTitlePadding);
}

// The text shrinks towards kMinHeadingPt until it takes no more lines than were given: a heading
// of two strings is set smaller rather than wrapped to a third line.
rpt::Element& addHeadCell(rpt::Band& band, const QRectF& rectMm, const QStringList& lines) {
    return band.add(rpt::Element::lines(rectMm, lines))
        .center()
        .framed()
        .shrinkToFit(kMinHeadingPt, static_cast<int>(lines.size()));
}

rpt::Element& addHeadCellMarkup(rpt::Band& band, const QRectF& rectMm, const QString& marked) {
    // The line limit is the number of line breaks plus one, so "a\nb" may take 2 lines.
    return band.add(rpt::Element::markup(rectMm, marked))
        .center()
        .framed()
        .shrinkToFit(kMinHeadingPt, static_cast<int>(marked.count(QLatin1Char('\n')) + 1));
}

void addCellRow(rpt::Band& band, const rpt::Columns& columns, double yMm, double heightMm,
                const QStringList& texts) {
    // Stops at the shorter of the two lists; a column without a text gets no cell and so no frame
    // either.
    for (int c = 0; c < columns.count() && c < texts.size(); ++c) {
        addTextCell(band, columns.cell(c, 1, yMm, heightMm), texts.at(c), rpt::HAlign::Center);
    }
}

rpt::Element& addTextCell(rpt::Band& band, const QRectF& rectMm, const QString& text, rpt::HAlign align) {
    return band.add(rpt::Element::label(rectMm, text)).align(align).framed();
}

// Needs at least two columns, for the caption and the code; every column after them is filled with
// kNoValue.
void addFixedRow(rpt::Band& band, const rpt::Columns& columns, double yMm, double heightMm,
                 const QString& caption, const QString& code) {
    addTextCell(band, columns.cell(0, 1, yMm, heightMm), caption, rpt::HAlign::Left);
    addTextCell(band, columns.cell(1, 1, yMm, heightMm), code, rpt::HAlign::Center);
    for (int c = 2; c < columns.count(); ++c) {
        addTextCell(band, columns.cell(c, 1, yMm, heightMm), kNoValue, rpt::HAlign::Center);
    }
}

// Takes the widths of all columns but the first, which gets what remains of kWidthMm. With {20,
// 30} the first column is kWidthMm - 50 wide and the table ends exactly at kWidthMm. The given
// widths must add up to less than kWidthMm.
rpt::Columns fullWidthColumns(std::vector<double> widths) {
    double others = 0;
    for (double w : widths) {
        others += w;
    }
    widths.insert(widths.begin(), kWidthMm - others);
    return rpt::Columns(std::move(widths));
}

namespace {

bool takesNoValue(const RowColumn& column, const rpt::PrintContext& c) {
    // A null or non-numeric STR converts to 0, so it matches only if 0 is listed in noValueRows.
    const int code = c.value(QStringLiteral("STR")).toInt();
    return std::find(column.noValueRows.begin(), column.noValueRows.end(), code) != column.noValueRows.end();
}

// The value of a cell; nothing on the rows whose cell takes no value.
rpt::Element valueCell(const QRectF& rectMm, const RowColumn& column) {
    if (column.noValueRows.empty()) {
        return rpt::Element::fieldText(rectMm, column.field, column.format);
    }
    // A computed element has no formatter of its own, so the lambda reads the field and formats it
    // itself. It holds a copy of the column because it runs after the caller's list may be gone.
    return rpt::Element::computed(rectMm, [column](const rpt::PrintContext& c) {
        if (takesNoValue(column, c)) {
            return QString();
        }
        const QVariant v = c.value(column.field);
        // Without a formatter this follows the engine's default, printing nothing for null. A
        // formatter that is set receives null values too.
        return column.format ? column.format(v) : (v.isNull() ? QString() : v.toString());
    });
}

}  // namespace

// Adds one cell per column that has an entry in cells. For a growing row heightMm is the least
// height, and the stretched cells keep their frames down to the row's actual bottom.
void addDataRow(rpt::Band& row, const rpt::Columns& columns, double heightMm, bool growing,
                const std::vector<RowColumn>& cells, int textLines) {
    if (growing) {
        row.growing(heightMm);
    } else {
        row.height(heightMm);
    }
    for (int c = 0; c < columns.count() && c < static_cast<int>(cells.size()); ++c) {
        const RowColumn& column = cells[static_cast<size_t>(c)];
        const QRectF rect = columns.cell(c, 1, 0, heightMm);
        rpt::Element& e = row.add(valueCell(rect, column)).align(column.align).framed().stretched(growing);
        if (column.number) {
            // Takes precedence over textLines: a number shrinks to stay on one line, whatever the
            // row's kind.
            e.number();
        } else if (!growing && textLines > 0 && column.align == rpt::HAlign::Left) {
            // Only left-aligned texts in fixed rows are limited, since a growing row gets taller
            // instead. With textLines 2 the text shrinks down to kMinNamePt to fit two lines, and
            // what still exceeds them is cut.
            e.maxLines(textLines).shrinkToFit(kMinNamePt, textLines);
        }
        // The mark is a second element over the same rectangle, left unframed because the value
        // cell already draws the frame. Both use takesNoValue, so in a given row at most one of
        // them prints text.
        if (!column.noValueRows.empty()) {
            // The mark stands centred over the cell, whatever the value's alignment.
            row.add(rpt::Element::computed(rect,
                                           [column](const rpt::PrintContext& context) {
                                               return takesNoValue(column, context) ? kNoValue : QString();
                                           }))
                .center()
                .stretched(growing);
        }
    }
}

rpt::Formatter groupedFormat() {
    return [](const QVariant& v) { return formatGrouped(v); };
}

rpt::Formatter table1Format() {
    return [](const QVariant& v) { return formatTable1(v); };
}

rpt::Formatter plainFormat() {
    return [](const QVariant& v) { return formatPlain(v); };
}

}  // namespace report1

// The order of the calls is the order of printing, as sections print in the order they are added
// and page numbers run through all of them.
rpt::Report makeReport1(const Report1Sources& sources) {
    rpt::Report report;
    report.name = QStringLiteral("Report");
    report.pageSize = QPageSize(QPageSize::A4);
    report.orientation = QPageLayout::Landscape;
    report1::addTitlePage(report, sources);
    report1::addTable1(report, sources);
    report1::addTable2(report, sources);
    report1::addTable3(report, sources);
    report1::addTables4And5(report, sources);
    report1::addTable6(report, sources);
    report1::addTable7(report, sources);
    return report;
}

rpt::Report makeReport1(WorkDatabase& dm) {
    return makeReport1(report1::sourcesOf(dm));
}
