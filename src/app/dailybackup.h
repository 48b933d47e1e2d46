#pragma once
// The automatic copy of the working database made at each start (see
// backup::makeDailyCopy), on a worker thread with a connection of its own,
// so that the start of the window does not wait for it. A failure is shown
// as a warning once the copy has ended; the program goes on either way.
// The object waits for the copy when it is destroyed.

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class QThread;
class TfMain;

class DailyBackup : public QObject {
    Q_OBJECT
public:
    explicit DailyBackup(QObject* parent = nullptr);
    ~DailyBackup() override;
    DailyBackup(const DailyBackup&) = delete;
    DailyBackup& operator=(const DailyBackup&) = delete;

    void start(const QString& workingFile, const QDate& day);
    // The same once the window's check of every page of the file has
    // passed (at once when none runs): a damaged file is never copied, so
    // it cannot push a sound copy out of the seven kept.
    void startWhenChecked(TfMain& window, const QString& workingFile, const QDate& day);
    // Waits until the copy has ended (its warning, if any, is then queued).
    void wait();

Q_SIGNALS:
    // On this object's thread, after a failed copy, before the warning.
    void failed(const QString& text);

private:
    std::unique_ptr<QThread> m_thread;
};
