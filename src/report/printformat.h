#pragma once
// Texts of the printed report: value formats of the table columns, the date
// in words and the run-time texts of the title page and signatory block.
// The form is Russian: numbers and dates print by Russian conventions
// (printLocale()) whatever the user's settings. Every value function takes
// the column value as it is read (QVariant); a NULL or non-numeric value
// prints as "".

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// The conventions of the printed form: decimal comma, blank (no-break
// space) between thousands, dates as dd.mm.yyyy.
QLocale printLocale();

// The moment the report is produced, as its title page states it:
// "05.03.2022 10:30".
QString printedDateTime(const QDateTime& moment);

// Date in words: day without leading zero, the month's name in the
// genitive, the year in four digits and " г." ("5 марта 2022 г."). The time
// of day is ignored; an invalid date gives "".
QString Monthstr(const QDate& date);
QString Monthstr(const QDateTime& dateTime);

// Format "#,0.0##": thousands grouped, a decimal comma, at least one and
// at most three decimals.
// Further decimals are rounded half away from zero as the value reads with
// 15 significant digits (1.0005 -> "1,001"). The group separator is the
// no-break space U+00A0 ("1 234,568"), as the Russian locale defines it; it
// prints as a blank.
QString formatGrouped(const QVariant& value);

// The Table 1 columns: formatGrouped(), but a zero prints as "" too.
QString formatTable1(const QVariant& value);

// Plain format: the value's general text with up to 15 significant digits
// (so binary noise such as 0.30000000000000004 prints as 0,3), a decimal
// comma, no group separator, no trailing zeros: 12 -> "12",
// 0.5 -> "0,5", 0 -> "0". Magnitudes from 1E+15 or below 1E-04 take an
// exponent.
QString formatPlain(const QVariant& value);

// The year line of the title page: "за " + year + " год".
QString yearLine(const QString& reportYear);

// The postal address from the columns L1_TXT, L2_TXT, L3_TXT, POST_INDX and
// POST_ADR (a NULL column passed as empty): postal code, region, district,
// locality, street, each present part joined by ", ". An empty part leaves
// no separator behind: no doubled, leading or trailing ", ".
QString postalAddress(const QString& l1, const QString& l2, const QString& l3, const QString& postIndex,
                      const QString& postAddress);

// The territory from L1T_TXT and L2T_TXT, joined the same way.
QString territoryText(const QString& l1t, const QString& l2t);

// The contact line from FIO and EMAIL_PHONE, joined the same way: the name
// alone without a phone or e-mail; "" with neither.
QString contactText(const QString& fio, const QString& emailPhone);

// The report date line: "" when REPORT_DATE is NULL, else its Monthstr().
QString reportDateText(const QVariant& reportDate);
