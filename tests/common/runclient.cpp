/*
 * Starts the client with a controlled environment, waits for it to end and collects its exit code
 * and both output streams.
 */
#include "runclient.h"

#include <QProcess>
#include <QProcessEnvironment>

ClientRun runClientIn(const QString& folder, const QStringList& arguments, const QString& configHome) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_NUMERIC would override the LANG set below.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_NUMERIC"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert(QStringLiteral("LANG"), QStringLiteral("ru_BY.UTF-8"));
    if (!configHome.isEmpty()) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    }
    p.setProcessEnvironment(env);
    if (!folder.isEmpty()) {
        p.setWorkingDirectory(folder);
    }
    p.start(QStringLiteral(TAVREL_TEST_BIN_DIR "/TavrelClient"), arguments);
    ClientRun r;
    // After two minutes the process is killed and reaped; exitCode keeps its initial -1, distinct
    // from the -2 of a crash.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
