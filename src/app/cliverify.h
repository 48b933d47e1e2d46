#pragma once
// Checking an export package from the command line, without a window:
//
//     TavrelClient --verify FILE.zip
//
// Opens the package with the export password of the program's settings and
// checks it as "Открыть пакет…" does; prints its summary on standard output
// and exits 0, or prints the refusal on standard error and exits non-zero.
// Nothing is written but a temporary file, removed again; the working
// database is not needed.

namespace cliverify {

enum ExitCode {
    Success = 0,
    Failed = 1,      // the check could not run (no template, no temporary folder)
    UsageError = 2,  // missing or malformed arguments
    Refused = 3,     // the file is no sound package
};

// True when the arguments ask for this mode (--verify is given).
bool requested(int argc, char** argv);
// Runs the mode with an application object of its own; returns the exit code.
int run(int argc, char** argv);

}  // namespace cliverify
