// "Очистить": deletes every report row of the saved report context, locks
// the pages and reloads the title block.

#include <QComboBox>

#include "report/reportnames.h"
#include "report/reportsession.h"
#include "respondent/respondentpage.h"
#include "store/workdatabase.h"
#include "ui/closeupcombobox.h"
#include "ui/messages.h"

void RespondentPage::onClearYearClicked() {
    ReportSession& m = session();
    // Only the report the title block stands for may be cleared: the saved
    // context of the respondent the selector shows, for the year shown.
    const int item = OrgCombo->currentIndex();
    const bool sameRespondent = item >= 1 && m.identSlots.value(item) == m.context.ident;
    const bool sameYear = cbYear->currentIndex() >= 0 && cbYear->currentText() == m.context.year;
    if (!m.context.complete() || !sameRespondent || !sameYear) {
        ShowErrorBox(
            QStringLiteral("Очистить можно только сохраненный отчет выбранного респондента за выбранный "
                           "год.\r\nВыберите респондента и год, нажмите \"Сохранить и продолжить\" и "
                           "повторите очистку."));
        return;
    }
    if (!Messages::askDefaultNo(QStringLiteral("Удаление данных"),
                                namedQuestion(QStringLiteral("Очистить содержимое ВСЕХ таблиц отчета?"),
                                              {reportLine(dm().sharedQuery, m.context)}))) {
        return;
    }
    m.setPageLock(0);
    m.closeViews();
    {
        Transaction tx(dm().workConnection);
        dm().sharedQuery.exec(QStringLiteral("DELETE FROM mainTable WHERE CURR_YEAR=:y AND ORG_IDENTIF=:id"),
                              {{":y", m.context.yearValue()}, {":id", m.context.identValue()}});
        tx.commit();
    }
    // No report is open any more.
    m.setCaption(m.baseCaption);
    OrgComboCloseUp();
    Messages::info(QStringLiteral("Результат операции"), QStringLiteral("Все таблицы успешно очищены"));
}
