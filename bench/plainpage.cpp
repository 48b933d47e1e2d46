// A second yardstick of the start-up figure: the main window's first screen
// made of plain Qt widgets and nothing of the program. The same nine tabs,
// the respondent page's labels, lists, boxes, buttons and group boxes in
// the same places, the same window size and the controls' font; no
// database, no program logic, no tab marks, no font thread. Beside the
// bare window it shows what the first screen's widgets alone cost in Qt;
// beside the program, what the program adds to them. Keep it in step with
// the respondent page when that page gains or loses controls.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "quitafterpaint.h"

namespace {

// Fills a two-column grid from top to bottom, labels in column 0 and fields in column 1. The next
// row is counted here and not read from the grid, so anything added to the grid directly does not
// advance it. The layout takes over the widgets passed in; the Form itself owns nothing and can be
// dropped once the rows are made.
class Form {
public:
    explicit Form(QGridLayout* grid) : m_grid(grid) {}
    void row(const QString& label, QWidget* field) {
        auto* l = new QLabel(label);
        // Without wrapping, the longest label would set the width of the whole column.
        l->setWordWrap(true);
        m_grid->addWidget(l, m_row, 0);
        m_grid->addWidget(field, m_row, 1);
        ++m_row;
    }
    void wide(QWidget* w) { m_grid->addWidget(w, m_row++, 0, 1, 2); }
    void field(QWidget* w) { m_grid->addWidget(w, m_row++, 1); }

private:
    QGridLayout* m_grid;
    int m_row = 0;
};

QComboBox* list(bool enabled = true) {
    auto* c = new QComboBox;
    c->setEnabled(enabled);
    return c;
}

// Puts the edit and a dark red "0" side by side in one widget, so that the pair fits a single grid
// cell. The edit takes all spare width. The number is a fixed text that does not follow the
// typing.
QWidget* counted(QLineEdit* edit) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    // The inner layout's default margins would indent this edit against those in the other rows.
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit, 1);
    auto* count = new QLabel(QStringLiteral("0"));
    QPalette red = count->palette();
    red.setColor(QPalette::WindowText, QColor(0xa0, 0, 0));
    count->setPalette(red);
    count->setMinimumWidth(24);
    h->addWidget(count);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Set before any widget exists, so that each is created with it and none has to handle a font
    // change later. The pixel size does not depend on the screen's DPI, and the style hint steers
    // the choice of a substitute if the family is not installed.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);

    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(3, 3, 3, 3);
    auto* tabs = new QTabWidget;
    outer->addWidget(tabs);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Основные сведения"));
    // With the page before and the one after the loop this makes nine tabs. The added pages are
    // empty widgets, so only the first tab has contents to lay out and paint.
    for (int t = 1; t <= 7; ++t) {
        tabs->addTab(new QWidget, QStringLiteral("Таблица %1").arg(t));
    }
    tabs->addTab(new QWidget, QStringLiteral("Печать и выгрузка"));

    auto* columns = new QHBoxLayout(page);
    auto* leftGrid = new QGridLayout;
    // The stretch factors 3 here and 1 for the right column share the spare width three to one;
    // the divider between them has none.
    columns->addLayout(leftGrid, 3);
    Form left(leftGrid);
    auto* respondent = list();
    // The first item added to an empty combo box becomes the current one, so this text is painted
    // in the closed box.
    respondent->addItem(QStringLiteral("- Создать новое юрлицо/подразделение -"));
    left.row(QStringLiteral("Респондент:"), respondent);
    auto* yearRow = new QWidget;
    auto* year = new QHBoxLayout(yearRow);
    year->setContentsMargins(0, 0, 0, 0);
    // The leading stretch pushes the list, the label and the button to the right edge of the cell.
    year->addStretch();
    year->addWidget(list());
    year->addWidget(new QLabel(QStringLiteral("год.")));
    year->addWidget(new QPushButton(QStringLiteral("Очистить")));
    left.row(QStringLiteral("Отчет о выбросах загрязняющих веществ и диоксида углерода в атмосферный "
                            "воздух от стационарных источников выбросов за:"),
             yearRow);
    left.row(QStringLiteral("Полное наименование юридического лица:"), new QLineEdit);
    left.row(QStringLiteral("Полное наименование обособленного подразделения юридического лица:"),
             new QLineEdit);
    left.wide(new QLabel(QStringLiteral("Почтовый адрес (фактический):")));
    auto* address = new QGroupBox;
    // The group box has its own grid and row count, so its rows start at 0 again and its columns
    // do not line up with the outer ones.
    Form inAddress(new QGridLayout(address));
    inAddress.row(QStringLiteral("Область(г.Минск):"), list());
    inAddress.row(QStringLiteral("Район, город(район г.Минска):"), list(false));
    inAddress.row(QStringLiteral("Населенный пункт(район города):"), list(false));
    auto* postal = new QLineEdit;
    postal->setMaximumWidth(100);
    inAddress.row(QStringLiteral("Индекс:"), postal);
    inAddress.row(QStringLiteral("Улица(дом, корпус):"), new QLineEdit);
    left.wide(address);
    left.row(QStringLiteral("Электронный адрес(www, e-mail):"), new QLineEdit);
    left.wide(new QLabel(QStringLiteral("Территория нахождения структурного подразделения:")));
    left.row(QStringLiteral("Область(г.Минск):"), list());
    left.field(list(false));
    left.field(
        new QLabel(QStringLiteral("(наименование района, города областного подчинения, района г. Минска)")));
    left.row(QStringLiteral("Регистрационный номер респондента в статистическом регистре (ОКПО):"),
             counted(new QLineEdit));
    left.row(QStringLiteral("Учетный номер плательщика (УНП):"), counted(new QLineEdit));
    auto* save = new QPushButton(QStringLiteral("Сохранить и продолжить"));
    save->setEnabled(false);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(save);
    saveRow->addStretch();
    // The grid has 13 rows by now, numbered 0 to 12, so rowCount() puts the button in row 13
    // across both columns. This bypasses the Form, whose counter stays at 13: a later left.row()
    // would land on top of the button.
    leftGrid->addLayout(saveRow, leftGrid->rowCount(), 0, 1, 2);
    // Gives all spare height to the empty row 14, which keeps the rows above packed at the top.
    leftGrid->setRowStretch(leftGrid->rowCount(), 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    columns->addWidget(divider);
    auto* right = new QVBoxLayout;
    columns->addLayout(right, 1);
    // Pushes the caption and the group box below it to the bottom of the column.
    right->addStretch();
    right->addWidget(new QLabel(QStringLiteral("Данные программы")));
    auto* backup = new QGroupBox;
    auto* buttons = new QVBoxLayout(backup);
    buttons->addWidget(new QPushButton(QStringLiteral("Резервная копия…")));
    buttons->addWidget(new QPushButton(QStringLiteral("Восстановить из копии…")));
    right->addWidget(backup);

    // The same size as the bare window, so that the two figures compare. The layout's minimum size
    // still applies and can make the window larger.
    window.resize(904, 540);
    // Created before show() so that it is in place for the first paint.
    QuitAfterPaint quit(window);
    window.show();
    return app.exec();
}
