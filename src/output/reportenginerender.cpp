/*
 * Paints laid-out pages, measured in millimetres, onto a PDF, a printer or an image. paintPage()
 * does the drawing for all three and takes its scale from the device's resolution, so the callers
 * differ just in how they prepare the device and move to the next page. Resolution and page layout
 * must therefore be set before painting begins.
 */
#include "output/reportenginerender.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace rpt {

namespace {

constexpr int kPdfDpi = 1200;

// Millimetres to the pixels of the painter's device.
class DeviceScale {
public:
    // At 1200 dots per inch one millimetre is about 47.2 device pixels.
    explicit DeviceScale(const QPaintDevice& device)
        : m_x(device.logicalDpiX() / 25.4), m_y(device.logicalDpiY() / 25.4) {}
    QPointF map(const QPointF& mm) const { return QPointF(mm.x() * m_x, mm.y() * m_y); }
    QRectF map(const QRectF& mm) const { return QRectF(map(mm.topLeft()), map(mm.bottomRight())); }
    // A pen has one width for both directions, so the two scales are averaged.
    double width(double mm) const { return mm * (m_x + m_y) / 2; }

private:
    double m_x;
    double m_y;
};

// Fonts of the page, each made once.
class FontCache {
public:
    // The reference is good until the next call, which may enlarge the vector and move its fonts.
    const QFont& font(const FontSpec& spec) {
        for (const auto& entry : m_fonts) {
            if (entry.first == spec) {
                return entry.second;
            }
        }
        m_fonts.emplace_back(spec, spec.toFont());
        return m_fonts.back().second;
    }

private:
    std::vector<std::pair<FontSpec, QFont>> m_fonts;
};

}  // namespace

void paintPage(QPainter& painter, const LaidOutPage& page) {
    // A painter that is not active has no device to take the scale from; nothing is drawn.
    if (painter.device() == nullptr) {
        return;
    }
    const DeviceScale scale(*painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    for (const PageLine& line : page.lines) {
        QPen pen(Qt::black);
        // Thin rules are kept at one pixel or more: 0.1 mm at 96 dpi would be 0.38 pixels and look
        // faint.
        pen.setWidthF(std::max(scale.width(line.widthMm), 1.0));
        // Square caps reach half a line width past the ends, which closes the corners where rules
        // meet.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(scale.map(line.lineMm.p1()), scale.map(line.lineMm.p2())));
    }

    FontCache fonts;
    painter.setPen(Qt::black);
    for (const PageText& text : page.texts) {
        painter.save();
        painter.setClipRect(scale.map(text.clipMm));
        for (const TextFragment& f : text.fragments) {
            const QFont& font = fonts.font(f.font);
            painter.setFont(font);
            const QPointF at = scale.map(f.baselineMm);
            // Glyph advances vary a little with the device's resolution; the
            // fragment is fitted to the width it was laid out with, so that no
            // line runs into its frame or past its clip.
            const double advance = QFontMetricsF(font, painter.device()).horizontalAdvance(f.text);
            const double wanted = scale.map(QPointF(f.widthMm, 0)).x();
            // Zero widths are left out, which also avoids dividing by zero. For an advance of 101
            // and a wanted width of 100 the text is scaled by 0.99 horizontally; moving the origin
            // to the baseline point first keeps its start in place.
            if (f.widthMm > 0 && advance > 0 && std::abs(advance - wanted) > 0.01) {
                painter.save();
                painter.translate(at);
                painter.scale(wanted / advance, 1);
                painter.drawText(QPointF(0, 0), f.text);
                painter.restore();
            } else {
                painter.drawText(at, f.text);
            }
        }
        painter.restore();
    }
    painter.restore();
}

bool writePdf(const LaidOutReport& report, const QString& fileName) {
    QPdfWriter writer(fileName);
    writer.setResolution(kPdfDpi);
    writer.setPageLayout(report.pageLayout());
    writer.setTitle(report.name);
    writer.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&writer)) {
        return false;
    }
    for (size_t i = 0; i < report.pages.size(); ++i) {
        // begin() has already opened the first page, so a new one is needed just from the second
        // on.
        if (i > 0) {
            writer.newPage();
        }
        paintPage(painter, report.pages[i]);
    }
    return painter.end();
}

void configurePrinter(QPrinter& printer, const LaidOutReport& report) {
    // Puts the origin at the corner of the paper instead of the printable area, so that page
    // positions need no margin offset.
    printer.setFullPage(true);
    if (!printer.setPageLayout(report.pageLayout())) {
        printer.setPageSize(report.pageSize);
        printer.setPageOrientation(report.orientation);
    }
    // A name set earlier by the caller is kept.
    if (printer.docName().isEmpty()) {
        printer.setDocName(report.name);
    }
}

void printReport(const LaidOutReport& report, QPrinter& printer) {
    int first = 1;
    int last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // Page numbers count from 1 and are cut to the report: 2 to 9 of five pages prints 2 to 5.
        // A start past the end leaves the loop without a page.
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return;  // the print system reports its own failures
    }
    for (int number = first; number <= last; ++number) {
        if (number > first) {
            printer.newPage();
        }
        paintPage(painter, report.pages[static_cast<size_t>(number - 1)]);
    }
    painter.end();
}

QImage renderPage(const LaidOutReport& report, int pageIndex, double dpi) {
    const QSizeF paper = report.paperMm();
    // Paper of 210 by 297 mm at 96 dpi gives 794 by 1123 pixels.
    QImage image(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    // Must come before painting, as DeviceScale reads the image's resolution.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index outside the report yields a blank white sheet.
    if (pageIndex >= 0 && pageIndex < report.pageCount()) {
        QPainter painter(&image);
        paintPage(painter, report.pages[static_cast<size_t>(pageIndex)]);
    }
    return image;
}

}  // namespace rpt
