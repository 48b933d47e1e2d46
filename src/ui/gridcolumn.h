#pragma once
// One column of a report grid: the column of the report row it shows, its
// header row text, width and alignment, and whether it is typed into.

#include <QString>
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
