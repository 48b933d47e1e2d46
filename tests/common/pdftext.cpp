/*
 * Runs pdftotext as a child process and turns its standard output into plain text, pages or words
 * with boxes; saving images is separate from that. Each call starts the tool again, and a failed
 * run yields empty text, from which both list functions produce an empty list.
 */
#include "pdftext.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

namespace {
const QString kPdfToText = QStringLiteral("pdftotext");
}

bool havePdfToText() {
    return !QStandardPaths::findExecutable(kPdfToText).isEmpty();
}

namespace {

QString runPdfToText(const QString& mode, const QString& pdfFile) {
    QProcess process;
    // The last argument, "-", makes the tool write to standard output instead of a file.
    process.start(kPdfToText,
                  {mode, QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
    // The wait also fails when the tool cannot start or needs more than 30 seconds. The exit code
    // means something only after a normal exit, so the status is tested first.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QString pdfToText(const QString& pdfFile) {
    return runPdfToText(QStringLiteral("-layout"), pdfFile);
}

QList<QList<PdfWord>> pdfWords(const QString& pdfFile) {
    static const QRegularExpression page(QStringLiteral("<page\\b"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<QList<PdfWord>> pages;
    const QStringList parts = runPdfToText(QStringLiteral("-bbox"), pdfFile).split(page);
    // Part 0 is whatever precedes the first page tag, so pages begin at 1.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QList<PdfWord> words;
        for (auto it = word.globalMatch(parts.at(i)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
            // Words arrive escaped for markup; reading them as HTML turns "&amp;" back into "&".
            words.append({QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(), QRectF(from, to)});
        }
        pages.append(words);
    }
    return pages;
}

QStringList pdfPages(const QString& pdfFile) {
    QStringList pages = pdfToText(pdfFile).split(QLatin1Char('\f'));
    // A form feed closes each page, so "A\fB\f" splits into "A", "B" and an empty tail. Only that
    // one tail is dropped, which keeps a blank last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

QString saveReviewImage(const QImage& image, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/review");
    if (!QDir().mkpath(dir)) {
        return {};
    }
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path) ? path : QString();
}
