/*
 * Builds an SQLite database from a schema file and a folder of CSV files, stopping with a
 * LoadError at the first problem found. buildDatabase works on a side file and gives it the output
 * name once everything has loaded. In between, build runs the schema, then the files listed in
 * load.txt in their order, then the data version, all in one transaction. Errors travel as
 * exceptions, so the connection and the statements sit in owning pointers that release them while
 * the stack unwinds. Messages start with the path concerned and, for CSV rows and list entries,
 * the line number counted from 1.
 */
#include "refdata.h"

#include <sqlite3.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>

namespace refdata {

namespace {

// sqlite3_close refuses to close a connection that still has unfinalized statements. The functions
// below therefore keep each StmtPtr local, so that it is gone before the DbPtr in buildDatabase
// lets go.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The engine keeps the text of the latest failure on the connection, so this has to be read before
// another call on the same db replaces it.
QString engineText(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Runs one statement that returns no rows of interest; where is the path put in front of the error
// text.
void exec(sqlite3* db, const QString& sql, const QString& where) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied into a QString before it is freed. When the engine supplied none,
        // the connection's own text is used, and sqlite3_free accepts the null pointer.
        QString text = err ? QString::fromUtf8(err) : engineText(db);
        sqlite3_free(err);
        throw LoadError(QStringLiteral("%1: %2").arg(where, text));
    }
}

// Reads a whole UTF-8 file as lines without their ends. An empty file gives an empty list. Since
// the text is cut into lines before any CSV parsing, a quoted field cannot run over a line break.
QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw LoadError(QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString()));
    }
    QByteArray bytes = f.readAll();
    // A byte order mark left in place would become part of the first header name, and that column
    // would then not be found.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Only the empty piece after the final line end goes: "a\nb\n" gives a and b, while "a\n\n"
    // keeps one empty line after a.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// The table a CREATE TABLE, CREATE INDEX ... ON or INSERT INTO statement
// belongs to.
QString statementTable(const QString& stmt) {
    // Anchored at the start, so the caller has to pass the statement trimmed and with leading
    // comments removed.
    static const QRegularExpression table(
        QStringLiteral(R"re(^(?:CREATE\s+TABLE|INSERT\s+INTO)\s+"?(\w+)"?)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(
        QStringLiteral(R"re(CREATE\s+(?:UNIQUE\s+)?INDEX\s+\w+\s+ON\s+"?(\w+)"?)re"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = table.match(stmt);
    if (m.hasMatch()) {
        return m.captured(1);
    }
    m = index.match(stmt);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Drops whole comment lines before the schema is cut at semicolons. A semicolon in such a line
// would otherwise split a statement, and a comment ahead of CREATE TABLE would keep statementTable
// from matching. A comment that follows SQL on the same line stays.
QString stripComments(const QString& sql) {
    QStringList kept;
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QStringLiteral("--"))) {
            kept << line;
        }
    }
    return kept.join(QLatin1Char('\n'));
}

// An empty list means that all tables are wanted. Names compare without regard to case, as SQLite
// does with table names.
bool wanted(const QStringList& only, const QString& table) {
    if (only.isEmpty()) {
        return true;
    }
    for (const QString& t : only) {
        if (t.compare(table, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

const QString kVersionTable = QStringLiteral("dbVersion");

// The version of the reference data: the one number of the data folder's
// VERSION file, written into every database that has the version table.
void writeDataVersion(sqlite3* db, const QString& dataDir) {
    const QString path = dataDir + QStringLiteral("/VERSION");
    const QStringList lines = readLines(path);
    bool ok = false;
    // The flag stays false unless there is exactly one line and it parses, so an empty file, a
    // second line, text and a number too large for int all end in the same error as 0.
    const int version = lines.size() == 1 ? lines.first().trimmed().toInt(&ok) : 0;
    if (!ok || version < 1) {
        throw LoadError(QStringLiteral("%1:1: one whole number from 1 up expected").arg(path));
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO dbVersion (part, version) VALUES ('data', ?1)", -1, &raw,
                           nullptr) != SQLITE_OK) {
        throw LoadError(QStringLiteral("%1: %2").arg(path, engineText(db)));
    }
    StmtPtr st(raw);
    sqlite3_bind_int(st.get(), 1, version);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        throw LoadError(QStringLiteral("%1: %2").arg(path, engineText(db)));
    }
}

// A self-reference inside one CSV file: each value in column child must occur in column parent,
// unless it equals none, the text that marks a row without a parent.
struct ParentRule {
    QString child, parent, none;
};

// Inserts the rows of one CSV file into a table through a single prepared statement. The header
// line names the columns; fixed adds columns with the same value in every row. parentRule may be
// null, which skips the reference check. The caller owns the transaction, so rows inserted before
// an error are not undone here.
void loadFile(sqlite3* db, const QString& dataDir, const QString& fileName, const QString& table,
              const QList<QPair<QString, QString>>& fixed, const ParentRule* parentRule) {
    const QString path = dataDir + QLatin1Char('/') + fileName;
    const QStringList lines = readLines(path);
    if (lines.isEmpty()) {
        throw LoadError(QStringLiteral("%1:1: header line missing").arg(path));
    }
    QStringList header;
    QString reason;
    if (!splitCsvLine(lines.first(), header, reason)) {
        throw LoadError(QStringLiteral("%1:1: %2").arg(path, reason));
    }
    // The fixed columns follow those of the header. The values are bound in this same order below,
    // header fields first, and the two orders must stay in step.
    QStringList columns = header;
    for (const auto& f : fixed) {
        columns << f.first;
    }
    QStringList marks;
    QStringList quoted;
    for (const QString& c : columns) {
        marks << QStringLiteral("?");
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    }
    const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                            .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
        throw LoadError(QStringLiteral("%1:1: %2").arg(path, engineText(db)));
    }
    StmtPtr st(raw);
    int childCol = -1, parentCol = -1;
    if (parentRule) {
        // Looked up in the header alone, with exact case: a fixed column cannot serve as child or
        // parent.
        childCol = header.indexOf(parentRule->child);
        parentCol = header.indexOf(parentRule->parent);
        if (childCol < 0 || parentCol < 0) {
            throw LoadError(QStringLiteral("%1:1: columns %2 and %3 are required")
                                .arg(path, parentRule->child, parentRule->parent));
        }
    }
    QHash<QString, int> keys;            // parent key -> line
    QList<QPair<QString, int>> parents;  // child reference, line
    for (int i = 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QStringList fields;
        if (!splitCsvLine(lines.at(i), fields, reason)) {
            throw LoadError(QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(reason));
        }
        if (fields.size() != header.size()) {
            throw LoadError(QStringLiteral("%1:%2: %3 fields, the header has %4")
                                .arg(path)
                                .arg(lineNo)
                                .arg(fields.size())
                                .arg(header.size()));
        }
        // A statement that has been stepped must be reset before new values can be bound. Clearing
        // also drops the pointers to the previous row's texts, whose buffers ended with that pass
        // of the loop.
        sqlite3_reset(st.get());
        sqlite3_clear_bindings(st.get());
        // Owns the UTF-8 bytes of this row's texts. SQLITE_STATIC makes the engine use them in
        // place, so they must live until the step below is done.
        QList<QByteArray> keep;
        // Parameters count from 1. Both loops below share this counter, so the fixed values carry
        // on where the fields stop.
        int p = 1;
        auto bindText = [&](const QString& v) {
            // An empty field becomes NULL, whether or not it was written with quotes, because
            // splitCsvLine does not report the difference.
            if (v.isEmpty()) {
                sqlite3_bind_null(st.get(), p++);
                return;
            }
            // Whole numbers go in as integers so that STRICT integer columns
            // take them; anything else is text and the engine judges it.
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            // A leading plus or zero marks a code whose spelling matters: 12, 0 and -5 are bound
            // as integers, 007 and +5 as text. A number beyond 64 bits fails the conversion and is
            // bound as text too.
            if (ok && !v.startsWith(QLatin1Char('+')) && !(v.size() > 1 && v.startsWith(QLatin1Char('0')))) {
                sqlite3_bind_int64(st.get(), p++, n);
                return;
            }
            keep << v.toUtf8();
            sqlite3_bind_text(st.get(), p++, keep.last().constData(), keep.last().size(), SQLITE_STATIC);
        };
        for (const QString& v : fields) {
            bindText(v);
        }
        for (const auto& f : fixed) {
            bindText(f.second);
        }
        if (sqlite3_step(st.get()) != SQLITE_DONE) {
            throw LoadError(QStringLiteral("%1:%2: %3").arg(path).arg(lineNo).arg(engineText(db)));
        }
        if (parentRule) {
            keys.insert(fields.at(parentCol), lineNo);
            parents.append({fields.at(childCol), lineNo});
        }
    }
    // Checked after the last row, so a child may stand above its parent in the file. With none set
    // to 0, a row whose child field is 7 passes if any row, earlier or later, has 7 in the parent
    // column.
    if (parentRule) {
        for (const auto& ref : parents) {
            if (ref.first != parentRule->none && !keys.contains(ref.first)) {
                throw LoadError(QStringLiteral("%1:%2: %3 %4 names no row of the file")
                                    .arg(path)
                                    .arg(ref.second)
                                    .arg(parentRule->child, ref.first));
            }
        }
    }
}

// Fills an open, empty database. The COMMIT comes last; after an exception the transaction is left
// open and closing the connection rolls it back.
void build(sqlite3* db, const BuildOptions& options) {
    QFile schema(options.schemaFile);
    if (!schema.open(QIODevice::ReadOnly)) {
        throw LoadError(QStringLiteral("%1: cannot be read").arg(options.schemaFile));
    }
    const QString sql = stripComments(QString::fromUtf8(schema.readAll()));
    exec(db, QStringLiteral("BEGIN"), options.outputFile);
    // Each semicolon ends a statement here, so in the schema file one may stand only between
    // statements.
    for (const QString& part : sql.split(QLatin1Char(';'))) {
        const QString stmt = part.trimmed();
        if (stmt.isEmpty()) {
            continue;
        }
        const QString table = statementTable(stmt);
        if (table.isEmpty()) {
            throw LoadError(
                QStringLiteral("%1: unexpected statement: %2").arg(options.schemaFile, stmt.left(60)));
        }
        if (wanted(options.onlyTables, table)) {
            exec(db, stmt, options.schemaFile);
        }
    }
    const QString listPath = options.dataDir + QStringLiteral("/load.txt");
    const QStringList list = readLines(listPath);
    for (int i = 0; i < list.size(); ++i) {
        const QString line = list.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // A line reads: file, table, then options in any order, parted by white space, so a fixed
        // value cannot contain a blank. For example "a.csv items kind=3 parent=UP:ID:0" loads
        // a.csv into items, sets kind to 3 in every row and checks UP against ID, with 0 for no
        // parent.
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (words.size() < 2) {
            throw LoadError(QStringLiteral("%1:%2: expected a file and a table").arg(listPath).arg(i + 1));
        }
        if (!wanted(options.onlyTables, words.at(1))) {
            continue;
        }
        QList<QPair<QString, QString>> fixed;
        ParentRule rule;
        bool hasRule = false;
        for (int w = 2; w < words.size(); ++w) {
            const QString& word = words.at(w);
            // Tested ahead of the general name=value form, which it would also match; a column
            // called parent therefore cannot be given a fixed value.
            if (word.startsWith(QStringLiteral("parent="))) {
                const QStringList p = word.mid(7).split(QLatin1Char(':'));
                // The third part may be empty: "parent=UP:ID:" lets rows with an empty UP field
                // pass.
                if (p.size() != 3) {
                    throw LoadError(
                        QStringLiteral("%1:%2: parent=CHILD:PARENT:NONE expected").arg(listPath).arg(i + 1));
                }
                rule = {p.at(0), p.at(1), p.at(2)};
                hasRule = true;
            } else if (word.contains(QLatin1Char('='))) {
                // Cut at the first equals sign only, so "x=a=b" gives column x the value a=b.
                fixed.append({word.section(QLatin1Char('='), 0, 0), word.section(QLatin1Char('='), 1)});
            } else {
                throw LoadError(
                    QStringLiteral("%1:%2: unknown option %3").arg(listPath).arg(i + 1).arg(word));
            }
        }
        loadFile(db, options.dataDir, words.at(0), words.at(1), fixed, hasRule ? &rule : nullptr);
    }
    if (wanted(options.onlyTables, kVersionTable)) {
        writeDataVersion(db, options.dataDir);
    }
    exec(db, QStringLiteral("COMMIT"), options.outputFile);
}

}  // namespace

// Splits one line into fields in a single pass. For a,"b ""c""", the result is three fields: a,
// then b "c", then an empty one after the last comma. An empty line gives one empty field. On
// false, reason is set and fields holds just those finished before the error.
bool splitCsvLine(const QString& line, QStringList& fields, QString& reason) {
    fields.clear();
    QString cur;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // current field was quoted (closing quote seen)
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote character, and the index skips the second
                // so that it does not close the field.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cur += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char(',')) {
            fields << cur;
            cur.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('"')) {
            if (!cur.isEmpty() || wasQuoted) {
                reason = QStringLiteral("quote inside an unquoted field at column %1").arg(i + 1);
                return false;
            }
            quoted = true;
        } else {
            // After the closing quote only a comma or the end of the line may follow, so "a"b is
            // refused.
            if (wasQuoted) {
                reason = QStringLiteral("text after a closing quote at column %1").arg(i + 1);
                return false;
            }
            cur += c;
        }
    }
    if (quoted) {
        reason = QStringLiteral("unterminated quoted field");
        return false;
    }
    // The last field has no comma behind it and is added here.
    fields << cur;
    return true;
}

// Writes to a .part file beside the output, so a build that fails leaves an existing database as
// it was.
void buildDatabase(const BuildOptions& options) {
    const QString tmp = options.outputFile + QStringLiteral(".part");
    // A leftover from an interrupted run would be opened with its old contents.
    QFile::remove(tmp);
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(tmp.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still hands back a connection, which carries the message and has
        // to be closed. Without one there was no memory for it, and closing null does nothing.
        const QString text = raw ? engineText(raw) : QStringLiteral("out of memory");
        sqlite3_close(raw);
        throw LoadError(QStringLiteral("%1: %2").arg(tmp, text));
    }
    try {
        // Declared inside the try block so that the connection is closed before the handler
        // deletes the file and, on success, before the file is renamed.
        DbPtr db(raw);
        build(db.get(), options);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    // QFile::rename does not replace an existing file, so the old database has to go first.
    QFile::remove(options.outputFile);
    if (!QFile::rename(tmp, options.outputFile)) {
        QFile::remove(tmp);
        throw LoadError(QStringLiteral("%1: cannot be written").arg(options.outputFile));
    }
}

}  // namespace refdata
