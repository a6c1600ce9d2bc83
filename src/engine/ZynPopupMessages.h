// What a message asks of the feedback popup: showing its steps page by page.
// The user interface supplies the window; tests give their own.
#pragma once

class TZynMessage;

class TZynPopupMessages {
public:
    virtual ~TZynPopupMessages() = default;
    // Shows the message's steps in the problem's one feedback popup (closing
    // the one open before). Modal: waits and returns the popup's result (123
    // when the student asked for help); otherwise returns 0 at once.
    virtual int ShowMessage(TZynMessage &Message, bool Modal) = 0;
};
