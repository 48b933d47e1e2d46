#pragma once
// Qt's own texts in Russian: the print preview, the print and file dialogs,
// their errors and the standard buttons of message boxes.

#include <QStringList>

class QTranslator;

// Where Qt's Russian catalogue is looked for, in this order: beside the
// program, its "translations" folder, then Qt's own translations folder.
QStringList qtTranslationFolders();

// Loads "qtbase_ru" from the first folder that has it and installs it on the
// application, which owns it. nullptr when no folder has it.
QTranslator* loadQtTranslations(const QStringList& folders = qtTranslationFolders());
