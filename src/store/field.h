#pragma once
// Typed fields of a table view: each bound column has a type that decides
// how a typed text or a value is converted before it is written. A value that
// does not fit is refused with the field's own error text.

#include <QDateTime>
#include <QString>
#include <QVariant>

enum class FieldType {
    Int16,     // small integer (row codes of the fixed tables)
    Int32,     // integer
    Float,     // double precision
    Text,      // text of limited length (size > 0) or unlimited (size 0)
    Memo,      // long text
    DateTime,  // date and time, stored as ISO text
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;  // maximum length of a Text field; 0 means unlimited
};

namespace field {

// Converts a value for storage in the field, or throws AppError with the
// field's error text. Integer and date texts are read by the user's locale
// (QLocale()); float texts take a point or a comma as the decimal mark and
// must stay within numbertext::kLimit (store/numbertext.h). An empty text
// gives NULL for every type but Text/Memo.
QVariant convert(const FieldDef& f, const QVariant& value);

// The stored value in the field's own type (integers as int, floats as
// double, texts as QString, dates as QDateTime).
QVariant fromStorage(const FieldDef& f, const QVariant& stored);

// What the value looks like as text: floats in general format with up to
// 15 significant digits and the locale's decimal separator, NULL as "".
QString displayText(const FieldDef& f, const QVariant& value);

// Maps a declared SQLite column type to a field type.
FieldType typeFromDeclared(const QString& declared);

}  // namespace field
