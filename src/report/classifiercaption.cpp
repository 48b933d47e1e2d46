/*
 * Builds display captions for classifier entries and settlements; trimming drops the joining space
 * left by an empty prefix or suffix.
 */
#include "report/classifiercaption.h"

QString classifierCaption(const QString& prefix, const QString& name, const QString& suffix) {
    return trimBlanks(prefix + QLatin1Char(' ') + name + QLatin1Char(' ') + suffix);
}

QString settlementCaption(const QString& ownCaption, const QVariant& parentLevel,
                          const QString& parentCaption) {
    // The parent is left out when its level is null or 2.
    if (parentLevel.isNull() || parentLevel.toInt() == 2) {
        return ownCaption;
    }
    return ownCaption + QLatin1String(", ") + parentCaption;
}
