/*
 * Builds a modeless dialog that shows an HTML text compiled into the program, with one button that
 * closes it.
 */
#include "app/helpwindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_text(new QTextBrowser(this)) {
    // Registers the compiled-in help resource, so it has to come before the file is opened below.
    Q_INIT_RESOURCE(help);
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    setModal(false);
    m_text->setObjectName(QStringLiteral("helpText"));
    // Our own text only: links are neither followed nor handed to the system.
    m_text->setOpenLinks(false);
    m_text->setOpenExternalLinks(false);
    QFile file(QStringLiteral(":/help/help.html"));
    // When the resource cannot be opened, the window still appears, with an empty text.
    if (file.open(QIODevice::ReadOnly)) {
        m_text->setHtml(QString::fromUtf8(file.readAll()));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
    // The standard Close button has the reject role, so its click arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    resize(640, 560);
}
