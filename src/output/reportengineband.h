#pragma once
// Lays out one band: resolves the texts of its elements for a context,
// finds the band's height and turns frames into rules.

#include <QPointF>
#include <vector>

#include "output/reportenginelayout.h"
#include "output/reportenginemodel.h"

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
// or the tallest stretched text, whichever is more.
BandLayout layoutBand(const Band& band, double widthMm, const PrintContext& context, TextLayouter& text);

// Moves a band layout onto a page at `originMm`.
void placeBand(const BandLayout& layout, const QPointF& originMm, LaidOutPage& page);

}  // namespace rpt
