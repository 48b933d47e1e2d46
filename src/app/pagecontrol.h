#pragma once
// A page control whose page change can be refused before it happens and is
// reported after it. Changes made by the user (tab click, keyboard) ask the
// changing handler first and run the change handler after; a change made
// from code does neither. Every change of the visible page emits pageShown
// before the change handler runs.

#include <QTabBar>
#include <QWidget>
#include <functional>

class QFrame;
class QHBoxLayout;
class QStackedLayout;
class PageControlWidget;

class PageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(PageControlWidget& owner);

protected:
    // Tabs 24 pixels high.
    QSize tabSizeHint(int index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PageControlWidget& m_owner;
};

class PageControlWidget : public QWidget {
    Q_OBJECT
public:
    explicit PageControlWidget(QWidget* parent = nullptr);

    int addPage(QWidget* page, const QString& caption, const QIcon& icon);
    int pageCount() const;
    QWidget* page(int index) const;
    int activePageIndex() const;
    QWidget* activePage() const;
    // From code: no question, no change handler.
    void setActivePage(QWidget* page);
    void setActivePageIndex(int index);

    using ChangingHandler = std::function<bool()>;
    using ChangeHandler = std::function<void()>;
    void setChangingHandler(ChangingHandler h) { m_changing = std::move(h); }
    void setChangeHandler(ChangeHandler h) { m_change = std::move(h); }

    // A change asked for by the user; false when it was refused.
    bool userSelect(int index);

    PageTabBar* tabBar() const { return m_tabs; }
    // A widget at the right end of the tab row (the window's help button).
    void setCornerWidget(QWidget* widget);

Q_SIGNALS:
    // Before a page becomes the visible one (its contents can still be
    // made then).
    void pageAboutToShow(int index);
    void pageShown(int index);

private:
    void show(int index);

    PageTabBar* m_tabs;
    QFrame* m_frame;
    QStackedLayout* m_stack;
    QHBoxLayout* m_tabRow = nullptr;
    bool m_inUserSelect = false;
    ChangingHandler m_changing;
    ChangeHandler m_change;
};
