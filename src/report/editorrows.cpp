/*
 * Wraps a row editor's click in a transaction and turns a lost race with another writer into a
 * thrown AppError. The checks throw from inside the callback given to write(), so one handler
 * treats a refusal and a database failure alike: roll back, reread, rethrow.
 */
#include "report/editorrows.h"

#include "report/reportcontext.h"
#include "store/apperror.h"
#include "store/connection.h"
#include "store/dataset.h"
#include "store/query.h"

namespace editorrows {

void write(Connection& connection, const std::function<void()>& write, const std::function<void()>& reread) {
    try {
        Transaction tx(connection);
        write();
        tx.commit();
    } catch (...) {
        // The transaction is gone (rolled back) before the view reads the
        // file again. The error of the write is the one the user reads.
        try {
            // An error of the reread is dropped here, since letting it escape would replace the
            // error of the write.
            reread();
        } catch (...) {
        }
        throw;
    }
}

// Zero means the row as read no longer matches, two or more that the key matched duplicates;
// thrown inside write(), either undoes the update.
void requireOne(int changed) {
    if (changed != 1) {
        throw AppError(Dataset::changedElsewhereText());
    }
}

void refuseAddedElsewhere(const QString& inTable, const QString& next) {
    throw AppError(inTable +
                   QStringLiteral(": строку с этим кодом только что добавила другая копия программы (или "
                                  "другая программа).\r\nСтрока не добавлена, таблица перечитана из базы "
                                  "данных. ") +
                   next);
}

void refuseIfInReport(Query& query, const ReportContext& context, int table, CodeColumn column,
                      const QVariant& code, const QString& inTable, const QString& next) {
    // The two statements differ only in the column compared. Both count within one year,
    // respondent and table, so the same code in another table does not refuse the add.
    const QString text =
        column == CodeColumn::Str
            ? QStringLiteral(
                  "SELECT count(*) FROM mainTable WHERE CURR_YEAR = :y AND ORG_IDENTIF = :id AND "
                  "TBL = :t AND STR = :code")
            : QStringLiteral(
                  "SELECT count(*) FROM mainTable WHERE CURR_YEAR = :y AND ORG_IDENTIF = :id AND "
                  "TBL = :t AND STR_B = :code");
    const int listed =
        query
            .scalar(
                text,
                {{":y", context.yearValue()}, {":id", context.identValue()}, {":t", table}, {":code", code}})
            .toInt();
    if (listed > 0) {
        refuseAddedElsewhere(inTable, next);
    }
}

}  // namespace editorrows
