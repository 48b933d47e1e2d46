#pragma once
// The short help that F1 shows: what each page is for, the checks and
// where the files go, in a window of its own beside the main one. The text
// is the program's own (a resource); nothing outside it is loaded or
// opened.

#include <QDialog>

class QTextBrowser;

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent);
    QTextBrowser* text() const { return m_text; }

private:
    QTextBrowser* m_text;
};
