#pragma once
// Renderers of laid-out pages: a painter on any paint device, a PDF file, a
// printer (also the one a print preview paints on), and images for review.
// Millimetres become device pixels through the device's own resolution.

#include <QImage>
#include <QString>

#include "report/reportenginelayout.h"

class QPainter;
class QPrinter;

namespace rpt {

// Paints one page with the painter's origin at the paper's top-left corner.
void paintPage(QPainter& painter, const LaidOutPage& page);

// Writes all pages to a PDF file (fonts embedded). False when the file
// cannot be written.
[[nodiscard]] bool writePdf(const LaidOutReport& report, const QString& fileName);

// Sets the printer to the report's paper and orientation, full page with no
// margins, and the report's name as document name unless one is set.
void configurePrinter(QPrinter& printer, const LaidOutReport& report);

// Prints the pages the printer's page range asks for (all when none is
// set). Use as the handler of QPrintPreviewWidget::paintRequested.
void printReport(const LaidOutReport& report, QPrinter& printer);

// One page as an image with a white background.
QImage renderPage(const LaidOutReport& report, int pageIndex, double dpi = 150);

}  // namespace rpt
