/*
 * Reads and writes test files, runs 7z as a separate process and blocks writing to a folder while
 * an object lives. The blocking is checked by really creating a probe file, since mode bits alone
 * do not tell what the user may do.
 */
#include "ziptestkit.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

namespace ziptest {

quint16 u16(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

Run sevenZip(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("7z"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

bool have7z() {
    return !QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty();
}

ReadOnlyFolder::ReadOnlyFolder(const QString& dir) : m_dir(dir) {
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    // Mode bits do not stop root, so chattr is tried when the probe still succeeds. m_immutable
    // stays false if chattr fails, and the destructor then has no attribute to clear.
    if (writable()) {
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir}) == 0;
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // The attribute goes first: while it is set, the permissions cannot be changed back.
    if (m_immutable) {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_dir});
    }
    QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ReadOnlyFolder::writable() const {
    QFile probe(m_dir + QStringLiteral("/probe"));
    const bool ok = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return ok;
}

}  // namespace ziptest
