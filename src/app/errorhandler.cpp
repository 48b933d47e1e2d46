/*
 * Shows a caught exception's text in an error box with a fixed title.
 */
#include "app/errorhandler.h"

#include "app/messages.h"
#include "store/apperror.h"

void reportError(const std::exception& e) {
    Messages::error(QStringLiteral("Ошибка!"), errorText(e));
}
