#pragma once
// The data module: the two connections, the one shared statement object,
// the views of the report tables, the register, the template and the
// dictionaries, the export views, and their data sources.

#include <QObject>
#include <QStringList>
#include <memory>

#include "store/connection.h"
#include "store/dataset.h"
#include "store/datasource.h"
#include "store/query.h"
#include "store/reportstore.h"

class QLockFile;

class WorkDatabase : public QObject {
    Q_OBJECT
public:
    explicit WorkDatabase(QObject* parent = nullptr);
    ~WorkDatabase() override;

    // Connection strings, as the program sets them.
    static QString workingConnectionString();
    static QString exportConnectionString(const QString& file);

    // The tables every working database must hold, each with the columns
    // the program reads or writes by name.
    struct TableColumns {
        QString table;
        QStringList columns;
    };
    static const QList<TableColumns>& requiredSchema();
    static const QStringList& requiredTables();

    // Checks the opened working database before anything else uses it:
    // every page (the engine's quick check), the required tables and
    // columns, and that the file and its folder take a write. Throws
    // AppError with the cause.
    void checkWorkingDatabase();
    // The same without the check of every page (which the window runs on a
    // connection of its own, see filecheck.h).
    void checkWorkingStructure();
    // The same checks of the contents (every page, the required tables and
    // columns) on any opened database, without the write test.
    static void checkDatabaseContents(const Connection& c);
    // The required tables and columns only.
    static void checkRequiredColumns(const Connection& c);

    // Takes the lock file beside the working database; false when another
    // running copy of the program holds it (the lock of a copy that was
    // killed is taken over). Each running copy also holds a lock file of
    // its own, "<working file>.copy-N.lock" (the first N from 1 that is
    // free), so that every running copy can be seen, not only the first.
    // The file itself stays shared either way. The locks go with the data
    // module.
    bool lockWorkingFile();
    void unlockWorkingFile();
    // Whether another running copy of the program holds the lock file or a
    // lock file of its own beside the working database (a lock left by a
    // copy that no longer runs is removed on the way).
    bool otherCopiesRunning() const;
    // The number of lock files of their own that running copies may hold.
    static constexpr int kCopyLocks = 32;

    Connection workConnection;
    Connection exportConnection;
    Query sharedQuery;
    // The rows of the report tables, for their pages.
    ReportStore reportStore{workConnection};

    Dataset Table1;
    Dataset Table2;
    Dataset Table3;
    Dataset Table4;
    Dataset Table5;
    Dataset Table6;
    Dataset Table7;
    Dataset orgTable;
    Dataset templateTable;
    Dataset add1Table;
    Dataset add2Table;
    Dataset resultTable;
    Dataset mainTableExp;
    Dataset orgTableExp;

    DataSource DataSource1;
    DataSource DataSource2;
    DataSource DataSource3;
    DataSource DataSource4;
    DataSource DataSource5;
    DataSource DataSource6;
    DataSource DataSource7;
    DataSource dsOrgTable;
    DataSource dsAdd1Table;
    DataSource dsAdd2Table;

    // The seven report views in order (Table1 first).
    Dataset& reportView(int table);

private:
    QString lockPath() const;
    QString copyLockPath(int number) const;

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLockFile> m_copyLock;
    int m_copyLockNumber = 0;
};
