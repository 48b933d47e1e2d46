/*
 * Chooses the folder the process works in and, on a first start, puts a writable copy of the
 * template database there. enterWorkingFolder gathers the real paths and hands them to
 * prepareWorkingFolder, which decides and returns its outcome as a WorkingFolder value. The
 * process's directory changes only after that, so a failed preparation leaves it as it was. Code
 * that finds the database through the current directory has to run after enterWorkingFolder.
 */
#include "app/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "report/installedfiles.h"
#include "ui/messages.h"

namespace {

const QString kWorkingDb = QStringLiteral("tavrel.accdb");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

WorkingFolder failed(const QString& text) {
    WorkingFolder w;
    w.choice = WorkingFolder::Choice::Failed;
    w.error = text + QStringLiteral(" Продолжение невозможно.");
    return w;
}

// A whole copy or none: written beside the target and renamed at the end.
QString copyWhole(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return in.errorString();
    }
    // QSaveFile fills a temporary file and puts it in the target's place only in commit(); an
    // earlier return drops the temporary.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        return out.errorString();
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // atEnd() has just said that more was to come, so an empty chunk is a read error, not the
        // end.
        if (chunk.isEmpty()) {
            out.cancelWriting();
            return in.errorString();
        }
        if (out.write(chunk) != chunk.size()) {
            return out.errorString();
        }
    }
    if (!out.commit()) {
        return out.errorString();
    }
    return QString();
}

}  // namespace

QString installedTemplate() {
    return installed::templateFile();
}

WorkingFolder prepareWorkingFolder(const QString& current, const QString& templateFile,
                                   const QString& dataFolder) {
    // Both cases return the default value (Current, no folder, no error), for which
    // enterWorkingFolder changes nothing and succeeds.
    if (QFileInfo::exists(QDir(current).filePath(kWorkingDb)) || !QFileInfo(templateFile).isFile()) {
        return WorkingFolder{};
    }
    if (dataFolder.isEmpty()) {
        return failed(QStringLiteral("Не удалось определить папку данных пользователя."));
    }
    const QString folder = QDir(dataFolder).absolutePath();
    if (!QDir().mkpath(folder)) {
        return failed(QStringLiteral("Не удалось создать папку данных \"%1\".").arg(native(folder)));
    }
    const QString target = QDir(folder).filePath(kWorkingDb);
    // Tested before the copy because commit() replaces an existing file, which here would be the
    // user's data.
    if (!QFileInfo::exists(target)) {
        const QString reason = copyWhole(templateFile, target);
        if (!reason.isEmpty()) {
            return failed(QStringLiteral("Не удалось скопировать файл \"%1\" в папку данных \"%2\": %3.")
                              .arg(native(templateFile), native(folder), reason));
        }
        // The template is installed read-only; the copy is the user's own.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    }
    WorkingFolder w;
    w.choice = WorkingFolder::Choice::DataFolder;
    w.folder = folder;
    return w;
}

bool enterWorkingFolder() {
    const WorkingFolder w =
        prepareWorkingFolder(QDir::currentPath(), installedTemplate(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    QString error = w.error;
    if (w.choice == WorkingFolder::Choice::DataFolder && !QDir::setCurrent(w.folder)) {
        error = QStringLiteral("Не удалось перейти в папку данных \"%1\". Продолжение невозможно.")
                    .arg(native(w.folder));
    }
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Ошибка!"), error);
        return false;
    }
    return true;
}
