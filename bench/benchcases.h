#pragma once
// The benchmarks that drive the main window: a finished cell edit of
// Table 1 at a given register size, and a whole export beside the copy of
// its template. Their windows are made on first use and kept between calls;
// the release functions close them while the application object still
// lives.

#include <benchmark/benchmark.h>

namespace benchcases {

// One cell of Table 1 typed and finished, with everything the page does
// after it, on the database of that many respondents.
void editTable1Cell(benchmark::State& state, int respondents);

// The export package of a report with 200 Table 3 rows, 100 Table 6 rows
// and 20 Table 7 rows.
void exportReport(benchmark::State& state);
// The floor of the export: copying its template file alone.
void copyTemplate(benchmark::State& state);

// The whole printed report of a report with 200 Table 3 rows and 100
// Table 6 rows, laid out and written to a PDF file; and the title page
// alone. renderedPages tells how many pages each has.
void renderWholeReport(benchmark::State& state);
void renderTitlePage(benchmark::State& state);
int renderedPages(bool whole);

void releaseEditWindows();
void releaseExportWindow();

}  // namespace benchcases
