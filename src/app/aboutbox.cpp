/*
 * Fills a dialog entirely in its constructor: the facts are gathered as lines of text, joined into
 * one selectable label and placed above a row of buttons. The folder is kept in a field for
 * openDataFolder(), which the folder button runs through connectGuarded. The child widgets belong
 * to the dialog, so nothing here deletes them.
 */
#include "app/aboutbox.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/programinfo.h"
#include "app/supportlog.h"
#include "ui/errorhandler.h"
#include "ui/messages.h"

AboutBox::AboutBox(const QString& dataFolder, const QString& dataVersion, QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder), m_text(new QLabel(this)), m_openFolder(nullptr) {
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    QString log = SupportLog::currentFile();
    if (log.isEmpty()) {
        log = SupportLog::defaultFile();
    }
    auto* title = new QLabel(QStringLiteral("TavrelClient — Форма 1-воздух (Минприроды)"), this);
    QFont bold = title->font();
    bold.setBold(true);
    // A font sized in points reports a pixel size of -1, so it gets a fixed 14; the 11 px set by
    // applyFont() gives 11 + 3 = 14 as well.
    bold.setPixelSize(bold.pixelSize() > 0 ? bold.pixelSize() + 3 : 14);
    title->setFont(bold);
    QStringList lines{
        QStringLiteral("Версия: %1").arg(QStringLiteral(TAVREL_VERSION)),
        QStringLiteral("Сборка: %1 бит").arg(programinfo::bits()),
        QStringLiteral("Библиотеки: %1").arg(programinfo::buildLines().join(QStringLiteral(", "))),
    };
    if (!dataVersion.isEmpty()) {
        lines << QStringLiteral("Версия данных: %1").arg(dataVersion);
    }
    lines << QStringLiteral("Папка данных: %1").arg(QDir::toNativeSeparators(dataFolder))
          << QStringLiteral("Журнал работы: %1").arg(QDir::toNativeSeparators(log));
    m_text->setObjectName(QStringLiteral("aboutText"));
    // Plain text keeps a '<' or '&' in a path from being read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(lines.join(QLatin1Char('\n')));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    // A button with ActionRole emits neither accepted nor rejected, so the dialog stays open after
    // its click.
    m_openFolder = buttons->addButton(QStringLiteral("Открыть папку данных"), QDialogButtonBox::ActionRole);
    m_openFolder->setObjectName(QStringLiteral("btOpenDataFolder"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("Закрыть"));
    close->setDefault(true);
    connectGuarded(m_openFolder, &QPushButton::clicked, this, [this] { openDataFolder(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

void AboutBox::openDataFolder() {
    // fromLocalFile keeps a '#' or '%' in the path as part of the name; parsed as URL text they
    // would change its meaning.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(m_dataFolder))) {
        ShowErrorBox(QStringLiteral("Не удалось открыть папку данных \"%1\".")
                         .arg(QDir::toNativeSeparators(m_dataFolder)));
    }
}
