#pragma once
// "О программе": the version, the build (bitness, Qt, SQLite, libzip), the
// version of the data when the working database carries one, where the
// data folder and the log are, and a button that opens the data folder.

#include <QDialog>

class QLabel;
class QPushButton;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    // dataFolder: the folder of the working database.
    AboutBox(const QString& dataFolder, const QString& dataVersion, QWidget* parent);

    QLabel* text() const { return m_text; }
    QPushButton* openFolderButton() const { return m_openFolder; }
    // Opens the data folder in the system's file manager; an error box when
    // that fails.
    void openDataFolder();

private:
    QString m_dataFolder;
    QLabel* m_text;
    QPushButton* m_openFolder;
};
