/*
 * Fills a database file with one report whose figures agree, using plain SQL over a connection
 * separate from the program's. write() hands a fixed script to exec(), which puts in the year and
 * the identifier, runs it and closes the connection on return. The script copies the year's rows
 * from templateTable first, because the updates after it only change rows that already exist.
 * addTable must hold the codes that Tables 3 and 7 are picked from, or those inserts add nothing.
 */
#include "cleanreport.h"

#include <stdexcept>

#include "peerdb.h"

namespace cleanreport {

void exec(const QString& dbPath, const QString& sql, int year, const QString& ident) {
    PeerDb db(dbPath);
    QString text = sql;
    text.replace(QStringLiteral("{y}"), QString::number(year));
    // The quotes are added here, so statements write {id} bare, and the identifier reaches SQL as
    // text, not as a number.
    text.replace(QStringLiteral("{id}"), QStringLiteral("'") + ident + QStringLiteral("'"));
    // Zero is SQLite's OK code; anything else throws, so a test cannot go on with a half-written
    // report.
    if (db.exec(text.toUtf8().constData()) != 0) {
        throw std::runtime_error(("statement refused: " + text).toStdString());
    }
}

void write(const QString& dbPath, int year, const QString& ident) {
    // The numbers depend on each other. In Table 1, 10.5 + 2 - 1.25 and 5 + 5 + 1.25 both give the
    // 11.25 of COL6, which Table 2 repeats; in Table 5, 1.234 + 0.5 = 1.734 goes into row 501.
    // Only the register row is guarded against a second insert, so call this once for a year and
    // identifier.
    exec(dbPath, QStringLiteral(R"(
INSERT INTO orgTable (ORG_IDENTIF, ORG_NAME, SUB_ORG_NAME, POST_INDX, POST_ADR, ORG_OKPO, ORG_UNP,
                      L1_ID, L1_TXT, L2_ID, L2_TXT, L1T_ID, L1T_TXT, L2T_ID, L2T_TXT, CURR_YEAR,
                      REPORT_DATE, MAJOR, MAJOR_FIO, FIO, EMAIL_PHONE)
SELECT {id}, 'ОАО «Тестовый завод»', '', '220000', 'ул. Полевая, 1', '123456789012', '123456789',
       1, 'Минская область', 2, 'Минский район', 1, 'Минская область', 2, 'Минский район', {y},
       '2022-03-05T00:00:00', 'Директор', 'И.И. Иванов', 'Петров Петр Петрович', '+375 17 1234567'
WHERE NOT EXISTS (SELECT 1 FROM orgTable WHERE ORG_IDENTIF={id});
INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, INDX, STR_TXT, STR, STR_B)
SELECT {y}, {id}, TBL, INDX, STR_TXT, STR, STR_B FROM templateTable;
UPDATE mainTable SET COL1=10.5, COL3=2, COL4=1.25, COL6=11.25, COL7=5, COL8=5, COL9=1.25
 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=1 AND STR IN (101, 104);
UPDATE mainTable SET COL6=0 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=1 AND STR NOT IN (101, 104);
UPDATE mainTable SET COL1=11.25 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=2 AND (STR=126 OR STR IS NULL);
UPDATE mainTable SET COL1=3, COL2=2, COL3=1 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=4 AND STR=401;
UPDATE mainTable SET COL1=100, COL2=1.234 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=5 AND STR=502;
UPDATE mainTable SET COL2=0.5 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=5 AND STR=503;
UPDATE mainTable SET COL2=1.734 WHERE CURR_YEAR={y} AND ORG_IDENTIF={id} AND TBL=5 AND STR=501;
INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, INDX, STR_TXT, COL1)
SELECT {y}, {id}, 3, CODE, INDX, NAME_S, 5 FROM addTable WHERE ADDN=1 AND CODE=8;
INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR, STR_B, STR_TXT, COL1, COL2)
VALUES ({y}, {id}, 6, 1234567, '0012', 'Отходы древесные', 1.5, 0.25);
INSERT INTO mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR_B, STR_TXT, COL1, COL2, COL3, COL4)
SELECT {y}, {id}, 7, CODE_S, NAME_S, 100, 1, 0.5, 0.4 FROM addTable WHERE ADDN=2 AND CODE_S='702';
)"),
         year, ident);
}

}  // namespace cleanreport
