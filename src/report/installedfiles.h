#pragma once
// Where an installed program finds what was installed with it: the
// read-only reference database "tavrel.accdb" in the shared data folder
// beside the program's own (TAVREL_TEMPLATE_RELDIR from the program's
// folder). A program run from its build folder has none.

#include <QString>

namespace installed {

// The installed reference database of a program in programDir (the
// running program's folder by default); it may not exist.
QString templateFile(const QString& programDir = QString());
// Whether the program in programDir is an installed one.
bool isInstalled(const QString& programDir = QString());

}  // namespace installed
