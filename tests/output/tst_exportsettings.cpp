/*
 * Runs exportPassword against a settings file built in a temporary directory, covering an absent
 * file, an absent key, a plain value and a value with a comma. In the first two cases the built-in
 * default must come back.
 */
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "report/exportsettings.h"

class TestExportSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void password_data() {
        QTest::addColumn<QByteArray>("conf");  // null: no settings file at all
        QTest::addColumn<QString>("password");
        QTest::newRow("no settings file") << QByteArray() << QStringLiteral("K2039751");
        QTest::newRow("key absent") << QByteArray("[export]\nother=1\n") << QStringLiteral("K2039751");
        QTest::newRow("configured") << QByteArray("[export]\npassword=Zx81-q7w\n")
                                    << QStringLiteral("Zx81-q7w");
        // QSettings splits an unquoted INI value at the comma, so ab,cd-12 is read as a list of
        // two strings and must come back as one.
        QTest::newRow("unquoted comma")
            << QByteArray("[export]\npassword=ab,cd-12\n") << QStringLiteral("ab,cd-12");
    }
    // The program's settings are read from <user config>/Tavrel/TavrelClient.conf.
    void password() {
        QFETCH(QByteArray, conf);
        QFETCH(QString, password);
        QTemporaryDir config;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        // This folder is not created, so settings installed on the machine cannot supply a
        // password.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           config.filePath(QStringLiteral("system")));
        const QString file = config.filePath(QStringLiteral("Tavrel/TavrelClient.conf"));
        // A null array skips the file, which an empty one would not.
        if (!conf.isNull()) {
            QVERIFY(QDir(config.path()).mkdir(QStringLiteral("Tavrel")));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conf);
        }
        QCOMPARE(exportPassword(), password);
        QCOMPARE(QFile::exists(file), !conf.isNull());  // the default is never written back
    }
};

QTEST_GUILESS_MAIN(TestExportSettings)
#include "tst_exportsettings.moc"
