/*
 * A masked line edit whose text is the only store of the date: date() parses what is shown,
 * setDate writes the same format, and the calendar starts from the one and answers through the
 * other.
 */
#include "output/dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QStyle>
#include <QVBoxLayout>

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    // The character after the semicolon, a space, stands for each digit not yet typed, which gives
    // emptyMask() for an empty box.
    setInputMask(QStringLiteral("99.99.9999; "));
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("Календарь"));
    connect(drop, &QAction::triggered, this, &DateEdit::showCalendar);
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid()) {
        setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    } else {
        clear();
    }
}

// A half-typed text or an impossible day such as 31.02.2024 does not parse and gives an invalid
// date.
QDate DateEdit::date() const { return QDate::fromString(displayText(), QStringLiteral("dd.MM.yyyy")); }

void DateEdit::showCalendar() {
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("DateEditCalendar"));
    calendar->setGridVisible(true);
    calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::clicked, this, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    // Enter in the calendar arrives here, a single mouse click above.
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}
