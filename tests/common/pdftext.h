#pragma once
// Reading printed output back in tests: the text of a PDF through poppler's
// pdftotext, and review images written beside the test executable.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// True when pdftotext can be run; tests that need it skip otherwise.
bool havePdfToText();
// The text of a PDF file as `pdftotext -layout` gives it; pages are
// separated by form feeds. Empty when the tool fails.
QString pdfToText(const QString& pdfFile);
// The pages of that text.
QStringList pdfPages(const QString& pdfFile);
// A word of a PDF page and its box, in points from the page's top left.
struct PdfWord {
    QString text;
    QRectF boxPt;
};
// The words of every page as `pdftotext -bbox` gives them; empty when the
// tool fails.
QList<QList<PdfWord>> pdfWords(const QString& pdfFile);
// Writes an image to <test executable folder>/review/<name>.png and returns
// the path (empty when it could not be written).
QString saveReviewImage(const QImage& image, const QString& name);
