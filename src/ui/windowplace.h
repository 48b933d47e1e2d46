#pragma once
// Where a window that refers to the main window (the check list) opens: beside
// it, so that it covers none of the grid it points at: to the right where the
// screen has room, else to the left, else below; nothing where the screen has
// room on no side (the window system then places it).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace windowplace {

// The top-left corner for a window of the frame size `size` beside the
// frame `main`, within `screen` (its available area).
std::optional<QPoint> beside(const QRect& main, const QSize& size, const QRect& screen);

}  // namespace windowplace
