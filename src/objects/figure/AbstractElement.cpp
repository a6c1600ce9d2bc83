/*
 * Places the elements of a figure with 3 x 3 matrices and, on that basis, draws, outlines, moves,
 * loads and saves them and tests points and rectangles against them. An element's expressions are
 * evaluated into its own matrix, which is joined to the matrix handed down from its parent. That
 * matrix is passed by reference and changed in place, so a part gives each child a fresh copy.
 * Edits run the other way: a changed matrix is decomposed and written back into the element's
 * texts. Loading notes which expression attributes were read, so ListExpressions has to come after
 * it.
 */
#include "objects/figure/AbstractElement.h"

#include "answer/Variant.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynAuthorData.h"
#include "platform/DoublePtList.h"
#include "platform/GraphMath.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <cmath>
#include <numbers>

void SetIdentityMatrix(TMatrix &M)
{
    M = {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

TMatrix IdentityMatrix3()
{
    TMatrix m;
    SetIdentityMatrix(m);
    return m;
}

void MultiplyMatrix(const TMatrix &A, const TMatrix &B, TMatrix &C)
{
    // The product is built in a local array because C may be the same matrix as A or B;
    // TTransformMatrix::Multiply passes M as both B and C.
    TMatrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = A[i * 3] * B[j] + A[i * 3 + 1] * B[3 + j] + A[i * 3 + 2] * B[6 + j];
    C = r;
}

QPointF TransformPoint(const TMatrix &M, double X, double Y)
{
    return QPointF(X * M[0] + Y * M[3] + M[6], X * M[1] + Y * M[4] + M[7]);
}

void TransformPointInPlace(const TMatrix &M, double &X, double &Y)
{
    // Both results come from the old X and Y, so neither is overwritten before the point is
    // complete.
    const QPointF p = TransformPoint(M, X, Y);
    X = p.x();
    Y = p.y();
}

namespace {

constexpr double kTiny = 1e-6;
constexpr double kDegrees = 57.29577951308232;

// Splits M into a turn and two scales, which describe it fully only when it has no shear. SX never
// comes out negative, since Theta follows the x axis: M[0] = -2, M[4] = 3 reads as half a turn
// with SX = 2 and SY = -3.
void rotationAndScales(const TMatrix &M, double &Theta, double &C, double &S, double &SX, double &SY)
{
    Theta = std::atan2(M[1], M[0]);
    C = std::cos(Theta);
    S = std::sin(Theta);
    // Divides by whichever of sine and cosine is not near zero. For a quarter turn with scales 2
    // and 3, M[0] and M[4] are 0, so the scales come from M[1] = 2 and M[3] = -3 over a sine of 1.
    if (std::abs(S) <= kTiny) {
        SX = M[0] / C;
        SY = M[4] / C;
    } else {
        SX = M[1] / S;
        SY = -M[3] / S;
    }
}

} // namespace

void DecomposeMatrix(const TMatrix &M, double &Angle, double &SX, double &SY)
{
    double theta, c, s;
    if (M[0] < -kTiny && M[4] != 0) {
        // A mirrored x axis is a negative x scale, not half a turn.
        theta = 0;
        SX = M[0];
        SY = M[4];
    } else {
        rotationAndScales(M, theta, c, s, SX, SY);
    }
    Angle = theta * kDegrees;
}

// The outputs are not adjacent: SY follows the four inputs after SX, so check the argument order
// in each call.
void DecomposeMatrixAt(const TMatrix &M, double &Angle, double &SX, double IX, double IY, double TX, double TY,
                       double &SY, double &X, double &Y)
{
    double theta, c, s;
    rotationAndScales(M, theta, c, s, SX, SY);
    Angle = theta * kDegrees;
    // Solves the last row of TTransformMatrix::ToArray for the position. The two formulas must
    // change together, or StoreTransform would shift the element.
    X = SX * IX * c - SY * IY * s + M[6] - TX;
    Y = SX * IX * s + SY * IY * c + M[7] - TY;
}

// Builds the inverse from the turn and scales of M, so M must be free of shear. With an x scale of
// 2 and a shift of 10, M[0] becomes 0.5 and M[6] becomes -5, which takes 14 back to 2.
void InvertAffineMatrix(TMatrix &M)
{
    double theta, c, s, sx, sy;
    rotationAndScales(M, theta, c, s, sx, sy);
    // The shift is saved first because M[7] still needs the old M[6] after that entry has been
    // overwritten.
    const double tx = M[6], ty = M[7];
    M[0] = c / sx;
    M[3] = s / sx;
    // A flat element, such as a line with no height, cannot be divided by its y scale; its local y
    // comes out as 0 instead.
    if (std::abs(sy) <= kTiny) {
        M[1] = 0;
        M[4] = 0;
    } else {
        M[1] = -s / sy;
        M[4] = c / sy;
    }
    M[2] = M[5] = 0;
    M[6] = -M[0] * tx - M[3] * ty;
    M[7] = -M[1] * tx - M[4] * ty;
    M[8] = 1;
}

// Only references are kept, so the expressions must live as long as the matrix. In an element both
// are members of the same object.
TTransformMatrix::TTransformMatrix(TZynExpression &Cosine, TZynExpression &Sine, TZynExpression &ScaleX,
                                   TZynExpression &ScaleY, TZynExpression &InsertionX, TZynExpression &InsertionY,
                                   TZynExpression &TranslationX, TZynExpression &TranslationY,
                                   TZynExpression &PositionX, TZynExpression &PositionY)
    : FCosine(Cosine), FSine(Sine), FScaleX(ScaleX), FScaleY(ScaleY), FInsertionX(InsertionX),
      FInsertionY(InsertionY), FTranslationX(TranslationX), FTranslationY(TranslationY), FPositionX(PositionX),
      FPositionY(PositionY)
{
}

double TTransformMatrix::Entry(int Row, int Column) const
{
    if (Row < 1 || Row > 3 || Column < 1 || Column > 3)
        throw RangeError(QStringLiteral("Range check error"));
    // Evaluates all the expressions for a single entry; use ToArray when several are needed. Row
    // 3, column 1 is index 6, the x shift.
    return ToArray()[(Row - 1) * 3 + Column - 1];
}

// The last row is chosen so that the insertion point lands on translation plus position, whatever
// the turn and scales. With x scale 4, insertion 0.5, position 10 and no turn, the shift is -2 +
// 10 = 8, so the element spans 8 to 12 with its insertion point at 10. The turn is read from the
// cosine and sine, not from the Rotation text.
TMatrix TTransformMatrix::ToArray() const
{
    auto value = [](TZynExpression &e) { return e.Evaluate().ToDouble(); };
    const double c = value(FCosine), s = value(FSine), sx = value(FScaleX), sy = value(FScaleY);
    const double ix = value(FInsertionX), iy = value(FInsertionY);
    const double tx = value(FTranslationX), ty = value(FTranslationY);
    // For a part the insertion point stands in for the position, so that point stays fixed, apart
    // from the translation, while the part turns and scales around it.
    const double px = FPositionIsInsertion ? ix : value(FPositionX);
    const double py = FPositionIsInsertion ? iy : value(FPositionY);
    return {c * sx,
            s * sx,
            0,
            -s * sy,
            c * sy,
            0,
            -ix * sx * c + iy * sy * s + tx + px,
            -ix * sx * s - iy * sy * c + ty + py,
            1};
}

void TTransformMatrix::Multiply(TMatrix &M) const
{
    MultiplyMatrix(ToArray(), M, M);
}

// The default texts make the matrix an identity. Parent is only remembered here; the element joins
// its Children, and gets its owner, through AddChild.
TAbstractElement::TAbstractElement(TAbstractElement *Parent, TZynObjectHolder *Holder)
    : TZynNamedObject(Holder), Cosine(nullptr, QStringLiteral("1")), Sine(nullptr, QStringLiteral("0")),
      TranslationX(nullptr, QStringLiteral("0")), TranslationY(nullptr, QStringLiteral("0")),
      InsertionX(nullptr, QStringLiteral("0")), InsertionY(nullptr, QStringLiteral("0")),
      ScaleX(nullptr, QStringLiteral("1")), ScaleY(nullptr, QStringLiteral("1")),
      PositionX(nullptr, QStringLiteral("0")), PositionY(nullptr, QStringLiteral("0")),
      Rotation(nullptr, QStringLiteral("0")),
      Matrix(Cosine, Sine, ScaleX, ScaleY, InsertionX, InsertionY, TranslationX, TranslationY, PositionX, PositionY),
      FParent(Parent)
{
}

TAbstractElement::~TAbstractElement()
{
    // Frees the children while this element's own members still exist.
    DeleteChildren();
}

void TAbstractElement::DeleteChild(TAbstractElement *Child)
{
    // Matches by address, so a pointer that is not a direct child changes nothing. After a match,
    // Child is no longer valid.
    std::erase_if(FChildren, [Child](const std::unique_ptr<TAbstractElement> &c) { return c.get() == Child; });
}

void TAbstractElement::DeleteChildren()
{
    // Popping one at a time fixes the order, last child first, which clearing the vector would not
    // promise.
    while (!FChildren.empty())
        FChildren.pop_back();
}

// Looks at direct children only and returns the first match. An empty Name matches the first
// unnamed child.
TAbstractElement *TAbstractElement::FindChild(const QString &Name) const
{
    for (const auto &child : FChildren)
        if (child->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return child.get();
    return nullptr;
}

// Replaces the text with a plain number, so a formula held there is lost. The other setters that
// take a number do the same.
void TAbstractElement::SetPositionX(double V)
{
    PositionX.SetText(FloatToTrimmedStr(V));
}

void TAbstractElement::SetPositionY(double V)
{
    PositionY.SetText(FloatToTrimmedStr(V));
}

// The text is kept in Rotation, while the matrix works from the cosine and sine stored here as
// numbers. An angle of 30 stores 0.866 and 0.5. If a variable in the text changes later, the
// element turns only when this is called again.
void TAbstractElement::SetAngle(const QString &Text)
{
    Rotation.SetText(Text);
    // An angle that is no number leaves the element unturned; the load
    // tells the author of it (ListExpressions).
    double radians = 0;
    try {
        radians = Rotation.Evaluate().ToDouble() * 0.017453292519943295769;
    } catch (const std::exception &) {
    }
    // An evaluation can also succeed with an infinite or undefined value, which must not reach the
    // cosine and sine.
    if (!std::isfinite(radians))
        radians = 0;
    Cosine.SetText(FloatToTrimmedStr(std::cos(radians)));
    Sine.SetText(FloatToTrimmedStr(std::sin(radians)));
}

void TAbstractElement::SetInsertionX(double V)
{
    InsertionX.SetText(FloatToTrimmedStr(V));
}

void TAbstractElement::SetInsertionY(double V)
{
    InsertionY.SetText(FloatToTrimmedStr(V));
}

// Passes the text down without using it, so without an override an element that has no children
// ignores it.
void TAbstractElement::PropagateText(const QString &Text)
{
    for (const auto &child : FChildren)
        child->PropagateText(Text);
}

void TAbstractElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (HasPen)
        Painter.SetPen(PenColor);
    if (HasBrush)
        Painter.SetBrush(BrushColor);
    ApplyTransform(M);
}

void TAbstractElement::ApplyTransform(TMatrix &M)
{
    Matrix.Multiply(M);
}

// The base element is never hit; a kind with an area can answer with UnitSquareHit.
bool TAbstractElement::HitTest(const TViewPort &, TMatrix &, double, double)
{
    return false;
}

// Adds this element and does not descend, so a part hit through one of its children is listed
// itself, not the child.
void TAbstractElement::CollectHit(std::vector<TAbstractElement *> &List, const TViewPort &ViewPort, TMatrix &M,
                                  double X, double Y)
{
    if (HitTest(ViewPort, M, X, Y))
        List.push_back(this);
}

// Lists the element before its children, one tab deeper per level. The pointers are not owned and
// become invalid once an element is deleted.
void TAbstractElement::CollectNames(TElementNames &Names, int Depth)
{
    Names.emplace_back(QString(Depth, QLatin1Char('\t')) + (Name().isEmpty() ? QStringLiteral("Model") : Name()),
                       this);
    for (const auto &child : FChildren)
        child->CollectNames(Names, Depth + 1);
}

void TAbstractElement::AddOutline(std::vector<QPointF> &Points, TMatrix &M)
{
    ApplyTransform(M);
    // Goes around the unit square in order, giving four points; TPartElement::AddOutline reads up
    // to four from each child.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        Points.push_back(TransformPoint(M, x, y));
}

void TAbstractElement::CollectInRect(std::vector<TAbstractElement *> &List, TMatrix &M, double X1, double Y1,
                                     double X2, double Y2)
{
    if (IsInsideRect(M, X1, Y1, X2, Y2))
        List.push_back(this);
}

// DX and DY are in the parent's units, because the position is added before the parent's matrix
// applies.
void TAbstractElement::MoveBy(double DX, double DY)
{
    SetPositionX(GetPositionX() + DX);
    SetPositionY(GetPositionY() + DY);
}

namespace {

// The text of an expression becomes V unless it already evaluates to V.
void storeIfChanged(TZynExpression &E, double V)
{
    // Keeps the author's formula when its value has not changed; only a differing value replaces
    // it with a number.
    if (E.Evaluate().ToDouble() != V)
        E.SetText(FloatToTrimmedStr(V));
}

} // namespace

void TAbstractElement::StoreTransform(TMatrix &M)
{
    // M arrives as the change in the parent's frame and leaves joined to the element's own matrix,
    // which is what gets decomposed.
    ApplyTransform(M);
    double angle, sx, sy, x, y;
    // Insertion point and translation stay as they are, so the position takes up the rest of the
    // shift. With an insertion of 0 and a position of 10, a change that shifts by 5 gives 15.
    DecomposeMatrixAt(M, angle, sx, GetInsertionX(), GetInsertionY(), TranslationX.Evaluate().ToDouble(),
                      TranslationY.Evaluate().ToDouble(), sy, x, y);
    storeIfChanged(ScaleX, sx);
    storeIfChanged(ScaleY, sy);
    storeIfChanged(Rotation, angle);
    SetPositionX(x);
    SetPositionY(y);
}

void TAbstractElement::SetInsertionKeepPlace(double X, double Y)
{
    TMatrix b, a;
    GetParentMatrix(b);
    a = b;
    ApplyTransform(a);
    // Inverting the element's matrix joined to its parents' turns the figure point into local
    // coordinates, the units in which the insertion point is stored.
    InvertAffineMatrix(a);
    const QPointF local = TransformPoint(a, X, Y);
    const double ox = GetInsertionX(), oy = GetInsertionY();
    SetInsertionX(local.x());
    SetInsertionY(local.y());
    TMatrix m = b;
    ApplyTransform(m);
    const QPointF moved = TransformPoint(m, ox, oy);
    SetPositionX(2 * GetPositionX() - moved.x());
    SetPositionY(2 * GetPositionY() - moved.y());
}

// Gives the matrix in force just above this element, without its own; for the root that is the
// identity.
void TAbstractElement::GetParentMatrix(TMatrix &M)
{
    SetIdentityMatrix(M);
    std::vector<TAbstractElement *> chain;
    for (TAbstractElement *p = FParent; p; p = p->FParent)
        chain.push_back(p);
    // Each ApplyTransform puts its matrix in front of M, so the root must go first and the nearest
    // parent last. A point then passes through the nearest parent first, as it does when drawing.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->ApplyTransform(M);
}

QPointF TAbstractElement::GetInsertionPointInFigure()
{
    TMatrix m;
    GetParentMatrix(m);
    ApplyTransform(m);
    return TransformPoint(m, GetInsertionX(), GetInsertionY());
}

bool TAbstractElement::IsInsideRect(TMatrix &M, double X1, double Y1, double X2, double Y2)
{
    // The corners may come in any order, as from a rectangle dragged up or to the left.
    if (X1 > X2)
        std::swap(X1, X2);
    if (Y1 > Y2)
        std::swap(Y1, Y2);
    ApplyTransform(M);
    // An element with children counts as inside when at least one child does; its own unit square
    // is not tested.
    if (!FChildren.empty()) {
        for (const auto &child : FChildren) {
            TMatrix copy = M;
            if (child->IsInsideRect(copy, X1, Y1, X2, Y2))
                return true;
        }
        return false;
    }
    // Without children, all four corners must lie inside, and a corner on the edge counts as
    // inside.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
        const QPointF p = TransformPoint(M, x, y);
        if (p.x() < X1 || p.x() > X2 || p.y() < Y1 || p.y() > Y2)
            return false;
    }
    return true;
}

// Tests the transformed corners as a polygon, so a turned element is hit by its real shape and not
// by an upright box around it.
bool TAbstractElement::UnitSquareHit(TMatrix &M, double X, double Y)
{
    ApplyTransform(M);
    TDoublePtList square;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}}) {
        const QPointF p = TransformPoint(M, x, y);
        square.AddXY(p.x(), p.y());
    }
    return square.PointInPolygon(X, Y);
}

void TAbstractElement::DrawOutline(TShapePainter &Painter, const std::vector<QPoint> &Points, int Count) const
{
    if (FillStyle == fSolid)
        Painter.FilledPolygon(Points, Count);
    else
        Painter.Polygon(Points, Count);
}

void TAbstractElement::SetUniqueName(const QString &Name, bool Separator)
{
    // Element names are not problem object names: renaming an element must
    // not rename the problem's references to an object of the old name.
    TZynProblem *problem = Problem();
    SetProblem(nullptr);
    // Puts the problem back on every way out, including the returns below and an exception from
    // SetName.
    struct Restore {
        TAbstractElement *E;
        TZynProblem *P;
        ~Restore() { E->SetProblem(P); }
    } restore{this, problem};
    QString base = GetDefaultName();
    auto inUse = [this](const QString &n) {
        if (!FParent)
            return false;
        TAbstractElement *other = FParent->FindChild(n);
        // The element's own current name does not count as taken, so it can be kept.
        return other && other != this;
    };
    // A name equal to the default goes straight to numbering: with a sibling Part1, asking for
    // Part gives Part2. A taken name also falls through, and the number is then added to the
    // default name, not to the one asked for.
    if (Name.compare(base, Qt::CaseInsensitive) != 0) {
        if (Name.isEmpty() || !inUse(Name)) {
            SetName(Name);
            return;
        }
    }
    if (Separator)
        base += QLatin1Char('_');
    for (int n = 1; n <= 1000; ++n) {
        const QString candidate = base + QString::number(n);
        if (!inUse(candidate) && IsValidName(candidate)) {
            SetName(candidate);
            return;
        }
    }
    throw TarnwellError(QStringLiteral("Can not figure out a unique name."));
}

void TAbstractElement::LoadCommonXML(const XmlNode &Element)
{
    // Starts the list afresh so that a second load does not list attributes twice. Expression
    // attributes read before this call would be dropped from it.
    FReadExpressions.clear();
    FTag = Element.name();
    TranslationX.SetText(ExpressionAttr(Element, "shiftx", TranslationX, QStringLiteral("0")));
    TranslationY.SetText(ExpressionAttr(Element, "shifty", TranslationY, QStringLiteral("0")));
    // Positions and insertion points are read as numbers, while the shifts above keep their text
    // and may be formulas.
    SetPositionX(FigureAttrToFloat(NumberAttr(Element, "originx", TNumberReading::Float), 0));
    SetPositionY(FigureAttrToFloat(NumberAttr(Element, "originy", TNumberReading::Float), 0));
    SetInsertionX(FigureAttrToFloat(NumberAttr(Element, "insertx", TNumberReading::Float), 0));
    SetInsertionY(FigureAttrToFloat(NumberAttr(Element, "inserty", TNumberReading::Float), 0));
}

QString TAbstractElement::ExpressionAttr(const XmlNode &Element, const char *Name, TZynExpression &Holder,
                                         const QString &Default)
{
    // Both pointers are stored as they are: Name must outlive the list, as a string literal does,
    // and Holder must live as long as this element.
    FReadExpressions.push_back({Name, &Holder, Default});
    return FigureAttrToStr(NumberAttr(Element, Name, TNumberReading::Expression), Default);
}

void TAbstractElement::ListExpressions(TZynAuthorData &Data, const QString &Figure)
{
    // The element by its tag and its name, as the author wrote them.
    const QString element = Name().isEmpty() ? FTag : FTag + QLatin1Char(' ') + Name();
    const QString where = Figure + QLatin1Char(' ') + element;
    for (const TReadExpression &read : FReadExpressions) {
        TZynExpression *holder = read.Holder;
        // An angle that cannot be worked out has left the element unturned
        // (SetAngle).
        Data.Number([&] { return where + QLatin1Char(' ') + QLatin1String(read.Attribute); }, *holder,
                    [holder, text = read.Default] { holder->SetText(text); });
    }
}

// The attribute names must match those in LoadCommonXML. The shifts are written as texts so that
// formulas survive, the positions as numbers.
void TAbstractElement::SaveCommonXML(XmlNode &Element)
{
    Element.setAttribute(QStringLiteral("name"), Name());
    Element.setAttribute(QStringLiteral("shiftx"), TranslationX.Text());
    Element.setAttribute(QStringLiteral("shifty"), TranslationY.Text());
    Element.setAttribute(QStringLiteral("originx"), FloatToTrimmedStr(GetPositionX()));
    Element.setAttribute(QStringLiteral("originy"), FloatToTrimmedStr(GetPositionY()));
    Element.setAttribute(QStringLiteral("insertx"), FloatToTrimmedStr(GetInsertionX()));
    Element.setAttribute(QStringLiteral("inserty"), FloatToTrimmedStr(GetInsertionY()));
}

TPartElement::TPartElement(TAbstractElement *Parent, TZynObjectHolder *Holder) : TAbstractElement(Parent, Holder)
{
    HasPen = false;
    HasBrush = false;
    // From here on the matrix ignores PositionX and PositionY, which is why the overrides below
    // move a part by its insertion point.
    Matrix.SetPositionIsInsertion(true);
}

// Does not call the base version, so no colours reach the painter. A hidden part hides its
// children with it.
void TPartElement::Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M)
{
    if (!Visible)
        return;
    ApplyTransform(M);
    for (const auto &child : Children()) {
        TMatrix copy = M;
        child->Draw(Painter, ViewPort, copy);
    }
}

bool TPartElement::HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y)
{
    ApplyTransform(M);
    for (const auto &child : Children()) {
        TMatrix copy = M;
        if (child->HitTest(ViewPort, copy, X, Y))
            return true;
    }
    return false;
}

void TPartElement::AddOutline(std::vector<QPointF> &Points, TMatrix &M)
{
    // The part's own matrix is kept apart from M because the inverse below is of this placement
    // alone.
    const TMatrix own = Matrix.ToArray();
    MultiplyMatrix(own, M, M);
    TMatrix inverse = own;
    InvertAffineMatrix(inverse);
    // The box starts inside out, so the first point sets all four sides.
    double minX = 1e100, minY = 1e100, maxX = -1e100, maxY = -1e100;
    for (const auto &child : Children()) {
        TMatrix copy = M;
        std::vector<QPointF> outline;
        child->AddOutline(outline, copy);
        for (size_t i = 0; i < outline.size() && i < 4; ++i) {
            const QPointF p = TransformPoint(inverse, outline[i].x(), outline[i].y());
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
    }
    // The corners pass through M, so the outline turns and scales with the part.
    for (auto [x, y] : {std::pair{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}})
        Points.push_back(TransformPoint(M, x, y));
}

// Children and insertion point move by the same amount, so their distance stays the same and the
// whole part shifts by exactly DX and DY, even when turned or scaled. With scale 2, insertion 10
// and a child at 15, the child shows at 20; a move by 3 gives 13 and 18, which shows at 23.
void TPartElement::MoveBy(double DX, double DY)
{
    for (const auto &child : Children())
        child->MoveBy(DX, DY);
    SetInsertionX(GetInsertionX() + DX);
    SetInsertionY(GetInsertionY() + DY);
}

void TPartElement::StoreTransform(TMatrix &M)
{
    const TMatrix saved = M;
    (void)saved;
    ApplyTransform(M);
    double angle, sx, sy, x, y;
    const double ix = GetInsertionX(), iy = GetInsertionY();
    // Adding the insertion point to the translation makes x and y the shift of that point, not its
    // new place, which is what MoveBy expects. With unit scales, insertion 10 and a change of 5, x
    // is 10 + 5 - 10 = 5.
    DecomposeMatrixAt(M, angle, sx, ix, iy, TranslationX.Evaluate().ToDouble() + ix,
                      TranslationY.Evaluate().ToDouble() + iy, sy, x, y);
    storeIfChanged(ScaleX, sx);
    storeIfChanged(ScaleY, sy);
    storeIfChanged(Rotation, angle);
    MoveBy(x, y);
}

void TPartElement::SetInsertionKeepPlace(double X, double Y)
{
    TMatrix a;
    GetParentMatrix(a);
    ApplyTransform(a);
    InvertAffineMatrix(a);
    const QPointF local = TransformPoint(a, X, Y);
    // The position is left alone, as a part's matrix does not read it.
    SetInsertionX(local.x());
    SetInsertionY(local.y());
}

TLineStyle LineStyleFromText(const QString &Text)
{
    // The index is cast to the enum, so the names must stand in the order of its values;
    // LineStyleText relies on the same order.
    return TLineStyle(FigureAttrToIndex(Text, {QStringLiteral("Solid"), QStringLiteral("Dashed"), QStringLiteral("Dotted")},
                                        lnSolid));
}

QString LineStyleText(TLineStyle Style)
{
    static const char *names[] = {"Solid", "Dashed", "Dotted"};
    return QString::fromLatin1(names[Style]);
}

TElementFillStyle FillStyleFromText(const QString &Text)
{
    return TElementFillStyle(FigureAttrToIndex(Text, {QStringLiteral("fUnfilled"), QStringLiteral("fSolid")}, fUnfilled));
}

QString FillStyleText(TElementFillStyle Style)
{
    return Style == fSolid ? QStringLiteral("fSolid") : QStringLiteral("fUnfilled");
}

namespace {

// Drops blanks and control characters at both ends and keeps those inside; a text of nothing else
// becomes empty.
QString trimmedAttr(const QString &Text)
{
    int b = 0, e = int(Text.size());
    while (b < e && Text[b].unicode() <= 32)
        ++b;
    while (e > b && Text[e - 1].unicode() <= 32)
        --e;
    return Text.mid(b, e - b);
}

} // namespace

bool FigureAttrToBool(const QString &Text, bool Default)
{
    return AttrToBool(Text, Default);
}

int FigureAttrToInt(const QString &Text, int Default)
{
    return AttrToInt(trimmedAttr(Text), Default);
}

double FigureAttrToFloat(const QString &Text, double Default)
{
    const double v = AttrToFloat(trimmedAttr(Text), Default);
    // Infinite and undefined values also fall back to Default, keeping them out of the placement
    // numbers.
    return std::isfinite(v) ? v : Default;
}

TColor FigureAttrToColor(const QString &Text, TColor Default)
{
    return AttrToColor(Text, Default);
}

int FigureAttrToIndex(const QString &Text, const QStringList &Names, int Default)
{
    return AttrToIndex(Text, Names, Default);
}

QString FigureAttrToStr(const QString &Text, const QString &Default)
{
    // Only an empty text takes Default; a text of blanks is returned as it is.
    return Text.isEmpty() ? Default : Text;
}
