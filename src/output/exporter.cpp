#include "output/exporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "report/exportname.h"
#include "report/exportsettings.h"
#include "report/installedfiles.h"
#include "report/reportcontext.h"
#include "report/ziparchiver.h"
#include "store/apperror.h"
#include "store/sqlite.h"
#include "store/workdatabase.h"
#include "ui/messages.h"

namespace {

// A value as the export column takes it: dates in the stored text form,
// everything else (nulls included) as it is.
QVariant copied(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime && !value.isNull()) {
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    if (value.typeId() == QMetaType::QDate && !value.isNull()) {
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
    }
    return value;
}

void requireSameColumns(const Dataset& exported, const Dataset& working) {
    if (exported.fieldCount() != working.fieldCount()) {
        throw AppError(
            QStringLiteral("Таблица \"%1\" файла \"%2\" не совпадает по составу столбцов с рабочей "
                           "базой данных.")
                .arg(exported.tableName(), Exporter::templateName()));
    }
}

// The export connection and its views for one export: whatever happens, they
// are closed again when it ends, so that the intermediate database is free
// and the next export can set its own connection string.
class ExportSession {
public:
    explicit ExportSession(WorkDatabase& dm) : m_dm(dm) {}
    ~ExportSession() { close(); }
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    void close() {
        m_dm.resultTable.close();
        m_dm.mainTableExp.close();
        m_dm.orgTableExp.close();
        m_dm.exportConnection.close();
    }

private:
    WorkDatabase& m_dm;
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The lock a running export holds on its intermediate database, so that the
// start-up of another copy never removes it.
QString lockOf(const QString& database) {
    return database + QStringLiteral(".lock");
}

// Whether the file is an export database of ours: the template's two
// tables and nothing else (read as a file from outside).
bool isExportDatabase(const QString& path) {
    sqlite3* db = nullptr;
    if (sql::openOutside(path, &db, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* st = nullptr;
    QStringList tables;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &st,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return tables == QStringList{QStringLiteral("mainTable"), QStringLiteral("orgTable")};
}

// Removes the file unless a running copy holds its lock.
bool removeUnheld(const QString& file) {
    QLockFile lock(lockOf(file));
    // Held only by a running copy: a lock whose process is gone is taken over.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        return false;
    }
    const bool removed = QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    return removed;
}

}  // namespace

IntermediateDatabase::IntermediateDatabase(QString path)
    : m_path(std::move(path)), m_lock(std::make_unique<QLockFile>(lockOf(m_path))) {
    m_lock->setStaleLockTime(0);
    m_lock->tryLock(0);
}

IntermediateDatabase::~IntermediateDatabase() {
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

QStringList Exporter::removeLeftovers(const QStringList& earlierFolders) {
    QStringList removed;
    // Ours by name in the temporary folder.
    const QDir temp(QDir::tempPath());
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(intermediatePattern()) + QStringLiteral(".+\\.[A-Za-z0-9]{6}\\.accdb")));
    for (const QString& name : temp.entryList({intermediatePattern() + QStringLiteral("*.accdb")},
                                              QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (ours.match(name).hasMatch() && removeUnheld(temp.filePath(name))) {
            removed << temp.filePath(name);
        }
    }
    // Where earlier versions of the program made them (beside the
    // package): by name and by contents, the export form's two tables.
    const QRegularExpression earlier(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+_[^/\\\\]+\\.[A-Za-z0-9]{6}\\.accdb")));
    for (const QString& folder : earlierFolders) {
        const QDir dir(folder);
        for (const QString& name :
             dir.entryList({QStringLiteral("*.accdb")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
            const QString file = dir.filePath(name);
            if (earlier.match(name).hasMatch() && isExportDatabase(file) && removeUnheld(file)) {
                removed << file;
            }
        }
    }
    return removed;
}

Exporter::Exporter(WorkDatabase& dm, const ReportContext& context) : m_dm(dm), m_context(context) {}

QString Exporter::programDir() const {
    QString dir =
        QDir(m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

QString Exporter::outputDir() const {
    if (!m_outputDir.isEmpty()) {
        QString dir = QDir(m_outputDir).absolutePath();
        return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    }
    // An installed program's folder belongs to the package manager: the
    // package goes beside the working database, even where the folder
    // would take a file (a user working as root).
    const QString program = programDir();
    QTemporaryFile probe(program + QStringLiteral("write-probe.XXXXXX"));
    if (!installed::isInstalled(program) && probe.open()) {
        return program;
    }
    QString dir = QFileInfo(m_dm.workConnection.fileName()).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

QDate Exporter::today() const {
    return m_today.isValid() ? m_today : QDate::currentDate();
}

QString Exporter::baseName(const QString& ident, const QDate& day, const QLocale& /*locale*/) {
    return exportBaseName(ident, day);
}

QString Exporter::currentBaseName() const {
    return baseName(m_dm.orgTable.text(QStringLiteral("ORG_IDENTIF")), today());
}

bool Exporter::exportReport() {
    m_lastPackage.clear();
    const QString base = currentBaseName();
    const QString source = programDir() + templateName();
    if (!QFileInfo(source).isFile()) {
        ShowErrorBox(QStringLiteral("Файл \"emptyForm.accdb\" не найден. Продолжение невозможно."));
        return false;
    }
    const QString dir = outputDir();
    requireWritable(dir);
    // The report in plain text lives only while this export runs, in the
    // user's temporary folder, readable by the owner alone, and is removed
    // on every way out of here; a copy that is killed meanwhile leaves it
    // for removeLeftovers() at the next start.
    const IntermediateDatabase file(copyTemplate(source, base));
    fillExportDatabase(file.path());
    if (m_beforeArchive) {
        const auto hook = m_beforeArchive;
        hook(file.path());
    }
    if (!ZipFile(base, file.path(), dir)) {
        return false;
    }
    m_lastPackage = dir + base + QStringLiteral(".zip");
    Messages::info(QStringLiteral("Операция завершена"), QStringLiteral("Файл \"") + native(dir) + base +
                                                             QStringLiteral(".zip \" успешно сохранен."));
    return true;
}

void Exporter::requireWritable(const QString& dir) {
    QTemporaryFile probe(dir + QStringLiteral("write-probe.XXXXXX"));
    if (!probe.open()) {
        throw AppError(
            QStringLiteral("Не удалось создать файл выгрузки в папке \"%1\": %2. Продолжение невозможно.")
                .arg(native(dir), probe.errorString()));
    }
}

QString Exporter::intermediatePattern() {
    return QStringLiteral("tavrel-export-");
}

QString Exporter::copyTemplate(const QString& source, const QString& base) const {
    const QString dir = QDir::tempPath() + QLatin1Char('/');
    QFile templ(source);
    if (!templ.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Не удалось прочитать файл \"%1\": %2. Продолжение невозможно.")
                           .arg(native(source), templ.errorString()));
    }
    // Created new (never an existing file, whoever left it) with owner-only
    // permissions: it holds the report in plain text until it is packed.
    QTemporaryFile copy(dir + intermediatePattern() + base + QStringLiteral(".XXXXXX.accdb"));
    if (!copy.open()) {
        throw AppError(
            QStringLiteral("Не удалось создать файл выгрузки в папке \"%1\": %2. Продолжение невозможно.")
                .arg(native(dir), copy.errorString()));
    }
    // A copy that fails half-way is removed with the object.
    while (!templ.atEnd()) {
        const QByteArray chunk = templ.read(1 << 16);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? templ.errorString() : copy.errorString();
            throw AppError(
                QStringLiteral("Не удалось скопировать файл \"%1\" в \"%2\": %3. Продолжение невозможно.")
                    .arg(templateName(), native(copy.fileName()), reason));
        }
    }
    if (!copy.flush()) {
        throw AppError(
            QStringLiteral("Не удалось скопировать файл \"%1\" в \"%2\": %3. Продолжение невозможно.")
                .arg(templateName(), native(copy.fileName()), copy.errorString()));
    }
    copy.setAutoRemove(false);
    const QString file = copy.fileName();
    copy.close();
    return file;
}

namespace {

// The columns of a table of a database of the connection, in their order.
QStringList columnsOf(sqlite3* db, const QString& schema, const QString& table) {
    const sql::StmtPtr st = sql::prepare(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, ?2)"));
    sql::bind(db, st.get(), 1, table);
    sql::bind(db, st.get(), 2, schema);
    QStringList names;
    while (sql::step(db, st.get())) {
        names << sql::column(st.get(), 0).toString();
    }
    return names;
}

}  // namespace

void Exporter::fillExportDatabase(const QString& file) {
    Connection& exp = m_dm.exportConnection;
    Dataset& org = m_dm.orgTable;
    Dataset& result = m_dm.resultTable;
    Dataset& orgExp = m_dm.orgTableExp;
    Dataset& mainExp = m_dm.mainTableExp;

    ExportSession session(m_dm);
    // By its path as it is: a folder may be named "a;b" or hold quotes.
    exp.setFile(file);
    exp.open();
    // The intermediate database lives only until it is packed: its writes
    // need not wait for the disk, and its rollback journal stays in memory
    // (a failed export still rolls back; a crash leaves a file that the
    // next export replaces).
    for (const QString& pragma :
         {QStringLiteral("PRAGMA synchronous=OFF"), QStringLiteral("PRAGMA journal_mode=MEMORY")}) {
        const sql::StmtPtr st = sql::prepare(exp.handle(), pragma);
        while (sql::step(exp.handle(), st.get())) {
        }
    }
    result.setFilter({{QStringLiteral("CURR_YEAR"), FilterOp::Eq, m_context.yearValue()},
                      {QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, m_context.identValue()}});
    mainExp.open();
    orgExp.open();
    requireSameColumns(orgExp, org);

    Transaction tx(exp);
    // The report rows are copied by the engine from the working database,
    // attached to the export connection once its transaction has begun, so
    // that the transaction only reads it.
    sqlite3* db = exp.handle();
    const char* working = sqlite3_db_filename(m_dm.workConnection.handle(), "main");
    {
        const sql::StmtPtr attach = sql::prepare(db, QStringLiteral("ATTACH DATABASE ?1 AS work"));
        sql::bind(db, attach.get(), 1, QString::fromUtf8(working ? working : ""));
        sql::step(db, attach.get());
    }
    const QStringList workColumns = columnsOf(db, QStringLiteral("work"), mainExp.tableName());
    if (workColumns.size() != mainExp.fieldCount()) {
        throw AppError(
            QStringLiteral("Таблица \"%1\" файла \"%2\" не совпадает по составу столбцов с рабочей "
                           "базой данных.")
                .arg(mainExp.tableName(), Exporter::templateName()));
    }

    // The title-block row from the second column on; the first is the key.
    orgExp.append();
    for (int i = 1; i < orgExp.fieldCount(); ++i) {
        orgExp.setValue(orgExp.fieldDef(i).name, copied(org.value(org.fieldDef(i).name)));
    }
    orgExp.post();

    // Every report row of the year in the stored order, column by column by
    // position, without the working key: one statement for all rows.
    QStringList into;
    QStringList from;
    for (int i = 0; i < workColumns.size(); ++i) {
        if (workColumns.at(i).compare(QStringLiteral("Код"), Qt::CaseInsensitive) != 0) {
            into << sql::quoted(mainExp.fieldDef(i).name);
            from << sql::quoted(workColumns.at(i));
        }
    }
    const sql::StmtPtr copy = sql::prepare(
        db,
        QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM work.%1 WHERE \"CURR_YEAR\" = ?1 AND "
                       "\"ORG_IDENTIF\" = ?2 ORDER BY rowid")
            .arg(sql::quoted(mainExp.tableName()), into.join(QLatin1Char(',')), from.join(QLatin1Char(','))));
    sql::bind(db, copy.get(), 1, m_context.yearValue());
    sql::bind(db, copy.get(), 2, m_context.identValue());
    sql::step(db, copy.get());
    tx.commit();
    session.close();
}

bool Exporter::ZipFile(const QString& fName, const QString& database, const QString& dir) {
    try {
        ZipArchiver zip;
        zip.setFileName(dir + fName + QStringLiteral(".zip"));
        zip.setPassword(exportPassword());
        zip.setEncryption(ZipArchiver::Encryption::Aes128);
        zip.setCompressionLevel(ZipArchiver::MaxCompression);
        zip.openCreate();
        zip.setBaseDir(QFileInfo(database).absolutePath());
        zip.addFileAs(database, fName + QStringLiteral(".accdb"));
        zip.close();
        QFile::remove(database);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("Создание выходного файла не удалось. Причина:") + errorText(e));
        return false;
    }
    return true;
}
