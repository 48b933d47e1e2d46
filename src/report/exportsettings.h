#pragma once
// The export password, the one setting of the program. It lives in the
// program's settings (on Linux ~/.config/Tavrel/TavrelClient.conf, key
// "password" in the group [export]); when it is absent the default applies.
// The password is never logged, shown or written back to the settings.

#include <QString>

class QSettings;

// The export password from the program's settings.
QString exportPassword();
// The export password from the given settings.
QString exportPassword(const QSettings& settings);
