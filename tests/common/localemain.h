/*
 * Builds the entire main() of a widget test from one macro, so number entry and display are
 * exercised under both separators in a single run. The QApplication is shared by the two passes,
 * while each pass gets a test object of its own.
 */
#pragma once
// A QtTest main that runs the test object twice: under a locale whose
// decimal separator is a comma (ru_BY) and under one with a point (en_US).

#include <QApplication>
#include <QLocale>
#include <QTest>

// The default locale is set before the object is built, so its members already see it. The
// statuses are ORed, so a pass under the second locale can't hide a failure under the first: 0 and
// 2 give 2, while 1 and 1 give 1, so the result is no failure count.
#define TAVREL_TEST_MAIN_BOTH_LOCALES(TestObject)                                          \
    int main(int argc, char** argv) {                                                      \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        int status = 0;                                                                    \
        for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Belarus),         \
                                      QLocale(QLocale::English, QLocale::UnitedStates)}) { \
            QLocale::setDefault(locale);                                                   \
            qInfo("locale %s, decimal separator '%s'", qPrintable(locale.name()),          \
                  qPrintable(locale.decimalPoint()));                                      \
            TestObject tc;                                                                 \
            status |= QTest::qExec(&tc, argc, argv);                                       \
        }                                                                                  \
        return status;                                                                     \
    }
