#include "report/classifiercaption.h"

namespace {

bool isBlank(QChar c) {
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

}  // namespace

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QString classifierCaption(const QString& prefix, const QString& name, const QString& suffix) {
    return trimBlanks(prefix + QLatin1Char(' ') + name + QLatin1Char(' ') + suffix);
}

QString settlementCaption(const QString& ownCaption, const QVariant& parentLevel,
                          const QString& parentCaption) {
    if (parentLevel.isNull() || parentLevel.toInt() == 2) {
        return ownCaption;
    }
    return ownCaption + QLatin1String(", ") + parentCaption;
}
