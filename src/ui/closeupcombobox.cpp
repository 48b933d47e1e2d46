#include "ui/closeupcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMetaObject>
#include <QScreen>
#include <QStringListModel>
#include <QStyle>
#include <algorithm>
#include <numeric>

namespace {

// How many of the longest texts are measured when the list opens.
constexpr int kMeasuredItems = 32;

}  // namespace

namespace {

// The items as plain texts, each with its whole text as its tooltip: a list
// narrower than its longest item shows that item cut.
class ItemsModel final : public QStringListModel {
public:
    using QStringListModel::QStringListModel;

    QVariant data(const QModelIndex& index, int role) const override {
        return QStringListModel::data(index, role == Qt::ToolTipRole ? int(Qt::DisplayRole) : role);
    }
};

}  // namespace

CloseUpComboBox::CloseUpComboBox(QWidget* parent) : QComboBox(parent) {}

void CloseUpComboBox::showPopup() {
    QComboBox::showPopup();
    QWidget* container = view()->window();
    widenToLongestItems(container);
    if (container != m_container) {
        m_container = container;
        // The list can also be closed without hidePopup(), for example when
        // the application loses the focus.
        m_container->installEventFilter(this);
    }
    m_open = m_container->isVisible();
}

void CloseUpComboBox::setItems(const QStringList& items) {
    auto* list = qobject_cast<QStringListModel*>(model());
    if (!list) {
        list = new ItemsModel(this);
        setModel(list);
    }
    list->setStringList(items);
    // The list opens as wide as the box; the longest texts are found here
    // once, so that opening it measures a few items, not all of them.
    QVector<int> rows(items.size());
    std::iota(rows.begin(), rows.end(), 0);
    const int kept = int(qMin<qsizetype>(rows.size(), kMeasuredItems));
    std::partial_sort(rows.begin(), rows.begin() + kept, rows.end(),
                      [&items](int a, int b) { return items.at(a).size() > items.at(b).size(); });
    rows.resize(kept);
    m_longest = rows;
}

void CloseUpComboBox::widenToLongestItems(QWidget* container) {
    QAbstractItemView* list = view();
    if (!container || m_longest.isEmpty()) {
        return;
    }
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (int row : std::as_const(m_longest)) {
        widest = qMax(widest, fm.horizontalAdvance(itemText(row)));
    }
    // The item's own margins and what the frame and the scroll bar take.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int need = widest + margins + container->width() - list->viewport()->width();
    if (need <= container->width()) {
        return;
    }
    QRect g = container->geometry();
    const QRect room = container->screen()->availableGeometry();
    g.setWidth(qMin(need, room.width()));
    if (g.right() > room.right()) {
        g.moveRight(room.right());
    }
    if (g.left() < room.left()) {
        g.moveLeft(room.left());
    }
    container->setGeometry(g);
}

void CloseUpComboBox::hidePopup() {
    QComboBox::hidePopup();
    listClosed();
}

bool CloseUpComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_container && event->type() == QEvent::Hide) {
        listClosed();
    }
    return QComboBox::eventFilter(watched, event);
}

void CloseUpComboBox::listClosed() {
    if (!m_open) {
        return;
    }
    m_open = false;
    notifyCloseUp();
}

void CloseUpComboBox::notifyCloseUp() {
    if (m_pending) {
        return;
    }
    m_pending = true;
    // The item chosen in the list becomes current only after hidePopup()
    // returns, so the notice waits for the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pending = false;
            Q_EMIT closeUp();
        },
        Qt::QueuedConnection);
}
