#pragma once
// A drop-down list that reports every close of its list (closeUp), whether
// or not the user changed the selection, after the choice made in the list
// has been applied. A change made with the keyboard while the list is
// closed does not count as a close-up.

#include <QComboBox>
#include <QVector>

class CloseUpComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CloseUpComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

    // Replaces every item by the texts, in one step: a long list is handed
    // to the combo box without an insertion notice per item.
    void setItems(const QStringList& items);

    bool popupOpen() const { return m_open; }

Q_SIGNALS:
    // Emitted once per close of the list, from the event loop, when the
    // selection made in the list is already the current item.
    void closeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Queues one closeUp for the event loop; calls before it is delivered
    // add nothing.
    void notifyCloseUp();

private:
    void listClosed();
    // Widens the open list, within the screen, so that its longest items
    // show in full.
    void widenToLongestItems(QWidget* container);

    // Rows of the longest texts given to setItems, longest first.
    QVector<int> m_longest;

    bool m_open = false;
    bool m_pending = false;
    QWidget* m_container = nullptr;
};
