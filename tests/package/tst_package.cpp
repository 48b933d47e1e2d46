// The Debian package: built by cpack from this build tree, it holds the
// program, the export template beside it, the read-only reference database,
// the desktop entry and the icon, declares the Debian packages the program
// needs, and the program unpacked from it works in the user's data folder.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "ziptestkit.h"

namespace {

using namespace ziptest;

struct Result {
    int exitCode = -1;
    QString out;
};

Result run(const QString& program, const QStringList& args, const QString& dir = QString(),
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(env);
    if (!dir.isEmpty()) {
        p.setWorkingDirectory(dir);
    }
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("timed out: ") + program};
    }
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

const QString kProgram = QStringLiteral("usr/libexec/tavrelclient/TavrelClient");
const QString kTemplate = QStringLiteral("usr/share/tavrelclient/tavrel.accdb");

}  // namespace

class TestPackage : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_scratch;
    QString m_deb;
    QString m_contents;
    QString m_root;

    // The installed program started in the folder with HOME in the scratch
    // folder; its exit code and output.
    Result startInstalled(const QString& folder, const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAVREL_QUIT_AFTER_SHOW"), QStringLiteral("1"));
        return run(m_root + QLatin1Char('/') + kProgram, {}, folder, env);
    }

private Q_SLOTS:
    void initTestCase() {
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        if (dpkgDeb.isEmpty()) {
            QSKIP("dpkg-deb is not installed");
        }
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty()) {
            QSKIP("dpkg-shlibdeps (dpkg-dev) is not installed");
        }
        const QString out = m_scratch.filePath(QStringLiteral("pkg"));
        const Result cpack =
            run(QStringLiteral(TAVREL_TEST_CPACK),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(TAVREL_TEST_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out));
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        m_deb = QDir(out).filePath(debs.first());
        const Result contents = run(dpkgDeb, {QStringLiteral("-c"), m_deb});
        QVERIFY2(contents.exitCode == 0, qPrintable(contents.out));
        m_contents = contents.out;
        m_root = m_scratch.filePath(QStringLiteral("root"));
        const Result unpack = run(dpkgDeb, {QStringLiteral("-x"), m_deb, m_root});
        QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.out));
    }

    void holdsTheFiles_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "-rwxr-xr-x" << kProgram;
        QTest::newRow("export template beside it") << "-rw-r--r--"
                                                   << "usr/libexec/tavrelclient/emptyForm.accdb";
        // Root's own file: no user may write it, and the program only reads it.
        QTest::newRow("reference database, root's") << "-rw-r--r--" << kTemplate;
        QTest::newRow("command on the PATH")
            << "lrwxrwxrwx"
            << "usr/bin/TavrelClient -> ../libexec/tavrelclient/TavrelClient";
        QTest::newRow("desktop entry") << "-rw-r--r--"
                                       << "usr/share/applications/tavrelclient.desktop";
        QTest::newRow("icon") << "-rw-r--r--"
                              << "usr/share/icons/hicolor/scalable/apps/tavrelclient.svg";
        QTest::newRow("copyright") << "-rw-r--r--"
                                   << "usr/share/doc/tavrelclient/copyright";
        QTest::newRow("changelog") << "-rw-r--r--"
                                   << "usr/share/doc/tavrelclient/changelog.gz";
        QTest::newRow("manual page") << "-rw-r--r--"
                                     << "usr/share/man/man1/TavrelClient.1.gz";
    }
    void holdsTheFiles() {
        QFETCH(QString, mode);
        QFETCH(QString, path);
        const QRegularExpression line(
            QStringLiteral("^%1 root/root +\\d+ \\S+ \\S+ \\./%2$")
                .arg(QRegularExpression::escape(mode), QRegularExpression::escape(path)),
            QRegularExpression::MultilineOption);
        QVERIFY2(line.match(m_contents).hasMatch(), qPrintable(m_contents));
    }

    void declaresTheDependencies_data() {
        QTest::addColumn<QString>("package");
        for (const char* p :
             {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6", "libsqlite3-0", "libzip4",
              "libstdc++6", "libc6", "qt6-translations-l10n", "fonts-liberation"}) {
            QTest::newRow(p) << QString::fromLatin1(p);
        }
    }
    void declaresTheDependencies() {
        QFETCH(QString, package);
        const Result depends =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
        QCOMPARE(depends.exitCode, 0);
        QStringList names;
        for (const QString& d : depends.out.split(QLatin1Char(','))) {
            names << d.trimmed().section(QLatin1Char(' '), 0, 0);
        }
        QVERIFY2(names.contains(package), qPrintable(depends.out));
    }

    // libzip is loaded on first use, so the tools cannot see it: the package
    // names it with the oldest version the program is built for.
    void libzipHasAVersion() {
        const Result depends =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Depends")});
        QVERIFY2(depends.out.contains(QRegularExpression(QStringLiteral("(^|, )libzip4 \\(>= 1\\.7\\.3\\)"))),
                 qPrintable(depends.out));
    }

    // Debian's own check of the package: no error and no warning.
    void lintianFindsNoErrorOrWarning() {
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty()) {
            QSKIP("lintian is not installed (scripts/install-deps.sh installs it)");
        }
        const Result r =
            run(lintian, {QStringLiteral("--display-info"), QStringLiteral("--no-tag-display-limit"), m_deb});
        // The hardening of the build is only an information to lintian, but
        // a fault of the build all the same.
        QStringList faults;
        for (const QString& line : r.out.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")) ||
                (line.startsWith(QLatin1String("I: ")) && line.contains(QLatin1String(": hardening-")))) {
                faults << line;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    }

    void architectureOfTheBuild() {
        const Result arch =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QStringLiteral("Architecture")});
        QCOMPARE(arch.out.trimmed(), sizeof(void*) == 8 ? QStringLiteral("amd64") : QStringLiteral("i386"));
    }

    // Started from an empty folder: the user's data folder gets its own
    // writable copy of the reference database; the folder started from
    // and the install stay as they were.
    void installedProgramWorksInTheDataFolder() {
        const QString home = m_scratch.filePath(QStringLiteral("home"));
        const QString elsewhere = m_scratch.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(elsewhere));
        const QByteArray templ = readFile(m_root + QLatin1Char('/') + kTemplate);

        const Result first = startInstalled(elsewhere, home);

        QVERIFY2(first.exitCode == 0, qPrintable(first.out));
        const QString data = home + QStringLiteral("/.local/share/Tavrel/TavrelClient");
        QCOMPARE(readFile(data + QStringLiteral("/tavrel.accdb")), templ);
        QVERIFY(QFile::permissions(data + QStringLiteral("/tavrel.accdb")) & QFile::WriteOwner);
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(QDir(m_root + QStringLiteral("/usr/share/tavrelclient")).entryList(QDir::Files),
                 QStringList{QStringLiteral("tavrel.accdb")});
    }

    // Started from a folder that holds a working database, it works there
    // as ever and makes no data folder.
    void installedProgramKeepsAFolderWithItsOwnDatabase() {
        const QString home = m_scratch.filePath(QStringLiteral("home2"));
        const QString folder = m_scratch.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(folder));
        QVERIFY(QFile::copy(m_root + QLatin1Char('/') + kTemplate, folder + QStringLiteral("/tavrel.accdb")));

        const Result r = startInstalled(folder, home);

        QVERIFY2(r.exitCode == 0, qPrintable(r.out));
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("/.local/share/Tavrel")));
    }
};

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
