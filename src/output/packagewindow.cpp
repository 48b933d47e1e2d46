#include "output/packagewindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/errorhandler.h"
#include "app/messages.h"
#include "app/pagecontrol.h"
#include "app/tfmain.h"
#include "output/exporter.h"
#include "output/exportsettings.h"
#include "output/printpage.h"
#include "report/packageimport.h"
#include "report/packagereader.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"

namespace {

QString respondentWords(const PackageSummary& s) {
    QString name = s.name;
    if (!s.subName.isEmpty()) {
        name += QStringLiteral(" - ") + s.subName;
    }
    return QStringLiteral("«%1» (%2)").arg(name, s.ident);
}

// After a load: the selector lists an added respondent; the respondent the
// window has open is read again from the register and shown on the
// title-block page, so that nothing on screen still holds the old report.
void reread(TfMain& m, const PackageSummary& s, const ImportState& before) {
    RespondentPage& r = m.respondent();
    int item = r.OrgCombo->currentIndex();
    if (!before.respondentKnown || !m.identSlots.contains(s.ident)) {
        r.FillOrgCombo();
        r.OrgCombo->setCurrentIndex(item);
    }
    m.DM.orgTable.refresh();
    if (m.context.ident != s.ident) {
        return;
    }
    m.closeReportViews();
    item = int(m.identSlots.indexOf(s.ident));
    m.PageControl->setActivePage(m.respondentSheet);
    m.PageControlChange();
    r.OrgCombo->setCurrentIndex(item);
    r.OrgComboCloseUp();
}

}  // namespace

PackageWindow::PackageWindow(TfMain& main, OpenedPackage package, QWidget* parent)
    : QDialog(parent), m_main(main), m_package(std::make_unique<OpenedPackage>(std::move(package))) {
    setObjectName(QStringLiteral("PackageWindow"));
    setWindowTitle(QStringLiteral("Пакет выгрузки"));
    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setTextFormat(Qt::PlainText);
    lbSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lbSummary->setText(summaryLines(m_package->summary(), QLocale()).join(QLatin1Char('\n')));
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
    btClose->setDefault(true);
    btClose->setFocus();
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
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
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    showState();
}

PackageWindow::~PackageWindow() = default;

void PackageWindow::showState() {
    const PackageSummary& s = m_package->summary();
    const ImportState st = importState(m_main.DM.ADOConnection, s);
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

bool PackageWindow::btLoadClick() {
    const PackageSummary& s = m_package->summary();
    if (!m_main.finishEdits()) {
        return false;
    }
    Connection& work = m_main.DM.ADOConnection;
    const ImportState st = importState(work, s);
    if (st.reportExists &&
        !Messages::ask(
            QStringLiteral("Загрузка пакета"),
            QStringLiteral("В базе данных уже есть отчет респондента %1 за %2 год.\r\nЗаменить его "
                           "отчетом из пакета? Сведения о респонденте тоже будут заменены.")
                .arg(respondentWords(s))
                .arg(s.year))) {
        return false;
    }
    const ImportState before = importPackage(work, *m_package, st.reportExists);
    reread(m_main, s, before);
    Messages::info(QStringLiteral("Операция завершена"),
                   QStringLiteral("Отчет респондента %1 за %2 год загружен в базу данных.")
                       .arg(respondentWords(s))
                       .arg(s.year));
    return true;
}

std::unique_ptr<PackageWindow> openPackageWindow(TfMain& main, const QString& zipPath, QWidget* parent) {
    const QString templ = main.print().exporter().programDir() + Exporter::templateName();
    return std::make_unique<PackageWindow>(main, openPackage(zipPath, exportPassword(), templ), parent);
}

void openPackageCommand(TfMain& main, QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Открыть пакет"), main.print().exporter().outputDir(),
        QStringLiteral("Пакеты выгрузки (*.zip);;Все файлы (*)"));
    if (path.isEmpty()) {
        return;
    }
    openPackageWindow(main, path, parent)->exec();
}
