/*
 * Turns a formula stored as XML into a control for the problem text and keeps that control
 * current. Markup that mentions an input box gets a read-only equation editor whose boxes are
 * filled with other objects' controls; other markup gets a plain label. CreateControl only picks
 * and prepares the control at a token size; UpdateControl must follow to put in the expanded text
 * and let it grow. Both get their text from ExpandedText, whose errors they handle differently:
 * creation falls back to a label, updating shows the error.
 */
#include "objects/ZynFormula.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynControlInfo.h"
#include "objects/ZynEqControls.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "utils/Error.h"
#include "platform/RichView.h"
#include "platform/XmlDocument.h"

#include <QPointer>

namespace {

bool HasInputBox(const QString &Markup)
{
    return Markup.contains(QLatin1String("@INPUT"), Qt::CaseInsensitive);
}

} // namespace

TZynFormula::TZynFormula(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("formula");
}

TZynFormula::~TZynFormula() = default;

// A later expr element replaces the text of an earlier one, and with none the present text stays.
void TZynFormula::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    DoFunc = AttrToBool(Element.attributeValue(u"dofunc"), false);
    CommaNumbers = AttrToBool(Element.attributeValue(u"commanumbers"), false);
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling()) {
        if (!n.isElement()) {
            if (TZynProblem *problem = Problem())
                problem->ReportUnknownNode(n);
        } else if (n.nameIs("expr")) {
            Text = n.text();
        }
    }
}

// The flags are written only when set, since loading takes a missing attribute as false. The expr
// element is written even for an empty text.
void TZynFormula::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    if (DoFunc)
        Element.setAttribute(QStringLiteral("dofunc"), QStringLiteral("1"));
    if (CommaNumbers)
        Element.setAttribute(QStringLiteral("commanumbers"), QStringLiteral("1"));
    XmlNode expr = Element.appendElement(QStringLiteral("expr"));
    if (!Text.isEmpty())
        expr.appendText(Text);
}

// The empty name yields the stored markup with its variables unexpanded; other names go to the
// base class.
Variant TZynFormula::GetProperty(const QString &Name)
{
    if (Name.isEmpty())
        return Variant(Text);
    return TZynNamedObject::GetProperty(Name);
}

QString TZynFormula::ExpandedText()
{
    TZynProblem *problem = Problem();
    return problem ? problem->ExpandVariables(Text, ProblemContext::evSymbolicEq) : Text;
}

// The kind of control is settled here from the text as expanded now; UpdateControl works with
// whichever kind it is given and never swaps it.
QWidget *TZynFormula::CreateControl(QWidget *View, const QStringList &, const QString &)
{
    TZynProblem *problem = Problem();
    const Font font = ViewTextFont(View);
    QString text;
    try {
        text = ExpandedText();
    } catch (const TarnwellError &) {
        // UpdateControl shows the error; without boxes the formula is a label.
    }
    if (!HasInputBox(text)) {
        auto *label = new TZynEqLabel;
        ApplyProblemLook(label->EqDocument(), problem);
        label->SetEqFont(font);
        label->SetTransparent(true);
        label->SetAutoSize(false);
        label->resize(1, 1);
        label->setEnabled(false);
        return label;
    }
    auto *editor = new TZynEqEditor;
    editor->SetReadOnly(true);
    ApplyProblemLook(editor->EqDocument(), problem);
    editor->SetEqFont(font);
    editor->OnResize = [this](TKivEqEditor &sender) { EditorResize(sender); };
    // The callback can run after the view is gone; the guarded pointer is then null, and
    // CreateInputControl looks for the view from the sender instead.
    const QPointer<QWidget> view = View;
    editor->OnCreateEditor = [this, view](TKivEqEditor &sender, const QString &name) -> TKivEqEditor * {
        return CreateInputControl(view, static_cast<TZynEqEditor &>(sender), name);
    };
    editor->SetAutoSize(false);
    editor->resize(1, 1);
    return editor;
}

// Makes the control for the box called Name; a null result means the box gets none.
TZynEqEditor *TZynFormula::CreateInputControl(QWidget *View, TZynEqEditor &Sender, const QString &Name)
{
    TZynProblem *problem = Problem();
    RichView *view = qobject_cast<RichView *>(View);
    if (!view)
        view = FindRichView(&Sender);
    if (!problem || !view)
        return nullptr;
    // A formula's own control is an equation editor too; one in a box would
    // make its boxes again, without end when a formula names itself.
    if (dynamic_cast<TZynFormula *>(problem->FindObject(Name)))
        return nullptr;
    QWidget *control = problem->CreateObjectControl(*view, Name, QString());
    auto *editor = dynamic_cast<TZynEqEditor *>(control);
    if (!editor) {
        // Only an equation editor can sit in a box; the box stays empty.
        delete control;
        return nullptr;
    }
    return editor;
}

// A changed editor size moves the text around it, so the view is formatted again before the
// problem updates its layout.
void TZynFormula::EditorResize(TKivEqEditor &Sender)
{
    if (RichView *view = FindRichView(&Sender))
        view->format();
    if (TZynProblem *problem = Problem())
        problem->UpdateLayout();
}

void TZynFormula::UpdateControl(QWidget *View, QWidget *Control, int &Shift)
{
    Shift = 0;
    auto *label = dynamic_cast<TZynEqLabel *>(Control);
    auto *editor = dynamic_cast<TZynEqEditor *>(Control);
    if (!label && !editor)
        return;
    TKivEqDocument &document = label ? label->EqDocument() : editor->EqDocument();
    document.SetInterpretFunctions(DoFunc);
    document.SetAllowCommaNumbers(CommaNumbers);
    const auto setText = [&](const QString &text) {
        if (label)
            label->SetText(text);
        else
            editor->SetText(text);
    };
    try {
        setText(ExpandedText());
        Control->setToolTip(QString());
    } catch (const TarnwellError &e) {
        // Setting the error text can throw as well, and that must not keep the message from
        // reaching the tooltip.
        try {
            setText(QStringLiteral("!!ERROR"));
        } catch (const TarnwellError &) {
            // A label keeps its error state, which shows the same text.
        }
        Control->setToolTip(e.message());
    }
    if (label) {
        label->SetAutoSize(true);
        label->FitContent();
        return;
    }
    editor->SetAutoSize(true);
    // The boxes' controls may change size and offset here, so the layout is discarded and rebuilt
    // afterwards.
    UpdateInputs(View, *editor);
    document.Invalidate();
    document.EnsureLayout();
    // Auto-size is already on, so it goes off first to make the next call a real change.
    editor->SetAutoSize(false);
    editor->SetAutoSize(true);
}

void TZynFormula::UpdateInputs(QWidget *View, TZynEqEditor &Editor)
{
    TKivEqDocument &document = Editor.EqDocument();
    TZynObjectManager *manager = GetObjectManager();
    for (int i = 0; i < document.GetControlCount(); ++i) {
        QWidget *control = document.GetControl(i);
        if (!control)
            continue;
        // Stays 0 when no object is found for the control. With a shift of 2 from the object and a
        // descent of 6, the offset becomes 2 - 6 = -4.
        int shift = 0;
        if (TZynControlInfo *info = manager ? manager->FindControlInfo(control) : nullptr)
            if (info->Object)
                info->Object->UpdateControl(View, control, shift);
        if (const auto *embedded = dynamic_cast<const RichEmbeddedWidget *>(control))
            if (const std::optional<int> descent = embedded->baselineDescent())
                shift -= *descent;
        document.SetControlOffset(control, shift);
    }
}
