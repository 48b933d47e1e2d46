#pragma once
// The main window: nine pages composed of one page object each, the session
// they share (report context and the other unit-level state), page
// navigation, start-up and closing.

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <future>

#include "report/carryover.h"
#include "report/reportcontext.h"
#include "report/reportsession.h"

class WorkDatabase;
class PageControlWidget;
class RespondentPage;
class Table1Page;
class Table2Page;
class Table3Page;
class Table4Page;
class Table5Page;
class Table6Page;
class Table7Page;
class PrintPage;
class ReportCheckControl;
class HelpWindow;

class TfMain : public QWidget, public SessionWindow {
    Q_OBJECT
public:
    explicit TfMain(WorkDatabase& dm, QWidget* parent = nullptr);
    ~TfMain() override;

    // Where start-up checks every page of the working database: before
    // FormCreate returns (command-line modes), or on a worker thread with a
    // read-only connection of its own while the window is already shown
    // and takes no input (the program's window).
    enum class FileCheck { BeforeStart, InBackground };

    // Start-up sequence; false when the program cannot go on (the message
    // has been shown).
    bool FormCreate(FileCheck check = FileCheck::BeforeStart);
    // True from FormCreate until the background check of every page has
    // been settled; the window takes no input then. The check itself starts
    // once the window has first been painted.
    bool fileCheckRunning() const { return m_fileCheckPending || m_fileCheck.valid(); }
    // Starts a background check not started yet, waits for it and settles
    // it at once, as its notice would from the event loop; false when it
    // failed (then the start-up message has been shown and the connection
    // is closed).
    bool awaitFileCheck();

    // Builds every page not built yet (tests that look for widgets by name).
    void buildAllPages();

    WorkDatabase& database;

private:
    ReportSession m_session;

public:
    // What the pages share; they get it in their constructors.
    ReportSession& session() { return m_session; }
    // The session's state under the window's own names (reportsession.h).
    ReportContext& context;
    QString& baseCaption;
    QStringList& identSlots;
    QVector<std::int32_t>& regionIds;
    QVector<std::int32_t>& territoryRegionIds;
    QVector<std::int32_t>& districtIds;
    QVector<std::int32_t>& territoryDistrictIds;
    QVector<std::int32_t>& settlementIds;

    PageControlWidget* PageControl;
    QWidget* respondentSheet;
    QWidget* table1Sheet;
    QWidget* table2Sheet;
    QWidget* table3Sheet;
    QWidget* table4Sheet;
    QWidget* table5Sheet;
    QWidget* table6Sheet;
    QWidget* table7Sheet;
    QWidget* printSheet;

    // The pages. The respondent page is made with the window; every other
    // page the first time it is shown or asked for here.
    RespondentPage& respondent() const { return *m_respondent; }
    Table1Page& table1();
    Table2Page& table2();
    Table3Page& table3();
    Table4Page& table4();
    Table5Page& table5();
    Table6Page& table6();
    Table7Page& table7();
    PrintPage& print();
    // F1: the short help, in a window beside this one.
    void showHelp();
    // Ctrl+F1 and the help button's menu: "О программе".
    void showAbout();

    // "Проверить отчет": F9, the print page's button and the list.
    ReportCheckControl& reportCheck() const { return *m_reportCheck; }

    // Page lock (the session's).
    int pageLock() const;
    void setPageLock(int value);

    // Navigation.
    bool PageControlChanging();
    void PageControlChange();
    void cbYearChange();
    // The closing question; true when the window may close.
    bool FormCloseQuery();
    // Finishes a cell edit still open in any grid, with its recalculation,
    // before anything else happens (page change, closing, print, export).
    // False when it was refused; the error has been shown then.
    bool finishEdits() override;

    // After the context is fixed by a save: the seeding test and seeding
    // (with last year's Tables 3, 6 and 7 as `carry` says),
    // opening and fitting the seven views, unlocking and entering the
    // Table 1 page.
    void openReportContext(CarryoverMode carry = CarryoverMode::None) override;
    // Sets the filters of the seven views to the context (rows 101 and 501
    // left out, as on their pages).
    void filterReportViews();
    // Closes the seven views, Table1 first.
    void closeReportViews();

    // Checks used before printing and export.
    bool markGraph6Total();
    bool table4IsWhole();
    bool table7MoneyIsWhole();

    // SessionWindow.
    QString caption() const override;
    void setCaption(const QString& caption) override;
    int currentPage() const override;
    void showPage(int index) override;
    bool table1Consistent() override;
    bool table4Whole() override;
    bool table7Whole() override;
    void showPrintFields() override;
    void reportReplaced(const QString& ident, bool addedToRegister) override;
    void databaseReplaced() override;

Q_SIGNALS:
    // The background check found the file sound; the window takes input.
    void fileCheckPassed();
    // The background check failed; the start-up message has been shown.
    void fileCheckFailed();
    // A save of the title block has opened the report and entered Table 1.
    void reportOpened();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildPages();
    // The icon, the help button and its keys.
    void buildHelp();
    // Makes the page of that tab sheet if it is not made yet.
    void buildPage(QWidget* sheet);
    // The print page's fields as start-up leaves them.
    void resetPrintFields();
    // The template and the dictionaries of Tables 3 and 7 (start-up step 3).
    void openDictionaries();
    // Closes what start-up opened and shows the start-up message with the cause.
    void failStartUp(const QString& cause);
    // Starts the background check if it waits to be started.
    void beginFileCheck();
    void startFileCheck();
    void settleFileCheck();
    // Holds input back (the notice follows if the check lasts) or lets it in.
    void setTakesInput(bool takes);
    void showCheckNotice();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Start-up steps 4 to 13: the window's state after start-up.
    void prepareWindow();

    RespondentPage* m_respondent = nullptr;
    Table1Page* m_table1 = nullptr;
    Table2Page* m_table2 = nullptr;
    Table3Page* m_table3 = nullptr;
    Table4Page* m_table4 = nullptr;
    Table5Page* m_table5 = nullptr;
    Table6Page* m_table6 = nullptr;
    Table7Page* m_table7 = nullptr;
    PrintPage* m_print = nullptr;
    ReportCheckControl* m_reportCheck = nullptr;
    HelpWindow* m_help = nullptr;

    // The background check is due but not started yet.
    bool m_fileCheckPending = false;
    std::future<QString> m_fileCheck;
    // Breaks the check off when the window goes before it has ended.
    std::atomic<bool> m_stopFileCheck{false};
    bool m_inputHeld = false;
    QWidget* m_checkOverlay = nullptr;
};

// The product title of the caption, before the build's bitness suffix.
QString productTitle();
