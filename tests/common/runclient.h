#pragma once
// The built TavrelClient run as a user would from a console without a
// display (no platform chosen, no DISPLAY), under Russian regional settings.

#include <QString>
#include <QStringList>

struct ClientRun {
    int exitCode = -1;  // -2: crashed
    QString out;
    QString err;
};

// `folder` empty: the test's own working folder; `configHome` set: the
// program's settings are read from there.
ClientRun runClientIn(const QString& folder, const QStringList& arguments,
                      const QString& configHome = QString());
