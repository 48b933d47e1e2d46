#include "ui/errorhandler.h"

#include <QDebug>

#include "store/apperror.h"
#include "ui/messages.h"

void reportError(const std::exception& e) {
    qCritical().noquote() << QStringLiteral("Необработанная ошибка:") << errorText(e);
    Messages::error(QStringLiteral("Ошибка!"), errorText(e));
}
