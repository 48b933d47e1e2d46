#pragma once
// A date box: a masked day.month.year edit with a button that drops down a
// calendar. It may stay empty; its text is then the empty mask "  .  .    ".
//
// Keyboard: digits fill the mask from the left, a full stop moves on to the
// month or the year, so that "5.3.2022" may be typed (the box shows
// "05.03.2022" once it loses the focus); Alt+Down or F4 drops down the
// calendar, where the arrow keys move, Enter takes the date and Escape closes
// it without a change. A click on a day takes that day. A date pasted whole
// ("5.3.2022") replaces what the box shows.
//
// An empty box is stored as the zero date of the database's date scale
// (30 December 1899, no time); loading that value empties the box again.

#include <QDate>
#include <QLineEdit>
#include <QPointer>

#include "report/outputrules.h"

class QCalendarWidget;

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    static QString emptyMask() { return QStringLiteral("  .  .    "); }
    static QString displayFormat() { return QStringLiteral("dd.MM.yyyy"); }

    // The zero date of the database's date scale, stored for an empty box.
    static QDate zeroDate() { return outputrules::zeroDate(); }
    // The date a stored value holds (a date-time, a date or ISO text); invalid
    // for null and for a value that is no date.
    static QDate storedDate(const QVariant& stored);
    // The value stored for a date, ISO text "yyyy-MM-ddTHH:mm:ss" at midnight;
    // the zero date for an invalid date.
    static QString storedText(const QDate& date);

    // An invalid date and the zero date empty the box.
    void setDate(const QDate& date);
    // Shows a stored value: its date, or an empty box for the zero date, null
    // or a value that is no date.
    void setStoredValue(const QVariant& stored) { setDate(storedDate(stored)); }
    // The typed date; invalid when the box is empty or holds no valid date.
    // Day and month may have one digit: "5 .3 .2022" is 5 March 2022.
    QDate date() const;
    // The date a shown text holds (see date()).
    static QDate parseShown(const QString& shown);
    // The text as typed, without the blanks of the mask ("31.02.2022").
    QString typedText() const;
    // Writes a one-digit day or month with its leading zero ("05.03.2022");
    // done when the box loses the focus. Text that is no date stays.
    void complete();
    // What to store for the box as it stands (see storedText).
    QString storedValue() const { return storedText(date()); }
    // The text as shown, blanks of the mask included.
    QString maskedText() const { return displayText(); }
    bool isEmptyMask() const { return displayText() == emptyMask(); }

    // Drops down the calendar on the box's date (today when it has none).
    void showCalendar();
    void hideCalendar();
    // The calendar while it is dropped down, otherwise nullptr.
    QCalendarWidget* calendar() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Paste (keyboard and context menu): a whole date from the clipboard
    // replaces the box's text; other text is pasted into the mask as usual.
    void pasteDate();
    void takeCalendarDate(const QDate& date);

    QPointer<QWidget> m_popup;
};
