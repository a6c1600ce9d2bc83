/*
 * Carries what the drawn objects share: points kept as text, the byte form of those points, and
 * the label tied to an object. A coordinate is evaluated anew each time it is read, by the point's
 * evaluator or as a plain number, so reading one can throw, and drawing and label placement catch
 * that. SetPoint and ReadPoints store the texts first, then update the label, then report the
 * change. Object and label point at each other and either may go first, so each way of freeing a
 * label cuts these links. The last function registers the classes for copying by name.
 */
#include "graphframe/GraphObject.h"

#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivCustomGraph.h"
#include "platform/FloatText.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <cmath>

// ---- Points

namespace {

double textToFloat(const QString &Text)
{
    double v = 0;
    if (!TryStrToFloat(Text, v))
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return v;
}

// These values are part of the written bytes, so changing one makes earlier data unreadable.
// tagString is followed by a length of one byte, tagLString and tagUtf8String by one of four.
enum : char { tagEnd = 0, tagList = 1, tagString = 6, tagLString = 12, tagUtf8String = 20 };

// Lowest byte first: 300 is written as 2C 01 00 00.
void putLength(QByteArray &Out, quint32 N)
{
    for (int i = 0; i < 4; ++i)
        Out.append(char((N >> (8 * i)) & 0xFF));
}

// A zero character passes as ASCII, which WriteGraphPoints needs because it joins X and Y with
// one.
bool isAscii(const QString &S)
{
    for (QChar c : S)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

// The tolerance is relative to the smaller value: around 1000 it is about 1e-9. Near zero it would
// shrink to nothing, so zero equals only zero. A value that is not a number equals nothing.
bool SameGraphCoordinate(double A, double B)
{
    if (A == 0 || B == 0)
        return A == B;
    return std::abs(A - B) <= 1e-12 * std::min(std::abs(A), std::abs(B));
}

bool SameGraphPoint(const TKivGraphPt &A, const TKivGraphPt &B)
{
    return SameGraphCoordinate(A.X, B.X) && SameGraphCoordinate(A.Y, B.Y);
}

double TKivGraphExprPt::GetX() const
{
    return Evaluator ? Evaluator(X) : textToFloat(X);
}

double TKivGraphExprPt::GetY() const
{
    return Evaluator ? Evaluator(Y) : textToFloat(Y);
}

TKivGraphPt TKivGraphExprPt::GetPoint() const
{
    return GraphPt(GetX(), GetY());
}

// Replaces an expression by the text of a number. The value read back is that of the formatted
// text, so it can differ slightly from the one passed in.
void TKivGraphExprPt::SetXValue(double Value)
{
    X = FormatSignificant(4, Value);
}

void TKivGraphExprPt::SetYValue(double Value)
{
    Y = FormatSignificant(4, Value);
}

void TKivGraphExprPt::SetPoint(const TKivGraphPt &Pt)
{
    SetXValue(Pt.X);
    SetYValue(Pt.Y);
}

// Copies the texts unevaluated and leaves this point's own evaluator in place.
void TKivGraphExprPt::Assign(const TKivGraphExprPt &Source)
{
    X = Source.X;
    Y = Source.Y;
}

// No points give no bytes at all, not an empty list. One point with the texts 1 and 2 becomes 01,
// 06 03 31 00 32, 00: list start, a string of three bytes, end.
QByteArray WriteGraphPoints(const std::vector<std::unique_ptr<TKivGraphExprPt>> &Points)
{
    QByteArray out;
    if (Points.empty())
        return out;
    out.append(tagList);
    for (const auto &p : Points) {
        const QString s = p->X + QChar(0) + p->Y;
        if (!isAscii(s)) {
            // Encoded before the length is written, because the length counts bytes and a
            // character outside ASCII takes more than one.
            const QByteArray utf8 = s.toUtf8();
            out.append(tagUtf8String);
            putLength(out, quint32(utf8.size()));
            out.append(utf8);
        } else if (s.size() <= 255) {
            out.append(tagString);
            out.append(char(s.size()));
            out.append(s.toLatin1());
        } else {
            out.append(tagLString);
            putLength(out, quint32(s.size()));
            out.append(s.toLatin1());
        }
    }
    out.append(tagEnd);
    return out;
}

// True only when the end tag is reached; bytes after it are ignored. On false, Points still holds
// what was read before the break. Empty data is false too, although it is what WriteGraphPoints
// gives for no points.
bool ReadGraphPoints(const QByteArray &Data, std::vector<std::pair<QString, QString>> &Points)
{
    Points.clear();
    const qsizetype size = Data.size();
    qsizetype pos = 0;
    if (size == 0 || Data[0] != tagList)
        return false;
    ++pos;
    // Reads a length of the given number of bytes, lowest first, and moves pos on only if that
    // many bytes are left.
    auto length = [&](qsizetype Bytes, quint32 &N) {
        if (size - pos < Bytes)
            return false;
        N = 0;
        for (qsizetype i = 0; i < Bytes; ++i)
            N |= quint32(quint8(Data[pos + i])) << (8 * i);
        pos += Bytes;
        return true;
    };
    while (pos < size) {
        const char tag = Data[pos++];
        if (tag == tagEnd)
            return true;
        quint32 n = 0;
        QString s;
        if (tag == tagString) {
            // The length comes from the data, so it is compared with the bytes left before the
            // text is taken.
            if (!length(1, n) || size - pos < qsizetype(n))
                return false;
            s = QString::fromLatin1(Data.constData() + pos, qsizetype(n));
        } else if (tag == tagLString || tag == tagUtf8String) {
            if (!length(4, n) || size - pos < qsizetype(n))
                return false;
            s = tag == tagUtf8String ? QString::fromUtf8(Data.constData() + pos, qsizetype(n))
                                     : QString::fromLatin1(Data.constData() + pos, qsizetype(n));
        } else {
            return false;
        }
        pos += qsizetype(n);
        const QStringList runs = s.split(QChar(0), Qt::SkipEmptyParts);
        // value() gives an empty string for a missing part, so a text with one part sets X and
        // leaves Y empty.
        Points.emplace_back(runs.value(0), runs.value(1));
    }
    return false;
}

TKivGraphExprPt &TGraphPointList::At(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw RangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return *FPoints[std::size_t(Index)];
}

// Unlike At, a bad index is reported by false and not by an exception; SetPoint relies on that to
// do nothing.
bool TGraphPointList::SetValues(int Index, double X, double Y)
{
    if (Index < 0 || Index >= Count())
        return false;
    FPoints[std::size_t(Index)]->SetXValue(X);
    FPoints[std::size_t(Index)]->SetYValue(Y);
    return true;
}

// The reference stays valid while the list grows, since the vector holds pointers and not the
// points themselves. Read clears the list and ends it.
TKivGraphExprPt &TGraphPointList::Add(const TKivGraphExprEvaluator &Evaluator)
{
    auto p = std::make_unique<TKivGraphExprPt>();
    p->Evaluator = Evaluator;
    FPoints.push_back(std::move(p));
    return *FPoints.back();
}

// One point that does not evaluate makes the whole call throw.
TKivGraphPtArray TGraphPointList::Values() const
{
    TKivGraphPtArray pts;
    pts.reserve(FPoints.size());
    for (const auto &p : FPoints)
        pts.push_back(p->GetPoint());
    return pts;
}

// On a tie the later point wins: X values 1, 4, 4 give index 2. The test for the first index lets
// a negative X replace the starting 0. An empty list gives -1.
int TGraphPointList::RightMost() const
{
    int right = -1;
    double rightX = 0;
    for (int i = 0; i < Count(); ++i) {
        const double x = FPoints[std::size_t(i)]->GetX();
        if (i == 0 || x >= rightX) {
            rightX = x;
            right = i;
        }
    }
    return right;
}

// The result of ReadGraphPoints is not needed: data that breaks off still yields the points before
// the break, and empty data leaves the list empty.
void TGraphPointList::Read(const QByteArray &Data, const TKivGraphExprEvaluator &Evaluator)
{
    FPoints.clear();
    std::vector<std::pair<QString, QString>> texts;
    ReadGraphPoints(Data, texts);
    for (const auto &[x, y] : texts) {
        TKivGraphExprPt &p = Add(Evaluator);
        p.X = x;
        p.Y = y;
    }
}

IEditableGraphObject *AsGraphObject(TKivGraphPart *Part)
{
    return dynamic_cast<IEditableGraphObject *>(Part);
}

// ---- Labels of drawn objects

TGraphObjectLabel *CreateGraphObjectLabel(TKivGraphPart &Owner, TGraphLabelHolder &Holder,
                                          TAbstractGraphObject *LeaderOwner, IGraphObjectManager *Manager)
{
    TKivCustomGraph *g = Owner.GetGraph();
    if (!g)
        return nullptr;
    auto label = std::make_unique<TGraphObjectLabel>();
    label->SetFormula(Manager && Manager->FormulaLabels());
    label->Attach(&Holder, LeaderOwner);
    label->Tag = -1;
    label->AddPoint();
    // The label goes into the same list as its object, under the same owner part or directly in
    // the graph. That list owns it; the returned pointer does not.
    if (TKivGraphPart *owner = Owner.OwnerPart())
        return owner->AddChild(std::move(label));
    return g->AddPart(std::move(label));
}

void FreeGraphObjectLabel(TKivGraphPart &Owner, TGraphObjectLabel *&Label)
{
    TGraphObjectLabel *label = Label;
    // Label refers to the holder's own field. Clearing it before the label is freed keeps the
    // holder from reaching a dying label.
    Label = nullptr;
    if (!label)
        return;
    // Cuts the way back as well, so the label no longer refers to a holder that may be in its
    // destructor. This is needed even when the label itself is left to its owner below.
    label->Detach();
    // A graph or a part going down frees the label itself; freeing it from
    // here would change the list being emptied.
    TKivCustomGraph *g = label->GetGraph();
    if (!g || g->Destroying())
        return;
    if (TKivGraphPart *owner = label->OwnerPart(); owner && owner->Destroying())
        return;
    g->FreePart(label);
}

// ---- Base

TAbstractGraphObject::TAbstractGraphObject() = default;

// The points travel through their byte form, so expressions arrive as text and are not evaluated.
// The source's label is not taken over, as it stays tied to the source.
TAbstractGraphObject::TAbstractGraphObject(const TAbstractGraphObject &Other)
    : TKivGraphCustomPlot(Other), IEditableGraphObject(), TGraphLabelHolder(), HasLineStyle(Other.HasLineStyle)
{
    ReadPoints(Other.WritePoints());
}

TAbstractGraphObject::~TAbstractGraphObject()
{
    FreeGraphObjectLabel(*this, FObjectLabel);
}

void TAbstractGraphObject::SetPoint(int Index, double X, double Y)
{
    if (!FPoints.SetValues(Index, X, Y))
        return;
    UpdateLabel();
    Changed();
}

// The point still has empty texts when Changed runs; the caller fills them through the returned
// reference. The label is not updated here.
TKivGraphExprPt &TAbstractGraphObject::AddPoint()
{
    TKivGraphExprPt &p = FPoints.Add(Evaluator);
    Changed();
    return p;
}

// Any style other than solid reads as 1, while setting 1 gives dashed. Kind 2 means the object has
// no line style, and SetLineKind then does nothing.
int TAbstractGraphObject::GetLineKind() const
{
    if (!HasLineStyle)
        return 2;
    return LineStyle() != grSolid ? 1 : 0;
}

void TAbstractGraphObject::SetLineKind(int Kind)
{
    if (HasLineStyle)
        SetLineStyle(Kind == 1 ? grDashed : grSolid);
}

// An existing label is kept, so repeated calls do not pile up labels. Without a graph none is
// made, and UpdateLabel accepts that.
void TAbstractGraphObject::CreateLabel(IGraphObjectManager *Manager)
{
    if (FObjectLabel)
        return;
    FObjectLabel = CreateGraphObjectLabel(*this, *this, this, Manager);
    UpdateLabel();
}

QString TAbstractGraphObject::GetLabelText() const
{
    return FObjectLabel ? FObjectLabel->Text() : QString();
}

void TAbstractGraphObject::SetLabelText(IGraphObjectManager *Manager, const QString &Text)
{
    CreateLabel(Manager);
    if (!FObjectLabel)
        return;
    FObjectLabel->SetText(Text);
    UpdateLabel();
}

void TAbstractGraphObject::SetShowPoints(bool Value)
{
    if (FShowPoints == Value)
        return;
    FShowPoints = Value;
    Changed();
}

// Places the label at the rightmost point of its object. A label whose PositionSet is already true
// keeps its place.
void TAbstractGraphObject::UpdateLabel()
{
    TGraphObjectLabel *label = FObjectLabel;
    if (!label)
        return;
    try {
        if (label->GetPointCount() == 0)
            label->AddPoint();
        double top = 0, bottom = 0;
        const bool withPoints = GetPointCount() > 0;
        if (withPoints) {
            if (label->PositionSet)
                return;
            const TKivGraphPtArray pts = FPoints.Values();
            top = bottom = pts.front().Y;
            for (const TKivGraphPt &p : pts) {
                top = std::max(top, p.Y);
                bottom = std::min(bottom, p.Y);
            }
            const int right = FPoints.RightMost();
            // Takes over the texts, so a point given by an expression gives the label the same
            // expression.
            label->GetPoint(0).Assign(FPoints.At(right));
            label->RefPoint = right;
            label->DX = 0;
            label->DY = 0;
        }
        if (label->PositionSet)
            return;
        label->SetHAlignment(taLeftJustify);
        label->SetVAlignment(taMiddle);
        // A flat object has no height to divide by and keeps the middle alignment.
        if (withPoints && !SameGraphCoordinate(top, bottom)) {
            // Height of the label's point within the object, from 0 at the bottom to 1 at the top.
            // With a bottom of 0 and a top of 10, a point at 9.5 gives 0.95 and aligns to the top,
            // while one at 5 stays in the middle.
            const double r = (label->GetPoint(0).GetY() - bottom) / (top - bottom);
            if (r > 0.9)
                label->SetVAlignment(taTop);
            else if (r < 0.1)
                label->SetVAlignment(taBottom);
        }
    } catch (const std::exception &) {
        // A point that does not evaluate leaves the label where it is.
    }
    label->PositionSet = true;
    label->Changed();
}

void TAbstractGraphObject::Draw(Bitmap32 &Bitmap, bool MaskMode, TColor32 MaskColor)
{
    // Markers are no boundary of a shaded region.
    if (!FShowPoints || MaskMode || !GetGraph())
        return;
    const TColor32 c = Color32(Color());
    // At most the first two points get a marker here, however many the object has.
    for (int i = 0; i < std::min(2, GetPointCount()); ++i) {
        // The try stands inside the loop, so a point that does not evaluate loses its own marker
        // and not the other's.
        try {
            const TKivGraphPt p = FPoints.At(i).GetPoint();
            DrawMarker(Bitmap, grCircle, XToFixed(p.X), YToFixed(p.Y), c, c, true, 3);
        } catch (const std::exception &) {
        }
    }
}

void TAbstractGraphObject::ReadPoints(const QByteArray &Data)
{
    FPoints.Read(Data, Evaluator);
    UpdateLabel();
    Changed();
}

// The comparison keeps a label this object has already let go from clearing the pointer to its
// current one.
void TAbstractGraphObject::LabelFreed(TGraphObjectLabel *Label)
{
    if (FObjectLabel == Label)
        FObjectLabel = nullptr;
}

TColor32 TAbstractGraphObject::inkColor(bool MaskMode, TColor32 MaskColor) const
{
    return MaskMode ? MaskColor : Color32(Color());
}

// Takes pixels, and with int arguments this overload is chosen; graph coordinates go to the one
// for doubles. A result of -1 means no distance, and FindObjectAt skips negative values.
double TAbstractGraphObject::DistanceTo(int X, int Y)
{
    if (!GetGraph())
        return -1;
    return DistanceTo(PixelToX(X), PixelToY(Y));
}

// ---- Registration

void RegisterGraphObjectClasses()
{
    // The static runs the registration on the first call only, so a later call does not undo a
    // clone function replaced since.
    static const bool done = [] {
        // Each class needs its own line with its own type. The cast in RegisterCloneClass also
        // accepts derived objects, so a base type registered under a derived name would copy only
        // the base part.
        RegisterCloneClass<TGraphLineObject>(QStringLiteral("TGraphLineObject"));
        RegisterCloneClass<TGraphCircleObject>(QStringLiteral("TGraphCircleObject"));
        RegisterCloneClass<TGraphParabolaObject>(QStringLiteral("TGraphParabolaObject"));
        RegisterCloneClass<TGraphPointObject>(QStringLiteral("TGraphPointObject"));
        RegisterCloneClass<TGraphArrowLineObject>(QStringLiteral("TGraphArrowLineObject"));
        RegisterCloneClass<TGraphCurve3Object>(QStringLiteral("TGraphCurve3Object"));
        RegisterCloneClass<TGraphCurveXObject>(QStringLiteral("TGraphCurveXObject"));
        RegisterCloneClass<TGraphDblArrowLineObject>(QStringLiteral("TGraphDblArrowLineObject"));
        RegisterCloneClass<TGraphObjectLabel>(QStringLiteral("TGraphObjectLabel"));
        RegisterCloneClass<TGraphRectangleObject>(QStringLiteral("TGraphRectangleObject"));
        RegisterCloneClass<TGraphTextObject>(QStringLiteral("TGraphTextObject"));
        RegisterCloneClass<TGraphTriangleObject>(QStringLiteral("TGraphTriangleObject"));
        RegisterCloneClass<TGraphRegionObject>(QStringLiteral("TGraphRegionObject"));
        RegisterCloneClass<TGraphPolygonObject>(QStringLiteral("TGraphPolygonObject"));
        return true;
    }();
    (void)done;
}
