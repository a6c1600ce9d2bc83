/*
 * Embeds a live widget in an equation and lets it be measured and placed like other nodes.
 * Measuring asks the document for the widget when it is first needed and takes the box from its
 * size and the offset; without a widget the box is sized for the name instead. SetPosition later
 * moves the widget to the node's absolute place inside the document's container, so Draw inks only
 * the placeholder. A new name or offset ends in Changed, which forces a fresh measurement.
 */
#include "equation/KivEqObject.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"

#include <QWidget>

TKivEqObject::TKivEqObject(const QString &name)
{
    FTraits |= entObject;
    SetName(name);
}

TKivEqObject::~TKivEqObject()
{
    // The document's list refers to this node, so the entry has to go before the node does.
    if (FListedIn)
        FListedIn->UnlistControl(this);
    FreeControl();
}

QWidget *TKivEqObject::Control() const
{
    // The downcast relies on FControl holding nothing but widgets, as GetControl ensures by
    // storing a QWidget.
    return static_cast<QWidget *>(FControl.data());
}

void TKivEqObject::FreeControl()
{
    // QPointer is already empty when the host or the container freed it.
    delete FControl.data();
    FControl = nullptr;
}

void TKivEqObject::SetName(const QString &name)
{
    if (name == FName)
        return;
    FName = name;
    FreeControl();
    FFailed = false;
    Changed();
}

void TKivEqObject::SetOffset(int offset)
{
    if (offset == FOffset)
        return;
    FOffset = offset;
    Changed();
}

QWidget *TKivEqObject::GetControl()
{
    if (!FControl && !FName.isEmpty() && !FFailed) {
        TKivEqDocument *doc = GetDocument();
        // Being outside a document does not count as a failure: FFailed stays false, so the
        // request is repeated once the node has a document.
        if (!doc)
            return nullptr;
        QWidget *made = doc->CreateControl(FName);
        FControl = made;
        if (!made)
            FFailed = true;
    }
    return Control();
}

QWidget *TKivEqObject::ControlForLayout()
{
    try {
        return GetControl();
    } catch (const std::exception &) {
        // Measuring and painting cannot report it: the node shows its
        // placeholder from now on and the host is not asked again.
        FFailed = true;
        FControl = nullptr;
        return nullptr;
    }
}

TKivEqMetrics TKivEqObject::CalcMetrics()
{
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    const int em = EmWidth(source, font);
    TKivEqMetrics m;
    m.Em = em;
    if (QWidget *control = ControlForLayout()) {
        // Ascent and descent add up to the control's height whatever the offset: height 40 with
        // offset -5 gives ascent 35 and descent 5.
        m.Ascent = EqCheckedAdd(control->height(), FOffset);
        m.Descent = -FOffset;
        m.Width = control->width();
        return m;
    }
    const TextMetrics f = source.Metrics(font);
    m.Width = EqCheckedAdd(source.TextWidth(font, FName), EqCheckedMul(2, ScalePercent(25, em)));
    m.Ascent = f.Ascent;
    m.Descent = f.Descent;
    return m;
}

void TKivEqObject::Draw(Canvas &canvas)
{
    if (FControl)
        return; // the control paints itself
    CanvasStateSaver saver(canvas);
    if (const TKivEqDocument *doc = GetDocument()) {
        canvas.SetBrush(doc->EmptyBoxBrush());
        canvas.SetPen(doc->EmptyBoxPen());
    }
    canvas.Rectangle(0, 0, GetWidth(), GetHeight());
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.TextOut(PercentOfEm(25), 0, FName);
}

void TKivEqObject::SetPosition(int x, int y)
{
    // The position must be stored first, because GetAbsolutePos below adds it to those of the
    // ancestors.
    TKivEqNode::SetPosition(x, y);
    TKivEqDocument *doc = GetDocument();
    QWidget *container = doc ? doc->Container() : nullptr;
    // Control, not GetControl: placing the node uses a widget made earlier and never asks for a
    // new one.
    QWidget *control = Control();
    if (!control || !container)
        return;
    if (control->parentWidget() != container)
        control->setParent(container);
    const QPoint p = GetAbsolutePos();
    control->setGeometry(p.x(), p.y(), control->width(), control->height());
    // QWidget::setParent hides the widget, so it has to be shown again after a move to the
    // container.
    control->setVisible(true);
}

void TKivEqObject::DeleteRange(TKivEqCaretEvent &event)
{
    if (std::min(event.Pos, event.Anchor) != 0)
        return;
    SetName(QString());
    Changed();
}

std::unique_ptr<TKivEqNode> TKivEqObject::Clone() const
{
    return std::make_unique<TKivEqObject>(FName);
}

void TKivEqObject::WriteMathML(QStringList &lines, int indent) const
{
    lines.append(QStringLiteral("<input>") + FName + QStringLiteral("</input>"));
}

QString TKivEqObject::GetText() const
{
    return QStringLiteral("@INPUT{") + FName + QLatin1Char('}');
}
