// A whole export as "Выгрузить отчет" makes it after the gate: the template
// copied, the export database filled, the archive packed and the success
// message shown, for a report with many added rows; and, as its floor, the
// two steps no filling can save: the copy of the template file, and the
// same finished export database written into the same AES archive (taken
// out of the first export's archive with 7-Zip).
//
// The window works on a fresh copy of the working database in a temporary
// folder that is also the program's folder of the export.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "benchcases.h"
#include "benchwindow.h"
#include "output/exporter.h"
#include "output/printpage.h"
#include "report/exportsettings.h"
#include "report/ziparchiver.h"
#include "scriptedmessages.h"
#include "store/workdatabase.h"

namespace benchcases {

namespace {

const QString kIdent = QStringLiteral("1000000000420001");
const QString kYear = QStringLiteral("2025");
constexpr int kTable3Rows = 2000;
constexpr int kTable6Rows = 100;
constexpr int kTable7Rows = 20;

void copyWritable(const QString& from, const QString& to) {
    if (!QFile::copy(from, to)) {
        throw std::runtime_error("cannot copy a database file");
    }
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

class ExportSession {
public:
    ExportSession() {
        if (!m_dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        copyWritable(QStringLiteral(TAVREL_BENCH_WORK_DB), m_dir.filePath(QStringLiteral("tavrel.accdb")));
        copyWritable(QStringLiteral(TAVREL_BENCH_EMPTY_DB), templatePath());
        m_window = std::make_unique<benchwindow::Window>(m_dir.path());
        m_window->openReport(kIdent, kYear);
        addRows();
        // Entering the print page re-reads the views, as before an export.
        TfMain& w = m_window->main();
        w.PageControl->setActivePage(w.printSheet);
        w.PageControlChange();
        exporter().setProgramDir(m_dir.path());
        exporter().setToday(QDate(2026, 3, 31));
        benchwindow::messages().clear();
        if (!run() || !extractFinished()) {
            throw std::runtime_error("the first export did not give its database");
        }
    }

    Exporter& exporter() { return m_window->main().print().exporter(); }
    QString templatePath() const { return m_dir.filePath(Exporter::templateName()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The export database as the first export packed it.
    QString finishedPath() {
        return m_dir.filePath(QStringLiteral("finished/") + base() + QStringLiteral(".accdb"));
    }
    QString base() { return exporter().currentBaseName(); }

    // One export; false unless it wrote the archive and said so.
    bool run() {
        ScriptedMessages& m = benchwindow::messages();
        m.clear();
        bool written = false;
        try {
            written = exporter().exportReport();
        } catch (const std::exception&) {
            return false;
        }
        const bool told = m.count() == 1 && m.last().caption == QStringLiteral("Операция завершена");
        // The success message must not stay in the sink that the other
        // benchmarks read.
        m.clear();
        return written && told;
    }

private:
    bool extractFinished() {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("7z"),
                {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-p") + exportPassword(),
                 QStringLiteral("-o") + m_dir.filePath(QStringLiteral("finished")),
                 m_dir.filePath(base() + QStringLiteral(".zip"))});
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
               QFile::exists(finishedPath());
    }

    // Rows of Tables 3, 6 and 7 with values, as their pages add them; the
    // dictionaries are shorter than the tables, so their entries repeat.
    void addRows() {
        Query& q = m_window->dm().sharedQuery;
        const int y = kYear.toInt();
        q.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < :count), "
                "s AS (SELECT CODE, NAME_S, INDX, row_number() OVER (ORDER BY CODE) - 1 AS k FROM addTable "
                "WHERE ADDN=1) "
                "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_TXT, INDX, COL1) "
                "SELECT :y, :id, 3, s.CODE, s.NAME_S, s.INDX, (n.i % 97) / 10.0 FROM n JOIN s "
                "ON s.k = n.i % (SELECT count(*) FROM s)"),
            {{":count", kTable3Rows}, {":y", y}, {":id", kIdent}});
        q.exec(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < :count) "
                   "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1, COL2) "
                   "SELECT :y, :id, 6, 1000000 + i * 7919, '1', 'Отходы производства', 1.5 + i, 0.25 FROM n"),
               {{":count", kTable6Rows}, {":y", y}, {":id", kIdent}});
        q.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < :count), "
                "m AS (SELECT CODE_S, NAME_S, row_number() OVER (ORDER BY CODE_S) - 1 AS k FROM addTable "
                "WHERE ADDN=2) "
                "INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, COL1, COL2, COL3, COL4) "
                "SELECT :y, :id, 7, m.CODE_S, m.NAME_S, 1 + n.i, 2.5, 3, 4.75 FROM n JOIN m "
                "ON m.k = n.i % (SELECT count(*) FROM m)"),
            {{":count", kTable7Rows}, {":y", y}, {":id", kIdent}});
        for (const auto& [table, rows] : {std::pair{3, kTable3Rows}, {6, kTable6Rows}, {7, kTable7Rows}}) {
            const int present =
                q.scalar(
                     QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id "
                                    "AND TBL=:t"),
                     {{":y", y}, {":id", kIdent}, {":t", table}})
                    .toInt();
            if (present != rows) {
                throw std::runtime_error("the export report does not have its rows");
            }
        }
    }

    QTemporaryDir m_dir;
    std::unique_ptr<benchwindow::Window> m_window;
};

std::unique_ptr<ExportSession>& sessionSlot() {
    static std::unique_ptr<ExportSession> s;
    return s;
}

ExportSession& session() {
    auto& s = sessionSlot();
    if (!s) {
        s = std::make_unique<ExportSession>();
    }
    return *s;
}

}  // namespace

void exportReport(benchmark::State& state) {
    ExportSession& s = session();
    for (auto _ : state) {
        if (!s.run()) {
            state.SkipWithError("the export did not write its archive");
            break;
        }
    }
}

void copyTemplate(benchmark::State& state) {
    ExportSession& s = session();
    const QString source = s.templatePath();
    const QString target = s.path(QStringLiteral("floor.accdb"));
    for (auto _ : state) {
        if (!QFile::copy(source, target) || !QFile::remove(target)) {
            state.SkipWithError("cannot copy the template");
            break;
        }
    }
}

void archiveFinished(benchmark::State& state) {
    ExportSession& s = session();
    const QString folder = QFileInfo(s.finishedPath()).absolutePath();
    const QString target = s.path(QStringLiteral("floor.zip"));
    for (auto _ : state) {
        try {
            // The settings of the export's own archive.
            ZipArchiver zip;
            zip.setFileName(target);
            zip.setPassword(exportPassword());
            zip.setEncryption(ZipArchiver::Encryption::Aes128);
            zip.setCompressionLevel(ZipArchiver::MaxCompression);
            zip.openCreate();
            zip.setBaseDir(folder);
            zip.addFiles(s.finishedPath());
            zip.close();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void releaseExportWindow() {
    sessionSlot().reset();
}

}  // namespace benchcases
