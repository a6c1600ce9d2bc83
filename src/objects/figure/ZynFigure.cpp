/*
 * Reads a figure from its XML element, writes it back and paints it on its control. Loading turns
 * child nodes into elements through CreateElement, which the older text reader shares, and keeps
 * them in node order, which is also the order they are saved in. For display, UpdateControl sizes
 * the control's bitmap and calls Paint, which draws the element tree into it; paintEvent later
 * copies that finished bitmap to the screen and does not draw the elements again. UpdateControl
 * needs the control that CreateControl made and leaves a control of another type alone.
 */
#include "objects/figure/ZynFigure.h"

#include "engine/ZynAttrReaders.h"
#include "engine/ZynProblem.h"
#include "objects/figure/LineElement.h"
#include "objects/figure/PictureElement.h"
#include "objects/figure/PolyElement.h"
#include "objects/figure/TextElement.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <QPaintEvent>
#include <QPainter>

// The null parent makes the figure the root of its element tree, where a walk up ParentElement
// ends.
TZynFigure::TZynFigure(TZynObjectHolder *Owner) : TPartElement(nullptr, Owner)
{
    // The figure's type name is empty; it is written as "figure".
    TypeName.clear();
}

TZynFigure::~TZynFigure() = default;

void TZynFigure::Clear()
{
    DeleteChildren();
    ClearMessages();
}

// Forces a side into 0..MaxSide and records a warning instead of throwing, so one bad size does
// not end the load: -5 becomes 0, MaxSide + 1 becomes MaxSide.
int TZynFigure::boundedSide(const QString &Attribute, const QString &Text)
{
    const int value = FigureAttrToInt(Text, 100);
    if (value >= 0 && value <= MaxSide)
        return value;
    const int bounded = value < 0 ? 0 : MaxSide;
    const QString figure = Name().isEmpty() ? QStringLiteral("Figure") : QStringLiteral("Figure ") + Name();
    AddMessage(QStringLiteral("[Warning] %1 %2 %3 is outside 0..%4; %5 is used.")
                   .arg(figure, Attribute)
                   .arg(value)
                   .arg(MaxSide)
                   .arg(bounded));
    return bounded;
}

void TZynFigure::LoadFromXML(const XmlNode &Element)
{
    // The call goes straight to TZynNamedObject and not through TPartElement; SaveToXML does the
    // same.
    TZynNamedObject::LoadFromXML(Element);
    Version = Element.attribute(QStringLiteral("version"));
    AntialiasShapes = FigureAttrToBool(Element.attribute(QStringLiteral("aashapes")), true);
    AntialiasText = FigureAttrToBool(Element.attribute(QStringLiteral("aatext")), true);
    Width = boundedSide(QStringLiteral("width"), NumberAttr(Element, "width", TNumberReading::Integer));
    Height = boundedSide(QStringLiteral("height"), NumberAttr(Element, "height", TNumberReading::Integer));
    for (const XmlNode &node : Element.childNodes()) {
        if (node.isElement())
            LoadElement(node);
        else
            ReportUnknownNode(node);
    }
}

// The unique_ptr goes to AddChild, so the figure owns the element and the returned pointer is just
// for filling it in.
TAbstractElement *TZynFigure::CreateElement(const QString &Tag)
{
    const QString tag = Tag.toLower();
    if (tag == QLatin1String("line"))
        return AddChild(std::make_unique<TLineElement>(this));
    if (tag == QLatin1String("rectangle"))
        return AddChild(std::make_unique<TRectangleElement>(this));
    if (tag == QLatin1String("ellipse"))
        return AddChild(std::make_unique<TEllipseElement>(this));
    if (tag == QLatin1String("arc"))
        return AddChild(std::make_unique<TArcElement>(this));
    if (tag == QLatin1String("polyline"))
        return AddChild(std::make_unique<TPolylineElement>(this));
    if (tag == QLatin1String("polygon"))
        return AddChild(std::make_unique<TPolygonElement>(this));
    if (tag == QLatin1String("text"))
        return AddChild(std::make_unique<TTextElement>(this));
    if (tag == QLatin1String("picture"))
        return AddChild(std::make_unique<TPictureElement>(this));
    // Null is not an error here. LoadElement skips such a tag silently, while the text reader
    // throws.
    return nullptr;
}

// The element joins the children before it is read, so a failed read has to take it out again;
// otherwise a half-filled element would be drawn and saved. The exception then goes on and ends
// the load, with the earlier elements kept.
void TZynFigure::LoadElement(const XmlNode &Node)
{
    TAbstractElement *element = CreateElement(Node.name());
    if (!element)
        return;
    try {
        element->SetUniqueName(Node.attribute(QStringLiteral("name")), false);
        element->LoadFromXML(Node);
        element->SetProblem(Problem());
    } catch (...) {
        DeleteChild(element);
        throw;
    }
}

void TZynFigure::ListAuthorData(TZynAuthorData &Data)
{
    for (const auto &child : Children())
        child->ListExpressions(Data, Name());
}

void TZynFigure::ReportUnknownNode(const XmlNode &Node)
{
    // Indentation between tags arrives as text nodes, so text passes without a message, as
    // comments and CDATA do. Other kinds leave a message and the load goes on.
    switch (Node.kind()) {
    case XmlNodeKind::Comment:
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
        return;
    default:
        AddMessage(QStringLiteral("Unknown Node] ") + Node.toXml());
    }
}

void TZynFigure::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    // The written version is fixed and does not follow the Version that was read.
    Element.setAttribute(QStringLiteral("version"), QStringLiteral("0.9"));
    Element.setAttribute(QStringLiteral("name"), Name());
    Element.setAttribute(QStringLiteral("width"), QString::number(Width));
    Element.setAttribute(QStringLiteral("height"), QString::number(Height));
    Element.setAttribute(QStringLiteral("aashapes"), AntialiasShapes ? QStringLiteral("true") : QStringLiteral("false"));
    Element.setAttribute(QStringLiteral("aatext"), AntialiasText ? QStringLiteral("true") : QStringLiteral("false"));
    for (const auto &child : Children())
        child->SaveToXML(Element);
}

void TZynFigure::SetupViewPort(TViewPort &ViewPort) const
{
    ViewPort.WindowLeft = 0;
    ViewPort.WindowTop = 0;
    ViewPort.WindowWidth = Width;
    ViewPort.WindowHeight = Height;
    ViewPort.WorldLeft = 0;
    ViewPort.WorldBottom = 0;
    ViewPort.WorldWidth = Width;
    ViewPort.WorldHeight = Height;
}

QString TZynFigure::Paint(TGR32ShapePainter &Painter, TViewPort &ViewPort)
{
    // Without a bitmap nothing is drawn, yet the result is empty, just as after a full drawing.
    Bitmap32 *bitmap = Painter.Buffer();
    if (!bitmap)
        return {};
    // The size comes before Clear, so that the clearing covers the bitmap at its new size.
    bitmap->SetSize(Width, Height);
    SetupViewPort(ViewPort);
    Painter.AntialiasShapes = AntialiasShapes;
    Painter.AntialiasText = AntialiasText;
    Painter.Clear();
    TMatrix m = IdentityMatrix3();
    try {
        Draw(Painter, ViewPort, m);
    } catch (const TarnwellError &e) {
        return e.message();
    }
    return {};
}

QWidget *TZynFigure::CreateControl(QWidget *View, const QStringList &Params, const QString &Kind)
{
    // The control is made without a parent, so placing and owning it is up to the caller. It stays
    // a hidden single pixel until UpdateControl gives it the figure's size.
    auto *control = new TFigureControl();
    control->AutoSize = false;
    control->resize(1, 1);
    control->setEnabled(false);
    control->hide();
    return control;
}

void TZynFigure::UpdateControl(QWidget *View, QWidget *Control, int &Shift)
{
    auto *control = dynamic_cast<TFigureControl *>(Control);
    if (!control)
        return;
    control->SetSize(Width, Height);
    control->AutoSize = true;
    // A failing element never escapes the layout: the control keeps what was
    // drawn and tells why the rest is missing.
    const QString error = Paint(control->Painter(), control->ViewPort());
    // Set on success too: the empty text removes the hint of an earlier failed drawing.
    control->setToolTip(error);
    // The hint reaches a student who rests the mouse there; the author
    // hears of it by the figure's name.
    if (!error.isEmpty())
        if (TZynProblem *problem = Problem())
            problem->ReportError(QStringLiteral("Figure %1 cannot be drawn whole: %2")
                                     .arg(Name().isEmpty() ? QStringLiteral("(unnamed)") : Name(), error));
    control->update();
}

TFigureControl::TFigureControl(QWidget *Parent) : QWidget(Parent)
{
    // The painter keeps a pointer to FBitmap. FBitmap is declared before FPainter and so is
    // destroyed after it; keep that order.
    FPainter.SetBuffer(&FBitmap);
    FPainter.SetupGrid();
}

TFigureControl::~TFigureControl() = default;

void TFigureControl::SetSize(int Width, int Height)
{
    FBitmap.SetSize(Width, Height);
    resize(Width, Height);
}

void TFigureControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (FBitmap.Empty())
        return;
    if (FPainter.GridVisible()) {
        // The grid goes onto a copy, so its lines never become part of the figure's own bitmap.
        Bitmap32 shown(FBitmap.Width(), FBitmap.Height());
        FBitmap.DrawTo(shown, 0, 0);
        FPainter.PaintGrid(shown);
        painter.drawImage(0, 0, shown.Image());
    } else {
        painter.drawImage(0, 0, FBitmap.Image());
    }
}
