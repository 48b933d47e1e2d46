/*
 * Takes the test sink away and queues a one-time callback that records the open message box and
 * answers it by key.
 */
#include "realbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ui/messages.h"

void addNoKeys() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

RealBox::RealBox(int key) : m_before(Messages::sink()) {
    Messages::setSink(nullptr);
    // The timer fires once an event loop runs, such as the box's own. It captures this object,
    // which must therefore still exist then.
    QTimer::singleShot(0, [this, key] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = true;
            text = box->text();
            width = box->width();
            captionWidth = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
            QTest::keyClick(box, Qt::Key(key));
        }
    });
}

RealBox::~RealBox() {
    Messages::setSink(m_before);
}
