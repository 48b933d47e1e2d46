#pragma once
// The folder the program works in, chosen once at start-up, before the
// working database "tavrel.accdb" is looked up in the current directory:
//
// - the current folder holds "tavrel.accdb" (whatever else is there): the
//   program works there, as it always did;
// - otherwise, when the installed reference database exists (the read-only
//   template in the install's data folder, found from the program's
//   folder), the program works in the user's data folder
//   (QStandardPaths::AppDataLocation, ~/.local/share/Tavrel/TavrelClient on
//   Linux, %APPDATA%\Tavrel\TavrelClient on Windows); on the first start the
//   template is copied there as the user's own, writable working database;
//   a database already there is never replaced;
// - otherwise (a program started from its build folder) nothing changes and
//   the start-up reports the missing file.
//
// So the user's data never lives in the install folder.

#include <QString>

struct WorkingFolder {
    enum class Choice { Current, DataFolder, Failed };
    Choice choice = Choice::Current;
    QString folder;  // the folder to work in (absolute); empty for Current
    QString error;   // the Russian text to show when Failed
};

// <program's folder>/<install's data folder>/tavrel.accdb.
QString installedTemplate();

// The rule above for the given folders. Creates the data folder and the
// working database in it when needed (the copy appears whole or not at
// all); does not change the current directory.
WorkingFolder prepareWorkingFolder(const QString& current, const QString& templateFile,
                                   const QString& dataFolder);

// Start-up: applies the rule to the process's current directory and enters
// the folder it chose. False, with the error shown, when the data folder
// cannot be prepared.
bool enterWorkingFolder();
