#pragma once
// Edit boxes that take only some characters: a validator that refuses any
// typed, pasted, dropped or composed text holding a character outside its
// set (the box keeps its previous text), and the digits-only boxes built on
// it (edOKPO, edUNP, postalCodeEdit, wasteCodeEdit, facilityNumberEdit, moneyEdit).
//
// Text the program puts into a box with setText() is not checked. Deleting
// characters is always possible. While such a program-set text holds a
// refused character, QLineEdit neither refuses edits nor emits
// editingFinished/returnPressed, until the character is removed.

#include <QChar>
#include <QString>
#include <QValidator>

class QLineEdit;

class CharFilterValidator : public QValidator {
    Q_OBJECT
public:
    using Predicate = bool (*)(QChar);
    // accepted decides each character; it is asked anew at every check, so
    // it may follow the current locale.
    CharFilterValidator(Predicate accepted, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    Predicate m_accepted;
};

// True for "0" to "9" only.
bool isAsciiDigit(QChar ch);

// True when text is empty or made of "0" to "9" only.
bool isDigitsOnly(const QString& text);

// Lets edit take only the digits "0" to "9", by typing and by pasting, and
// at most maxLength characters (0: no limit of its own). The validator is
// owned by edit.
void makeDigitsOnly(QLineEdit* edit, int maxLength = 0);
