#pragma once
// Base of the objects that own one page of the main window: its controls
// and its handlers. The main window composes them and wires them together;
// a page reaches what the pages share through the session.

#include <QObject>

class ReportSession;
class WorkDatabase;
class QWidget;

class PageBase : public QObject {
    Q_OBJECT
public:
    PageBase(ReportSession& session, QWidget& sheet);

    ReportSession& session() const { return m_session; }
    WorkDatabase& dm() const;
    QWidget& sheet() const { return m_sheet; }

private:
    ReportSession& m_session;
    QWidget& m_sheet;
};
