#pragma once
// For its lifetime the program shows its real message boxes (the sink set
// before, a test's ScriptedMessages, is put back at the end), and the next
// box shown is answered with a key once it is open. What the box looked
// like is kept.

#include <QString>

class MessageSink;

// A data column "key" with the rows Enter and Escape: the keys that must
// both answer No to a question that deletes.
void addNoKeys();

class RealBox {
public:
    explicit RealBox(int key);
    ~RealBox();
    RealBox(const RealBox&) = delete;
    RealBox& operator=(const RealBox&) = delete;

    bool shown = false;
    QString text;
    int width = 0;
    // Width of the caption in the box's font.
    int captionWidth = 0;

private:
    MessageSink* m_before;
};
