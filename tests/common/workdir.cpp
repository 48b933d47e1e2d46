/*
 * Gives a test a private folder and makes it the current directory until destruction. The
 * destructor body runs before the members are destroyed, so the process has left the folder when
 * QTemporaryDir deletes it.
 */
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

WorkDir::WorkDir(Contents contents) : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
    if (contents == WithWorkingDb) {
        const QString target = workDb();
        if (!QFile::copy(QStringLiteral(TAVREL_TEST_WORK_DB), target)) {
            throw std::runtime_error("cannot copy the working database");
        }
        // QFile::copy carries the source's permissions over, so a read-only source would give an
        // unwritable database.
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QDir::setCurrent(m_dir.path());
}

WorkDir::~WorkDir() {
    QDir::setCurrent(m_previous);
}

QString WorkDir::copyEmptyForm() const {
    const QString target = file(QStringLiteral("emptyForm.accdb"));
    // QFile::copy refuses an existing target.
    QFile::remove(target);
    QFile::copy(QStringLiteral(TAVREL_TEST_EMPTY_DB), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}
