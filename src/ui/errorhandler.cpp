/*
 * Shows a caught exception's text in an error message box.
 */
#include "ui/errorhandler.h"

#include "store/apperror.h"
#include "ui/messages.h"

void reportError(const std::exception& e) {
    Messages::error(QStringLiteral("Ошибка!"), errorText(e));
}
