#pragma once
// A date box: a masked day.month.year edit with a button that drops down a
// calendar. It may stay empty; its text is then the empty mask "  .  .    ".

#include <QDate>
#include <QLineEdit>

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    static QString emptyMask() { return QStringLiteral("  .  .    "); }

    // An invalid date empties the box.
    void setDate(const QDate& date);
    // The typed date; invalid when the box is empty or holds no valid date.
    QDate date() const;
    // The text as shown, blanks of the mask included.
    QString maskedText() const { return displayText(); }
    bool isEmptyMask() const { return displayText() == emptyMask(); }

    // Drops down the calendar.
    void showCalendar();
};
