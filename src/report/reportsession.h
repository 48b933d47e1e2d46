#pragma once
// What the pages of the main window share: the report context, the page
// lock, the seven report views, the classifier identifiers behind the
// address lists, the respondent identifiers behind the selector and the
// caption. Pages get the session in their constructor and make their few
// requests of the window through SessionWindow, which the window
// implements; they never reach the window or one another's page folders.

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

#include "report/carryover.h"
#include "report/reportcontext.h"

class Dataset;
class WorkDatabase;

// The requests a page makes of the window it sits on.
class SessionWindow {
public:
    // Page indexes follow the tabs: the title block first, then Tables 1
    // to 7, then print and export.
    static constexpr int kTitleBlockPage = 0;

    virtual ~SessionWindow() = default;

    // The window's caption.
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // Index of the page shown; showing a page from code asks nothing and
    // runs no change handler.
    virtual int currentPage() const = 0;
    virtual void showPage(int index) = 0;
    // The context has just been fixed by a save: seed (with last year's
    // Tables 3, 6 and 7 as `carry` says), open and fit the seven views,
    // unlock the pages and enter Table 1.
    virtual void openReportContext(CarryoverMode carry = CarryoverMode::None) = 0;
    // Finishes a cell edit still open in any grid; false when it was refused
    // (the error has been shown).
    virtual bool finishEdits() = 0;
    // The checks of the table pages that printing and export run first.
    virtual bool table1Consistent() = 0;
    virtual bool table4Whole() = 0;
    virtual bool table7Whole() = 0;
    // The respondent's row of orgTable has been loaded: the print page shows
    // its report date and signatory fields.
    virtual void showPrintFields() = 0;
    // A respondent's report was replaced in the file from outside the pages
    // (a loaded package): the selector lists an added respondent, and the
    // respondent the window has open is read again and shown on the
    // title-block page, so that nothing on screen holds the old report.
    virtual void reportReplaced(const QString& ident, bool addedToRegister) = 0;
};

class ReportSession {
public:
    ReportSession(WorkDatabase& dm, SessionWindow& window) : m_dm(dm), m_window(window) {}
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    WorkDatabase& dm() const { return m_dm; }
    SessionWindow& window() const { return m_window; }

    // Year and respondent every report statement and filter is scoped by.
    ReportContext context;
    // The caption before a respondent's name is added to it.
    QString baseCaption;
    // Slot i holds the identifier of the respondent of selector item i
    // (slot 0, the new-respondent item, stays empty). Grows with the register.
    QStringList identSlots;
    // Classifier identifiers of the items of the address and territory lists.
    QVector<std::int32_t> regionIds, territoryRegionIds, districtIds, territoryDistrictIds, settlementIds;

    // Page lock: 1 once the title block is saved and the table pages may be
    // entered; 0 otherwise.
    int pageLock() const { return m_pageLock; }
    void setPageLock(int value) { m_pageLock = value; }

    // The report view of Table 1 to 7.
    Dataset& view(int table) const;
    // Sets the filters of the seven views to the context (rows 101 and 501
    // left out, as on their pages).
    void filterViews();
    // Closes the seven views, Table1 first.
    void closeViews();

    QString caption() const { return m_window.caption(); }
    void setCaption(const QString& caption) { m_window.setCaption(caption); }

private:
    WorkDatabase& m_dm;
    SessionWindow& m_window;
    int m_pageLock = 0;
};
