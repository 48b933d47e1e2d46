/*
 * Builds the page on which the report date and the signatories are entered, and runs saving, the
 * checks before output and the export from it. The constructor creates the widgets first and then
 * connects them. loadStoredFields() copies the current row of orgTable into the boxes, and
 * onSaveSignatoryClicked() writes them back as one edit; between the two, the boxes may differ
 * from the row. Export goes through finishEdits() and checkBeforeOutput() before the exporter is
 * called. The button handlers may throw and are therefore connected with connectGuarded().
 */
#include "output/printpage.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTime>

#include "output/exporter.h"
#include "output/packagewindow.h"
#include "report/outputrules.h"
#include "report/reportsession.h"
#include "store/apperror.h"
#include "store/workdatabase.h"
#include "ui/dateedit.h"
#include "ui/errorhandler.h"
#include "ui/lazyicon.h"
#include "ui/messages.h"
#include "ui/textlimits.h"

namespace {

// Returns the widget it was given, with its own type, so that creating, naming and assigning fit
// in one expression in buildLayout().
template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A caption that names its field for the keyboard and for screen readers.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    // The first caption made for a field becomes its accessible name, a later one its description.
    // The main caption must therefore be created before the hint of the same field.
    if (buddy->accessibleName().isEmpty()) {
        buddy->setAccessibleName(text);
    } else {
        buddy->setAccessibleDescription(text);
    }
    return l;
}

// A small caption under a field, telling what goes into it.
QLabel* hint(const QString& text, QWidget* buddy, QWidget* parent) {
    QLabel* l = caption(text, buddy, parent);
    QFont f = l->font();
    // The program's font may be sized in pixels or in points.
    if (f.pixelSize() > 0) {
        // A size of 13 px gives 11.05, rounded to 11; 9 px gives 7.65 and so 8, which is also the
        // floor. A font sized in points reports a pixel size of -1 and takes the other branch,
        // which has no floor: 10 pt becomes 8.5 pt.
        f.setPixelSize(qMax(8, qRound(f.pixelSize() * 0.85)));
    } else {
        f.setPointSizeF(f.pointSizeF() * 0.85);
    }
    l->setFont(f);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

QFrame* divider(QFrame::Shape shape, const char* name, QWidget* parent) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Looked up in the icon theme when the button is first drawn.
QIcon themed(const char* name, QStyle::StandardPixmap fallback, const QWidget* w) {
    // The icon may be drawn after the widget is gone. The guarded pointer is null by then, and the
    // application's style supplies the fallback instead.
    const QPointer<const QWidget> widget(w);
    // The lambda keeps `name` as a bare pointer, not a copy of the text, so callers must pass a
    // string literal or something that lives as long as the icon.
    return lazyIcon([name, fallback, widget] {
        const QStyle* style = widget ? widget->style() : QApplication::style();
        return QIcon::fromTheme(QString::fromLatin1(name), style->standardIcon(fallback));
    });
}

}  // namespace

PrintPage::PrintPage(ReportSession& session, QWidget& sheet)
    : PageBase(session, sheet), m_exporter(std::make_unique<Exporter>(session.dm(), session.context)) {
    // Must come first: the connections below use widgets that buildLayout() creates.
    buildLayout();
    connectGuarded(saveSignatoryButton, &QPushButton::clicked, this, [this] {
        onSaveSignatoryClicked();
        // Reached only when saving did not throw, so a refused or failed save never shows a new
        // time.
        lbSignatorySaved->setText(
            QStringLiteral("Сохранено в %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    });
    // What was saved is no longer what the boxes show.
    for (QLineEdit* e : {signatoryNameEdit, contactPersonEdit, contactDetailsEdit}) {
        connect(e, &QLineEdit::textEdited, lbSignatorySaved, &QLabel::clear);
        // textChanged also fires for setText(), so the note goes when loadStoredFields() puts a
        // different text into a box, not only when the user types.
        connect(e, &QLineEdit::textChanged, lbSignatorySaved, &QLabel::clear);
    }
    connect(signatoryPositionCombo, &QComboBox::currentTextChanged, lbSignatorySaved, &QLabel::clear);
    connectGuarded(btPrintReport, &QPushButton::clicked, this, [this] { btPrintReportClick(); });
    connectGuarded(btExportForm, &QPushButton::clicked, this, [this] { btExportFormClick(); });
    // The constructor's parameter `session` hides the accessor of that name, hence `this->`. The
    // parameter itself is not captured.
    connectGuarded(btOpenPackage, &QPushButton::clicked, this,
                   [this] { openPackageCommand(this->session(), this->exporter(), &this->sheet()); });
}

// Defined here because the header only declares Exporter, and unique_ptr needs the complete type
// to delete it.
PrintPage::~PrintPage() = default;

// Every widget gets the sheet as its parent, which owns and deletes it; the members are plain
// pointers that must not be deleted here.
void PrintPage::buildLayout() {
    QWidget* p = &sheet();
    deReportDate = named(new DateEdit(p), "deReportDate");
    // Room for a ten-character date and one more digit, measured in the box's own font, plus 36
    // pixels.
    deReportDate->setFixedWidth(deReportDate->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                                36);
    signatoryPositionCombo = named(new QComboBox(p), "ComboBox2");
    signatoryPositionCombo->setEditable(true);
    // A typed post stays in the edit field only; pressing Enter does not add it to the list.
    signatoryPositionCombo->setInsertPolicy(QComboBox::NoInsert);
    signatoryPositionCombo->addItem(QStringLiteral("Директор"));
    signatoryNameEdit = named(new QLineEdit(p), "Edit11");
    contactPersonEdit = named(new QLineEdit(p), "Edit14");
    contactDetailsEdit = named(new QLineEdit(p), "Edit15");
    // The names are the orgTable columns that onSaveSignatoryClicked() stores these boxes in;
    // change the two places together.
    textlimits::limitBox(signatoryPositionCombo->lineEdit(), QStringLiteral("MAJOR"));
    textlimits::limitBox(signatoryNameEdit, QStringLiteral("MAJOR_FIO"));
    textlimits::limitBox(contactPersonEdit, QStringLiteral("FIO"));
    textlimits::limitBox(contactDetailsEdit, QStringLiteral("EMAIL_PHONE"));
    saveSignatoryButton = named(new QPushButton(QStringLiteral("Сохранить"), p), "Button8");
    saveSignatoryButton->setIcon(themed("document-save", QStyle::SP_DialogSaveButton, p));
    lbSignatorySaved = named(new QLabel(p), "lbSignatorySaved");
    btPrintReport = named(new QPushButton(QStringLiteral("Печать отчета"), p), "btPrintReport");
    btPrintReport->setToolTip(
        QStringLiteral("Проверить отчет и открыть его печатную форму: просмотр, печать, сохранение в PDF"));
    btPrintReport->setIcon(themed("document-print", QStyle::SP_FileDialogContentsView, p));
    btExportForm = named(new QPushButton(QStringLiteral("Выгрузить отчет"), p), "btExportForm");
    btExportForm->setToolTip(QStringLiteral(
        "Проверить отчет и записать пакет выгрузки: архив ZIP, зашифрованный паролем выгрузки"));
    btExportForm->setIcon(themed("document-send", QStyle::SP_DriveFDIcon, p));
    btOpenPackage = named(new QPushButton(QStringLiteral("Открыть пакет…"), p), "btOpenPackage");
    btOpenPackage->setIcon(themed("document-open", QStyle::SP_DialogOpenButton, p));
    btCheckReport = named(new QPushButton(QStringLiteral("Проверить отчет"), p), "btCheckReport");
    btCheckReport->setToolTip(QStringLiteral("Все ошибки и предупреждения отчета одним списком (F9)"));
    btCheckReport->setIcon(themed("dialog-information", QStyle::SP_MessageBoxInformation, p));
    for (QPushButton* b : {saveSignatoryButton, btPrintReport, btExportForm, btOpenPackage, btCheckReport}) {
        // In a dialog, Enter pressed in a text box would otherwise click one of these buttons.
        b->setAutoDefault(false);
    }
    // The casts give the list one element type; the combo box and the line edits have different
    // pointer types, from which none could be deduced.
    for (QWidget* w :
         {static_cast<QWidget*>(signatoryPositionCombo), static_cast<QWidget*>(signatoryNameEdit),
          static_cast<QWidget*>(contactPersonEdit), static_cast<QWidget*>(contactDetailsEdit)}) {
        w->setMinimumWidth(220);
    }

    // Columns: 0 captions and the contact's name, 1 the post and the
    // contact's phone, 2 the head's name and "Сохранить", 3 the right-hand
    // divider; the rest of the page stays free.
    auto* grid = new QGridLayout(p);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);

    grid->addWidget(caption(QStringLiteral("Дата составления государственной статистической отчетности:"),
                            deReportDate, p),
                    0, 0, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(deReportDate, 0, 2, Qt::AlignLeft);
    // Rows 1 and 4 hold no widgets and serve as gaps.
    grid->setRowMinimumHeight(1, 12);

    grid->addWidget(caption(QStringLiteral("Руководитель респондента:"), signatoryPositionCombo, p), 2, 0,
                    Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(signatoryPositionCombo, 2, 1);
    grid->addWidget(signatoryNameEdit, 2, 2);
    // The post already has its caption as accessible name, so this hint becomes its description.
    // The name box has no other caption, so its hint becomes the accessible name.
    grid->addWidget(hint(QStringLiteral("(должность)"), signatoryPositionCombo, p), 3, 1);
    grid->addWidget(hint(QStringLiteral("(инициалы, фамилия)"), signatoryNameEdit, p), 3, 2);
    grid->setRowMinimumHeight(4, 12);

    grid->addWidget(caption(QStringLiteral("или уполномоченный на составление и представление\n"
                                           "первичных статистических данных работник респондента:"),
                            contactPersonEdit, p),
                    5, 0, 1, 3, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(contactPersonEdit, 6, 0);
    grid->addWidget(contactDetailsEdit, 6, 1);
    grid->addWidget(saveSignatoryButton, 6, 2, Qt::AlignLeft);
    grid->addWidget(lbSignatorySaved, 7, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(
        hint(QStringLiteral("(фамилия, собственное имя, отчество контактного лица)"), contactPersonEdit, p),
        7, 0);
    grid->addWidget(hint(QStringLiteral("(номер телефона, адрес электронной почты)"), contactDetailsEdit, p),
                    7, 1);

    grid->addWidget(divider(QFrame::HLine, "BevelFields", p), 8, 0, 1, 3);
    grid->addWidget(btPrintReport, 9, 0, Qt::AlignLeft);
    grid->addWidget(btExportForm, 9, 2, Qt::AlignRight);
    grid->addWidget(btCheckReport, 9, 1, Qt::AlignCenter);
    grid->addWidget(btOpenPackage, 10, 2, Qt::AlignRight);
    // Spans rows 0 to 10, all the rows in use. A new row at the bottom needs a larger span here
    // and a higher stretch row below.
    grid->addWidget(divider(QFrame::VLine, "BevelRight", p), 0, 3, 11, 1);
    // The empty row 11 and column 4 take up the spare space and keep the fields together at the
    // top left.
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(4, 1);

    // Each call places the second widget right after the first, so the calls must follow the chain
    // from its start. The order differs from the one on screen: the date is followed by export,
    // and only then come the signatory fields.
    QWidget::setTabOrder(btPrintReport, deReportDate);
    QWidget::setTabOrder(deReportDate, btExportForm);
    QWidget::setTabOrder(btExportForm, signatoryPositionCombo);
    QWidget::setTabOrder(signatoryPositionCombo, signatoryNameEdit);
    QWidget::setTabOrder(signatoryNameEdit, contactPersonEdit);
    QWidget::setTabOrder(contactPersonEdit, contactDetailsEdit);
    QWidget::setTabOrder(contactDetailsEdit, saveSignatoryButton);
    QWidget::setTabOrder(saveSignatoryButton, btOpenPackage);
    QWidget::setTabOrder(btOpenPackage, btCheckReport);
}

void PrintPage::loadStoredFields() {
    const Dataset& org = dm().orgTable;
    const QVariant stored = org.value(QStringLiteral("REPORT_DATE"));
    const bool empty = stored.isNull() || stored.toString().trimmed().isEmpty();
    // Never stored: today; a stored zero date shows as an empty box.
    const QDate date = DateEdit::storedDate(stored);
    // A stored text that cannot be read as a date is treated like a missing one. Today's date is
    // only put into the box; the row keeps its value until the fields are saved.
    if (empty || !date.isValid()) {
        deReportDate->setDate(QDate::currentDate());
    } else {
        deReportDate->setStoredValue(stored);
    }
    signatoryPositionCombo->setEditText(org.value(QStringLiteral("MAJOR")).toString());
    signatoryNameEdit->setText(org.value(QStringLiteral("MAJOR_FIO")).toString());
    contactPersonEdit->setText(org.value(QStringLiteral("FIO")).toString());
    contactDetailsEdit->setText(org.value(QStringLiteral("EMAIL_PHONE")).toString());
}

void PrintPage::onSaveSignatoryClicked() {
    // Text that is no date is refused rather than stored as "no date"; the
    // row keeps what it holds.
    if (!deReportDate->isEmptyMask() && !deReportDate->date().isValid()) {
        throw AppError(QStringLiteral("Неверная дата составления отчета: %1").arg(deReportDate->typedText()));
    }
    deReportDate->complete();
    Dataset& org = dm().orgTable;
    org.edit();
    try {
        org.setValue(QStringLiteral("REPORT_DATE"), deReportDate->storedValue());
        // As typed, untrimmed, but without control characters.
        org.setValue(QStringLiteral("MAJOR"), textlimits::clean(signatoryPositionCombo->currentText()));
        org.setValue(QStringLiteral("MAJOR_FIO"), textlimits::clean(signatoryNameEdit->text()));
        org.setValue(QStringLiteral("FIO"), textlimits::clean(contactPersonEdit->text()));
        org.setValue(QStringLiteral("EMAIL_PHONE"), textlimits::clean(contactDetailsEdit->text()));
        org.post();
    } catch (...) {
        // The row must not stay in edit mode with half of the new values.
        org.cancel();
        // Passes on the original exception with its type, so the caller learns of the failure and
        // skips the "saved" note. A failing post() ends here as well.
        throw;
    }
}

// Stops at the first failed check, so the user sees one box at a time. The signatory fields are
// not checked, and the date is read from the box, not from the row.
bool PrintPage::checkBeforeOutput() {
    if (!session().window().table1Consistent()) {
        ShowErrorBox(outputrules::table1Refusal());
        return false;
    }
    if (!session().window().table4Whole()) {
        ShowErrorBox(outputrules::table4Refusal());
        return false;
    }
    if (!session().window().table7Whole()) {
        ShowErrorBox(outputrules::table7Refusal());
        return false;
    }
    // An empty box, one that holds no valid date, and the zero date itself
    // (30.12.1899, which the database keeps for "no date").
    if (deReportDate->isEmptyMask() || outputrules::dateMissing(deReportDate->date())) {
        ShowErrorBox(outputrules::dateRefusal());
        return false;
    }
    return true;
}

void PrintPage::btExportFormClick() {
    // The order matters: the checks run only after finishEdits() has succeeded, and the export
    // only after both. When a check fails, checkBeforeOutput() has already shown the reason, so
    // nothing more is reported here.
    if (!session().window().finishEdits() || !checkBeforeOutput()) {
        return;
    }
    m_exporter->exportReport();
}
