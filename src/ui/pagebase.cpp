/*
 * The sheet, as QObject parent, deletes the page; the session must outlive it.
 */
#include "ui/pagebase.h"

#include <QWidget>

#include "report/reportsession.h"

PageBase::PageBase(ReportSession& session, QWidget& sheet)
    : QObject(&sheet), m_session(session), m_sheet(sheet) {}

WorkDatabase& PageBase::dm() const {
    return m_session.dm();
}
