/*
 * Offers two buttons, one that copies the working database to a chosen file and one that replaces
 * its data from such a copy. Both handlers first ask the window to finish its edits, then get a
 * path from a replaceable file chooser, where an empty path means cancelled. Restoring goes
 * through more steps: exclusive use of the file, a prepared restore, the user's consent, a copy of
 * the present data, closed views, and then the replacement. Whether that succeeds or throws, the
 * window and the listeners of databaseReplaced are told.
 */
#include "respondent/backuppanel.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/backup.h"
#include "report/reportsession.h"
#include "store/workdatabase.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"

namespace {

QString chooseWithDialog(QWidget* parent, bool save, const QString& suggested) {
    const QString filter = QStringLiteral("База данных (*.accdb);;Все файлы (*)");
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("Резервная копия"), suggested, filter)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("Восстановить из копии"), suggested,
                                               filter);
}

// One chooser is shared by all panels. The static inside the function is set on first use, so it
// does not depend on the initialization order of other files.
BackupPanel::FileChooser& chooser() {
    static BackupPanel::FileChooser c = chooseWithDialog;
    return c;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

BackupPanel::BackupPanel(ReportSession& session, QWidget* parent)
    : QGroupBox(QStringLiteral(" Данные программы "), parent), m_session(session) {
    setObjectName(QStringLiteral("gbBackup"));
    btBackup = new QPushButton(QStringLiteral("Резервная копия…"), this);
    btBackup->setObjectName(QStringLiteral("btBackup"));
    btBackup->setToolTip(QStringLiteral("Сохранить копию всех респондентов и отчетов в файл"));
    btRestore = new QPushButton(QStringLiteral("Восстановить из копии…"), this);
    btRestore->setObjectName(QStringLiteral("btRestore"));
    btRestore->setToolTip(QStringLiteral("Заменить все данные программы данными из резервной копии"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(btBackup);
    layout->addWidget(btRestore);
    connectGuarded(btBackup, &QPushButton::clicked, this, [this] { btBackupClick(); });
    connectGuarded(btRestore, &QPushButton::clicked, this, [this] { btRestoreClick(); });
}

// An empty chooser brings the standard dialogs back. A replacement gets the parent, true for
// saving or false for opening, and the suggested path.
void BackupPanel::setFileChooser(FileChooser c) {
    chooser() = c ? std::move(c) : FileChooser(chooseWithDialog);
}

QString BackupPanel::workingFile() const {
    return QFileInfo(m_session.dm().workConnection.fileName()).absoluteFilePath();
}

void BackupPanel::btBackupClick() {
    if (!m_session.window().finishEdits()) {
        return;
    }
    // With the year first, the suggested names sort by day in a folder listing.
    const QString suggested = QDir::home().filePath(
        QStringLiteral("tavrel-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
        QStringLiteral(".accdb"));
    const QString file = chooser()(window(), true, suggested);
    if (file.isEmpty()) {
        return;
    }
    // The message comes after the copy, so an exception from writeCopy skips it.
    backup::writeCopy(m_session.dm().workConnection.handle(), file);
    Messages::info(QStringLiteral("Операция завершена"),
                   QStringLiteral("Резервная копия сохранена в файл \"%1\".").arg(native(file)));
}

void BackupPanel::btRestoreClick() {
    if (!m_session.window().finishEdits()) {
        return;
    }
    const QString file = chooser()(window(), false, QDir::homePath());
    if (file.isEmpty()) {
        return;
    }
    WorkDatabase& dm = m_session.dm();
    // Before the question and again after it: a copy may start meanwhile.
    const auto aloneOnTheFile = [&dm] {
        // Both conditions are needed: this copy must get the lock, and no other copy may be
        // running. The second is asked only once the lock is held.
        if (!dm.lockWorkingFile() || dm.otherCopiesRunning()) {
            ShowErrorBox(
                QStringLiteral("Файл tavrel.accdb открыт другой копией программы. Закройте ее и повторите "
                               "восстановление."));
            return false;
        }
        return true;
    };
    if (!aloneOnTheFile()) {
        return;
    }
    const QString working = workingFile();
    // Prepared before the question because the question shows its counts of respondents and
    // reports. Each return below drops it without applying it.
    backup::PreparedRestore restore(file, working);
    // The second check runs only after a yes, since || stops at a refusal. Either way out leaves
    // the working data unchanged.
    if (!Messages::askDefaultNo(
            QStringLiteral("Восстановление данных"),
            QStringLiteral("Заменить все данные программы данными из копии \"%1\" (респондентов: %2, "
                           "отчетов: %3)?\r\nТекущие данные будут сохранены в папке \"%4\".")
                .arg(native(file))
                .arg(restore.summary().respondents)
                .arg(restore.summary().reports)
                .arg(native(backup::dailyFolder(working)))) ||
        !aloneOnTheFile()) {
        return;
    }
    // The present data are copied before the views close, so if this throws, the window is still
    // as the user left it and nothing has been replaced.
    const QString kept =
        backup::keepBeforeRestore(dm.workConnection.handle(), working, QDateTime::currentDateTime());
    // The views are closed before the data under them change. From here on each path must call
    // databaseReplaced on the window, and the catch block does so before passing the exception on.
    m_session.closeViews();
    try {
        restore.apply(dm.workConnection);
    } catch (...) {
        // The working database is as it was: the window goes on with it.
        m_session.window().databaseReplaced();
        Q_EMIT databaseReplaced();
        throw;
    }
    // The same order as after a failure: the window first, then the signal, so listeners run when
    // the window has already been told.
    m_session.window().databaseReplaced();
    Q_EMIT databaseReplaced();
    Messages::info(
        QStringLiteral("Операция завершена"),
        QStringLiteral("Данные восстановлены из копии \"%1\".\r\nПрежние данные сохранены в файл \"%2\".")
            .arg(native(file), native(kept)));
}
