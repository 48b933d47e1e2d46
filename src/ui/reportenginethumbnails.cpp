#include "ui/reportenginethumbnails.h"

#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include "report/reportenginerender.h"
#include "ui/errorhandler.h"

namespace rpt {

namespace {

constexpr int stripWidth = 160;
constexpr int iconWidth = 120;
// Pages are drawn at twice the icon's size and scaled down smoothly: small
// text then reads as grey lines rather than broken pixels.
constexpr int oversample = 2;

QPixmap thumbnail(const LaidOutReport& report, int pageIndex, QSize iconSize) {
    const double widthInches = report.paperMm().width() / 25.4;
    const double dpi = iconSize.width() * oversample / widthInches;
    const QImage page = renderPage(report, pageIndex, dpi);
    return QPixmap::fromImage(page.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QListWidget* addPageThumbnails(QPrintPreviewDialog& dialog, const LaidOutReport& report) {
    // The dialog keeps its preview as the central widget of an inner main
    // window, the home of its toolbar.
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    auto* window = preview != nullptr ? qobject_cast<QMainWindow*>(preview->parentWidget()) : nullptr;
    if (window == nullptr || window->centralWidget() != preview) {
        return nullptr;
    }
    window->takeCentralWidget();
    // The strip has a fixed width: a plain row, not a splitter, holds both.
    auto* pane = new QWidget(window);
    auto* columns = new QHBoxLayout(pane);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    window->setCentralWidget(pane);

    auto* list = new QListWidget(pane);
    list->setObjectName(QStringLiteral("previewThumbnails"));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedWidth(stripWidth);
    list->setSpacing(6);

    const QSizeF paper = report.paperMm();
    const QSize iconSize(iconWidth, qRound(iconWidth * paper.height() / paper.width()));
    list->setIconSize(iconSize);
    for (int i = 0; i < report.pageCount(); ++i) {
        auto* item = new QListWidgetItem(QIcon(thumbnail(report, i, iconSize)), QString::number(i + 1), list);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setToolTip(QStringLiteral("Страница %1").arg(i + 1));
    }
    if (list->count() > 0) {
        list->setCurrentRow(0);
    }

    columns->addWidget(list);
    columns->addWidget(preview, 1);

    // A click or the keyboard moves the current row; the preview follows.
    connectGuarded(list, &QListWidget::currentRowChanged, preview, [preview](int row) {
        if (row >= 0) {
            preview->setCurrentPage(row + 1);
            // setCurrentPage() only scrolls; the dialog updates its page box
            // and page buttons when told that the preview changed.
            Q_EMIT preview->previewChanged();
        }
    });
    // The thumbnail follows the page the preview shows. The list's own
    // signal stays quiet so that the preview is not moved back.
    const auto follow = [list, preview] {
        const int row = preview->currentPage() - 1;
        if (row >= 0 && row < list->count() && row != list->currentRow()) {
            const QSignalBlocker blocker(list);
            list->setCurrentRow(row);
            list->scrollToItem(list->item(row));
        }
    };
    // The preview announces a page the user scrolled to, but not one set
    // through setCurrentPage() (the dialog's page buttons and page box):
    // that one only moves its scroll bars.
    connectGuarded(preview, &QPrintPreviewWidget::previewChanged, list, follow);
    if (auto* view = preview->findChild<QGraphicsView*>()) {
        for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
            connectGuarded(bar, &QScrollBar::valueChanged, list, follow);
        }
    }
    return list;
}

}  // namespace rpt
