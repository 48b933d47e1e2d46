#pragma once
// What a newer program does to a working database of an older one before
// anything reads it: the schema steps the file has not had yet (see
// store/dbversion.h), and the reference data of the shipped reference
// database when its version is newer than the file's.
//
// The reference data are the template (templateTable), the substances and
// the measures (addTable) and the classifier (admH); only a part whose rows
// differ from the shipped ones is replaced, all parts in one transaction
// with the new data version. The respondents' rows (orgTable, mainTable) are
// never touched: a changed template reaches the years started after it, the
// reports already there keep their rows. Before anything is written the
// file's pages are checked and a copy of it is kept,
// "backup/tavrel-before-update-….accdb" (see backup.h).
//
//   const upgrade::Outcome o = upgrade::updateReferenceData(
//       dm.workConnection, installedTemplate(), QDateTime::currentDateTime());
//   if (!o.message.isEmpty()) { … tell the user … }
//
// Failures are thrown as AppError with the Russian text the user sees; the
// file is then as it was.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "store/dbversion.h"

class Connection;

namespace upgrade {

struct Outcome {
    // What was updated, in the user's words ("вещества", "классификатор").
    QStringList parts;
    int version = 0;   // the version reached, when something was done
    QString keptCopy;  // the copy kept before it, when one was made
    // One line for the user; empty when nothing the user sees was updated.
    QString message;
};

// Runs the schema steps the working database (open on `working`, with no
// transaction) has not had, each in a transaction of its own with its
// version; a failed step leaves the file at the version before it.
Outcome upgradeSchema(Connection& working, const QDateTime& now,
                      const QList<dbversion::SchemaStep>& steps = dbversion::schemaSteps());

// Brings the reference data of the working database up to those of
// `shippedFile` when that file's data version is newer (nothing when the
// file does not exist or is the working database itself).
Outcome updateReferenceData(Connection& working, const QString& shippedFile, const QDateTime& now);

}  // namespace upgrade
