#pragma once

#include <QString>
#include <QWidget>

namespace tonnix {

// Tells screen-reader users what happens on the board, such as a new round or the end of a game,
// without taking the focus from where the player is. Screen readers speak a notification when it
// appears, so each message is shown anew on a tiny object in that role, named with the message.
// It draws nothing, takes neither focus nor mouse, and sits at the top-left corner of its parent.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &message);

    // What was last said; empty until the first message.
    const QString &lastMessage() const { return message; }

private:
    QString message;
};

} // namespace tonnix
