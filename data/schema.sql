-- Schema of the working database "tavrel.accdb" and of the export
-- template "emptyForm.accdb" (which holds orgTable and mainTable only).
-- Column order matters: the export copies rows by column position.

CREATE TABLE orgTable (
    ID           INTEGER PRIMARY KEY,
    ORG_IDENTIF  TEXT NOT NULL UNIQUE,
    ORG_NAME     TEXT,
    SUB_ORG_NAME TEXT,
    POST_INDX    TEXT,
    POST_ADR     TEXT,
    EMAIL        TEXT,
    ORG_OKPO     TEXT,
    ORG_UNP      TEXT,
    L1_ID        INTEGER,
    L1_TXT       TEXT,
    L2_ID        INTEGER,
    L2_TXT       TEXT,
    L3_ID        INTEGER,
    L3_TXT       TEXT,
    L1T_ID       INTEGER,
    L1T_TXT      TEXT,
    L2T_ID       INTEGER,
    L2T_TXT      TEXT,
    CURR_YEAR    INTEGER,
    REPORT_DATE  TEXT CHECK (REPORT_DATE IS NULL OR datetime(REPORT_DATE) IS NOT NULL),
    MAJOR        TEXT,
    MAJOR_FIO    TEXT,
    FIO          TEXT,
    EMAIL_PHONE  TEXT
) STRICT;

CREATE TABLE mainTable (
    "Код"       INTEGER PRIMARY KEY,
    CURR_YEAR   INTEGER,
    ORG_IDENTIF TEXT,
    TBL         INTEGER,
    STR         INTEGER,
    STR_B       TEXT CHECK (STR_B IS NULL OR length(STR_B) <= 255),
    STR_TXT     TEXT,
    INDX        INTEGER,
    COL1        REAL,
    COL2        REAL,
    COL3        REAL,
    COL4        REAL,
    COL5        REAL,
    COL6        REAL,
    COL7        REAL,
    COL8        REAL,
    COL9        REAL
) STRICT;

-- Serves every report filter: year, respondent, table and row code.
CREATE INDEX mainTable_report ON mainTable (CURR_YEAR, ORG_IDENTIF, TBL, STR);

CREATE TABLE templateTable (
    TBL     INTEGER,
    INDX    INTEGER,
    STR_TXT TEXT,
    STR     INTEGER,
    STR_B   TEXT CHECK (STR_B IS NULL OR length(STR_B) <= 255)
) STRICT;

CREATE UNIQUE INDEX templateTable_code ON templateTable (TBL, STR) WHERE STR IS NOT NULL;

CREATE TABLE addTable (
    ADDN   INTEGER,
    CODE   INTEGER,
    NAME_S TEXT,
    INDX   INTEGER,
    CODE_S TEXT
) STRICT;

CREATE UNIQUE INDEX addTable_code ON addTable (ADDN, CODE) WHERE CODE IS NOT NULL;
CREATE UNIQUE INDEX addTable_code_s ON addTable (ADDN, CODE_S) WHERE CODE_S IS NOT NULL;

CREATE TABLE admH (
    Id     INTEGER PRIMARY KEY,
    pId    INTEGER,
    hL     INTEGER,
    eC     TEXT,
    name   TEXT,
    prefix TEXT,
    suffix TEXT
) STRICT;

CREATE INDEX admH_parent ON admH (pId);
CREATE INDEX admH_level ON admH (hL);

-- The versions of this file: of its schema and of its reference data (the
-- template, the dictionaries and the classifier). A file without the table,
-- or without the row of a part, holds version 1 of it. The build writes the
-- data version from data/VERSION; the schema version here is raised with
-- each schema step of the program (src/store/dbversion.cpp).
CREATE TABLE dbVersion (
    part    TEXT PRIMARY KEY,
    version INTEGER NOT NULL
) STRICT;
INSERT INTO dbVersion (part, version) VALUES ('schema', 1);
