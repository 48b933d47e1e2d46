/*
 * Shows one page at a time under a row of tabs and lets a handler refuse a change the user asks
 * for. Clicks and keys on the tabs and the Ctrl shortcuts go through userSelect, which asks the
 * changing handler, calls show and then runs the change handler; setActivePageIndex goes straight
 * to show. The tab bar and the stack count their pages separately and their indexes must agree, so
 * addPage adds to both and show switches both.
 */
#include "app/pagecontrol.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "ui/errorhandler.h"

namespace {

// Tab margins narrower than the platform style's, for the size of the tabs
// and the placing of their icons and texts alike, so that the nine tabs fit
// the window at its design size.
class PageTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) {
            return 12;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The pages' stack, sized by the page shown: a hidden page is not measured
// (its word-wrapped labels are laid out when it is first shown), and
// the window's size does not follow the pages the user does not see.
class ShownPageLayout : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;
    // An explicit minimum raises a smaller hint: a hint of 300x200 with a minimum of 400x100 gives
    // 400x200.
    QSize sizeHint() const override {
        const QWidget* w = currentWidget();
        return w ? w->sizeHint().expandedTo(w->minimumSize()) : QSize(0, 0);
    }
    QSize minimumSize() const override {
        const QWidget* w = currentWidget();
        if (!w) {
            return QSize(0, 0);
        }
        // An explicit minimum replaces the page's own hint in its direction, even when it is the
        // smaller one. A page without a hint reports -1, which expandedTo turns into 0: no hint
        // and a minimum width of 300 give 300x0.
        QSize s = w->minimumSizeHint();
        if (w->minimumWidth() > 0) {
            s.setWidth(w->minimumWidth());
        }
        if (w->minimumHeight() > 0) {
            s.setHeight(w->minimumHeight());
        }
        return s.expandedTo(QSize(0, 0)).boundedTo(w->maximumSize());
    }
    bool hasHeightForWidth() const override {
        const QWidget* w = currentWidget();
        return w && w->hasHeightForWidth();
    }
    // The height never falls below the page's minimum hint; -1 is Qt's value for a page whose
    // height does not depend on its width.
    int heightForWidth(int width) const override {
        const QWidget* w = currentWidget();
        return w && w->hasHeightForWidth() ? qMax(w->heightForWidth(width), w->minimumSizeHint().height())
                                           : -1;
    }
};

}  // namespace

PageTabBar::PageTabBar(PageControlWidget& owner) : QTabBar(&owner), m_owner(owner) {
    setObjectName(QStringLiteral("PageControlTabs"));
    setExpanding(false);
    setDrawBase(true);
    setUsesScrollButtons(true);
    // Owned by the page control, which outlives the tab bar's use of it.
    auto* style = new PageTabStyle;
    style->setParent(&owner);
    setStyle(style);
}

QSize PageTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    size.setHeight(24);
    return size;
}

// A press on another tab is kept from QTabBar, which would make that tab current before the
// changing handler could refuse. Other presses get the standard handling.
void PageTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int i = tabAt(event->position().toPoint());
        if (i >= 0 && i != currentIndex()) {
            m_owner.userSelect(i);
            event->accept();
            return;
        }
    }
    QTabBar::mousePressEvent(event);
}

// The page was settled at the press, so QTabBar's own handling of the release is left out.
void PageTabBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// QTabBar's own arrow keys would switch the tab without asking. There is no wrap-around here: Left
// on tab 0 gives the target -1, which is dropped, yet the key is still accepted and does not
// travel on to the parent.
void PageTabBar::keyPressEvent(QKeyEvent* event) {
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Left:
            target = currentIndex() - 1;
            break;
        case Qt::Key_Right:
            target = currentIndex() + 1;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = count() - 1;
            break;
        default:
            QTabBar::keyPressEvent(event);
            return;
    }
    if (target >= 0 && target < count() && target != currentIndex()) {
        m_owner.userSelect(target);
    }
    event->accept();
}

// QTabBar would change the tab with the wheel, past the changing handler; ignored, the event goes
// on to the parent.
void PageTabBar::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

PageControlWidget::PageControlWidget(QWidget* parent)
    : QWidget(parent), m_tabs(new PageTabBar(*this)), m_frame(new QFrame(this)), m_stack(nullptr) {
    m_stack = new ShownPageLayout(m_frame);
    setObjectName(QStringLiteral("PageControl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabRow = new QHBoxLayout;
    m_tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabRow->setSpacing(2);
    m_tabRow->addWidget(m_tabs, 1);
    layout->addLayout(m_tabRow);
    layout->addWidget(m_frame, 1);
    m_frame->setFrameShape(QFrame::StyledPanel);
    // Adding n keeps the remainder from being negative: with nine pages, a step of -1 from page 0
    // gives (0 - 1 + 9) % 9 = 8, and +1 from page 8 gives 0.
    auto step = [this](int delta) {
        const int n = pageCount();
        if (n > 1) {
            userSelect((activePageIndex() + delta + n) % n);
        }
    };
    for (const auto& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [step] { step(1); });
    }
    // Shift+Tab can arrive as Key_Backtab, so that form is bound beside the plain one.
    for (const auto& key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
          QKeySequence(Qt::CTRL | Qt::Key_Backtab)}) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [step] { step(-1); });
    }
}

void PageControlWidget::setCornerWidget(QWidget* widget) {
    m_tabRow->addWidget(widget, 0, Qt::AlignVCenter);
}

int PageControlWidget::addPage(QWidget* page, const QString& caption, const QIcon& icon) {
    m_stack->addWidget(page);
    // QTabBar makes the first tab added current and signals it; blocking keeps that quiet. The
    // first page thus becomes active without pageAboutToShow or pageShown.
    const bool blocked = m_tabs->blockSignals(true);
    const int i = m_tabs->addTab(icon, caption);
    m_tabs->blockSignals(blocked);
    return i;
}

int PageControlWidget::pageCount() const {
    return m_stack->count();
}

QWidget* PageControlWidget::page(int index) const {
    return m_stack->widget(index);
}

int PageControlWidget::activePageIndex() const {
    return m_stack->currentIndex();
}

QWidget* PageControlWidget::activePage() const {
    return m_stack->currentWidget();
}

void PageControlWidget::setActivePage(QWidget* page) {
    // A page that is not in the stack gives -1, which setActivePageIndex ignores.
    setActivePageIndex(m_stack->indexOf(page));
}

void PageControlWidget::setActivePageIndex(int index) {
    if (index < 0 || index >= pageCount() || index == activePageIndex()) {
        return;
    }
    show(index);
}

// Expects an index that its callers have checked and that differs from the active one. During
// pageAboutToShow the old page is still active; by pageShown the tabs and the stack have both
// moved.
void PageControlWidget::show(int index) {
    Q_EMIT pageAboutToShow(index);
    m_tabs->setCurrentIndex(index);
    m_stack->setCurrentIndex(index);
    // The newly shown page gives the size now.
    m_stack->invalidate();
    Q_EMIT pageShown(index);
}

bool PageControlWidget::userSelect(int index) {
    // m_inUserSelect turns down a second request while the handlers of the first still run, for
    // instance when one shows a message with its own event loop.
    if (index < 0 || index >= pageCount() || index == activePageIndex() || m_inUserSelect) {
        return false;
    }
    m_inUserSelect = true;
    bool allowed = false;
    // Without a handler the change is allowed. Otherwise allowed stays false until the handler has
    // returned true, so one that is cut short counts as a refusal.
    guarded([&] { allowed = !m_changing || m_changing(); });
    if (allowed) {
        show(index);
        guarded([&] {
            if (m_change) {
                m_change();
            }
        });
    }
    m_inUserSelect = false;
    return allowed;
}
