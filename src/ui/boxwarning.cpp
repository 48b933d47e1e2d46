#include "ui/boxwarning.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

// The widget the label lies on: the box's parent, or the parent of the
// combo box whose line the box is (a combo box would clip it).
QWidget* host(QWidget* box) {
    QWidget* parent = box->parentWidget();
    if (qobject_cast<QComboBox*>(parent) && parent->parentWidget()) {
        parent = parent->parentWidget();
    }
    return parent ? parent : box;
}

// Takes the warning away when its box loses the focus: it lies over the
// controls under the box.
class HideOnFocusOut final : public QObject {
public:
    explicit HideOnFocusOut(QLabel* label) : QObject(label), m_label(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            m_label->hide();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_label;
};

QByteArray propertyName(const QString& kind) {
    return "boxwarning." + kind.toUtf8();
}

QLabel* findWarning(const QWidget* box, const QString& kind) {
    return qobject_cast<QLabel*>(box->property(propertyName(kind).constData()).value<QObject*>());
}

}  // namespace

QLabel* findBoxWarning(const QWidget* box, const QString& kind) {
    return findWarning(box, kind);
}

QLabel* boxWarning(QWidget* box, const QString& kind) {
    if (QLabel* existing = findWarning(box, kind)) {
        return existing;
    }
    auto* label = new QLabel(host(box));
    label->setObjectName(box->objectName() + kind);
    box->setProperty(propertyName(kind).constData(), QVariant::fromValue(static_cast<QObject*>(label)));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    p.setColor(QPalette::Window, QColor(255, 255, 225));
    label->setPalette(p);
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    label->setMargin(2);
    label->hide();
    box->installEventFilter(new HideOnFocusOut(label));
    return label;
}

void showBoxWarning(QWidget* box, const QString& kind, const QString& text) {
    QLabel* label = boxWarning(box, kind);
    label->setText(text);
    // Layouts may have moved the box to another parent since.
    if (label->parentWidget() != host(box)) {
        label->setParent(host(box));
    }
    QWidget* parent = label->parentWidget();
    const QPoint at = parent == box ? QPoint(0, box->height()) : box->mapTo(parent, QPoint(0, box->height()));
    label->adjustSize();
    // Kept inside the parent, so that a box at the right edge shows it whole.
    const int x = qMax(0, qMin(at.x(), parent->width() - label->width()));
    label->move(x, at.y());
    label->raise();
    label->show();
}

void hideBoxWarning(QWidget* box, const QString& kind) {
    if (QLabel* label = findWarning(box, kind)) {
        label->hide();
    }
}
