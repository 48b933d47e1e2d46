#pragma once
// A temporary working folder holding a fresh copy of the built "tavrel.accdb"
// (and "emptyForm.accdb" when asked); the process's current directory is
// moved there while the object lives.

#include <QString>
#include <QTemporaryDir>

class WorkDir {
public:
    enum Contents { WithWorkingDb, Empty };
    explicit WorkDir(Contents contents = WithWorkingDb);
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString workDb() const { return file(QStringLiteral("tavrel.accdb")); }
    // Copies the built export template into this folder.
    QString copyEmptyForm() const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
