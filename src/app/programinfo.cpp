/*
 * Answers --version and --help on standard output, from build macros and the version functions of
 * the libraries. requested decides from the arguments whether this mode is meant, and run should
 * follow only when it said yes: run looks for --version alone and treats everything else as a
 * request for help.
 */
#include "app/programinfo.h"

#include <sqlite3.h>

#include <QtGlobal>
#include <cstring>

#include "app/clicommon.h"
#include "app/tfmain.h"
#include "report/libzipcalls.h"

namespace programinfo {

namespace {

bool isArgument(const char* argument, const char* option) {
    return std::strcmp(argument, option) == 0;
}

}  // namespace

QString versionLine() {
    // The adjacent literals are joined by the compiler, so both macros must expand to string
    // literals.
    return QStringLiteral("TavrelClient " TAVREL_VERSION TAVREL_BITNESS_SUFFIX);
}

int bits() {
    // Measures the build of the program, not the system it runs on: pointers of 8 bytes give 64,
    // of 4 bytes 32.
    return int(sizeof(void*)) * 8;
}

QString libzipVersion() {
    const char* version = libzip::loadedVersion();
    // A null version stands for a library not loaded yet and gives the text saying that it is
    // loaded on first use.
    return version ? QString::fromLatin1(version) : QStringLiteral("загружается при первом использовании");
}

QStringList buildLines() {
    // qVersion() and sqlite3_libversion() name the libraries in use at run time, which can differ
    // from the headers compiled against.
    return {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())),
            QStringLiteral("SQLite %1").arg(QString::fromLatin1(sqlite3_libversion())),
            QStringLiteral("libzip %1").arg(libzipVersion())};
}

QString helpText() {
    return QStringLiteral(
        "Использование:\n"
        "  TavrelClient\n"
        "      Окно программы. Рабочая база — файл tavrel.accdb в текущей папке, иначе в папке\n"
        "      данных пользователя.\n"
        "  TavrelClient --pdf ФАЙЛ.pdf --respondent ИДЕНТИФИКАТОР --year ГОД\n"
        "      Печать отчета сохраненного респондента за год в файл PDF.\n"
        "  TavrelClient --pdf ПАПКА --respondent all --year ГОД\n"
        "      Печать в PDF отчетов всех респондентов за год (ПАПКА/<идентификатор>_<год>.pdf).\n"
        "  TavrelClient --export --respondent ИДЕНТИФИКАТОР|all --year ГОД [--out ПАПКА]\n"
        "      Выгрузка отчета одного или всех респондентов (пакет .zip, как кнопка\n"
        "      «Выгрузить отчет»); без --out пакет записывается туда же, куда кнопкой.\n"
        "  TavrelClient --check --respondent ИДЕНТИФИКАТОР --year ГОД\n"
        "      Проверка отчета: каждая ошибка и каждое предупреждение отдельной строкой.\n"
        "  TavrelClient --verify ФАЙЛ.zip\n"
        "      Проверка пакета выгрузки: архив, пароль выгрузки и база данных в нем.\n"
        "\n"
        "Режимы --pdf, --export и --check запускаются в папке с файлом tavrel.accdb.\n"
        "\n"
        "Параметры:\n"
        "  --pdf <файл|папка>       файл PDF или папка для файлов PDF\n"
        "  --export                 выгрузить отчет\n"
        "  --out <папка>            папка для выгрузки (с --export)\n"
        "  --respondent <ident>     идентификатор респондента (ORG_IDENTIF) или all — все\n"
        "  --year <год>             отчетный год, 2020-2030\n"
        "  --check                  проверить отчет\n"
        "  --verify <файл>          пакет выгрузки (файл ZIP)\n"
        "  --version                версия программы\n"
        "  -h, --help               эта справка; вместе с параметром режима — справка режима\n");
}

// --version counts at any position, even beside the options of a mode. Help counts only as the
// sole argument: "TavrelClient --help" has argc 2, while "TavrelClient --check --help" has argc 3
// and is left to the mode.
bool requested(int argc, char** argv) {
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        if (isArgument(argv[i], "--version")) {
            return true;
        }
        help = help || isArgument(argv[i], "--help") || isArgument(argv[i], "-h");
    }
    return help && argc == 2;
}

int run(int argc, char** argv) {
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        version = version || isArgument(argv[i], "--version");
    }
    if (version) {
        // Asked for here, the archive library tells its own version.
        try {
            // Called only for its effect of loading the library, and before buildLines() below
            // asks for the version. A failure does not change the exit code.
            libzip::fn();
        } catch (const std::exception&) {
            // Not there: the line says it is loaded on first use.
        }
        clicommon::writeLine(stdout, versionLine());
        clicommon::writeLine(stdout, productTitle() + QStringLiteral(TAVREL_BITNESS_SUFFIX));
        clicommon::writeLine(stdout, buildLines().join(QStringLiteral(", ")));
    } else {
        clicommon::writeLine(stdout, productTitle() + QStringLiteral(TAVREL_BITNESS_SUFFIX));
        clicommon::writeLine(stdout, QString());
        // The help text brings its own line breaks, and fputs adds none. The temporary UTF-8 bytes
        // live until the end of this statement, long enough for the call.
        std::fputs(helpText().toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace programinfo
