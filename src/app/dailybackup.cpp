/*
 * Runs the daily copy on a low-priority worker thread and brings a failure back to the object's
 * own thread. One thread object is held at a time, and each start first waits for the one before
 * it. Success is silent; an error travels as a queued call that emits the signal and then shows
 * the message.
 */
#include "app/dailybackup.h"

#include <QDir>
#include <QThread>

#include "app/tfmain.h"
#include "report/backup.h"
#include "store/apperror.h"
#include "ui/messages.h"

DailyBackup::DailyBackup(QObject* parent) : QObject(parent) {}

DailyBackup::~DailyBackup() {
    // Destroying a QThread that still runs aborts the program, and the worker uses this object, so
    // the wait comes before the members go.
    wait();
}

void DailyBackup::start(const QString& workingFile, const QDate& day) {
    wait();
    // The path and the day are captured by value, since the caller's variables may be gone while
    // the copy still runs.
    m_thread.reset(QThread::create([this, workingFile, day] {
        QString error;
        try {
            backup::makeDailyCopy(workingFile, day);
        } catch (const std::exception& e) {
            // The exception is turned into text here because it must not leave the thread's
            // function.
            error = errorText(e);
        }
        if (error.isEmpty()) {
            return;
        }
        // Message boxes belong to the GUI thread. With this object as context, the queued call is
        // dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, error, workingFile] {
                Q_EMIT failed(error);
                Messages::info(
                    QStringLiteral("Резервная копия"),
                    QStringLiteral("Не удалось сделать ежедневную резервную копию базы данных в папке "
                                   "\"%1\".\r\n%2\r\nРабота программы продолжается.")
                        .arg(QDir::toNativeSeparators(backup::dailyFolder(workingFile)), error));
            },
            Qt::QueuedConnection);
    }));
    m_thread->start(QThread::LowPriority);
}

void DailyBackup::startWhenChecked(TfMain& window, const QString& workingFile, const QDate& day) {
    if (!window.fileCheckRunning()) {
        start(workingFile, day);
        return;
    }
    // No copy is made until the signal comes; if the check never passes, the day goes without one.
    connect(&window, &TfMain::fileCheckPassed, this, [this, workingFile, day] { start(workingFile, day); });
}

void DailyBackup::wait() {
    if (m_thread) {
        m_thread->wait();
    }
}
