/*
 * Looks up the export password in the settings. The default applies only when the key is absent; a
 * key that is present with an empty value gives an empty password.
 */
#include "report/exportsettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace {
const char kPasswordKey[] = "export/password";
const char kDefaultPassword[] = "K2039751";
}  // namespace

QString exportPassword(const QSettings& settings) {
    const QVariant value = settings.value(QLatin1String(kPasswordKey));
    if (!value.isValid()) {
        return QString::fromLatin1(kDefaultPassword);
    }
    // An unquoted comma in a hand-written INI value makes a list of it.
    if (value.typeId() == QMetaType::QStringList) {
        // A value written as a,b arrives as the list of a and b and is joined back into a,b.
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

QString exportPassword() {
    // The organization name decides for both names, so a configured name is never paired with a
    // literal one.
    const bool named = !QCoreApplication::organizationName().isEmpty();
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             named ? QCoreApplication::organizationName() : QStringLiteral("Tavrel"),
                             named ? QCoreApplication::applicationName() : QStringLiteral("TavrelClient"));
    return exportPassword(settings);
}
