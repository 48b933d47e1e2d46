#pragma once
// Captions of the address classifier entries (admH rows) as the region,
// district and settlement lists show them and as the respondent stores them.

#include <QString>
#include <QVariant>

#include "report/blanks.h"

// Caption of a classifier row: prefix, one space, name, one space, suffix,
// with leading and trailing blanks and control characters removed; inner
// spaces stay as they are. A NULL prefix or suffix (a null QString, or
// QVariant().toString()) counts as empty, so it leaves no space at the edge.
QString classifierCaption(const QString& prefix, const QString& name, const QString& suffix);

// Caption of a settlement-list entry (level 3) for row A with parent row B.
//   ownCaption    - classifierCaption() of A
//   parentLevel   - B's hL; a null QVariant when A has no parent row
//   parentCaption - classifierCaption() of B
// A's caption alone when B is missing or B's hL is 2; otherwise A's caption,
// ", " and B's caption.
QString settlementCaption(const QString& ownCaption, const QVariant& parentLevel,
                          const QString& parentCaption);
