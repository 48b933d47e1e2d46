#pragma once
// What the program says about itself: its version and build, for
// "TavrelClient --version", "TavrelClient --help" and the box
// "О программе". None of it needs a display or the working database.

#include <QString>
#include <QStringList>

namespace programinfo {

// "TavrelClient 1.0.0 64bit".
QString versionLine();
// The libraries of the build, one a line: "Qt 6.4.2", "SQLite 3.40.1",
// "libzip 1.7.3" (or, before the first package, that it is loaded then).
QStringList buildLines();
// 64 or 32.
int bits();
// The version of the archive library, or "загружается при первом
// использовании" while no package has been written or read.
QString libzipVersion();

// The help of every command-line mode.
QString helpText();

// True when the arguments are --version, or --help (-h) without the option
// of a mode (whose own --help is the mode's).
bool requested(int argc, char** argv);
// Prints the text on standard output; returns the exit code (0).
int run(int argc, char** argv);

}  // namespace programinfo
