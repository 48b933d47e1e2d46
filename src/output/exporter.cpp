#include "output/exporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "app/messages.h"
#include "app/reportcontext.h"
#include "output/exportname.h"
#include "output/exportsettings.h"
#include "output/ziparchiver.h"
#include "store/apperror.h"
#include "store/tdm.h"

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
    explicit ExportSession(TDM& dm) : m_dm(dm) {}
    ~ExportSession() { close(); }
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    void close() {
        m_dm.resultTable.close();
        m_dm.mainTableExp.close();
        m_dm.orgTableExp.close();
        m_dm.ADOConnectionExp.close();
    }

private:
    TDM& m_dm;
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

Exporter::Exporter(TDM& dm, const ReportContext& context) : m_dm(dm), m_context(context) {}

QString Exporter::programDir() const {
    QString dir =
        QDir(m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

QString Exporter::outputDir() const {
    const QString program = programDir();
    QTemporaryFile probe(program + QStringLiteral("write-probe.XXXXXX"));
    if (probe.open()) {
        return program;
    }
    QString dir = QFileInfo(m_dm.ADOConnection.fileName()).absolutePath();
    if (!dir.endsWith(QLatin1Char('/'))) {
        dir += QLatin1Char('/');
    }
    return dir;
}

QDate Exporter::today() const {
    return m_today.isValid() ? m_today : QDate::currentDate();
}

QString Exporter::baseName(const QString& ident, const QDate& day, const QLocale& locale) {
    return exportBaseName(ident, day, locale);
}

QString Exporter::currentBaseName() const {
    return baseName(m_dm.orgTable.text(QStringLiteral("ORG_IDENTIF")), today());
}

bool Exporter::exportReport() {
    const QString base = currentBaseName();
    const QString source = programDir() + templateName();
    if (!QFileInfo(source).isFile()) {
        ShowErrorBox(QStringLiteral("Файл \"emptyForm.accdb\" не найден. Продолжение невозможно."));
        return false;
    }
    const QString dir = outputDir();
    const QString file = copyTemplate(source, dir, base);
    fillExportDatabase(file);
    if (m_beforeArchive) {
        const auto hook = m_beforeArchive;
        hook(file);
    }
    if (!ZipFile(base, file)) {
        return false;
    }
    Messages::info(QStringLiteral("Операция завершена"), QStringLiteral("Файл \"") + native(dir) + base +
                                                             QStringLiteral(".zip \" успешно сохранен."));
    return true;
}

QString Exporter::copyTemplate(const QString& source, const QString& dir, const QString& base) const {
    QFile templ(source);
    if (!templ.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Не удалось прочитать файл \"%1\": %2. Продолжение невозможно.")
                           .arg(native(source), templ.errorString()));
    }
    // Created new (never an existing file, whoever left it) with owner-only
    // permissions: it holds the report in plain text until it is packed.
    QTemporaryFile copy(dir + base + QStringLiteral(".XXXXXX.accdb"));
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

void Exporter::fillExportDatabase(const QString& file) {
    Connection& exp = m_dm.ADOConnectionExp;
    Dataset& org = m_dm.orgTable;
    Dataset& result = m_dm.resultTable;
    Dataset& orgExp = m_dm.orgTableExp;
    Dataset& mainExp = m_dm.mainTableExp;

    ExportSession session(m_dm);
    exp.setConnectionString(TDM::exportConnectionString(native(file)));
    exp.open();
    result.setFilter({{QStringLiteral("CURR_YEAR"), FilterOp::Eq, m_context.yearValue()},
                      {QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, m_context.identValue()}});
    result.open();
    mainExp.open();
    orgExp.open();
    requireSameColumns(orgExp, org);
    requireSameColumns(mainExp, result);

    Transaction tx(exp);
    // The title-block row from the second column on; the first is the key.
    orgExp.append();
    for (int i = 1; i < orgExp.fieldCount(); ++i) {
        orgExp.setValue(orgExp.fieldDef(i).name, copied(org.value(org.fieldDef(i).name)));
    }
    orgExp.post();

    // Every report row of the year, without the working key.
    const int key = result.fieldIndex(QStringLiteral("Код"));
    for (result.first(); !result.eof(); result.next()) {
        mainExp.append();
        for (int i = 0; i < mainExp.fieldCount(); ++i) {
            if (i != key) {
                mainExp.setValue(mainExp.fieldDef(i).name, copied(result.rowValue(result.recNo(), i)));
            }
        }
        mainExp.post();
    }
    tx.commit();
    session.close();
}

bool Exporter::ZipFile(const QString& fName, const QString& database) {
    const QString dir = QFileInfo(database).absolutePath() + QLatin1Char('/');
    try {
        ZipArchiver zip;
        zip.setFileName(dir + fName + QStringLiteral(".zip"));
        zip.setPassword(exportPassword());
        zip.setEncryption(ZipArchiver::Encryption::Aes128);
        zip.setCompressionLevel(ZipArchiver::MaxCompression);
        zip.openCreate();
        zip.setBaseDir(dir);
        zip.addFileAs(database, fName + QStringLiteral(".accdb"));
        zip.close();
        QFile::remove(database);
    } catch (const std::exception& e) {
        ShowErrorBox(QStringLiteral("Создание выходного файла не удалось. Причина:") + errorText(e));
        return false;
    }
    return true;
}
