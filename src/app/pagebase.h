#pragma once
// Base of the objects that own one page of the main window: its controls
// and its handlers. The main window composes them and wires them together.

#include <QObject>

class TfMain;
class WorkDatabase;
class QWidget;

class PageBase : public QObject {
    Q_OBJECT
public:
    PageBase(TfMain& main, QWidget& sheet);

    TfMain& main() const { return m_main; }
    WorkDatabase& dm() const;
    QWidget& sheet() const { return m_sheet; }

private:
    TfMain& m_main;
    QWidget& m_sheet;
};
