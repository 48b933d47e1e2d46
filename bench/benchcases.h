#pragma once
// The benchmarks that drive the main window: a finished cell edit of
// Table 1 and the respondent register at a given register size, and a
// whole export beside its floor. Their windows are made on first use and kept between calls;
// the release functions close them while the application object still
// lives.

#include <benchmark/benchmark.h>

namespace benchcases {

// One cell of Table 1 typed and finished, with everything the page does
// after it, on the database of that many respondents.
void editTable1Cell(benchmark::State& state, int respondents);

// The export package of a report with 2,000 Table 3 rows, 100 Table 6 rows
// and 20 Table 7 rows.
void exportReport(benchmark::State& state);
// The floor of the export: copying its template file, and writing the
// finished export database into the same AES archive.
void copyTemplate(benchmark::State& state);
void archiveFinished(benchmark::State& state);

// The whole printed report laid out and written to a PDF file: of about 20
// pages (200 Table 3 rows and 100 Table 6 rows) or, large, of about 200
// pages (fifteen times the rows); and the title page alone. renderedPages tells
// how many pages each has (0 the title page, 1 the report of about 20
// pages, 2 the large one).
void renderWholeReport(benchmark::State& state, bool large);
void renderTitlePage(benchmark::State& state);
int renderedPages(int report);

// The respondent register on the shown window at that many respondents:
// choosing a saved respondent (repaint of the title block included),
// opening the selector's list until it is painted, and saving a new
// respondent until the Table 1 page is painted.
void chooseRespondent(benchmark::State& state, int respondents);
void openRespondentList(benchmark::State& state, int respondents);
void saveNewRespondent(benchmark::State& state, int respondents);

void releaseEditWindows();
void releaseExportWindow();
void releaseRegisterWindows();

}  // namespace benchcases
