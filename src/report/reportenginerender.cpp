/*
 * Draws laid-out pages, given in millimetres, on a painter's device and wraps that in three
 * outputs: a PDF file, a printer and an image. Each output prepares its device first, opens a
 * painter on it and passes the pages to paintPage, which reads the resolution back from the
 * device. Resolution and page layout are therefore set before painting starts. Lines and clip
 * boxes are scaled from millimetres, while glyphs arrive already shaped and are only resized, so
 * line breaks and spacing stay those of the layout.
 */
#include "report/reportenginerender.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace rpt {

namespace {

// Equal to the resolution glyphs are shaped at, so the glyph scale for a PDF is 1 and runs are
// drawn unchanged.
constexpr int kPdfDpi = 1200;

// Millimetres to the pixels of the painter's device.
class DeviceScale {
public:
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

// The glyphs of a fragment at the device's resolution: glyphs shaped at the
// layout's resolution are set in the same font at the device's pixel size,
// at their positions scaled, so that nothing is shaped again.
class GlyphScaler {
public:
    explicit GlyphScaler(double scale) : m_scale(scale) {}
    // The tolerance absorbs rounding in the division that produced the scale. At 1200 dpi it is 1
    // and the copying in scaled() is skipped; at 150 dpi it is 0.125.
    bool identity() const { return std::abs(m_scale - 1) < 1e-9; }
    QGlyphRun scaled(const QGlyphRun& run) {
        QGlyphRun out = run;
        out.setRawFont(font(run.rawFont()));
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions) {
            p *= m_scale;
        }
        out.setPositions(positions);
        return out;
    }

private:
    // Finds the resized font by linear search and creates it on first use. The returned reference
    // points into m_fonts and lasts only until the next font is added, so scaled() uses it at
    // once.
    const QRawFont& font(const QRawFont& reference) {
        for (const auto& entry : m_fonts) {
            if (entry.first == reference) {
                return entry.second;
            }
        }
        QRawFont scaled = reference;
        scaled.setPixelSize(reference.pixelSize() * m_scale);
        m_fonts.emplace_back(reference, scaled);
        return m_fonts.back().second;
    }

    double m_scale;
    std::vector<std::pair<QRawFont, QRawFont>> m_fonts;
};

}  // namespace

void paintPage(QPainter& painter, const LaidOutPage& page) {
    if (painter.device() == nullptr) {
        return;
    }
    const DeviceScale scale(*painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    for (const PageLine& line : page.lines) {
        QPen pen(Qt::black);
        // Thin rules are widened to one device pixel so they stay visible at low resolution: 0.1
        // mm at 150 dpi would be about 0.6 pixels.
        pen.setWidthF(std::max(scale.width(line.widthMm), 1.0));
        // Square caps extend each end by half the pen width, which closes the corner where two
        // lines meet.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(scale.map(line.lineMm.p1()), scale.map(line.lineMm.p2())));
    }

    // Glyph positions are in pixels of the layout's resolution.
    GlyphScaler glyphs(painter.device()->logicalDpiX() / double(glyphResolution()));
    painter.setPen(Qt::black);
    for (const PageText& text : page.texts) {
        // Each text gets its own save and restore, so its clip box does not carry over to the next
        // text.
        painter.save();
        painter.setClipRect(scale.map(text.clipMm));
        for (const TextFragment& f : text.fragments) {
            const QPointF at = scale.map(f.baselineMm);
            for (const QGlyphRun& run : f.glyphs) {
                painter.drawGlyphRun(at, glyphs.identity() ? run : glyphs.scaled(run));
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
        // The writer already stands on its first page after begin(), so a new page is started only
        // between pages.
        if (i > 0) {
            writer.newPage();
        }
        paintPage(painter, report.pages[i]);
    }
    // Ending the painter completes the document, so its result is part of the success reported.
    return painter.end();
}

void configurePrinter(QPrinter& printer, const LaidOutReport& report) {
    printer.setFullPage(true);
    // If the printer rejects the layout as a whole, size and orientation are set separately, so
    // that one can still apply without the other.
    if (!printer.setPageLayout(report.pageLayout())) {
        printer.setPageSize(report.pageSize);
        printer.setPageOrientation(report.orientation);
    }
    if (printer.docName().isEmpty()) {
        printer.setDocName(report.name);
    }
}

void printReport(const LaidOutReport& report, QPrinter& printer) {
    int first = 1;
    int last = report.pageCount();
    // A fromPage() of 0 means no range is set, and a toPage() of 0 leaves the end open. For a
    // report of 10 pages, a range of 8 to 20 prints pages 8 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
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
    // A4 at 150 dpi gives 1240 by 1754 pixels.
    QImage image(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    // Stored in the image before painting, because paintPage derives its scale from the image's
    // resolution and not from the dpi argument.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    // An index outside the report leaves the sheet blank white. The painter ends with this block,
    // before the image is returned.
    if (pageIndex >= 0 && pageIndex < report.pageCount()) {
        QPainter painter(&image);
        paintPage(painter, report.pages[static_cast<size_t>(pageIndex)]);
    }
    return image;
}

}  // namespace rpt
