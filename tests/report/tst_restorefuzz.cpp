// Restoring from a damaged copy: a copy of the working database with
// random bytes changed is either taken or refused with a message of our
// own, never with another error or a crash, and the working database stays
// as it was. The seed is printed; TAVREL_FUZZ_SEED repeats a run.

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "report/backup.h"
#include "store/apperror.h"
#include "workdir.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestRestoreFuzz : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damagedCopiesAreTakenOrRefused() {
        const WorkDir dir;
        const QString working = dir.workDb();
        const QString copy = dir.file(QStringLiteral("copy.accdb"));
        backup::writeCopyOfFile(working, copy);
        const QByteArray sound = readAll(copy);
        QVERIFY(sound.size() > 4096);
        const QByteArray workingBefore =
            QCryptographicHash::hash(readAll(working), QCryptographicHash::Sha256);

        const quint32 seed = qEnvironmentVariableIsSet("TAVREL_FUZZ_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("TAVREL_FUZZ_SEED"))
                                 : quint32(QDateTime::currentMSecsSinceEpoch());
        qInfo("restore fuzz seed %u (TAVREL_FUZZ_SEED=%u repeats it)", seed, seed);
        QRandomGenerator random(seed);
        const QString damaged = dir.file(QStringLiteral("damaged.accdb"));
        int taken = 0;
        int refused = 0;
        for (int i = 0; i < 600; ++i) {
            QByteArray bytes = sound;
            const int changes = 1 + int(random.bounded(24));
            for (int c = 0; c < changes; ++c) {
                // Mostly the database header and the first pages, where the
                // schema and the table roots are; sometimes anywhere.
                const int span = random.bounded(4) == 0 ? int(bytes.size()) : qMin(int(bytes.size()), 8192);
                bytes[int(random.bounded(span))] = char(random.bounded(256));
            }
            if (random.bounded(10) == 0) {
                bytes.truncate(int(random.bounded(bytes.size())));
            }
            QVERIFY(writeAll(damaged, bytes));
            try {
                backup::PreparedRestore restore(damaged, working);
                QVERIFY(restore.summary().respondents >= 0);
                ++taken;
            } catch (const AppError& e) {
                QVERIFY2(!e.text().isEmpty(), "an empty refusal");
                ++refused;
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QStringLiteral("iteration %1 of seed %2: %3")
                                     .arg(i)
                                     .arg(seed)
                                     .arg(QString::fromUtf8(e.what()))));
            }
        }
        qInfo("%d taken, %d refused", taken, refused);
        QVERIFY(refused > 0);
        QCOMPARE(QCryptographicHash::hash(readAll(working), QCryptographicHash::Sha256), workingBefore);
    }
};

QTEST_MAIN(TestRestoreFuzz)
#include "tst_restorefuzz.moc"
