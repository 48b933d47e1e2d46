// Benchmark: opening the seven report views of one report, moving through
// them and one finished cell edit of Table 1, each at 10 and at 10,000
// respondents (eleven years each), side by side; one whole export against
// the copy of its template; and start-up to the main window shown against a
// bare Qt window. Prints both figures of each pair and their ratio.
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

#include <unistd.h>

#include "app/reportcontext.h"
#include "benchcases.h"
#include "benchdb.h"
#include "store/tdm.h"

namespace {

constexpr int kSmall = 10;
constexpr int kLarge = 10000;

// One report of a benchmark database: the data module with the seven views
// filtered as the save of the title block leaves them.
struct Report {
    explicit Report(int respondents) {
        dm.ADOConnection.setConnectionString(TDM::exportConnectionString(benchdb::prepare(respondents)));
        dm.ADOConnection.open();
        const ReportContext ctx{QStringLiteral("2025"), benchdb::ident(respondents / 2)};
        for (int t = 1; t <= 7; ++t) {
            dm.reportView(t).setFilter(ctx.filter(t, t == 1 ? 101 : t == 5 ? 501 : 0));
        }
        rows = dm.ADOQuery.scalar(QStringLiteral("SELECT count(*) FROM mainTable"), {}).toLongLong();
    }
    TDM dm;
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
    TDM& dm = report(respondents).dm;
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
    TDM& dm = report(respondents).dm;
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

// Process start to the window shown: the program leaves its message loop
// right after showing its window (TAVREL_QUIT_AFTER_SHOW).
void startUp(benchmark::State& state, const QString& program) {
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(TAVREL_BENCH_WORK_DB), dir.filePath(QStringLiteral("tavrel.accdb")));
    QFile(dir.filePath(QStringLiteral("tavrel.accdb"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVREL_QUIT_AFTER_SHOW"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    const QString exe = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    for (auto _ : state) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(exe, {});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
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

void printRatio(const Collector& c, const char* what, const std::string& base, const std::string& measured,
                const char* baseLabel, const char* measuredLabel, double unit, const char* unitName,
                double target) {
    const double b = c.seconds(base);
    const double m = c.seconds(measured);
    if (b <= 0 || m <= 0) {
        return;
    }
    std::printf("%s: %s %.1f %s, %s %.1f %s, ratio %.2f", what, baseLabel, b * unit, unitName, measuredLabel,
                m * unit, unitName, m / b);
    if (target > 0) {
        std::printf(" (target: within %.0f, %s)", target, m / b <= target ? "met" : "NOT met");
    }
    std::printf("\n");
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
    const std::string edit10 = "EditTable1Cell/respondents:10";
    const std::string edit10k = "EditTable1Cell/respondents:10000";
    benchmark::RegisterBenchmark(edit10.c_str(), benchcases::editTable1Cell, kSmall)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(edit10k.c_str(), benchcases::editTable1Cell, kLarge)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    const std::string copy = "Export/template_copy";
    const std::string exported = "Export/whole";
    benchmark::RegisterBenchmark(copy.c_str(), benchcases::copyTemplate)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(exported.c_str(), benchcases::exportReport)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    const std::string titlePage = "Render/title_page";
    const std::string wholeReport = "Render/whole_report";
    benchmark::RegisterBenchmark(titlePage.c_str(), benchcases::renderTitlePage)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(wholeReport.c_str(), benchcases::renderWholeReport)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    const std::string bare = "StartUp/barewindow";
    const std::string client = "StartUp/TavrelClient";
    benchmark::RegisterBenchmark(bare.c_str(), startUp, QStringLiteral("barewindow"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);
    benchmark::RegisterBenchmark(client.c_str(), startUp, QStringLiteral("TavrelClient"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(20);

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    benchcases::releaseEditWindows();
    benchcases::releaseExportWindow();

    std::printf("\n");
    printRatio(collector, "opening the seven views of one report", open10, open10k, "10 respondents",
               "10,000 respondents", 1e6, "us", 3);
    printRatio(collector, "moving through them", walk10, walk10k, "10 respondents", "10,000 respondents", 1e6,
               "us", 3);
    printRatio(collector, "one finished cell edit of Table 1", edit10, edit10k, "10 respondents",
               "10,000 respondents", 1e6, "us", 3);
    printRatio(collector, "one whole export (200 + 100 + 20 added rows)", copy, exported,
               "copying the template alone", "the export", 1e6, "us", 0);
    {
        const double title = collector.seconds(titlePage);
        const double whole = collector.seconds(wholeReport);
        const int pages = benchcases::renderedPages(true);
        if (title > 0 && whole > 0 && pages > 0) {
            std::printf(
                "the whole report to PDF (200 Table 3 rows, 100 Table 6 rows): title page alone %.1f ms, "
                "whole report %.1f ms for %d pages, ratio per page %.2f\n",
                title * 1e3, whole * 1e3, pages, (whole / pages) / title);
        }
    }
    printRatio(collector, "start-up to the window shown", bare, client, "bare Qt window", "TavrelClient", 1e3,
               "ms", 0);
    return 0;
}
