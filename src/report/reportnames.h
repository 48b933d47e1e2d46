#pragma once
// How the questions that delete or replace data name what goes: the report
// (respondent and year) and a row of a table. The texts follow the question
// on lines of their own, so that the question itself reads as before.

#include <QString>
#include <QStringList>

class Query;
struct ReportContext;
struct ReportRow;

// A respondent as the selector lists it: its name, and " - " and the
// subdivision's name when it has one.
QString respondentTitle(const QString& orgName, const QString& subOrgName);
// The register's title of the respondent with this identifier; the
// identifier itself when the register has no such row.
QString respondentTitle(Query& q, const QString& ident);

// "Отчет: <respondent>, <year> год."
QString reportLine(const QString& respondent, const QString& year);
// The report line of the context, its respondent read from the register.
QString reportLine(Query& q, const ReportContext& context);

// The window's caption while a report is open: the base caption, the year
// and the respondent, the year first so that a long name cut at the end
// still leaves it: "<base> - Отчет за <year> год - <respondent>".
QString reportCaption(const QString& baseCaption, const QString& respondent, const QString& year);

// "Таблица <n>, строка <code> «<caption>»." The code is the row's own:
// STR in Table 3, STR and the facility number (STR_B) in Table 6, STR_B in
// Table 7; a caption of several lines is written on one.
QString rowLine(int table, const ReportRow& row);

// The question, then each name on a line of its own.
QString namedQuestion(const QString& question, const QStringList& names);
