#pragma once
// A drop-down list that reports every close of its list (closeUp), whether
// or not the user changed the selection, after the choice made in the list
// has been applied. A change made with the keyboard while the list is
// closed does not count as a close-up.
//
// Type-ahead search: typing in the box opens the list, and typing in the
// open list narrows it to the items whose text, or search key, holds what
// was typed (letter case aside); Backspace takes a letter back, Escape
// clears the search (a second Escape closes the list). Up, Down and Enter
// work in the narrowed list as in the whole one. The search ends with the
// list; item numbers (currentIndex) always count in the whole list outside
// of it.

#include <QComboBox>
#include <QVector>

class QStringListModel;
class CloseUpSearchModel;

// The list of the combo box opens below the box with at most 15 rows that
// scroll, as a drop-down list does, in every style (some styles otherwise
// open it as a menu as high as all of its items, up to the screen's).
void openAsDropDownList(QComboBox& combo);

class CloseUpComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CloseUpComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

    // Replaces every item by the texts, in one step: a long list is handed
    // to the combo box without an insertion notice per item. searchKeys,
    // when given, holds for each item a further text the search looks in
    // (e.g. its code).
    void setItems(const QStringList& items, const QStringList& searchKeys = {});

    bool popupOpen() const { return m_open; }
    // What has been typed into the open list.
    const QString& searchText() const { return m_search; }
    // False while what has been typed leaves no item (the list then shows
    // the items of the longest text that left some).
    bool searchFound() const;

Q_SIGNALS:
    // Emitted once per close of the list, from the event loop, when the
    // selection made in the list is already the current item.
    void closeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Queues one closeUp for the event loop; calls before it is delivered
    // add nothing.
    void notifyCloseUp();

private:
    void listClosed();
    // Narrows the list to the search text; the first item left is marked.
    void setSearch(const QString& text);
    // Ends the search: the whole list again, on the item chosen in the
    // narrowed one (or the one current before the search).
    void endSearch();
    // A key typed into the open list; true when the search took it.
    bool searchKey(QKeyEvent* event);
    // Widens the open list, within the screen, so that its longest items
    // show in full.
    void widenToLongestItems(QWidget* container);

    // Rows of the longest texts given to setItems, longest first.
    QVector<int> m_longest;

    QStringListModel* m_items = nullptr;
    CloseUpSearchModel* m_filter = nullptr;
    QString m_search;
    // The whole list's current item when the search began.
    int m_beforeSearch = -1;
    // The item chosen in the narrowed list, in the whole list.
    int m_chosen = -1;

    bool m_open = false;
    bool m_pending = false;
    QWidget* m_container = nullptr;
};
