// A control that, once its answer is finished wrong, carries a red mark and
// shows under the pointer what the student answered. The keys reach the
// same: the panel walks the page's marks with Ctrl+Tab after the last try.
#pragma once

class TZynWrongMarkControl {
public:
    virtual ~TZynWrongMarkControl() = default;
    // The control shows such a mark now (outside socratic exercises).
    virtual bool HasWrongMark() const = 0;
    // Shows what was answered at the control's first mark (FromStart) or
    // at the one after the mark shown last (a table marks each wrong cell),
    // where the pointer would show it; false when none is left. A control
    // of one mark shows it from the start and has none after it.
    virtual bool ShowWrongMark(bool FromStart)
    {
        if (!FromStart || !HasWrongMark())
            return false;
        ShowOneWrongMark();
        return true;
    }
    virtual void HideWrongMark() = 0;

protected:
    // Shows what was answered at the control's one mark.
    virtual void ShowOneWrongMark() {}
};
