/*
 * Builds the Russian texts by which a question or the window caption names a report or a table
 * row. The query overload of reportLine gets its title from respondentTitle and passes it to the
 * plain overload, so the wording stands in one place. Apart from that register lookup, the
 * functions only join the strings they are given.
 */
#include "report/reportnames.h"

#include "report/reportcontext.h"
#include "store/query.h"
#include "store/reportstore.h"

QString respondentTitle(const QString& orgName, const QString& subOrgName) {
    return subOrgName.isEmpty() ? orgName : orgName + QStringLiteral(" - ") + subOrgName;
}

QString respondentTitle(Query& q, const QString& ident) {
    q.open(QStringLiteral("SELECT ORG_NAME, SUB_ORG_NAME FROM orgTable WHERE ORG_IDENTIF=:id"),
           {{":id", ident}});
    // The title is put together before close, while the row can still be read.
    const QString title = q.eof() ? ident : respondentTitle(q.value(0).toString(), q.value(1).toString());
    q.close();
    return title;
}

QString reportLine(const QString& respondent, const QString& year) {
    // Both values go in through one arg call, so a name that itself holds "%2" is not filled in
    // again.
    return QStringLiteral("Отчет: %1, %2 год.").arg(respondent, year);
}

QString reportLine(Query& q, const ReportContext& context) {
    return reportLine(respondentTitle(q, context.ident), context.year);
}

QString reportCaption(const QString& baseCaption, const QString& respondent, const QString& year) {
    return baseCaption + QStringLiteral(" - Отчет за %1 год - ").arg(year) + respondent;
}

QString rowLine(int table, const ReportRow& row) {
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    QString code;
    switch (table) {
        case 6:
            // Code 12 with codeB 034 gives "12, номер объекта 034".
            code = text(row.code) + QStringLiteral(", номер объекта ") + text(row.codeB);
            break;
        case 7:
            code = text(row.codeB);
            break;
        default:
            code = text(row.code);
            break;
    }
    QString line = QStringLiteral("Таблица %1, строка %2").arg(table).arg(code);
    const QString caption = row.caption.simplified();
    if (!caption.isEmpty()) {
        line += QStringLiteral(" «") + caption + QStringLiteral("»");
    }
    return line + QLatin1Char('.');
}

QString namedQuestion(const QString& question, const QStringList& names) {
    QStringList lines{question};
    lines << names;
    return lines.join(QStringLiteral("\r\n"));
}
