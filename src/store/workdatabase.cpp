/*
 * Sets up the views over the working and export connections, checks that a database has the
 * structure the program needs, and keeps lock files that show which copies of the program are
 * running. The constructor gives the views their fields, order, identity and filters but opens no
 * connection. The checks throw AppError at the first problem found. Lock paths are built from the
 * working connection's file name, so that name must be set before locking or probing. The
 * destructor closes views, then connections, then releases the locks.
 */
#include "store/workdatabase.h"

#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#include "store/apperror.h"
#include "store/fixed4.h"

namespace {

// The seven report views, resultTable and mainTableExp all stand on this one table; its TBL column
// is part of what tells the rows of one report table from another's.
const QString kMain = QStringLiteral("mainTable");

// Size matters here only for the text field, STR_B with 255; the other fields leave it at 0.
FieldDef f(const char* name, FieldType type, int size = 0) {
    return {QString::fromLatin1(name), type, size};
}

// Both ends are included: cols(1, 4) gives COL1, COL2, COL3 and COL4, all Float. A range with from
// above to gives an empty list.
QList<FieldDef> cols(int from, int to) {
    QList<FieldDef> out;
    for (int i = from; i <= to; ++i) {
        out << FieldDef{QStringLiteral("COL%1").arg(i), FieldType::Float, 0};
    }
    return out;
}

}  // namespace

// Members are built in the order the header declares them, whatever the order of this list. The
// connections must therefore stay declared before the views made from them, and the views before
// their data sources.
WorkDatabase::WorkDatabase(QObject* parent)
    : QObject(parent),
      sharedQuery(workConnection),
      Table1(workConnection, kMain, this),
      Table2(workConnection, kMain, this),
      Table3(workConnection, kMain, this),
      Table4(workConnection, kMain, this),
      Table5(workConnection, kMain, this),
      Table6(workConnection, kMain, this),
      Table7(workConnection, kMain, this),
      orgTable(workConnection, QStringLiteral("orgTable"), this),
      templateTable(workConnection, QStringLiteral("templateTable"), this),
      add1Table(workConnection, QStringLiteral("addTable"), this),
      add2Table(workConnection, QStringLiteral("addTable"), this),
      resultTable(workConnection, kMain, this),
      mainTableExp(exportConnection, kMain, this),
      orgTableExp(exportConnection, QStringLiteral("orgTable"), this),
      DataSource1(Table1),
      DataSource2(Table2),
      DataSource3(Table3),
      DataSource4(Table4),
      DataSource5(Table5),
      DataSource6(Table6),
      DataSource7(Table7),
      dsOrgTable(orgTable),
      dsAdd1Table(add1Table),
      dsAdd2Table(add2Table) {
    const FieldDef year = f("CURR_YEAR", FieldType::Int32);
    const FieldDef tbl = f("TBL", FieldType::Int32);
    // STR is declared with two widths: 16 bits in views 1, 2, 4 and 5, 32 bits in views 3 and 6.
    // View 7 declares no STR and goes by STR_B.
    const FieldDef str16 = f("STR", FieldType::Int16);
    const FieldDef str32 = f("STR", FieldType::Int32);
    const FieldDef strTxt = f("STR_TXT", FieldType::Memo);
    const FieldDef indx = f("INDX", FieldType::Int32);
    const FieldDef strB = f("STR_B", FieldType::Text, 255);

    Table1.setFieldDefs(QList<FieldDef>{year, tbl, str16} + cols(1, 9) + QList<FieldDef>{strTxt, indx});
    Table2.setFieldDefs(QList<FieldDef>{year, tbl, str16} + cols(1, 9) + QList<FieldDef>{indx, strTxt});
    Table3.setFieldDefs({year, tbl, str32, strTxt, f("COL1", FieldType::Float), indx});
    Table4.setFieldDefs(QList<FieldDef>{year, tbl, str16} + cols(1, 9) + QList<FieldDef>{strTxt, indx});
    Table5.setFieldDefs(QList<FieldDef>{year, tbl, str16} + cols(1, 9) + QList<FieldDef>{strTxt, indx, strB});
    Table6.setFieldDefs(
        {year, tbl, strB, f("COL1", FieldType::Float), f("COL2", FieldType::Float), strTxt, indx, str32});
    Table7.setFieldDefs(QList<FieldDef>{year, tbl, strB} + cols(1, 4) + QList<FieldDef>{strTxt, indx});
    // Views 6 and 7 are left out of this loop because they are ordered by their code columns, STR
    // and STR_B, further down.
    for (int t = 1; t <= 5; ++t) {
        reportView(t).setOrder(QStringLiteral("INDX"));
    }
    // A report row is the row of its year, respondent, table and codes;
    // the register row that of its identifier.
    const QStringList reportRow{QStringLiteral("CURR_YEAR"), QStringLiteral("ORG_IDENTIF"),
                                QStringLiteral("TBL"), QStringLiteral("STR"), QStringLiteral("STR_B")};
    for (int t = 1; t <= 7; ++t) {
        reportView(t).setIdentityColumns(reportRow);
    }
    orgTable.setIdentityColumns({QStringLiteral("ORG_IDENTIF")});
    Table6.setOrder(QStringLiteral("STR"));
    Table7.setOrder(QStringLiteral("STR_B"), true);

    // Register: every column by name; filtering on. It stands on no row
    // until a respondent is chosen or saved, so that opening it does not
    // read the whole register (the selector reads what it shows itself).
    orgTable.setFiltered(true);
    orgTable.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, QVariant()}});
    templateTable.setFiltered(false);
    // Both views read addTable; the ADDN value, 1 or 2, is what keeps their rows apart.
    add1Table.setFilter({{QStringLiteral("ADDN"), FilterOp::Eq, 1}});
    add2Table.setFilter({{QStringLiteral("ADDN"), FilterOp::Eq, 2}});
    resultTable.setFiltered(true);
    mainTableExp.setFiltered(true);
    orgTableExp.setFiltered(true);
}

WorkDatabase::~WorkDatabase() {
    // The views are closed while their connections are still open, and the lock files go last, so
    // that other copies see this one as running until it has let go of the database.
    for (Dataset* d : {&Table1, &Table2, &Table3, &Table4, &Table5, &Table6, &Table7, &orgTable,
                       &templateTable, &add1Table, &add2Table, &resultTable, &mainTableExp, &orgTableExp}) {
        d->close();
    }
    exportConnection.close();
    workConnection.close();
    unlockWorkingFile();
}

QString WorkDatabase::workingConnectionString() {
    return QStringLiteral(
        "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=tavrel.accdb;Persist Security Info=False;");
}

QString WorkDatabase::exportConnectionString(const QString& file) {
    return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + file +
           QStringLiteral(";Persist Security Info=False;");
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The names are read as UTF-8 because one column name is Cyrillic. The checks follow the
// order of this list, which decides which missing table or column is reported first.
const QList<WorkDatabase::TableColumns>& WorkDatabase::requiredSchema() {
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* n : list) {
            out << QString::fromUtf8(n);
        }
        return out;
    };
    static const QList<TableColumns> schema{
        {QStringLiteral("orgTable"),
         names({"ORG_IDENTIF", "ORG_NAME",    "SUB_ORG_NAME", "POST_INDX", "POST_ADR", "EMAIL",
                "ORG_OKPO",    "ORG_UNP",     "L1_ID",        "L1_TXT",    "L2_ID",    "L2_TXT",
                "L3_ID",       "L3_TXT",      "L1T_ID",       "L1T_TXT",   "L2T_ID",   "L2T_TXT",
                "CURR_YEAR",   "REPORT_DATE", "MAJOR",        "MAJOR_FIO", "FIO",      "EMAIL_PHONE"})},
        {kMain, names({"Код", "CURR_YEAR", "ORG_IDENTIF", "TBL", "STR", "STR_B", "STR_TXT", "INDX", "COL1",
                       "COL2", "COL3", "COL4", "COL5", "COL6", "COL7", "COL8", "COL9"})},
        {QStringLiteral("templateTable"), names({"TBL", "INDX", "STR_TXT", "STR", "STR_B"})},
        {QStringLiteral("addTable"), names({"ADDN", "CODE", "NAME_S", "INDX", "CODE_S"})},
        {QStringLiteral("admH"), names({"Id", "pId", "hL", "eC", "name", "prefix", "suffix"})},
    };
    return schema;
}

// Derived from requiredSchema(), so a table added there is required here as well without a second
// list to maintain.
const QStringList& WorkDatabase::requiredTables() {
    static const QStringList t = [] {
        QStringList out;
        for (const TableColumns& tc : requiredSchema()) {
            out << tc.table;
        }
        return out;
    }();
    return t;
}

// The write test comes last, so a damaged or incomplete database is reported as such before any
// question of write access.
void WorkDatabase::checkWorkingDatabase() {
    checkDatabaseContents(workConnection);
    workConnection.checkWritable();
}

void WorkDatabase::checkWorkingStructure() {
    checkRequiredColumns(workConnection);
    workConnection.checkWritable();
}

void WorkDatabase::checkDatabaseContents(const Connection& c) {
    c.checkIntegrity();
    checkRequiredColumns(c);
}

// Stops at the first gap, testing a table before its columns. Additional tables and columns are
// accepted, and letter case is ignored: a column "curr_year" satisfies "CURR_YEAR".
void WorkDatabase::checkRequiredColumns(const Connection& c) {
    for (const TableColumns& tc : requiredSchema()) {
        if (!c.hasTable(tc.table)) {
            throw AppError(QStringLiteral("В базе данных нет таблицы %1.").arg(tc.table));
        }
        const QStringList present = c.columns(tc.table);
        for (const QString& column : tc.columns) {
            if (!present.contains(column, Qt::CaseInsensitive)) {
                throw AppError(
                    QStringLiteral("В таблице %1 базы данных нет столбца %2.").arg(tc.table, column));
            }
        }
    }
}

// The absolute path makes the lock independent of how the file name was given: "/data/work.db"
// leads to "/data/work.db.lock".
QString WorkDatabase::lockPath() const {
    return QFileInfo(workConnection.fileName()).absoluteFilePath() + QStringLiteral(".lock");
}

QString WorkDatabase::copyLockPath(int number) const {
    return QFileInfo(workConnection.fileName()).absoluteFilePath() +
           QStringLiteral(".copy-%1.lock").arg(number);
}

namespace {

// A lock file that only a running program holds: one whose program no
// longer runs is stale, however old it is.
std::unique_ptr<QLockFile> tryLockFile(const QString& path) {
    // The attempt does not wait. Null means the lock was not obtained for whatever reason, so a
    // caller that needs the cause must use QLockFile itself, as lockWorkingFile() does for the
    // main lock.
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        return lock;
    }
    return nullptr;
}

}  // namespace

// The copy lock is taken first, so that this program can be seen even when the main lock belongs
// to another copy and the result is false. Calling again is harmless: locks already held are kept,
// and only those still lacking are tried.
bool WorkDatabase::lockWorkingFile() {
    if (!m_copyLock) {
        // With copies 1 and 2 held by others, the loop ends with n = 3 and m_copyLockNumber = 3.
        // If none of the kCopyLocks files can be locked, the number stays 0 and the main lock is
        // still tried.
        for (int n = 1; n <= kCopyLocks && !m_copyLock; ++n) {
            m_copyLock = tryLockFile(copyLockPath(n));
            m_copyLockNumber = m_copyLock ? n : 0;
        }
    }
    if (m_lock) {
        return true;
    }
    auto lock = std::make_unique<QLockFile>(lockPath());
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return true;
    }
    // False is kept for a lock held elsewhere. Another error, such as a folder where no file can
    // be created, gives true with m_lock left empty, so true alone does not prove that the lock is
    // held.
    return lock->error() != QLockFile::LockFailedError;
}

// Destroying a QLockFile releases its lock. Number 0 matches no copy lock, so a later
// otherCopiesRunning() leaves none of them out.
void WorkDatabase::unlockWorkingFile() {
    m_lock.reset();
    m_copyLock.reset();
    m_copyLockNumber = 0;
}

// Locks held by this object are left out, since probing them would fail and the program would
// count itself. Holding the main lock and copy lock 2, it probes copy locks 1 and 3 to 32.
bool WorkDatabase::otherCopiesRunning() const {
    QStringList paths;
    if (!m_lock) {
        paths << lockPath();
    }
    for (int n = 1; n <= kCopyLocks; ++n) {
        if (n != m_copyLockNumber) {
            paths << copyLockPath(n);
        }
    }
    for (const QString& path : paths) {
        // A missing file has no holder, and probing it would create it for a moment, which another
        // copy could take for a running program.
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLockFile probe(path);
        probe.setStaleLockTime(0);
        if (probe.tryLock(0)) {
            // Left by a copy that was killed: gone with the probe.
            probe.unlock();
            continue;
        }
        // Held by a running copy, or not readable: counted as running.
        return true;
    }
    return false;
}

// Numbers run from 1 to 7, as in the constructor's loops; 0 or 8 throws. The reference is to a
// member, so it is valid only as long as this object.
Dataset& WorkDatabase::reportView(int table) {
    switch (table) {
        case 1:
            return Table1;
        case 2:
            return Table2;
        case 3:
            return Table3;
        case 4:
            return Table4;
        case 5:
            return Table5;
        case 6:
            return Table6;
        case 7:
            return Table7;
        default:
            throw AppError(QStringLiteral("Нет таблицы отчета с номером %1.").arg(table));
    }
}
