#include "ui/closeupcombobox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QStyle>
#include <QStylePainter>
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

// The items the search leaves: all of them without a search text, else
// those whose text or search key holds it. Nothing is copied; the items
// are only looked at when the search text changes.
class CloseUpSearchModel final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setKeys(const QStringList& keys) { m_keys = keys; }
    void setSearch(const QString& text) {
        m_text = text;
        invalidateFilter();
    }
    const QString& search() const { return m_text; }
    // Whether the text would leave any item.
    bool finds(const QString& text) const {
        const int rows = sourceModel()->rowCount();
        for (int row = 0; row < rows; ++row) {
            if (matches(row, text, QModelIndex())) {
                return true;
            }
        }
        return false;
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        return m_text.isEmpty() || matches(row, m_text, parent);
    }

private:
    bool matches(int row, const QString& text, const QModelIndex& parent) const {
        const QString item = sourceModel()->index(row, 0, parent).data().toString();
        return item.contains(text, Qt::CaseInsensitive) ||
               (row < m_keys.size() && m_keys.at(row).contains(text, Qt::CaseInsensitive));
    }

    QStringList m_keys;
    QString m_text;
};

namespace {

// Rows an open list shows at most.
constexpr int kVisibleRows = 15;

// A style whose combo boxes open their list below the box with a fixed
// number of rows that scroll, instead of a popup as tall and as wide as all
// of its items (which measures every item each time it opens). It lives as
// long as the application.
QStyle* dropDownListStyle() {
    class DropDownList : public QProxyStyle {
    public:
        int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returnData) const override {
            if (hint == SH_ComboBox_Popup) {
                return 0;
            }
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    };
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownList;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

void openAsDropDownList(QComboBox& combo) {
    combo.setStyle(dropDownListStyle());
    combo.setMaxVisibleItems(kVisibleRows);
}

CloseUpComboBox::CloseUpComboBox(QWidget* parent) : QComboBox(parent) {
    openAsDropDownList(*this);
    // An item chosen in the narrowed list, by its place in the whole one.
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (m_filter && !m_search.isEmpty() && row >= 0) {
            m_chosen = m_filter->mapToSource(m_filter->index(row, modelColumn())).row();
        }
    });
}

void CloseUpComboBox::showPopup() {
    QComboBox::showPopup();
    QWidget* container = view()->window();
    widenToLongestItems(container);
    if (container != m_container) {
        m_container = container;
        // The list can also be closed without hidePopup(), for example when
        // the application loses the focus.
        m_container->installEventFilter(this);
        // Typing into the open list searches it.
        view()->installEventFilter(this);
    }
    m_open = m_container->isVisible();
}

void CloseUpComboBox::setItems(const QStringList& items, const QStringList& searchKeys) {
    if (!m_items) {
        m_items = new ItemsModel(this);
        m_filter = new CloseUpSearchModel(this);
        m_filter->setSourceModel(m_items);
        setModel(m_filter);
    }
    m_search.clear();
    m_filter->setSearch(QString());
    m_filter->setKeys(searchKeys);
    m_items->setStringList(items);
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
        widest = qMax(widest, fm.horizontalAdvance(m_items->index(row).data().toString()));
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
    if (watched == view() && event->type() == QEvent::KeyPress && searchKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    // Escape clears a search before it closes the list.
    if (watched == view() && event->type() == QEvent::ShortcutOverride && !m_search.isEmpty() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

namespace {

// A key that types a letter, a digit or a sign (no command key held).
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

void CloseUpComboBox::keyPressEvent(QKeyEvent* event) {
    if (m_open && searchKey(event)) {
        event->accept();
        return;
    }
    // A letter typed into the closed box starts a search in the opened list.
    if (m_filter && typesText(event) && isEnabled()) {
        showPopup();
        if (m_open) {
            setSearch(event->text());
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

bool CloseUpComboBox::searchKey(QKeyEvent* event) {
    if (!m_filter) {
        return false;
    }
    if (typesText(event)) {
        setSearch(m_search + event->text());
        return true;
    }
    if (event->key() == Qt::Key_Backspace && !m_search.isEmpty()) {
        setSearch(m_search.chopped(1));
        return true;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_search.isEmpty()) {
        setSearch(QString());
        return true;
    }
    return false;
}

void CloseUpComboBox::setSearch(const QString& text) {
    QAbstractItemView* list = view();
    if (text.isEmpty()) {
        // The whole list again, on the item current before the search.
        endSearch();
        const QModelIndex back = m_filter->index(qMax(currentIndex(), 0), modelColumn(), rootModelIndex());
        list->setCurrentIndex(back);
        list->scrollTo(back, QAbstractItemView::PositionAtCenter);
        return;
    }
    if (m_search.isEmpty()) {
        m_beforeSearch = currentIndex();
        m_chosen = -1;
    }
    m_search = text;
    // A text that leaves nothing is shown as not found; the list keeps the
    // items of the last text that found some (an empty list would close).
    if (m_filter->finds(text)) {
        m_filter->setSearch(text);
        const QModelIndex first = m_filter->index(0, modelColumn(), rootModelIndex());
        list->setCurrentIndex(first);
        list->scrollTo(first, QAbstractItemView::PositionAtTop);
    }
    update();
}

bool CloseUpComboBox::searchFound() const {
    return m_search.isEmpty() || (m_filter && m_filter->search() == m_search);
}

void CloseUpComboBox::endSearch() {
    if (m_search.isEmpty()) {
        return;
    }
    // The item chosen in the narrowed list keeps its place in the whole
    // one; with none chosen, the one current before the search (the combo
    // box moves its current item while the list narrows).
    const int whole = m_chosen >= 0 ? m_chosen : m_beforeSearch;
    m_search.clear();
    m_chosen = -1;
    m_filter->setSearch(QString());
    setCurrentIndex(whole);
    update();
}

void CloseUpComboBox::paintEvent(QPaintEvent* event) {
    if (m_search.isEmpty()) {
        QComboBox::paintEvent(event);
        return;
    }
    // While searching, the box shows what has been typed.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentIcon = QIcon();
    opt.currentText = QStringLiteral("Поиск: ") + m_search;
    if (!searchFound()) {
        opt.currentText += QStringLiteral(" - не найдено");
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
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
            endSearch();
            Q_EMIT closeUp();
        },
        Qt::QueuedConnection);
}
