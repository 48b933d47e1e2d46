/*
 * Answers a grid model's questions about look: header text, alignment, colour and font, and the
 * colours of cells. A null value leaves the role to the view's defaults.
 */
#include "ui/gridcolumn.h"

#include <QApplication>
#include <QPalette>

QVariant GridHeaderLook::data(const QVector<GridColumn>& columns, int section, int role) const {
    switch (role) {
        case Qt::DisplayRole:
            return columns.at(section).header;
        case Qt::TextAlignmentRole:
            return QVariant(int(columns.at(section).headerAlignment));
        case Qt::ForegroundRole: {
            const QColor c = colors.value(section);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        // A default QFont does not show that none was set, so contains() decides.
        case Qt::FontRole:
            return fonts.contains(section) ? QVariant(fonts.value(section)) : QVariant();
        default:
            return QVariant();
    }
}

QVariant gridCellLook(bool shaded, const QColor& own, int role) {
    switch (role) {
        case Qt::ForegroundRole:
            // A cell's own colour replaces the shaded text colour only; its background stays
            // shaded.
            if (own.isValid()) {
                return own;
            }
            return shaded ? QVariant(QApplication::palette().color(QPalette::ButtonText)) : QVariant();
        case Qt::BackgroundRole:
            return shaded ? QVariant(QApplication::palette().color(QPalette::Button)) : QVariant();
        default:
            return QVariant();
    }
}
