#pragma once
// The two buttons of the title-block page for copies of the working
// database: "Резервная копия…" writes a copy to a file the user chooses,
// "Восстановить из копии…" replaces the working database by a checked copy
// after a question (the data it replaces is kept in the "backup" folder
// first) and shows the window as after start-up.

#include <QGroupBox>
#include <functional>

class ReportSession;
class QPushButton;

class BackupPanel : public QGroupBox {
    Q_OBJECT
public:
    BackupPanel(ReportSession& session, QWidget* parent);

    // Asks for a file: to write (save) or to read, starting at `suggested`.
    // Empty when the user cancelled. Tests put their own in place.
    using FileChooser = std::function<QString(QWidget* parent, bool save, const QString& suggested)>;
    static void setFileChooser(FileChooser chooser);

    QPushButton* btBackup;
    QPushButton* btRestore;

    void btBackupClick();
    void btRestoreClick();

Q_SIGNALS:
    // The working database was replaced by a copy (or a restore failed and
    // the window was set up again over the database as it was).
    void databaseReplaced();

private:
    QString workingFile() const;

    ReportSession& m_session;
};
