/*
 * Feeds a size-limited set of text files from Qt's message stream. SupportLog installs writeToLog
 * as the Qt handler; it formats a line, rotates the files if needed, appends, and then calls the
 * earlier handler. The handler and SupportLog share g_log under g_mutex. LoggedMessages sits in
 * the chain of message sinks and logs through the supportLog category, so its lines reach the file
 * only while a SupportLog exists.
 */
#include "app/supportlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <memory>

#include "ui/errorhandler.h"

namespace {

struct LogFile {
    QString path;
    qint64 limit = 0;
    int files = 0;
    QFile file;
    QtMessageHandler previous = nullptr;
};

// Guards g_log and its file. It is not recursive, so nothing may log while the constructor, the
// destructor or currentFile holds it.
QMutex g_mutex;
std::unique_ptr<LogFile> g_log;

// <folder>/TavrelClient.log -> <folder>/TavrelClient.<n>.log.
QString olderFile(const QString& path, int n) {
    // The number goes before the last suffix only: "a.b.log" with 2 gives "a.b.2.log".
    const QFileInfo info(path);
    return info.dir().filePath(
        QStringLiteral("%1.%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
}

void rotate(LogFile& log) {
    log.file.close();
    // The oldest goes first and the rest move up from the highest number, because QFile::rename
    // does not overwrite. With files = 3: .2 is removed, .1 becomes .2, the current file becomes
    // .1.
    QFile::remove(olderFile(log.path, log.files - 1));
    for (int n = log.files - 2; n >= 1; --n) {
        QFile::rename(olderFile(log.path, n), olderFile(log.path, n + 1));
    }
    if (log.files > 1) {
        QFile::rename(log.path, olderFile(log.path, 1));
    } else {
        QFile::remove(log.path);
    }
    // Append keeps the old content if the rename or removal failed.
    log.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "отладка";
        case QtInfoMsg:
            return "сведения";
        case QtWarningMsg:
            return "предупреждение";
        case QtCriticalMsg:
            return "ошибка";
        case QtFatalMsg:
            return "сбой";
    }
    return "";
}

void writeToLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageHandler previous = nullptr;
    {
        const QMutexLocker lock(&g_mutex);
        // A thread can enter the handler just before the destructor takes the lock; its message is
        // dropped here.
        if (!g_log) {
            return;
        }
        previous = g_log->previous;
        if (type != QtDebugMsg) {
            QString text = message;
            // A message's own lines stay together under its time.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
            // Encoded before the size test, so that line.size() counts bytes as the limit does.
            const QByteArray line =
                (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
                 QLatin1Char(' ') + QString::fromUtf8(levelName(type)) + QStringLiteral(": ") + text +
                 QLatin1Char('\n'))
                    .toUtf8();
            // The user's data folder is made by the program that works there,
            // never for the log alone: until it exists nothing is written.
            if (!g_log->file.isOpen() && QFileInfo(QFileInfo(g_log->path).absolutePath()).isDir()) {
                g_log->file.open(QIODevice::WriteOnly | QIODevice::Append);
            }
            // With a limit of 1048576 and 1048500 bytes written, a line of 76 still fits and one
            // of 77 rotates. An empty file takes a line of any length.
            if (g_log->file.isOpen() && g_log->file.size() > 0 &&
                g_log->file.size() + line.size() > g_log->limit) {
                rotate(*g_log);
            }
            if (g_log->file.isOpen()) {
                g_log->file.write(line);
                // Handed to the system at once, since Qt ends the program after a fatal message.
                g_log->file.flush();
            }
        }
    }
    // The program's own lines are for the log only: standard error stays
    // as the command-line modes write it.
    if (previous && qstrcmp(context.category, supportLog().categoryName()) != 0) {
        previous(type, context, message);
    }
}

QString answerText(MsgResult result) {
    switch (result) {
        case MsgResult::Yes:
            return QStringLiteral("Да");
        case MsgResult::No:
            return QStringLiteral("Нет");
        case MsgResult::Ok:
            break;
    }
    return QStringLiteral("ОК");
}

}  // namespace

SupportLog::SupportLog(const QString& file, qint64 limitBytes, int files) {
    auto log = std::make_unique<LogFile>();
    log->path = QFileInfo(file).absoluteFilePath();
    log->limit = limitBytes;
    log->files = qMax(1, files);
    // Opened with the first line once its folder is there; a log that
    // cannot be written leaves the program working all the same.
    log->file.setFileName(log->path);
    // Held until previous is stored, so a message from another thread cannot find it unset.
    const QMutexLocker lock(&g_mutex);
    g_log = std::move(log);
    g_log->previous = qInstallMessageHandler(writeToLog);
}

SupportLog::~SupportLog() {
    const QMutexLocker lock(&g_mutex);
    if (g_log) {
        qInstallMessageHandler(g_log->previous);
        g_log.reset();
    }
}

QString SupportLog::defaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("TavrelClient.log"));
}

QString SupportLog::currentFile() {
    const QMutexLocker lock(&g_mutex);
    return g_log ? g_log->path : QString();
}

// m_next is read before setSink replaces it, and show() needs it non-null.
LoggedMessages::LoggedMessages() : m_next(Messages::sink()) {
    Messages::setSink(this);
}

LoggedMessages::~LoggedMessages() {
    if (Messages::sink() == this) {
        Messages::setSink(m_next);
    }
}

MsgResult LoggedMessages::show(const MessageRequest& request) {
    const char* kind = request.icon == MsgIcon::Error      ? "Ошибка"
                       : request.icon == MsgIcon::Question ? "Вопрос"
                                                           : "Сообщение";
    // The box comes first because the line includes the answer; the logged time is therefore that
    // of the answer.
    const MsgResult result = m_next->show(request);
    const QString line = QStringLiteral("%1 «%2»: %3 [%4]")
                             .arg(QString::fromUtf8(kind), request.caption, request.text, answerText(result));
    // noquote keeps line breaks real, so writeToLog can indent them.
    if (request.icon == MsgIcon::Error) {
        qCWarning(supportLog).noquote() << line;
    } else {
        qCInfo(supportLog).noquote() << line;
    }
    return result;
}
