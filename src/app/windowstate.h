#pragma once
// What the main window keeps between runs, in the program's settings
// (group [window] of the file that holds the export password): its size,
// place and maximised state, and the respondent, year and page the user
// last worked on.
//
// At the next start the window opens where it was (moved onto a screen
// that is there when its screen is gone), and the title page offers the
// last respondent and year: chosen in the selector and loaded into the
// title block as a choice in the list would, but neither saved nor opened.
// When the user then saves that respondent's title block for that year
// ("Сохранить и продолжить"), the page the report was left on is entered
// instead of Table 1; any other first save goes to Table 1 as usual.

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

class TfMain;

class WindowState : public QObject {
    Q_OBJECT
public:
    explicit WindowState(TfMain& window);

    // Before the window is first shown: its size, place and maximised state
    // (centred on the primary screen when nothing is kept).
    void restoreGeometry();
    // The last respondent and year on the title page, once the register has
    // been read (at once, or when the start-up check has passed).
    void offerLastChoice();
    // Keeps the window's state (at the end of the run).
    void save() const;

    // Where a window kept at `kept` is shown: there when its centre lies on
    // one of the screens (the available areas, the primary first), else on
    // the primary one; moved and made smaller to fit the screen it is on.
    static QRect placeOnScreen(const QRect& kept, const QList<QRect>& screens);

private:
    void selectLastChoice();
    void reportOpened();

    TfMain& m_window;
    QString m_ident;
    QString m_year;
    int m_page = 0;
    bool m_pageDue = false;
};
