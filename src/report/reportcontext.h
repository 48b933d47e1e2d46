#pragma once
// The report context: report year and respondent identifier. Complete only
// after a save of the title block; every statement and filter on report rows
// is scoped by it.

#include <QList>
#include <QString>
#include <QVariant>

#include "store/dataset.h"
#include "store/reportstore.h"

struct ReportContext {
    QString year;   // "2020" to "2030"; empty until the first save
    QString ident;  // respondent identifier; empty at start-up

    bool complete() const { return !year.isEmpty() && !ident.isEmpty(); }
    // Typed parameter values.
    QVariant yearValue() const { return year.isEmpty() ? QVariant() : QVariant(year.toInt()); }
    QVariant identValue() const { return ident; }
    // Where the report's rows are.
    ReportKey key() const { return {year.toInt(), ident}; }

    // Filter of a report view: year, table number, identifier, and
    // optionally "code ≠ excludedCode".
    QList<Condition> filter(int table, int excludedCode = 0) const {
        QList<Condition> c{{QStringLiteral("CURR_YEAR"), FilterOp::Eq, yearValue()}};
        if (excludedCode != 0) {
            c.append({QStringLiteral("STR"), FilterOp::Ne, excludedCode});
        }
        c.append({QStringLiteral("TBL"), FilterOp::Eq, table});
        c.append({QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, identValue()});
        return c;
    }
};
