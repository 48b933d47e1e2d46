/*
 * Writes an error to the support log first, then shows the same text in a message.
 */
#include "ui/errorhandler.h"

#include <QDebug>

#include "store/apperror.h"
#include "ui/messages.h"

Q_LOGGING_CATEGORY(supportLog, "tavrel.log")

void reportError(const std::exception& e) {
    qCCritical(supportLog).noquote() << QStringLiteral("Необработанная ошибка:") << errorText(e);
    Messages::error(QStringLiteral("Ошибка!"), errorText(e));
}
