#pragma once
// Text colours of the title block's live feedback: counters and warnings.

#include <QColor>
#include <QLabel>
#include <QPalette>

inline QColor feedbackGreen() {
    return QColor(0, 128, 0);
}
inline QColor feedbackMaroon() {
    return QColor(128, 0, 0);
}

inline void setLabelColor(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

inline QColor labelColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}
