// The folders of src/ are layers that include downwards only:
//   store ← report ← ui ← pages (respondent, tables, output) ← app
// and a page folder never includes another page folder. store and report
// stay free of widgets. Reads every header and source file of src/ (or of
// the tree named by TAVREL_LAYERS_SRC) and names each include that breaks
// the order.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Rank of each folder; the pages share one rank. -1: not a layer.
int rank(const QString& folder) {
    // Built once, on the first call. The shared value 3 is what lets refusal() tell a page-to-page
    // include from one inside a single folder, so a new page folder belongs at 3 too; a new layer
    // in between means renumbering those above it.
    static const QHash<QString, int> ranks{{QStringLiteral("store"), 0},  {QStringLiteral("report"), 1},
                                           {QStringLiteral("ui"), 2},     {QStringLiteral("respondent"), 3},
                                           {QStringLiteral("tables"), 3}, {QStringLiteral("output"), 3},
                                           {QStringLiteral("app"), 4}};
    // The lookup is exact and case-sensitive. The -1 for an unlisted name sorts below store, so a
    // caller has to test for a negative rank before comparing two ranks.
    return ranks.value(folder, -1);
}

// Empty when a file of `folder` may include "<included>/…"; otherwise why not.
QString refusal(const QString& folder, const QString& included) {
    const int from = rank(folder);
    const int to = rank(included);
    // This test has to come first. For ui including misc, from is 2 and to is -1, so the
    // comparison below would take misc for a lower layer and let it pass.
    if (to < 0) {
        return QStringLiteral("\"%1\" is no layer").arg(included);
    }
    if (to > from) {
        return QStringLiteral("%1 is above %2").arg(included, folder);
    }
    // Equal ranks alone are no fault, since a folder may include itself. Two different folders can
    // only meet at the rank of the pages: respondent and output are both 3 and are refused, while
    // tables including tables passes.
    if (to == from && from == rank(QStringLiteral("tables")) && included != folder) {
        return QStringLiteral("%1 is another page").arg(included);
    }
    return {};
}

// Qt headers that bring widgets: all of QtWidgets and the print dialogs.
bool widgetHeader(const QString& header, const QString& widgetsDir) {
    // The prefix catches both the bare module header and a path such as QtWidgets/QLineEdit,
    // without a look at the disk.
    if (header.startsWith(QLatin1String("QtWidgets"))) {
        return true;
    }
    // The print support module's own header brings its dialogs too.
    if (header == QLatin1String("QtPrintSupport")) {
        // The comparison is for the whole name, so QtPrintSupport/QPrinter goes on to the tests
        // below and is judged by its class.
        return true;
    }
    // The last path section is the class name, so QtPrintSupport/QPrintDialog and a plain
    // QPrintDialog meet the same pattern. QPrinter ends in neither Dialog nor Widget and stays
    // allowed.
    const QString name = header.section(QLatin1Char('/'), -1);
    static const QRegularExpression printDialog(
        QStringLiteral("^QPrint.*(Dialog|Widget)$|^QPageSetupDialog$"));
    // A short form such as QWidget is recognised by a file of that name among the installed
    // QtWidgets headers. The answer therefore depends on widgetsDir being right: with a wrong
    // folder, QWidget counts as harmless.
    return printDialog.match(name).hasMatch() || QFileInfo::exists(widgetsDir + QLatin1Char('/') + header);
}

// Empty when a file of `folder` may have the include `header` written with
// `bracket` ('"' or '<'); otherwise why not.
QString includeFault(const QString& folder, QChar bracket, const QString& header, const QString& widgetsDir) {
    const QStringList parts = header.split(QLatin1Char('/'));
    // Angle brackets find our headers too (src/ is an include directory).
    if (bracket == QLatin1Char('"') || (parts.size() > 1 && rank(parts.first()) >= 0)) {
        if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral("."))) {
            return QStringLiteral("a path with . or .. hides the folder it reaches");
        }
        // A quoted header without a folder is refused even when it lies beside the including file:
        // report has to write report/okpo.h, not okpo.h.
        return parts.size() < 2 ? QStringLiteral("an include names its folder")
                                : refusal(folder, parts.first());
    }
    // What gets here is an angle-bracket include that doesn't start with a layer folder, such as
    // QString or sqlite3.h. Ranks 0 and 1, store and report, are held to the widget ban; from ui
    // upwards such headers are free.
    if (rank(folder) <= rank(QStringLiteral("report")) && widgetHeader(header, widgetsDir)) {
        return QStringLiteral("widgets below ui");
    }
    return {};
}

QString sourceRoot() {
    // An unset variable and an empty one both give an empty string, so either falls back to the
    // path compiled in.
    const QString over = qEnvironmentVariable("TAVREL_LAYERS_SRC");
    return over.isEmpty() ? QStringLiteral(TAVREL_TEST_SOURCE_DIR) : over;
}

}  // namespace

// Two table-driven tests try refusal() and includeFault() on cases with known answers, then
// includesGoDown() applies includeFault() to the real tree. Qt Test pairs each test with its _data
// slot by name, so the two must be renamed together.
class TestLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule itself, so that a check that lets everything pass is seen.
    void rule_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("included");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own folder") << "tables"
                                    << "tables" << true;
        QTest::newRow("report uses store") << "report"
                                           << "store" << true;
        QTest::newRow("page uses ui") << "output"
                                      << "ui" << true;
        QTest::newRow("app uses a page") << "app"
                                         << "respondent" << true;
        QTest::newRow("store uses report") << "store"
                                           << "report" << false;
        QTest::newRow("report uses ui") << "report"
                                        << "ui" << false;
        QTest::newRow("ui uses a page") << "ui"
                                        << "tables" << false;
        QTest::newRow("page uses app") << "tables"
                                       << "app" << false;
        QTest::newRow("page uses another page") << "respondent"
                                                << "output" << false;
        QTest::newRow("unknown folder") << "ui"
                                        << "misc" << false;
    }
    void rule() {
        QFETCH(QString, folder);
        QFETCH(QString, included);
        QFETCH(bool, allowed);
        // Only whether a reason came back is compared, so the wording of the refusals can change
        // freely.
        QCOMPARE(refusal(folder, included).isEmpty(), allowed);
    }

    // How an include is written: angle brackets, paths that climb and Qt's
    // module paths do not get past the rule.
    void include_data() {
        QTest::addColumn<QString>("folder");
        // The header is given with its delimiters, because includeFault() treats quotes and angle
        // brackets differently.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("page names a lower layer") << "tables"
                                                  << "\"ui/reportgrid.h\"" << true;
        QTest::newRow("page climbs to app") << "tables"
                                            << "\"../app/tfmain.h\"" << false;
        QTest::newRow("climb inside the path") << "tables"
                                               << "\"tables/../app/tfmain.h\"" << false;
        QTest::newRow("climb back to its own folder") << "report"
                                                      << "\"report/../ui/messages.h\"" << false;
        QTest::newRow("dot path") << "report"
                                  << "\"./okpo.h\"" << false;
        QTest::newRow("angle brackets, higher layer") << "tables"
                                                      << "<app/tfmain.h>" << false;
        QTest::newRow("angle brackets, another page") << "respondent"
                                                      << "<output/printpage.h>" << false;
        QTest::newRow("angle brackets, lower layer") << "output"
                                                     << "<report/okpo.h>" << true;
        QTest::newRow("Qt core in report") << "report"
                                           << "<QString>" << true;
        QTest::newRow("printer in report") << "report"
                                           << "<QPrinter>" << true;
        QTest::newRow("widget in report") << "report"
                                          << "<QWidget>" << false;
        QTest::newRow("widget by module path") << "store"
                                               << "<QtWidgets/QLineEdit>" << false;
        QTest::newRow("print dialog by module path") << "report"
                                                     << "<QtPrintSupport/QPrintDialog>" << false;
        QTest::newRow("print support module") << "report"
                                              << "<QtPrintSupport>" << false;
        QTest::newRow("widget in ui") << "ui"
                                      << "<QWidget>" << true;
        QTest::newRow("library header") << "store"
                                        << "<sqlite3.h>" << true;
    }
    void include() {
        QFETCH(QString, folder);
        QFETCH(QString, line);
        QFETCH(bool, allowed);
        const QString widgetsDir =
            QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets");
        // The first character is the bracket and mid() drops both ends: <QWidget> has 9
        // characters, and the 7 from index 1 are QWidget.
        const QString why = includeFault(folder, line.at(0), line.mid(1, line.size() - 2), widgetsDir);
        QVERIFY2(why.isEmpty() == allowed, qPrintable(why.isEmpty() ? QStringLiteral("allowed") : why));
    }

    void includesGoDown() {
        const QString root = QDir(sourceRoot()).absolutePath();
        QVERIFY2(QFileInfo(root).isDir(), qPrintable(root));
        const QString widgetsDir =
            QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets");
        // Without this folder the lookup in widgetHeader() would find nothing, and most widget
        // includes in store and report would go unnoticed while the test passed.
        QVERIFY2(QFileInfo(widgetsDir).isDir(), qPrintable(QStringLiteral("no Qt headers at ") + widgetsDir));

        // Capture 1 is the opening delimiter and capture 2 the path. The anchor at the line start
        // skips an include commented out with two slashes.
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
        QStringList faults;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            const QStringList parts = relative.split(QLatin1Char('/'));
            if (parts.size() < 2) {
                continue;  // the entry point next to the folders may use any of them
            }
            // Only the top folder counts, so a file deeper down is judged by the layer it lies
            // under.
            const QString folder = parts.first();
            if (rank(folder) < 0) {
                faults << QStringLiteral("%1: the folder %2 is no layer").arg(relative, folder);
                continue;
            }
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            // Counts files opened inside a layer, not those skipped above; the check after the
            // loop relies on this.
            ++files;
            int line = 0;
            while (!file.atEnd()) {
                ++line;
                const QString text = QString::fromUtf8(file.readLine());
                const QRegularExpressionMatch m = include.match(text);
                if (!m.hasMatch()) {
                    continue;
                }
                const QString header = m.captured(2);
                const QString where = QStringLiteral("%1:%2: #include %3%4%5")
                                          .arg(relative)
                                          .arg(line)
                                          .arg(m.captured(1), header,
                                               m.captured(1) == QLatin1String("<") ? QStringLiteral(">")
                                                                                   : QStringLiteral("\""));
                // Faults are collected instead of failing at the first, so one run names every
                // include to mend.
                const QString why = includeFault(folder, m.captured(1).at(0), header, widgetsDir);
                if (!why.isEmpty()) {
                    faults << where + QStringLiteral(" (") + why + QLatin1Char(')');
                }
            }
        }
        // A tree with no layer files would leave the fault list empty and look like a success.
        QVERIFY2(files > 0, qPrintable(root));
        // Printed before the final check, since a failing QVERIFY2 returns from the test at once
        // and its message carries only the number.
        for (const QString& fault : faults) {
            qWarning("%s", qPrintable(fault));
        }
        QVERIFY2(
            faults.isEmpty(),
            qPrintable(QStringLiteral("%1 includes break the layers (listed above)").arg(faults.size())));
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
