#include "app/tfmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/aboutbox.h"
#include "app/datafolder.h"
#include "app/helpwindow.h"
#include "app/pagecontrol.h"
#include "app/reportcheckcontrol.h"
#include "app/startupgrade.h"
#include "output/printpage.h"
#include "report/backup.h"
#include "report/tableedits.h"
#include "respondent/respondentpage.h"
#include "store/apperror.h"
#include "store/dbversion.h"
#include "store/filecheck.h"
#include "store/workdatabase.h"
#include "tables/fixedtableframe.h"
#include "tables/table1page.h"
#include "tables/table2page.h"
#include "tables/table3page.h"
#include "tables/table4page.h"
#include "tables/table5page.h"
#include "tables/table6page.h"
#include "tables/table7page.h"
#include "ui/dateedit.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"
#include "ui/reportgrid.h"

namespace {

// A tab's mark of side pixels (see tabicons.qrc); a null pixmap when the
// resource is not what it should be.
QPixmap tabMark(const QString& path, int side, qreal ratio) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray raw = file.readAll();
    if (raw.size() != side * side * 4) {
        return {};
    }
    const QImage image(reinterpret_cast<const uchar*>(raw.constData()), side, side, side * 4,
                       QImage::Format_RGBA8888_Premultiplied);
    QPixmap pixmap = QPixmap::fromImage(image.copy());
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon pageIcon(const char* name) {
    const QString base = QStringLiteral(":/tabs/") + QLatin1String(name);
    QIcon icon;
    icon.addPixmap(tabMark(base + QStringLiteral(".rgba"), 16, 1));
    icon.addPixmap(tabMark(base + QStringLiteral("@2x.rgba"), 32, 2));
    return icon;
}

const QString kCheckingFile = QStringLiteral("Проверка файла базы данных…");
// The background check starts at the window's first paint, or this long
// after start-up at the latest.
constexpr int kLatestFileCheckStartMs = 500;
// How long a start waits for another copy starting at the same moment.
constexpr int kStartTurnMs = 5000;
// A check still running this long after start-up is shown over the window.
constexpr int kCheckNoticeDelayMs = 400;

}  // namespace

QString productTitle() {
    return QStringLiteral("Форма 1-воздух (Минприроды) - версия ") + QStringLiteral(TAVREL_VERSION);
}

TfMain::TfMain(WorkDatabase& dm, QWidget* parent)
    : QWidget(parent),
      database(dm),
      m_session(dm, *this),
      context(m_session.context),
      baseCaption(m_session.baseCaption),
      identSlots(m_session.identSlots),
      regionIds(m_session.regionIds),
      territoryRegionIds(m_session.territoryRegionIds),
      districtIds(m_session.districtIds),
      territoryDistrictIds(m_session.territoryDistrictIds),
      settlementIds(m_session.settlementIds) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(productTitle());
    resize(904, 540);
    setMinimumSize(904, 540);
    identSlots << QString();
    buildPages();
    buildHelp();
}

TfMain::~TfMain() {
    // The check's notice is posted to this window: it must be out first
    // (broken off, when the window goes before the check has ended).
    if (m_fileCheck.valid()) {
        m_stopFileCheck = true;
        m_fileCheck.wait();
    }
    if (m_inputHeld) {
        qApp->removeEventFilter(this);
    }
}

void TfMain::buildPages() {
    // The marks live in the program library's resources.
    Q_INIT_RESOURCE(tabicons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    PageControl = new PageControlWidget(this);
    PageControl->tabBar()->setMinimumHeight(24);
    layout->addWidget(PageControl);

    struct Sheet {
        QWidget** widget;
        const char* name;
        QString caption;
        const char* icon;
    };
    const Sheet sheets[] = {
        {&respondentSheet, "TabSheetMain", QStringLiteral("Основные сведения"), "main"},
        {&table1Sheet, "TabSheet1", QStringLiteral("Таблица 1"), "table1"},
        {&table2Sheet, "TabSheet2", QStringLiteral("Таблица 2"), "table2"},
        {&table3Sheet, "TabSheet3", QStringLiteral("Таблица 3"), "table3"},
        {&table4Sheet, "TabSheet4", QStringLiteral("Таблица 4"), "table4"},
        {&table5Sheet, "TabSheet5", QStringLiteral("Таблица 5"), "table5"},
        {&table6Sheet, "TabSheet6", QStringLiteral("Таблица 6"), "table6"},
        {&table7Sheet, "TabSheet7", QStringLiteral("Таблица 7"), "table7"},
        {&printSheet, "TabSheetPrint", QStringLiteral("Печать и выгрузка"), "print"},
    };
    for (const Sheet& s : sheets) {
        *s.widget = new QWidget(PageControl);
        (*s.widget)->setObjectName(QString::fromLatin1(s.name));
        (*s.widget)->setAccessibleName(s.caption);
        PageControl->addPage(*s.widget, s.caption, pageIcon(s.icon));
    }
    // The first screen needs the respondent page only; the others are made
    // when first shown or asked for.
    m_respondent = new RespondentPage(m_session, *respondentSheet);
    connect(PageControl, &PageControlWidget::pageAboutToShow, this,
            [this](int index) { buildPage(PageControl->page(index)); });
    m_reportCheck = new ReportCheckControl(*this);

    PageControl->setChangingHandler([this] { return PageControlChanging(); });
    PageControl->setChangeHandler([this] { PageControlChange(); });
    connectGuarded(PageControl, &PageControlWidget::pageShown, this, [this](int index) {
        QWidget* page = PageControl->page(index);
        if (page == table1Sheet) {
            table1().showStoredTotals();
        } else if (page == table5Sheet) {
            table5().showStoredTotals();
        }
    });
    connectGuarded(respondent().cbYear, qOverload<int>(&QComboBox::activated), this,
                   [this] { cbYearChange(); });
}

void TfMain::buildHelp() {
    // The icon of the desktop entry.
    Q_INIT_RESOURCE(appicon);
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128}) {
        icon.addPixmap(tabMark(QStringLiteral(":/appicon/%1.rgba").arg(side), side, 1));
    }
    setWindowIcon(icon);

    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btHelp"));
    button->setText(QStringLiteral("?"));
    button->setToolTip(QStringLiteral("Справка и сведения о программе"));
    button->setAccessibleName(QStringLiteral("Справка"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    QAction* help = menu->addAction(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("actHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* about = menu->addAction(QStringLiteral("О программе…"));
    about->setObjectName(QStringLiteral("actAbout"));
    about->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    button->setMenu(menu);
    PageControl->setCornerWidget(button);
    // The keys work on every page, whatever has the focus.
    addAction(help);
    addAction(about);
    connectGuarded(help, &QAction::triggered, this, [this] { showHelp(); });
    connectGuarded(about, &QAction::triggered, this, [this] { showAbout(); });
}

void TfMain::showHelp() {
    if (!m_help) {
        m_help = new HelpWindow(this);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TfMain::showAbout() {
    // The reference data of the working file (the box leaves the line out
    // when the file cannot be asked).
    QString dataVersion;
    if (database.workConnection.connected()) {
        try {
            dataVersion =
                QString::number(dbversion::read(database.workConnection.handle(), dbversion::Part::Data));
        } catch (const AppError&) {
        }
    }
    auto* box = new AboutBox(QFileInfo(database.workConnection.fileName()).absolutePath(), dataVersion, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfMain::buildPage(QWidget* sheet) {
    if (sheet == table1Sheet && !m_table1) {
        m_table1 = new Table1Page(m_session, *table1Sheet);
        m_reportCheck->watchModel(m_table1->Tbl1Grid->gridModel());
    } else if (sheet == table2Sheet && !m_table2) {
        m_table2 = new Table2Page(m_session, *table2Sheet);
        m_reportCheck->watchModel(m_table2->Tbl2Grid->gridModel());
    } else if ((sheet == table3Sheet || sheet == table6Sheet || sheet == table7Sheet) && !m_table3) {
        // Tables 6 and 7 share Table 3's row commands, which in turn reach
        // back to them: the three are made together.
        m_table3 = new Table3Page(m_session, *table3Sheet);
        m_table6 = new Table6Page(m_session, *table6Sheet, *m_table3);
        m_table7 = new Table7Page(m_session, *table7Sheet, *m_table3);
        m_table3->linkPages(*m_table6, *m_table7);
        for (ReportGrid* grid : {m_table3->Tbl3Grid, m_table6->Tbl6Grid, m_table7->Tbl7Grid}) {
            m_reportCheck->watchModel(grid->gridModel());
        }
    } else if (sheet == table4Sheet && !m_table4) {
        m_table4 = new Table4Page(m_session, *table4Sheet);
        m_reportCheck->watchModel(m_table4->Tbl4Grid->gridModel());
    } else if (sheet == table5Sheet && !m_table5) {
        m_table5 = new Table5Page(m_session, *table5Sheet);
        m_reportCheck->watchModel(m_table5->Tbl5Grid->gridModel());
    } else if (sheet == printSheet && !m_print) {
        m_print = new PrintPage(m_session, *printSheet);
        resetPrintFields();
        m_reportCheck->attachButton(*m_print->btCheckReport);
    }
}

void TfMain::buildAllPages() {
    for (QWidget* sheet : {table1Sheet, table2Sheet, table3Sheet, table4Sheet, table5Sheet, table6Sheet,
                           table7Sheet, printSheet}) {
        buildPage(sheet);
    }
}

Table1Page& TfMain::table1() {
    buildPage(table1Sheet);
    return *m_table1;
}

Table2Page& TfMain::table2() {
    buildPage(table2Sheet);
    return *m_table2;
}

Table3Page& TfMain::table3() {
    buildPage(table3Sheet);
    return *m_table3;
}

Table4Page& TfMain::table4() {
    buildPage(table4Sheet);
    return *m_table4;
}

Table5Page& TfMain::table5() {
    buildPage(table5Sheet);
    return *m_table5;
}

Table6Page& TfMain::table6() {
    buildPage(table6Sheet);
    return *m_table6;
}

Table7Page& TfMain::table7() {
    buildPage(table7Sheet);
    return *m_table7;
}

PrintPage& TfMain::print() {
    buildPage(printSheet);
    return *m_print;
}

void TfMain::resetPrintFields() {
    m_print->deReportDate->setDate(QDate::currentDate());
    m_print->signatoryNameEdit->clear();
    m_print->contactPersonEdit->clear();
    m_print->contactDetailsEdit->clear();
    m_print->signatoryPositionCombo->setEditText(QString());
}

bool TfMain::FormCreate(FileCheck check) {
    // 1. The working database must be in the current directory.
    if (!QFileInfo(QStringLiteral("tavrel.accdb")).isFile()) {
        Messages::error(
            QStringLiteral("Ошибка!"),
            QStringLiteral("Кртическая ошибка - файл tavrel.accdb не найден.\r\nПродолжение невозможно."));
        return false;
    }
    // 2. Connect and check the file; 3. the register, the template and the
    // dictionaries; 4.-13. the window. A failure in any of them ends the
    // program with the cause after the message: never a window that cannot
    // work.
    try {
        database.workConnection.setConnectionString(WorkDatabase::workingConnectionString());
        database.workConnection.open();
        if (check == FileCheck::BeforeStart) {
            database.checkWorkingDatabase();
        } else {
            // After the write probe: its journal is not left for the
            // read-only check to stumble on. The check reads the whole file
            // and would compete with the first painting of the window for
            // the machine: it starts once the window is painted.
            database.checkWorkingStructure();
            m_fileCheckPending = true;
        }
        // A file of an older program gets this one's schema and reference
        // data before anything reads them.
        upgradeAtStart(database.workConnection, installedTemplate());
        database.orgTable.open();
        if (!fileCheckRunning()) {
            openDictionaries();
        }
        prepareWindow();
    } catch (const std::exception& e) {
        QString cause = errorText(e);
        // A damaged page is named before anything it made fail later, as
        // when the check runs first.
        if (check == FileCheck::InBackground && database.workConnection.connected()) {
            const QString found =
                m_fileCheck.valid()
                    ? m_fileCheck.get()
                    : filecheck::checkFile(QFileInfo(database.workConnection.fileName()).absoluteFilePath());
            if (!found.isEmpty()) {
                cause = found;
            }
        }
        m_fileCheckPending = false;
        failStartUp(cause);
        return false;
    }
    // The file stays shared; a second copy is told once what that means.
    // A copy that finds itself alone removes what interrupted copies left;
    // copies starting together take turns, so that none removes a file
    // another has just begun.
    bool locked = false;
    {
        const QString working = QFileInfo(database.workConnection.fileName()).absoluteFilePath();
        QLockFile starting(working + QStringLiteral(".start.lock"));
        starting.setStaleLockTime(0);
        const bool inTurn = starting.tryLock(kStartTurnMs);
        locked = database.lockWorkingFile();
        if (inTurn && locked && !database.otherCopiesRunning()) {
            backup::removeLeftovers(working);
        }
    }
    if (!locked) {
        Messages::info(
            QStringLiteral("Файл уже открыт"),
            QStringLiteral("Файл tavrel.accdb уже открыт другой копией программы.\r\nРаботать можно в "
                           "обеих копиях, но изменения, сделанные в другой копии, появятся здесь "
                           "только после того, как респондент будет выбран заново."));
    }
    if (fileCheckRunning()) {
        setTakesInput(false);
        // A window that is not painted soon (hidden, or never shown) starts
        // the check all the same.
        QTimer::singleShot(kLatestFileCheckStartMs, this, &TfMain::beginFileCheck);
    }
    return true;
}

void TfMain::openDictionaries() {
    database.templateTable.open();
    database.add1Table.open();
    database.add2Table.open();
}

void TfMain::failStartUp(const QString& cause) {
    for (Dataset* d :
         {&database.orgTable, &database.templateTable, &database.add1Table, &database.add2Table}) {
        d->close();
    }
    database.workConnection.close();
    database.unlockWorkingFile();
    Messages::error(QStringLiteral("Ошибка!"),
                    QStringLiteral("Кртическая ошибка. Продолжение невозможно.\r\nПроверьте наличие "
                                   "необходимых файлов и соответствие версий.\r\n\r\n") +
                        cause);
}

void TfMain::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_fileCheckPending) {
        // Queued: the rest of this paint and its flush to the screen go first.
        QMetaObject::invokeMethod(this, &TfMain::beginFileCheck, Qt::QueuedConnection);
    }
}

void TfMain::beginFileCheck() {
    if (!m_fileCheckPending) {
        return;
    }
    m_fileCheckPending = false;
    startFileCheck();
}

void TfMain::startFileCheck() {
    const QString file = QFileInfo(database.workConnection.fileName()).absoluteFilePath();
    m_fileCheck = std::async(std::launch::async, [this, file] {
        QString found = filecheck::checkFile(file, &m_stopFileCheck);
        // The window waits for its own end until this thread is done, so
        // the notice never outlives it.
        QMetaObject::invokeMethod(
            this, [this] { settleFileCheck(); }, Qt::QueuedConnection);
        return found;
    });
}

void TfMain::settleFileCheck() {
    if (!m_fileCheck.valid()) {
        return;  // settled already
    }
    QString found = m_fileCheck.get();
    if (found.isEmpty()) {
        // What the first screen does not show waited for the check (see
        // prepareWindow); a failure to read it ends the program, as at
        // start-up.
        try {
            openDictionaries();
            RespondentPage& r = respondent();
            r.fillRegionLists();
            r.FillOrgCombo();
            r.readyForNewRespondent();
        } catch (const std::exception& e) {
            found = errorText(e);
        }
    }
    setTakesInput(true);
    if (found.isEmpty()) {
        Q_EMIT fileCheckPassed();
        return;
    }
    hide();
    failStartUp(found);
    Q_EMIT fileCheckFailed();
}

bool TfMain::awaitFileCheck() {
    beginFileCheck();
    settleFileCheck();
    return database.workConnection.connected();
}

void TfMain::setTakesInput(bool takes) {
    if (takes) {
        if (m_inputHeld) {
            m_inputHeld = false;
            qApp->removeEventFilter(this);
        }
        PageControl->setEnabled(true);
        if (m_checkOverlay) {
            delete m_checkOverlay;
            m_checkOverlay = nullptr;
            setWindowTitle(baseCaption);
        }
        if (isActiveWindow() && !focusWidget()) {
            focusNextChild();
        }
        return;
    }
    if (m_inputHeld) {
        return;
    }
    // Input is held back at once; the window changes its look only when the
    // check lasts, so that a quick one leaves no flicker.
    m_inputHeld = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(kCheckNoticeDelayMs, this, &TfMain::showCheckNotice);
}

bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    if (m_inputHeld && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::InputMethod:
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfMain::showCheckNotice() {
    if (!m_inputHeld || m_checkOverlay) {
        return;
    }
    PageControl->setEnabled(false);
    // Over the whole window, so that a click anywhere shows why nothing
    // answers yet.
    auto* notice = new QLabel(kCheckingFile, this);
    notice->setObjectName(QStringLiteral("fileCheckNotice"));
    notice->setAlignment(Qt::AlignCenter);
    // Palette and font rather than a style sheet, which would bring in the
    // style sheet machinery for one label.
    QPalette palette = notice->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 170));
    palette.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    notice->setPalette(palette);
    notice->setAutoFillBackground(true);
    QFont font = notice->font();
    font.setPixelSize(16);
    font.setBold(true);
    notice->setFont(font);
    notice->setGeometry(rect());
    notice->show();
    notice->raise();
    m_checkOverlay = notice;
    setWindowTitle(baseCaption + QStringLiteral(" - ") + kCheckingFile);
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_checkOverlay) {
        m_checkOverlay->setGeometry(rect());
    }
}

void TfMain::prepareWindow() {
    // 4.-8.
    PageControl->setActivePage(respondentSheet);
    setWindowTitle(windowTitle() + QStringLiteral(TAVREL_BITNESS_SUFFIX));
    // The print page takes the same state when it is made later.
    if (m_print) {
        resetPrintFields();
    }
    respondent().savedYearsLabel->clear();
    baseCaption = windowTitle();
    // 9. First classifier level; while the file is still being checked,
    // once it has passed (see 12).
    RespondentPage& r = respondent();
    if (!fileCheckRunning()) {
        r.fillRegionLists();
    }
    // 10. No respondent yet.
    context.ident.clear();
    // 11. Empty title block; the counters show "0".
    for (QLineEdit* e :
         {r.edORG_NAME, r.edSUB_ORG_NAME, r.emailEdit, r.streetAddressEdit, r.postalCodeEdit, r.edOKPO}) {
        e->clear();
    }
    r.onOkpoEdited();
    r.lbOKPOlength->hide();
    r.edUNP->clear();
    r.onUnpEdited();
    // 12. The selector on its first item; no close-up runs. While the file
    // is still being checked (no input is taken then) that item is the
    // list's only one: the register, like the region lists and the
    // dictionaries, is read once the check has passed, after the window is
    // first painted.
    if (fileCheckRunning()) {
        r.showNewRespondentItemOnly();
    } else {
        r.FillOrgCombo();
    }
    r.readyForNewRespondent();
}

void TfMain::databaseReplaced() {
    closeReportViews();
    for (Dataset* d :
         {&database.orgTable, &database.templateTable, &database.add1Table, &database.add2Table}) {
        d->close();
    }
    database.orgTable.setFilter({{QStringLiteral("ORG_IDENTIF"), FilterOp::Eq, QVariant()}});
    for (Dataset* d :
         {&database.orgTable, &database.templateTable, &database.add1Table, &database.add2Table}) {
        d->open();
    }
    setPageLock(0);
    context.year.clear();
    respondent().cbYear->setCurrentIndex(-1);
    setWindowTitle(productTitle());
    prepareWindow();
}

int TfMain::pageLock() const {
    return m_session.pageLock();
}

void TfMain::setPageLock(int value) {
    m_session.setPageLock(value);
}

bool TfMain::PageControlChanging() {
    // An open edit is stored before the page goes: a refused one keeps the
    // user on it.
    if (!finishEdits()) {
        return false;
    }
    if (pageLock() == 1) {
        return true;
    }
    ShowErrorBox(QStringLiteral(
        "Для продолжения работы необходимо заполнить/проверить и сохранить Основные сведения!"));
    return false;
}

void TfMain::PageControlChange() {
    QWidget* page = PageControl->activePage();
    if (page == table1Sheet) {
        table1().enter();
    } else if (page == table2Sheet) {
        table2().frame().reload();
    } else if (page == table4Sheet) {
        table4().frame().reload();
    } else if (page == table3Sheet) {
        table3().Tbl3Grid->gridModel().reload();
        table3().Tbl3Grid->selectRow1(1);
        if (table3().Tbl3Grid->gridModel().rowCount() > 0) {
            table3().Tbl3ScrollUpdate();
        }
    } else if (page == table6Sheet) {
        table6().reopenView();
    } else if (page == table5Sheet) {
        table5().frame().reload();
    } else if (page == table7Sheet) {
        table7().Tbl7Grid->gridModel().reload();
        table7().Tbl7Grid->selectRow1(1);
        if (table7().Tbl7Grid->gridModel().rowCount() > 0) {
            table7().Tbl7ScrollUpdate();
        }
    } else if (page == printSheet) {
        database.Table1.setFilter(context.filter(1));
        database.Table5.setFilter(context.filter(5));
        for (int t = 1; t <= 7; ++t) {
            database.reportView(t).close();
            database.reportView(t).open();
        }
    }
}

void TfMain::cbYearChange() {
    respondent().clearYearButton->setEnabled(respondent().cbYear->currentIndex() >= 0);
}

bool TfMain::finishEdits() {
    bool stored = true;
    for (ReportGrid* grid : findChildren<ReportGrid*>()) {
        stored = grid->finishEdit() && stored;
    }
    return stored;
}

bool TfMain::FormCloseQuery() {
    return Messages::ask(QStringLiteral("Завершить работу"),
                         QStringLiteral("Завершить работу с приложением?"));
}

void TfMain::closeEvent(QCloseEvent* event) {
    // Not closed half-way through the start-up check.
    if (fileCheckRunning()) {
        event->ignore();
        return;
    }
    bool close = false;
    guarded([&] { close = finishEdits() && FormCloseQuery(); });
    if (close) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TfMain::filterReportViews() {
    m_session.filterViews();
}

void TfMain::closeReportViews() {
    m_session.closeViews();
}

void TfMain::openReportContext(CarryoverMode carry) {
    // Seeding test: does the context hold any row of its report? A year
    // that holds some (even a report that came in partial) is never seeded
    // on top of itself; only a year without rows starts from the template.
    Dataset& t1 = database.Table1;
    t1.close();
    t1.setFilter(context.filter(1, 101));
    database.sharedQuery.close();
    const int present = database.sharedQuery
                            .scalar(QStringLiteral("SELECT count(*) FROM mainTable WHERE CURR_YEAR = :y AND "
                                                   "ORG_IDENTIF = :id"),
                                    {{":y", context.yearValue()}, {":id", context.identValue()}})
                            .toInt();
    if (present == 0) {
        database.sharedQuery.close();
        database.sharedQuery.exec(
            QStringLiteral("INSERT INTO mainTable (TBL, INDX, STR_TXT, STR, STR_B, CURR_YEAR, ORG_IDENTIF) "
                           "SELECT TBL, INDX, STR_TXT, STR, STR_B, :y, :id FROM templateTable"),
            {{":y", context.yearValue()}, {":id", context.identValue()}});
        carryover::copyFromPreviousYear(database.workConnection, context.year.toInt(), context.ident, carry);
    }
    t1.open();
    filterReportViews();
    for (int t = 2; t <= 7; ++t) {
        database.reportView(t).close();
    }
    tableedits::computeGraph6(database.reportStore, context.key());
    table1().frame().reload();
    // The views feed the printed form; the pages read their own rows.
    for (int t = 2; t <= 7; ++t) {
        database.reportView(t).open();
    }
    table2().frame().reload();
    table2().Tbl2Grid->keepRowsFitted(true);
    table3().Tbl3Grid->gridModel().reload();
    table4().frame().reload();
    table5().frame().reload();
    table5().Tbl5Grid->keepRowsFitted(true);
    table6().reopenView();
    table6().Tbl6Grid->setDefaultRowHeight(22);
    table6().Tbl6Grid->keepRowsFitted(false);
    table7().reopenView();
    table7().Tbl7Grid->setDefaultRowHeight(22);
    table7().Tbl7Grid->keepRowsFitted(false);

    setPageLock(1);
    PageControl->setActivePage(table1Sheet);
    PageControlChange();
    table1().scrollHome();
    Q_EMIT reportOpened();
}

bool TfMain::markGraph6Total() {
    return table1().markGraph6Total();
}

bool TfMain::table4IsWhole() {
    return table4().table4IsWhole();
}

bool TfMain::table7MoneyIsWhole() {
    return table7().table7MoneyIsWhole();
}

QString TfMain::caption() const {
    return windowTitle();
}

void TfMain::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

int TfMain::currentPage() const {
    return PageControl->activePageIndex();
}

void TfMain::showPage(int index) {
    PageControl->setActivePageIndex(index);
}

bool TfMain::table1Consistent() {
    return markGraph6Total();
}

bool TfMain::table4Whole() {
    return table4IsWhole();
}

bool TfMain::table7Whole() {
    return table7MoneyIsWhole();
}

void TfMain::showPrintFields() {
    print().loadStoredFields();
}

void TfMain::reportReplaced(const QString& ident, bool addedToRegister) {
    RespondentPage& r = respondent();
    int item = r.OrgCombo->currentIndex();
    if (addedToRegister || !identSlots.contains(ident)) {
        r.FillOrgCombo();
        r.OrgCombo->setCurrentIndex(item);
    }
    database.orgTable.refresh();
    if (context.ident != ident) {
        return;
    }
    closeReportViews();
    item = int(identSlots.indexOf(ident));
    PageControl->setActivePage(respondentSheet);
    PageControlChange();
    r.OrgCombo->setCurrentIndex(item);
    r.OrgComboCloseUp();
}
