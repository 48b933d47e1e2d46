#pragma once
// Text colours of the title block's live feedback: counters and warnings.

#include <QColor>
#include <QLabel>
#include <QPalette>

#include "report/okpo.h"

inline void setLabelColor(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

inline QColor labelColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}
