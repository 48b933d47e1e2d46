/*
 * Turns an offer of last year's rows into one of three carry-over modes by asking at most two
 * questions. An offer without rows is settled as None before anything is asked. Only a Yes to the
 * first question leads to the second, which decides between rows with their values and rows with
 * codes alone.
 */
#include "respondent/carryoverquestion.h"

#include "ui/messages.h"

namespace {

const QString kCaption = QStringLiteral("Перенести из прошлого года");

bool askDefaultNo(const QString& text) {
    return Messages::askDefaultNo(kCaption, text);
}

}  // namespace

CarryoverMode askCarryover(int year, const CarryoverOffer& offer) {
    if (offer.rows <= 0) {
        return CarryoverMode::None;
    }
    // The marks are filled in number order, so year 2024 with 12 rows reads 2023, 12 and 2024.
    QString text = QStringLiteral(
                       "В отчете за %1 год заполнены строки Таблиц 3, 6 и 7 (строк: %2).\r\n"
                       "Перенести их в отчет за %3 год?")
                       .arg(year - 1)
                       .arg(offer.rows)
                       .arg(year);
    if (offer.unfit > 0) {
        text += QStringLiteral(
                    "\r\n\r\nНе переносятся строки с кодами, которых нет в справочниках, "
                    "и повторы кодов (строк: %1).")
                    .arg(offer.unfit);
    }
    text += QStringLiteral("\r\n\r\nТаблицы 1, 2, 4 и 5 не переносятся: они заполняются заново.");
    // A refusal gives the same None as an offer without rows, so the caller cannot tell the two
    // apart.
    if (!askDefaultNo(text)) {
        return CarryoverMode::None;
    }
    const bool values =
        askDefaultNo(QStringLiteral("Перенести вместе со значениями граф?\r\n\r\n"
                                    "«Да» — наименования, коды и значения.\r\n"
                                    "«Нет» — только наименования и коды, графы останутся пустыми."));
    return values ? CarryoverMode::WithValues : CarryoverMode::CodesOnly;
}
