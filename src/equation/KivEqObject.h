// A live control inside an equation (markup "@INPUT{name}"): a nested editor
// in an answer formula or whatever control the host makes for the name. The
// document asks its host for the control, the node measures itself by the
// control's size and baseline offset, and moves the control to its place
// whenever the equation is laid out. Without a control the node shows its
// name in a placeholder box.
//
// The node owns its control. The host may still free it (or its container
// may); the node then simply forgets it and asks again next time.
#pragma once

#include "equation/KivEqNode.h"

#include <QPointer>

class QWidget;

class TKivEqObject : public TKivEqNode {
public:
    explicit TKivEqObject(const QString &name);
    ~TKivEqObject() override;

    const QString &Name() const { return FName; }
    // A new name frees the control and lets the document be asked again.
    void SetName(const QString &name);
    int Offset() const { return FOffset; }
    // The control's bottom lies `offset` pixels below the baseline.
    void SetOffset(int offset);
    // The control, made through the document on first use; none outside a
    // document or when the host made none for the name.
    QWidget *GetControl();
    bool Failed() const { return FFailed; }

    TKivEqMetrics CalcMetrics() override;
    void Layout() override {}
    void Draw(Canvas &canvas) override;
    void SetPosition(int x, int y) override;
    void DeleteRange(TKivEqCaretEvent &event) override;
    bool IsEmpty() const override { return FName.isEmpty(); }
    std::unique_ptr<TKivEqNode> Clone() const override;
    void WriteMathML(QStringList &lines, int indent) const override;
    QString GetText() const override;

protected:
    const char *ClassName() const override { return "TKivEqObject"; }

private:
    friend class TKivEqDocument;
    void FreeControl();
    // GetControl for measuring: a failure marks the node failed.
    QWidget *ControlForLayout();
    QWidget *Control() const;

    QString FName;
    int FPadPercent = 25;
    int FOffset = 0;
    // A QWidget; held as QObject so this header needs no widget headers.
    QPointer<QObject> FControl;
    bool FFailed = false;
    // The document whose control list holds this node.
    TKivEqDocument *FListedIn = nullptr;
};

// The node as an embedded control, or none (without a dynamic_cast).
inline TKivEqObject *EqAsObject(TKivEqNode *node)
{
    return node && node->HasTrait(entObject) ? static_cast<TKivEqObject *>(node) : nullptr;
}

