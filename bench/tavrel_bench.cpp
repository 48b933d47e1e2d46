// Benchmark, as the user meets the program on a real X server with the
// window shown: opening the seven report views of one report and moving
// through them, one finished cell edit of Table 1, choosing a respondent,
// opening the respondent list and saving a new respondent, each at 10 and
// at 10,000 respondents (eleven years each), side by side; one whole export
// against its floor (the template copy and the archive of the finished
// database); start-up to the main window painted, with an empty register
// and with 10,000 respondents, against the same first screen made of plain
// Qt widgets (and, for information, against a bare Qt window, and until the
// window takes input); and the printed
// report of about 20 and 200 pages against its title page. Prints both
// figures of each pair, their ratio and its target.
//
//   build/x64/bin/tavrel_bench [--benchmark_repetitions=N ...]

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "benchcases.h"
#include "benchdb.h"
#include "report/reportcontext.h"
#include "store/workdatabase.h"

namespace {

constexpr int kSmall = 10;
constexpr int kLarge = 10000;

// One report of a benchmark database: the data module with the seven views
// filtered as the save of the title block leaves them. The report is a full
// one at either register size, so both sides read the same rows.
struct Report {
    explicit Report(int respondents) {
        dm.workConnection.setConnectionString(
            WorkDatabase::exportConnectionString(benchdb::prepare(respondents)));
        dm.workConnection.open();
        const ReportContext ctx{QStringLiteral("2025"),
                                benchdb::ident(benchdb::fullReportRespondent(respondents))};
        for (int t = 1; t <= 7; ++t) {
            dm.reportView(t).setFilter(ctx.filter(t, t == 1 ? 101 : t == 5 ? 501 : 0));
        }
        rows = dm.sharedQuery.scalar(QStringLiteral("SELECT count(*) FROM mainTable"), {}).toLongLong();
    }
    WorkDatabase dm;
    qint64 rows = 0;
};

Report& report(int respondents) {
    static std::map<int, std::unique_ptr<Report>> reports;
    auto& r = reports[respondents];
    if (!r) {
        r = std::make_unique<Report>(respondents);
    }
    return *r;
}

void openSevenViews(benchmark::State& state, int respondents) {
    WorkDatabase& dm = report(respondents).dm;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int t = 1; t <= 7; ++t) {
            Dataset& v = dm.reportView(t);
            v.close();
            v.open();
            rows += v.recordCount();
        }
    }
    state.counters["rows"] = rows;
}

void walkSevenViews(benchmark::State& state, int respondents) {
    WorkDatabase& dm = report(respondents).dm;
    for (int t = 1; t <= 7; ++t) {
        dm.reportView(t).open();
    }
    const QString caption = QStringLiteral("STR_TXT");
    for (auto _ : state) {
        for (int t = 1; t <= 7; ++t) {
            Dataset& v = dm.reportView(t);
            for (v.first(); !v.eof(); v.next()) {
                benchmark::DoNotOptimize(v.value(caption));
            }
        }
    }
}

// Process start to the main window painted on the screen: the program
// writes "painted" and leaves its message loop right after the first paint
// of its window, with every page and field in it, is done and flushed to
// the screen (TAVREL_QUIT_AFTER_SHOW), or, when ready is set, once it is
// painted and takes input, its check of the file done
// (TAVREL_QUIT_WHEN_READY); the bare window and the plain first screen do
// the same. The
// working database is a copy of the given one in a fresh folder, or a link
// to it when it is large.
void startUp(benchmark::State& state, const QString& program, const QString& database, bool link,
             bool ready) {
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("tavrel.accdb"));
    if (link) {
        QFile::link(database, work);
    } else {
        QFile::copy(database, work);
        QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ready ? QStringLiteral("TAVREL_QUIT_WHEN_READY") : QStringLiteral("TAVREL_QUIT_AFTER_SHOW"),
               QStringLiteral("1"));
    const QString exe = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(exe, {});
        // The time ends when the program says its window is painted (and,
        // with ready, takes input); its closing is not timed.
        bool painted = false;
        while (!painted && p.waitForReadyRead(30000)) {
            painted = p.readAll().contains("painted");
        }
        state.PauseTiming();
        const bool finished = p.waitForFinished(60000);
        state.ResumeTiming();
        if (!painted || !finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            p.kill();
            p.waitForFinished();
            state.SkipWithError(qPrintable(program + QStringLiteral(" did not start and quit cleanly")));
            break;
        }
    }
}

// The console output, and each benchmark's time per iteration kept for the
// ratios (the median when repetitions are asked for).
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                continue;
            }
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    m_median[name] = seconds;
                }
            } else {
                m_runs[name].push_back(seconds);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration; negative when the benchmark did not run.
    double seconds(const std::string& name) const {
        if (auto m = m_median.find(name); m != m_median.end()) {
            return m->second;
        }
        auto r = m_runs.find(name);
        if (r == m_runs.end() || r->second.empty()) {
            return -1;
        }
        std::vector<double> v = r->second;
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    }

private:
    std::map<std::string, double> m_median;
    std::map<std::string, std::vector<double>> m_runs;
};

int g_targets = 0;
int g_met = 0;

// One line: both figures and their ratio, and with a target whether the
// ratio stays within it.
void printRatio(const Collector& c, const char* what, const std::vector<std::string>& base,
                const std::string& measured, const char* baseLabel, const char* measuredLabel, double unit,
                const char* unitName, double target) {
    double b = 0;
    for (const std::string& name : base) {
        const double s = c.seconds(name);
        if (s <= 0) {
            return;
        }
        b += s;
    }
    const double m = c.seconds(measured);
    if (b <= 0 || m <= 0) {
        return;
    }
    std::printf("%s: %s %.2f %s, %s %.2f %s, ratio %.2f", what, baseLabel, b * unit, unitName, measuredLabel,
                m * unit, unitName, m / b);
    if (target > 0) {
        ++g_targets;
        const bool met = m / b <= target;
        g_met += met ? 1 : 0;
        std::printf(" (target <= %.1f: %s)", target, met ? "met" : "NOT met");
    }
    std::printf("\n");
}

void printRatio(const Collector& c, const char* what, const std::string& base, const std::string& measured,
                const char* baseLabel, const char* measuredLabel, double unit, const char* unitName,
                double target) {
    printRatio(c, what, std::vector<std::string>{base}, measured, baseLabel, measuredLabel, unit, unitName,
               target);
}

// A benchmark of the window at a register size, in real time.
template <typename F>
void registerPair(const char* name, F function, std::string names[2]) {
    const int sizes[2] = {kSmall, kLarge};
    for (int i = 0; i < 2; ++i) {
        names[i] = std::string(name) + "/respondents:" + std::to_string(sizes[i]);
        benchmark::RegisterBenchmark(names[i].c_str(), function, sizes[i])
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    for (int n : {kSmall, kLarge}) {
        const Report& r = report(n);
        std::printf("database of %d respondents x 11 years: %lld report rows\n", n, r.rows);
    }
    const std::string open10 = "OpenSevenViews/respondents:10";
    const std::string open10k = "OpenSevenViews/respondents:10000";
    const std::string walk10 = "MoveThroughSevenViews/respondents:10";
    const std::string walk10k = "MoveThroughSevenViews/respondents:10000";
    benchmark::RegisterBenchmark(open10.c_str(), openSevenViews, kSmall)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(open10k.c_str(), openSevenViews, kLarge)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(walk10.c_str(), walkSevenViews, kSmall)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(walk10k.c_str(), walkSevenViews, kLarge)->Unit(benchmark::kMicrosecond);
    std::string edit[2], choose[2], list[2], save[2];
    registerPair("EditTable1Cell", benchcases::editTable1Cell, edit);
    registerPair("ChooseRespondent", benchcases::chooseRespondent, choose);
    registerPair("OpenRespondentList", benchcases::openRespondentList, list);
    registerPair("SaveNewRespondent", benchcases::saveNewRespondent, save);
    const std::string copy = "Export/template_copy";
    const std::string archive = "Export/archive_finished";
    const std::string exported = "Export/whole";
    benchmark::RegisterBenchmark(copy.c_str(), benchcases::copyTemplate)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(archive.c_str(), benchcases::archiveFinished)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(exported.c_str(), benchcases::exportReport)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    const std::string titlePage = "Render/title_page";
    const std::string report20 = "Render/report_of_20_pages";
    const std::string report200 = "Render/report_of_200_pages";
    benchmark::RegisterBenchmark(titlePage.c_str(), benchcases::renderTitlePage)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(report20.c_str(), benchcases::renderWholeReport, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(report200.c_str(), benchcases::renderWholeReport, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    const QString emptyRegister = QStringLiteral(TAVREL_BENCH_WORK_DB);
    const QString largeRegister = benchdb::prepare(kLarge);
    const std::string bare = "StartUp/barewindow";
    const std::string plain = "StartUp/plainpage";
    const std::string clientEmpty = "StartUp/TavrelClient/respondents:0";
    const std::string clientLarge = "StartUp/TavrelClient/respondents:10000";
    const std::string readyEmpty = "StartUp/TavrelClient_ready/respondents:0";
    const std::string readyLarge = "StartUp/TavrelClient_ready/respondents:10000";
    struct StartUpCase {
        const std::string& name;
        const char* program;
        const QString& database;
        bool link;
        bool ready;
    };
    const StartUpCase startUps[] = {
        {bare, "barewindow", emptyRegister, false, false},
        {plain, "plainpage", emptyRegister, false, false},
        {clientEmpty, "TavrelClient", emptyRegister, false, false},
        {clientLarge, "TavrelClient", largeRegister, true, false},
        {readyEmpty, "TavrelClient", emptyRegister, false, true},
        {readyLarge, "TavrelClient", largeRegister, true, true},
    };
    for (const StartUpCase& c : startUps) {
        benchmark::RegisterBenchmark(c.name.c_str(), startUp, QString::fromLatin1(c.program), c.database,
                                     c.link, c.ready)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    benchcases::releaseEditWindows();
    benchcases::releaseRegisterWindows();
    benchcases::releaseExportWindow();

    std::printf("\n");
    printRatio(collector, "opening the seven views of one report", open10, open10k, "10 respondents",
               "10,000 respondents", 1e6, "us", 3);
    printRatio(collector, "moving through them", walk10, walk10k, "10 respondents", "10,000 respondents", 1e6,
               "us", 3);
    printRatio(collector, "choosing a respondent (repaint included)", choose[0], choose[1], "10 respondents",
               "10,000 respondents", 1e3, "ms", 2);
    printRatio(collector, "opening the respondent list (painted)", list[0], list[1], "10 respondents",
               "10,000 respondents", 1e3, "ms", 2);
    printRatio(collector, "saving a new respondent (Table 1 painted)", save[0], save[1], "10 respondents",
               "10,000 respondents", 1e3, "ms", 2);
    printRatio(collector, "one finished cell edit of Table 1 (repaint included)", edit[0], edit[1],
               "10 respondents", "10,000 respondents", 1e3, "ms", 1.5);
    printRatio(collector, "export of a report with 2,000 Table 3 rows", {copy, archive}, exported,
               "floor (template copy + archive of the finished database)", "the export", 1e3, "ms", 1.5);
    // The yardstick of start-up is the same first screen made of plain Qt
    // widgets: the program adds little to what Qt itself spends on it. The
    // bare window is shown for information.
    printRatio(collector, "start-up to the main window painted, empty register", plain, clientEmpty,
               "plain widgets", "TavrelClient", 1e3, "ms", 1.1);
    printRatio(collector, "start-up to the main window painted, 10,000 respondents", plain, clientLarge,
               "plain widgets", "TavrelClient", 1e3, "ms", 1.1);
    printRatio(collector, "start-up to the main window painted (information), empty register", bare,
               clientEmpty, "bare Qt window", "TavrelClient", 1e3, "ms", 0);
    printRatio(collector, "start-up of the first screen in plain Qt widgets (information)", bare, plain,
               "bare Qt window", "plain widgets", 1e3, "ms", 0);
    // For information: the window is painted before the check of every
    // page of the file ends; this is when it takes input.
    printRatio(collector, "start-up to ready for input (information), empty register", bare, readyEmpty,
               "bare Qt window", "TavrelClient", 1e3, "ms", 0);
    printRatio(collector, "start-up to ready for input (information), 10,000 respondents", bare, readyLarge,
               "bare Qt window", "TavrelClient", 1e3, "ms", 0);
    {
        const double title = collector.seconds(titlePage);
        const std::string names[2] = {report20, report200};
        for (int i = 0; i < 2; ++i) {
            const double whole = collector.seconds(names[i]);
            const int pages = benchcases::renderedPages(i + 1);
            if (title > 0 && whole > 0 && pages > 1) {
                std::printf(
                    "the printed report to PDF, %d pages: fixed cost (title page alone) %.1f ms, whole "
                    "report %.1f ms, %.2f ms per further page\n",
                    pages, title * 1e3, whole * 1e3, (whole - title) / (pages - 1) * 1e3);
            }
        }
    }
    std::printf("targets met: %d of %d\n", g_met, g_targets);
    return 0;
}
