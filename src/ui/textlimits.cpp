#include "ui/textlimits.h"

#include "report/fieldlimits.h"
#include "ui/boxwarning.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

namespace textlimits {

namespace {

const QString kCut = QStringLiteral("Cut");

QString warningText(int limit) {
    return QStringLiteral("Текст сокращен до %1 знаков: длиннее не помещается в печатную форму.").arg(limit);
}

// Keeps a line box at its limit: what is beyond it is cut just before the
// cursor, where a paste or a typed character went in.
class LimitValidator final : public QValidator {
public:
    LimitValidator(QLineEdit* box, int limit) : QValidator(box), m_box(box), m_limit(limit) {}

    State validate(QString& input, int& pos) const override {
        const int excess = int(input.size()) - m_limit;
        if (excess <= 0) {
            // The text that a cut leaves is validated once more, at the
            // limit: the warning stays until the text is shorter.
            if (excess < 0) {
                hideBoxWarning(m_box, kCut);
            }
            return Acceptable;
        }
        if (pos >= excess) {
            input.remove(pos - excess, excess);
            pos -= excess;
        } else {
            input.truncate(m_limit);
            pos = qMin(pos, m_limit);
        }
        showBoxWarning(m_box, kCut, warningText(m_limit));
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    int m_limit;
};

}  // namespace

int limitOf(const QString& column) {
    return fieldlimits::maxLength(column);
}

QString tooLongText(const QString& column) {
    const QString where = column.compare(QLatin1String("STR_TXT"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Графа А")
                              : QStringLiteral("Поле \"%1\"").arg(column);
    return QStringLiteral("%1: текст длиннее %2 знаков не помещается в печатную форму. Сократите его.")
        .arg(where)
        .arg(limitOf(column));
}

QString clean(const QString& text, bool keepLineFeeds) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\t') {
            out += QLatin1Char(' ');
        } else if (u == u'\n' && keepLineFeeds) {
            out += ch;
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            continue;
        } else {
            out += ch;
        }
    }
    return out;
}

void limitBox(QLineEdit* box, const QString& column) {
    const int limit = limitOf(column);
    if (limit <= 0) {
        return;
    }
    boxWarning(box, kCut);
    box->setValidator(new LimitValidator(box, limit));
}

void limitBox(QPlainTextEdit* box, const QString& column) {
    const int limit = limitOf(column);
    if (limit <= 0) {
        return;
    }
    QLabel* warning = boxWarning(box, kCut);
    QObject::connect(box, &QPlainTextEdit::textChanged, warning, [box, limit] {
        const QString text = box->toPlainText();
        const int excess = int(text.size()) - limit;
        if (excess <= 0) {
            hideBoxWarning(box, kCut);
            return;
        }
        // Cut where the text went in: just before the cursor. The removal
        // comes back here once and then fits.
        QTextCursor c = box->textCursor();
        const int pos = c.position();
        const int from = pos >= excess ? pos - excess : limit;
        c.setPosition(from);
        c.setPosition(from + excess, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        showBoxWarning(box, kCut, warningText(limit));
    });
}

QLabel* cutWarning(const QWidget* box) {
    return findBoxWarning(box, kCut);
}

}  // namespace textlimits
