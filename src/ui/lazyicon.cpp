/*
 * Puts off making an icon until its engine is asked to draw, measure or name it. QIcon calls the
 * engine, whose drawing and measuring methods go through icon(); that runs the function once,
 * keeps the result and lets the kept icon answer.
 */
#include "ui/lazyicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Known to be an icon without making it.
    bool isNull() override { return false; }
    // A copy made before the first use runs the function itself later; one made afterwards shares
    // the finished icon.
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("LazyIconEngine"); }

private:
    LazyIconEngine(const LazyIconEngine&) = default;

    const QIcon& icon() {
        // A flag, not a test of m_icon, so that a null icon from the function is kept as well.
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};

}  // namespace

QIcon lazyIcon(std::function<QIcon()> make) {
    // QIcon takes ownership of the engine.
    return QIcon(new LazyIconEngine(std::move(make)));
}
