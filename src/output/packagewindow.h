#pragma once
// "Открыть пакет…" on the print page: a package chosen in a file dialog is
// opened and checked with the export password, its summary is shown in a
// window with "Загрузить в базу" and "Закрыть", and loading it makes it
// the respondent's report for its year in the register (an existing report
// of that year only after a question).

#include <QDialog>
#include <memory>

class OpenedPackage;
class QLabel;
class QPushButton;
class Exporter;
class ReportSession;

class PackageWindow : public QDialog {
    Q_OBJECT
public:
    PackageWindow(ReportSession& session, OpenedPackage package, QWidget* parent = nullptr);
    ~PackageWindow() override;

    QLabel* lbSummary;
    QLabel* lbState;
    QPushButton* btLoad;
    QPushButton* btClose;

    // "Загрузить в базу": true when the package was written to the register.
    bool btLoadClick();

private:
    void showState();
    // Sized to its texts, within the screen it opens on.
    void fitToScreen();

    ReportSession& m_session;
    std::unique_ptr<OpenedPackage> m_package;
};

// Opens and checks the package file (a refusal is thrown as AppError with
// its own text) and returns its window, not yet shown.
std::unique_ptr<PackageWindow> openPackageWindow(ReportSession& session, const Exporter& exporter,
                                                 const QString& zipPath, QWidget* parent);

// The whole command: the file dialog, then the window, modal.
void openPackageCommand(ReportSession& session, const Exporter& exporter, QWidget* parent);
