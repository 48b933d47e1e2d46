/*
 * Runs pdftotext as a child process and cuts its output into pages; images for viewing are saved
 * beside the executable.
 */
#include "pdftext.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QString kPdfToText = QStringLiteral("pdftotext");
}

bool havePdfToText() {
    return !QStandardPaths::findExecutable(kPdfToText).isEmpty();
}

QString pdfToText(const QString& pdfFile) {
    QProcess process;
    // The final "-" sends the text to standard output, where it is read below.
    process.start(kPdfToText, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                               pdfFile, QStringLiteral("-")});
    // Also false when the tool could not be started.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPages(const QString& pdfFile) {
    QStringList pages = pdfToText(pdfFile).split(QLatin1Char('\f'));
    // A form feed closes each page, so "a\fb\f" splits into "a", "b" and an empty rest, which is
    // dropped. Only one part goes, so a blank last page still counts.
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
