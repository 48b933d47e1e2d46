// Build tool: creates "tavrel.accdb" or "emptyForm.accdb" from the schema
// and the reference data.
//   builddb --schema FILE --data DIR --out FILE [--only TABLE,TABLE]
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "refdata.h"

// Returns 2 when the command line is unusable, 1 when the build throws a LoadError and 0 on
// success, so a calling script can tell the cases apart.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    refdata::BuildOptions o;
    const QStringList args = app.arguments();
    // Options come in name and value pairs, hence the step of two; the order of the pairs is free,
    // and a repeated option overwrites its earlier value.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& k = args.at(i);
        const QString& v = args.at(i + 1);
        if (k == QLatin1String("--schema")) {
            o.schemaFile = v;
        } else if (k == QLatin1String("--data")) {
            o.dataDir = v;
        } else if (k == QLatin1String("--out")) {
            o.outputFile = v;
        } else if (k == QLatin1String("--only")) {
            // "A,B" becomes two names; without this option the list stays empty, which means every
            // table.
            o.onlyTables = v.split(QLatin1Char(','));
        } else {
            std::fprintf(stderr, "builddb: unknown option %s\n", qPrintable(k));
            return 2;
        }
    }
    if (o.schemaFile.isEmpty() || o.dataDir.isEmpty() || o.outputFile.isEmpty()) {
        std::fprintf(stderr, "usage: builddb --schema FILE --data DIR --out FILE [--only T1,T2]\n");
        return 2;
    }
    try {
        refdata::buildDatabase(o);
    } catch (const refdata::LoadError& e) {
        std::fprintf(stderr, "builddb: %s\n", e.what());
        return 1;
    }
    return 0;
}
