#pragma once
// Lays out one band: resolves the texts of its elements for a context,
// finds the band's height and turns frames into rules.

#include <QPointF>
#include <vector>

#include "report/reportenginelayout.h"
#include "report/reportenginemodel.h"

namespace rpt {

// A band set for one context; positions relative to the band's top-left.
struct BandLayout {
    double heightMm = 0;
    std::vector<PageLine> lines;
    std::vector<PageText> texts;
};

// The text an element prints in a context, before wrapping ("{page}" and
// "{pages}" resolved in fixed and computed texts).
RichText resolveText(const Element& element, const PrintContext& context);

// Sets a band `widthMm` wide. A growing band is as tall as its least height
// or the tallest stretched text, whichever is more. `topAligned` sets every
// text at the top of its cell (a row split over pages).
BandLayout layoutBand(const Band& band, double widthMm, const PrintContext& context, TextLayouter& text,
                      bool topAligned = false);

// The piece of a band layout between `fromMm` and `toMm` (band positions),
// moved up to start at 0: the texts whose lines lie between `firstLineMm` and
// `lastLineMm`, the rules cut to the piece, and a rule across the cut frame
// where the piece does not reach the band's own top or bottom.
BandLayout sliceBand(const BandLayout& band, double fromMm, double toMm, double firstLineMm,
                     double lastLineMm);

// The lowest position at or above `limitMm` that cuts no line of text of the
// band. `limitMm` itself when every line would be cut.
double cutBetweenLines(const BandLayout& band, double fromMm, double limitMm);

// Moves a band layout onto a page at `originMm`.
void placeBand(const BandLayout& layout, const QPointF& originMm, LaidOutPage& page);

}  // namespace rpt
