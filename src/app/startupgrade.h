#pragma once
// The start-up step that brings a working database of an older program up
// to this one (see report/upgrade.h): the schema steps first, then the
// reference data of the installed reference database. What was updated is
// said in one line. A schema step that fails ends the start-up (the program
// cannot work on the old schema): it is thrown as AppError. Reference data
// that cannot be updated are only warned about: the program works on with
// the file's own, and the next start tries again.

#include <QString>

class Connection;

void upgradeAtStart(Connection& working, const QString& shippedFile);
