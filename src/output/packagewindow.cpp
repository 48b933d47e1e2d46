/*
 * Shows an opened export package in a dialog and, on request, writes it to the working database.
 * openPackageCommand asks for a path, openPackageWindow turns it into an OpenedPackage, and the
 * window owns that package until it is destroyed. The summary text is set once in the constructor,
 * while the state text comes from comparing the package with the database. Loading repeats that
 * comparison, because its result decides whether the user must be asked before a report is
 * replaced.
 */
#include "output/packagewindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "output/exporter.h"
#include "report/exportsettings.h"
#include "report/packageimport.h"
#include "report/packagereader.h"
#include "report/reportsession.h"
#include "store/workdatabase.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"

namespace {

// With name "A", sub-name "B" and ident "17" this gives «A - B» (17); an empty sub-name leaves out
// the dash as well.
QString respondentWords(const PackageSummary& s) {
    QString name = s.name;
    if (!s.subName.isEmpty()) {
        name += QStringLiteral(" - ") + s.subName;
    }
    return QStringLiteral("«%1» (%2)").arg(name, s.ident);
}

}  // namespace

// The package is moved to the heap because the header only forward-declares its type.
PackageWindow::PackageWindow(ReportSession& session, OpenedPackage package, QWidget* parent)
    : QDialog(parent), m_session(session), m_package(std::make_unique<OpenedPackage>(std::move(package))) {
    setObjectName(QStringLiteral("PackageWindow"));
    setWindowTitle(QStringLiteral("Пакет выгрузки"));
    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    // Plain text is forced because the label would otherwise guess the format, and a name holding
    // tags could be shown as markup.
    lbSummary->setTextFormat(Qt::PlainText);
    lbSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lbSummary->setText(summaryLines(m_package->summary(), QLocale()).join(QLatin1Char('\n')));
    // A long name wraps: the window fits the screen, its buttons in reach.
    lbSummary->setWordWrap(true);
    lbState = new QLabel(this);
    lbState->setObjectName(QStringLiteral("lbState"));
    lbState->setTextFormat(Qt::PlainText);
    lbState->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    btLoad = buttons->addButton(QStringLiteral("Загрузить в базу"), QDialogButtonBox::AcceptRole);
    btLoad->setObjectName(QStringLiteral("btLoad"));
    btClose = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Enter closes the window; loading takes a deliberate press.
    btLoad->setAutoDefault(false);
    // Without an explicit default the button box would promote its accept button, which here is
    // the loading one.
    btClose->setDefault(true);
    btClose->setFocus();
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    // The dialog closes only after a completed load; a refused edit or a "no" leaves it open for
    // another try.
    connectGuarded(btLoad, &QPushButton::clicked, this, [this] {
        if (btLoadClick()) {
            accept();
        }
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    layout->addWidget(lbState);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // The state text must be in place before sizing, since its wrapped lines count towards the
    // height.
    showState();
    fitToScreen();
}

void PackageWindow::fitToScreen() {
    const QRect screen = (parentWidget() ? parentWidget()->screen() : this->screen())->availableGeometry();
    // Room for the window's frame, which the window system adds.
    const QSize room = screen.size() - QSize(40, 80);
    // At least 560 wide unless the screen is smaller: a hint of 400 gives 560 on a 1920 screen,
    // but 460 on one 500 wide, where the room is 500 - 40.
    const int width = qMin(qMax(sizeHint().width(), 560), room.width());
    resize(width,
           qMin(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(), room.height()));
    setMaximumSize(screen.size());
}

// Defined here, where OpenedPackage is a complete type, as unique_ptr needs to delete it.
PackageWindow::~PackageWindow() = default;

void PackageWindow::showState() {
    const PackageSummary& s = m_package->summary();
    const ImportState st = importState(m_session.dm().workConnection, s);
    QString text;
    if (!st.respondentKnown) {
        text = QStringLiteral("Респондента нет в базе данных: при загрузке он будет добавлен.");
    } else if (st.reportExists) {
        text = QStringLiteral(
                   "В базе данных уже есть отчет этого респондента за %1 год: при загрузке он будет "
                   "заменен (после вопроса).")
                   .arg(s.year);
    } else {
        text = QStringLiteral(
                   "Отчета этого респондента за %1 год в базе данных нет: при загрузке он будет "
                   "добавлен, а сведения о респонденте будут взяты из пакета.")
                   .arg(s.year);
    }
    lbState->setText(text);
}

// Open edits are finished first, so that the state read next includes them; false means nothing
// was imported.
bool PackageWindow::btLoadClick() {
    const PackageSummary& s = m_package->summary();
    if (!m_session.window().finishEdits()) {
        return false;
    }
    Connection& work = m_session.dm().workConnection;
    // Read anew, since the database may have changed after the constructor filled the state label.
    const ImportState st = importState(work, s);
    if (st.reportExists &&
        !Messages::askDefaultNo(
            QStringLiteral("Загрузка пакета"),
            QStringLiteral("В базе данных уже есть отчет респондента %1 за %2 год.\r\nЗаменить его "
                           "отчетом из пакета? Сведения о респонденте тоже будут заменены.")
                .arg(respondentWords(s))
                .arg(s.year))) {
        return false;
    }
    // The flag is true only if the user has just agreed to the replacement.
    const ImportState before = importPackage(work, *m_package, st.reportExists);
    m_session.window().reportReplaced(s.ident, !before.respondentKnown);
    Messages::info(QStringLiteral("Операция завершена"),
                   QStringLiteral("Отчет респондента %1 за %2 год загружен в базу данных.")
                       .arg(respondentWords(s))
                       .arg(s.year));
    return true;
}

std::unique_ptr<PackageWindow> openPackageWindow(ReportSession& session, const Exporter& exporter,
                                                 const QString& zipPath, QWidget* parent) {
    const QString templ = exporter.programDir() + Exporter::templateName();
    OpenedPackage package =
        openPackage(zipPath, exportPassword(), templ, templateRowsOf(session.dm().workConnection.handle()));
    return std::make_unique<PackageWindow>(session, std::move(package), parent);
}

void openPackageCommand(ReportSession& session, const Exporter& exporter, QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("Открыть пакет"), exporter.outputDir(),
                                     QStringLiteral("Пакеты выгрузки (*.zip);;Все файлы (*)"));
    if (path.isEmpty()) {
        return;
    }
    // The temporary pointer lives to the end of this statement, so the window is destroyed once
    // exec() returns.
    openPackageWindow(session, exporter, path, parent)->exec();
}
