#pragma once
// The strip of page thumbnails beside a print preview: one small image of
// each page with its number; choosing a thumbnail shows that page, and the
// chosen thumbnail follows the page the preview shows.

#include "report/reportenginelayout.h"

class QListWidget;
class QPrintPreviewDialog;

namespace rpt {

// Puts a thumbnail list (objectName "previewThumbnails") to the left of the
// dialog's preview widget. Returns the list (owned by the dialog), or
// nullptr when the dialog is not built the way Qt builds it (no preview
// widget as the central widget of its inner main window).
QListWidget* addPageThumbnails(QPrintPreviewDialog& dialog, const LaidOutReport& report);

}  // namespace rpt
