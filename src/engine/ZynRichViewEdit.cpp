#include "engine/ZynRichViewEdit.h"

TZynRichViewEdit::TZynRichViewEdit(std::shared_ptr<RichStyleSheet> StyleSheet, QWidget *Parent)
    : RichEditView(std::move(StyleSheet), Parent)
{
    setReadOnly(false);
    setSmallStep(1);
}

void TZynRichViewEdit::Paste(const std::function<void()> &Insert)
{
    const bool outer = FPasting;
    FPasting = true;
    struct Restore {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{FPasting, outer};
    if (Insert)
        Insert();
}
