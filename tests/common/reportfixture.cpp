/*
 * Prepares a report by direct SQL, then takes it through the print page to a laid-out report and a
 * PDF. The row helpers work on the report in the main window's context, so openReport() has to
 * come first. They all use the database's one shared query, closing it and setting new SQL before
 * they bind. Column names go into the SQL as text, while values are bound.
 */
#include "reportfixture.h"

#include <QDir>
#include <stdexcept>

#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "output/printing.h"
#include "output/printpage.h"
#include "report/reportenginerender.h"
#include "store/workdatabase.h"

namespace reportfixture {

namespace {

// The names :v0, :v1 and so on follow the list order and must match the marks the callers build
// from the same list.
void bindValues(Query& q, const Values& values) {
    for (int i = 0; i < values.size(); ++i) {
        q.bind(QStringLiteral(":v%1").arg(i), values[i].second);
    }
}

}  // namespace

// The pairs COL1 and COL3 become "COL1=:v0,COL3=:v1". At least one pair is needed, or the SET
// clause is empty.
void setRow(MainFixture& f, int table, int str, const Values& values) {
    QStringList sets;
    for (int i = 0; i < values.size(); ++i) {
        sets << QStringLiteral("%1=:v%2").arg(values[i].first).arg(i);
    }
    Query& q = f.dm().sharedQuery;
    q.close();
    q.setSql(
        QStringLiteral("UPDATE mainTable SET %1 WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id AND TBL=:t AND STR=:s")
            .arg(sets.join(QLatin1Char(','))));
    bindValues(q, values);
    q.bind(QStringLiteral(":y"), f.main().context.yearValue());
    q.bind(QStringLiteral(":id"), f.main().context.identValue());
    q.bind(QStringLiteral(":t"), table);
    q.bind(QStringLiteral(":s"), str);
    // Anything but exactly one changed row throws, so a mistyped code stops the test at its set-up
    // and not at a later comparison.
    if (q.execSql() != 1) {
        throw std::runtime_error("no such template row");
    }
}

// Only the three key columns are filled in here; STR, INDX and the like stay unset unless the
// caller lists them.
void addRow(MainFixture& f, int table, const Values& values) {
    QStringList columns{QStringLiteral("CURR_YEAR"), QStringLiteral("ORG_IDENTIF"), QStringLiteral("TBL")};
    QStringList marks{QStringLiteral(":y"), QStringLiteral(":id"), QStringLiteral(":t")};
    for (int i = 0; i < values.size(); ++i) {
        columns << values[i].first;
        marks << QStringLiteral(":v%1").arg(i);
    }
    Query& q = f.dm().sharedQuery;
    q.close();
    q.setSql(QStringLiteral("INSERT INTO mainTable (%1) VALUES (%2)")
                 .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    bindValues(q, values);
    q.bind(QStringLiteral(":y"), f.main().context.yearValue());
    q.bind(QStringLiteral(":id"), f.main().context.identValue());
    q.bind(QStringLiteral(":t"), table);
    q.execSql();
}

void setRespondent(MainFixture& f, const Values& values) {
    QStringList sets;
    for (int i = 0; i < values.size(); ++i) {
        sets << QStringLiteral("%1=:v%2").arg(values[i].first).arg(i);
    }
    Query& q = f.dm().sharedQuery;
    q.close();
    q.setSql(QStringLiteral("UPDATE orgTable SET %1 WHERE ORG_IDENTIF=:id").arg(sets.join(QLatin1Char(','))));
    bindValues(q, values);
    q.bind(QStringLiteral(":id"), f.main().context.identValue());
    q.execSql();
    // The update went past the orgTable view, which layout() reads for the run-time texts, so the
    // view is reloaded.
    f.dm().orgTable.refresh();
}

void enterPrintPage(MainFixture& f) {
    f.main().PageControl->setActivePage(f.main().printSheet);
    // The change handler is called explicitly once the new page is active.
    f.main().PageControlChange();
}

// The texts are written into the page's own printedReport before it is laid out, so they are part
// of the layout. They stay in that report afterwards.
rpt::LaidOutReport layout(MainFixture& f) {
    PrintPage& page = f.main().print();
    setRunTimeTexts(page.printedReport, runTimeTexts(f.main().context.year, f.dm().orgTable));
    return rpt::layoutReport(page.printedReport);
}

QString writeReportPdf(const rpt::LaidOutReport& report, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name + QStringLiteral(".pdf"));
    return rpt::writePdf(report, path) ? path : QString();
}

// Lets expected strings be written with ordinary blanks where the PDF has U+00A0, for instance
// between digit groups.
QString normalised(QString text) {
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

}  // namespace reportfixture
