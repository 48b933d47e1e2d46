#pragma once
// Laid-out pages: what the paginator makes of a Report and what every
// renderer paints. Everything is placed in millimetres from the top-left
// corner of the paper, so one layout serves PDF, printer and preview alike.

#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "report/reportenginetext.h"

namespace rpt {

class Report;

// A straight rule on the page.
struct PageLine {
    QLineF lineMm;
    double widthMm = 0;
};

// The text of one element, clipped to its rectangle.
struct PageText {
    QString name;  // the element's name
    QRectF clipMm;
    std::vector<TextFragment> fragments;  // baselines in page millimetres
    int lineCount = 0;                    // lines after wrapping
    int shownLines = 0;                   // lines printed (fewer when cut)

    // The printed fragments joined: lines by "\n", pieces of a line directly.
    QString text() const;
};

enum class BandKind { SectionTitle, PageHeading, PageFoot, PartTitle, PartHeading, DataRow, Closing };

// Where a band landed.
struct PlacedBand {
    BandKind kind = BandKind::DataRow;
    int partIndex = -1;  // -1 for the section's own bands
    int row = -1;        // the row a data band printed
    QRectF rectMm;
};

struct LaidOutPage {
    int number = 1;  // through the report
    int sectionIndex = 0;
    int pageInSection = 1;
    std::vector<PlacedBand> bands;
    std::vector<PageLine> lines;
    std::vector<PageText> texts;

    // All texts of the page in layout order, one per line of output.
    QString plainText() const;
    // The first text of an element of that name, or nullptr.
    const PageText* findText(const QString& name) const;
};

struct LaidOutReport {
    QString name;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    std::vector<LaidOutPage> pages;

    QSizeF paperMm() const;
    // Whole paper, no margins (positions are taken from the paper's corner).
    QPageLayout pageLayout() const;
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// Lays the report out: reads every row source, wraps the texts and breaks
// the pages. When a text asked for the page count, the report is laid out
// a second time with the count known.
LaidOutReport layoutReport(const Report& report);

}  // namespace rpt
