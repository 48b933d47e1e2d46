#pragma once
// One column of a report grid: the column of the report row it shows, its
// header row text, width and alignment, and whether it is typed into.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <Qt>

struct GridColumn {
    QString field;   // column of the report row ("STR_TXT", "STR", "STR_B", "COL1" ...)
    QString header;  // header row text
    int width = 80;  // pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignCenter;
    bool fixed = false;     // drawn like a header cell, never editable
    bool readOnly = false;  // not editable in place
};

// The header row of a grid (it stands for a total row): each column's text
// and alignment, and the colour and font set at run time.
struct GridHeaderLook {
    QHash<int, QColor> colors;
    QHash<int, QFont> fonts;

    // headerData() of a horizontal section.
    QVariant data(const QVector<GridColumn>& columns, int section, int role) const;
};

// The foreground and background of a cell: its own colour where it has
// one, otherwise the shade of a cell that cannot be typed into; null for
// other roles.
QVariant gridCellLook(bool shaded, const QColor& own, int role);
