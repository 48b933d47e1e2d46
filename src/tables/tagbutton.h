#pragma once
// A push button with an integer tag: the state or the table number that
// its handler reads (the add/save mode, the table of a shared delete or
// clear button).

#include <QPushButton>

class TagButton : public QPushButton {
    Q_OBJECT
public:
    TagButton(const QString& text, int tag, QWidget* parent = nullptr)
        : QPushButton(text, parent), m_tag(tag) {}

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    int m_tag;
};
