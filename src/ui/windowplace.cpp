/*
 * Tries right, left and below in turn and returns the first position where the whole window fits
 * on the screen, or no value.
 */
#include "ui/windowplace.h"

#include <QtGlobal>

namespace windowplace {

std::optional<QPoint> beside(const QRect& main, const QSize& size, const QRect& screen) {
    // Level with the main window's top, kept inside the screen.
    const int top = qBound(screen.top(), main.top(), qMax(screen.top(), screen.bottom() + 1 - size.height()));
    // QRect::right() is the last pixel inside, hence the + 1 on both sides: a main window ending
    // at 999 and a width of 300 just fit a screen ending at 1299.
    if (main.right() + 1 + size.width() <= screen.right() + 1 && size.height() <= screen.height()) {
        return QPoint(main.right() + 1, top);
    }
    if (main.left() - size.width() >= screen.left() && size.height() <= screen.height()) {
        return QPoint(main.left() - size.width(), top);
    }
    if (main.bottom() + 1 + size.height() <= screen.bottom() + 1 && size.width() <= screen.width()) {
        const int left =
            qBound(screen.left(), main.left(), qMax(screen.left(), screen.right() + 1 - size.width()));
        return QPoint(left, main.bottom() + 1);
    }
    return std::nullopt;
}

}  // namespace windowplace
