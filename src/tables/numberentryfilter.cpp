#include "tables/numberentryfilter.h"

#include <QLineEdit>

#include "app/digitsonly.h"
#include "tables/numberentry.h"

void installNumberEntryFilter(QLineEdit* edit) {
    edit->setValidator(new CharFilterValidator(&numberKeyAccepted, edit));
}
