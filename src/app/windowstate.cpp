/*
 * Carries the window's placement and the last respondent, year and page from one run to the next
 * through QSettings. At start, restoreGeometry places the window and offerLastChoice loads the
 * kept choice into m_ident, m_year and m_page, then selects it on the title page. A later
 * reportOpened signal compares the opened report with those fields and may jump to the kept page.
 * save reads the same fields again, so offerLastChoice has to run before it for an unopened report
 * to keep its page.
 */
#include "app/windowstate.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "respondent/respondentpage.h"
#include "ui/errorhandler.h"

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kMaximized = QStringLiteral("window/maximized");
const QString kRespondent = QStringLiteral("window/respondent");
const QString kYear = QStringLiteral("window/year");
const QString kPage = QStringLiteral("window/page");

// The available areas of the screens there are, the primary first.
QList<QRect> availableScreens() {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        areas << primary->availableGeometry();
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) {
            areas << screen->availableGeometry();
        }
    }
    return areas;
}

}  // namespace

WindowState::WindowState(TfMain& window) : QObject(&window), m_window(window) {
    connect(&window, &TfMain::reportOpened, this, [this] { guarded([this] { reportOpened(); }); });
}

// For a screen of 1920x1080 at 0,0, a window of 800x600 kept at 1500,100 has its centre on it; its
// right edge 2299 is pulled back to 1919, so it shows at 1120,100.
QRect WindowState::placeOnScreen(const QRect& kept, const QList<QRect>& screens) {
    if (screens.isEmpty()) {
        return kept;
    }
    QRect screen = screens.first();
    bool there = false;
    for (const QRect& s : screens) {
        if (s.contains(kept.center())) {
            screen = s;
            there = true;
            break;
        }
    }
    // Shrinking comes first: only a rectangle no larger than the screen can satisfy all four edge
    // limits below.
    QRect r(kept.topLeft(), kept.size().boundedTo(screen.size()));
    if (!there) {
        r.moveCenter(screen.center());
    }
    // Inside the screen, the top left corner first (the caption stays reachable).
    r.moveRight(qMin(r.right(), screen.right()));
    r.moveBottom(qMin(r.bottom(), screen.bottom()));
    r.moveLeft(qMax(r.left(), screen.left()));
    r.moveTop(qMax(r.top(), screen.top()));
    return r;
}

void WindowState::restoreGeometry() {
    const QSettings settings;
    const QList<QRect> screens = availableScreens();
    QRect kept = settings.value(kGeometry).toRect();
    // A missing or unreadable entry gives an invalid rectangle; the window's present size is used
    // then.
    if (!kept.isValid()) {
        kept = QRect(QPoint(), m_window.size());
        if (!screens.isEmpty()) {
            kept.moveCenter(screens.first().center());
        }
    }
    m_window.setGeometry(placeOnScreen(kept, screens));
    if (settings.value(kMaximized).toBool()) {
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    }
}

void WindowState::offerLastChoice() {
    const QSettings settings;
    m_ident = settings.value(kRespondent).toString();
    m_year = settings.value(kYear).toString();
    m_page = settings.value(kPage).toInt();
    if (m_ident.isEmpty()) {
        return;
    }
    // While the check runs the choice waits for its signal; if the check fails, nothing is
    // selected.
    if (m_window.fileCheckRunning()) {
        connect(&m_window, &TfMain::fileCheckPassed, this,
                [this] { guarded([this] { selectLastChoice(); }); });
    } else {
        guarded([this] { selectLastChoice(); });
    }
}

void WindowState::selectLastChoice() {
    RespondentPage& r = m_window.respondent();
    const int item = int(m_window.identSlots.indexOf(m_ident));
    // indexOf gives -1 for an absent respondent; slot 0 is refused as well.
    if (item < 1) {
        return;  // no longer in the register
    }
    r.OrgCombo->setCurrentIndex(item);
    r.OrgComboCloseUp();
    const int year = r.cbYear->findText(m_year);
    if (year >= 0) {
        r.cbYear->setCurrentIndex(year);
        m_window.cbYearChange();
    }
    // Page 1 is where a save lands anyway, and an index past the last tab is dropped.
    m_pageDue = m_page > 1 && m_page < m_window.PageControl->pageCount();
}

void WindowState::reportOpened() {
    // The first save only, and only of the report the window was left on.
    const bool due = m_pageDue && m_window.context.ident == m_ident && m_window.context.year == m_year;
    // Cleared whether or not the report matches, so later saves never jump.
    m_pageDue = false;
    if (due) {
        m_window.PageControl->userSelect(m_page);
    }
}

void WindowState::save() const {
    QSettings settings;
    const bool maximized = m_window.isMaximized();
    settings.setValue(kMaximized, maximized);
    // A maximised window keeps its normal rectangle, so that leaving the maximised state next run
    // restores that size.
    settings.setValue(kGeometry, maximized ? m_window.normalGeometry() : m_window.geometry());
    // A report open: its respondent, year and page. Otherwise what the
    // title page shows; the page kept before stays while that is still the
    // report it was kept for (the run ended without opening it).
    const RespondentPage& r = m_window.respondent();
    const bool open = m_window.pageLock() == 1;
    const QString ident =
        open ? m_window.context.ident : m_window.identSlots.value(r.OrgCombo->currentIndex());
    const QString year = open ? m_window.context.year : r.cbYear->currentText();
    const bool sameReport = ident == m_ident && year == m_year;
    settings.setValue(kRespondent, ident);
    settings.setValue(kYear, year);
    // With page 5 kept and no report opened, the same respondent and year write 5 again; another
    // year writes 0.
    settings.setValue(kPage, open ? m_window.currentPage() : (sameReport ? m_page : 0));
}
