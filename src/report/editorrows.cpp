#include "report/editorrows.h"

#include "store/apperror.h"
#include "store/connection.h"
#include "store/reportstore.h"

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

void refuseAddedElsewhere(const QString& inTable, const QString& next) {
    throw AppError(inTable +
                   QStringLiteral(": строку с этим кодом только что добавила другая копия программы (или "
                                  "другая программа).\r\nСтрока не добавлена, таблица перечитана из базы "
                                  "данных. ") +
                   next);
}

void refuseIfInReport(const ReportStore& store, const ReportKey& key, int table, const QVariant& code,
                      const QVariant& codeB, const QString& inTable, const QString& next) {
    if (store.countRows(key, table, code, codeB) > 0) {
        refuseAddedElsewhere(inTable, next);
    }
}

}  // namespace editorrows
