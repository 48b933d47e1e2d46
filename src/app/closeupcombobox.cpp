#include "app/closeupcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMetaObject>
#include <QStringListModel>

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
