/*
 * Carries values in three directions: convert turns an entered value into the form to store,
 * fromStorage gives a stored value the field's own type, and displayText makes the text the user
 * sees. Only convert judges its input and throws AppError when it does not fit; the other two have
 * no refusal of their own. Nothing is kept between calls, and the default locale is looked up anew
 * each time. typeFromDeclared supplies a type where only the column's declaration is known.
 */
#include "store/field.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "store/apperror.h"
#include "store/numbertext.h"

namespace field {

namespace {

// Grouping is off both ways: 1234 is not shown as "1,234", and a typed "1,234" in an integer field
// is refused instead of being read as 1234.
QLocale userLocale() {
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// All texts go into one arg call, so a typed "%2" appears as typed and is not replaced by the next
// argument.
[[noreturn]] void notNumber(const FieldDef& f, const QString& text, bool integer) {
    throw AppError(
        QStringLiteral("\"%1\" не является правильным %2 для поля \"%3\".")
            .arg(text, integer ? QStringLiteral("целым числом") : QStringLiteral("числом"), f.name));
}

[[noreturn]] void outOfRange(const FieldDef& f, const QString& value, qint64 lo, qint64 hi) {
    throw AppError(QStringLiteral("Значение %1 вне допустимого диапазона поля \"%2\" (от %3 до %4).")
                       .arg(value, f.name)
                       .arg(lo)
                       .arg(hi));
}

// Both bounds are inclusive. A double must be whole: 7.0 gives 7, while 7.5 is refused as not an
// integer.
qint64 toInteger(const FieldDef& f, const QVariant& value, qint64 lo, qint64 hi) {
    qint64 n = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        n = userLocale().toLongLong(text, &ok);
        // Plain digits are still accepted when the locale does not read them; displayText writes
        // integers that way.
        if (!ok) {
            n = text.toLongLong(&ok);
        }
        if (!ok) {
            notNumber(f, value.toString(), true);
        }
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::floor(d)) {
            notNumber(f, QString::number(d), true);
        }
        // The range is tested before the cast, since casting a double beyond qint64, such as 1e30,
        // is undefined.
        if (d < double(lo) || d > double(hi)) {
            outOfRange(f, QString::number(d, 'f', 0), lo, hi);
        }
        n = qint64(d);
    } else {
        bool ok = false;
        n = value.toLongLong(&ok);
        if (!ok) {
            notNumber(f, value.toString(), true);
        }
    }
    // Text gets its range test only here: "40000" for an Int16 field parses well, then fails
    // against 32767.
    if (n < lo || n > hi) {
        outOfRange(f, QString::number(n), lo, hi);
    }
    return n;
}

}  // namespace

QVariant convert(const FieldDef& f, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return QVariant();
    }
    const bool isText = value.typeId() == QMetaType::QString;
    // An emptied number or date field means NULL, but in Text and Memo an empty string is a value
    // of its own and is kept.
    if (isText && value.toString().isEmpty() && f.type != FieldType::Text && f.type != FieldType::Memo) {
        return QVariant();
    }
    switch (f.type) {
        case FieldType::Int16:
            return QVariant(int(toInteger(f, value, -32768, 32767)));
        case FieldType::Int32:
            return QVariant(int(
                toInteger(f, value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())));
        case FieldType::Float: {
            if (isText) {
                // Typed text: either decimal mark, within the range of the report's sums.
                return QVariant(numbertext::read(value.toString(), numbertext::columnWords(f.name),
                                                 numbertext::Syntax::Signed));
            }
            bool ok = false;
            const double d = value.toDouble(&ok);
            // NaN and infinity are refused here; SQLite would turn a NaN into NULL.
            if (!ok || !std::isfinite(d)) {
                notNumber(f, value.toString(), false);
            }
            return QVariant(d);
        }
        case FieldType::Text:
        case FieldType::Memo: {
            const QString s = value.toString();
            // With size 10, ten UTF-16 units pass and eleven are refused. A size set on a Memo
            // field has no effect.
            if (f.type == FieldType::Text && f.size > 0 && s.size() > f.size) {
                throw AppError(QStringLiteral("Значение длиннее %1 символов недопустимо для поля \"%2\".")
                                   .arg(f.size)
                                   .arg(f.name));
            }
            return QVariant(s);
        }
        case FieldType::DateTime: {
            QDateTime dt;
            if (value.typeId() == QMetaType::QDateTime) {
                dt = value.toDateTime();
            } else if (value.typeId() == QMetaType::QDate) {
                dt = value.toDate().startOfDay();
            } else {
                // ISO comes first because it reads the same under every locale. The locale's short
                // date with time follows, then its short date alone, which gives the start of that
                // day.
                const QString s = value.toString().trimmed();
                dt = QDateTime::fromString(s, Qt::ISODate);
                if (!dt.isValid()) {
                    dt = QLocale().toDateTime(s, QLocale::ShortFormat);
                }
                if (!dt.isValid()) {
                    const QDate d = QLocale().toDate(s, QLocale::ShortFormat);
                    if (d.isValid()) {
                        dt = d.startOfDay();
                    }
                }
            }
            if (!dt.isValid()) {
                throw AppError(QStringLiteral("\"%1\" не является правильной датой для поля \"%2\".")
                                   .arg(value.toString(), f.name));
            }
            return QVariant(dt);
        }
    }
    // Reached only with a value outside the enumeration, since every case above returns or throws.
    return value;
}

// Lenient where convert is strict: no range is tested, and text that is no number reads as 0 in a
// numeric field.
QVariant fromStorage(const FieldDef& f, const QVariant& stored) {
    if (!stored.isValid() || stored.isNull()) {
        return QVariant();
    }
    switch (f.type) {
        case FieldType::Int16:
        case FieldType::Int32:
            return QVariant(stored.toInt());
        case FieldType::Float:
            return QVariant(stored.toDouble());
        case FieldType::Text:
        case FieldType::Memo:
            return QVariant(stored.toString());
        case FieldType::DateTime: {
            QDateTime dt = QDateTime::fromString(stored.toString(), Qt::ISODate);
            // A stored date that is not ISO text shows up as NULL, so one bad row does not stop
            // the reading.
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
    }
    return stored;
}

// Expects a value already in the field's type, as fromStorage gives it. Dates come out in the
// short format that convert can read back.
QString displayText(const FieldDef& f, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return QString();
    }
    switch (f.type) {
        case FieldType::Float:
            return numbertext::show(value.toDouble(), userLocale());
        case FieldType::DateTime:
            return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
        default:
            return value.toString();
    }
}

FieldType typeFromDeclared(const QString& declared) {
    const QString d = declared.toUpper();
    // The order of the tests matters, as in SQLite's own affinity rules: "FLOATING POINT" contains
    // INT and so becomes Int32. Whatever matches neither test, such as VARCHAR(20), DATETIME or an
    // empty declaration, becomes Memo; Int16, Text and DateTime have to be set explicitly.
    if (d.contains(QLatin1String("INT"))) {
        return FieldType::Int32;
    }
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB"))) {
        return FieldType::Float;
    }
    return FieldType::Memo;
}

}  // namespace field
