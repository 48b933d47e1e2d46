/*
 * Runs the two upgrades in order on the working connection and shows a box for an outcome only
 * when its message is not empty.
 */
#include "app/startupgrade.h"

#include <QDateTime>

#include "report/upgrade.h"
#include "store/apperror.h"
#include "ui/messages.h"

void upgradeAtStart(Connection& working, const QString& shippedFile) {
    const QString caption = QStringLiteral("Обновление данных");
    const upgrade::Outcome schema = upgrade::upgradeSchema(working, QDateTime::currentDateTime());
    if (!schema.message.isEmpty()) {
        Messages::info(caption, schema.message);
    }
    // Only this step is guarded: an AppError from the schema step leaves the function before the
    // reference data are touched.
    try {
        const upgrade::Outcome data =
            upgrade::updateReferenceData(working, shippedFile, QDateTime::currentDateTime());
        if (!data.message.isEmpty()) {
            Messages::info(caption, data.message);
        }
    } catch (const AppError& e) {
        Messages::error(caption,
                        e.text() + QStringLiteral("\r\nПрограмма работает с прежними справочниками."));
    }
}
