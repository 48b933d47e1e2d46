#include "ui/dateedit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/lazyicon.h"

namespace {

// The drop-down: a calendar in a popup frame. Escape closes it without a
// change; the box takes a day on a click or on Enter.
class CalendarPopup : public QFrame {
public:
    explicit CalendarPopup(QWidget* owner) : QFrame(owner, Qt::Popup) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        calendar = new QCalendarWidget(this);
        calendar->setObjectName(QStringLiteral("DateEditCalendar"));
        calendar->setGridVisible(true);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(calendar);
        setFocusProxy(calendar);
    }

    QCalendarWidget* calendar;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape ||
            (event->key() == Qt::Key_Up && (event->modifiers() & Qt::AltModifier))) {
            event->accept();
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
};

}  // namespace

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99.99.9999; "));
    // The arrow is looked up in the style when the box is first drawn.
    const QPointer<DateEdit> self(this);
    QAction* drop = addAction(lazyIcon([self] {
                                  const QStyle* s = self ? self->style() : QApplication::style();
                                  return s->standardIcon(QStyle::SP_ArrowDown);
                              }),
                              QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("DateEditDropDown"));
    drop->setToolTip(QStringLiteral("Календарь (Alt+Стрелка вниз)"));
    connect(drop, &QAction::triggered, this, &DateEdit::showCalendar);
}

QDate DateEdit::storedDate(const QVariant& stored) {
    return outputrules::storedDate(stored);
}

QString DateEdit::storedText(const QDate& date) {
    const QDate d = date.isValid() ? date : zeroDate();
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
}

void DateEdit::setDate(const QDate& date) {
    if (date.isValid() && date != zeroDate()) {
        setText(date.toString(displayFormat()));
    } else {
        clear();
    }
}

QDate DateEdit::parseShown(const QString& shown) {
    // Day and month may have one digit ("5 .3 .2022" when typed as 5.3.2022);
    // the year has four.
    const QStringList parts = shown.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return QDate();
    }
    int numbers[3] = {0, 0, 0};
    const int minDigits[3] = {1, 1, 4};
    const int maxDigits[3] = {2, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const QString digits = parts[i].trimmed();
        if (digits.size() < minDigits[i] || digits.size() > maxDigits[i]) {
            return QDate();
        }
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return QDate();
            }
        }
        numbers[i] = digits.toInt();
    }
    // QDate rejects what the calendar has not: 31.02, 29.02 of a common year.
    return QDate(numbers[2], numbers[1], numbers[0]);
}

QDate DateEdit::date() const {
    return parseShown(displayText());
}

QString DateEdit::typedText() const {
    return displayText().remove(QLatin1Char(' '));
}

void DateEdit::complete() {
    const QDate d = date();
    if (d.isValid() && displayText() != d.toString(displayFormat())) {
        setText(d.toString(displayFormat()));
    }
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    complete();
    QLineEdit::focusOutEvent(event);
}

void DateEdit::showCalendar() {
    if (calendar()) {
        return;
    }
    auto* popup = new CalendarPopup(this);
    m_popup = popup;
    popup->calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    connect(popup->calendar, &QCalendarWidget::clicked, this, &DateEdit::takeCalendarDate);
    connect(popup->calendar, &QCalendarWidget::activated, this, &DateEdit::takeCalendarDate);
    connect(popup, &QObject::destroyed, this, [this] {
        if (isVisible()) {
            setFocus(Qt::PopupFocusReason);
        }
    });

    // Below the box, or above it when the screen ends first.
    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + popup->height() > area.bottom() && at.y() - height() - popup->height() >= area.top()) {
            at.setY(at.y() - height() - popup->height());
        }
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - popup->width())));
    }
    popup->move(at);
    popup->show();
    popup->calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::hideCalendar() {
    if (m_popup) {
        m_popup->close();
    }
}

QCalendarWidget* DateEdit::calendar() const {
    // A closed drop-down waits for its deletion; it no longer counts.
    return m_popup && m_popup->isVisible() ? static_cast<CalendarPopup*>(m_popup.data())->calendar : nullptr;
}

void DateEdit::takeCalendarDate(const QDate& date) {
    setDate(date);
    hideCalendar();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        event->accept();
        showCalendar();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        pasteDate();
        return;
    }
    // A full stop inside the day or the month ends that part: what stood
    // after the digits typed (the date shown before) is blanked, so that
    // "1.1.2022" typed over "21.12.2026" is 1 January, not 11 December.
    if (event->text() == QLatin1String(".") && !hasSelectedText()) {
        const int pos = cursorPosition();
        const int separator = displayText().indexOf(QLatin1Char('.'), pos);
        const bool insidePart = (separator == 2 && pos == 1) || (separator == 5 && pos == 4);
        if (insidePart) {
            event->accept();
            setSelection(pos, separator - pos);
            del();
            setCursorPosition(separator + 1);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::pasteDate() {
    if (isReadOnly()) {
        return;
    }
    // A whole date replaces what the box shows: pasted into the mask from the
    // cursor on, the digits of the date before would stay between its parts.
    const QDate pasted = parseShown(QGuiApplication::clipboard()->text().trimmed());
    if (pasted.isValid()) {
        selectAll();
        insert(pasted.toString(displayFormat()));
        return;
    }
    paste();
}

void DateEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The line edit's own "Paste", known by its (translated) text.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->text().startsWith(pasteText)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, &DateEdit::pasteDate);
            break;
        }
    }
    menu->popup(event->globalPos());
}

void DateEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // An empty box is filled from the day on, wherever it was clicked.
    if (event->button() == Qt::LeftButton && isEmptyMask()) {
        setCursorPosition(0);
    }
}
