// The elements of a figure. Every drawable thing of a figure is an element: a
// named object placed by expression-valued texts (rotation, scales, insertion
// point, position, translation) that form its 3 x 3 affine matrix, with
// colours, a fill style and child elements. TPartElement holds other elements
// and places them as a group; the figure itself is one.
//
// Matrices are row-major arrays m[0..8] applied to row vectors: (x, y) maps
// to (x m0 + y m3 + m6, x m1 + y m4 + m7). A x B applies A first. Figure
// units are pixels with the y axis up. An element's local frame is the unit
// square (a line runs from (0, 0) to (1, 0)), so the scales are its size.
//
// Elements own their children; a child is freed with its parent or taken out
// of it. Element names are unique within the figure, ignoring case.
#pragma once

#include "answer/ZynExpression.h"
#include "engine/ZynNamedObject.h"
#include "objects/figure/ShapePainter.h"

#include <QPointF>
#include <array>
#include <memory>
#include <utility>
#include <vector>

using TMatrix = std::array<double, 9>;

void SetIdentityMatrix(TMatrix &M);
TMatrix IdentityMatrix3();
// C := A x B.
void MultiplyMatrix(const TMatrix &A, const TMatrix &B, TMatrix &C);
QPointF TransformPoint(const TMatrix &M, double X, double Y);
void TransformPointInPlace(const TMatrix &M, double &X, double &Y);
// Angle (degrees), x scale and y scale of a rotation-and-scale matrix; a
// mirrored x axis reads as a negative x scale.
void DecomposeMatrix(const TMatrix &M, double &Angle, double &SX, double &SY);
// The same without the mirror case, and the position (X, Y) that puts the
// local point (IX, IY) where M puts it, less the translation (TX, TY).
void DecomposeMatrixAt(const TMatrix &M, double &Angle, double &SX, double IX, double IY, double TX, double TY,
                       double &SY, double &X, double &Y);
void InvertAffineMatrix(TMatrix &M);

// The element matrix over the element's expressions (not owned). Every read
// evaluates them again.
class TTransformMatrix {
public:
    TTransformMatrix(TZynExpression &Cosine, TZynExpression &Sine, TZynExpression &ScaleX, TZynExpression &ScaleY,
                     TZynExpression &InsertionX, TZynExpression &InsertionY, TZynExpression &TranslationX,
                     TZynExpression &TranslationY, TZynExpression &PositionX, TZynExpression &PositionY);
    // A part element is placed at its insertion point.
    void SetPositionIsInsertion(bool Flag) { FPositionIsInsertion = Flag; }
    // Row and column 1..3; others raise RangeError.
    double Entry(int Row, int Column) const;
    TMatrix ToArray() const;
    // M := E x M.
    void Multiply(TMatrix &M) const;

private:
    TZynExpression &FCosine, &FSine, &FScaleX, &FScaleY, &FInsertionX, &FInsertionY, &FTranslationX,
        &FTranslationY, &FPositionX, &FPositionY;
    bool FPositionIsInsertion = false;
};

class TAbstractElement;
using TElementNames = std::vector<std::pair<QString, TAbstractElement *>>;

class TAbstractElement : public TZynNamedObject {
public:
    // An element owned by Parent (null for the figure, which a holder owns).
    TAbstractElement(TAbstractElement *Parent, TZynObjectHolder *Holder = nullptr);
    ~TAbstractElement() override;

    // --- Fields ------------------------------------------------------------
    bool Visible = true;
    TColor ForeColor = clBlack;
    TColor BackColor = clWhite;
    TElementFillStyle FillStyle = fUnfilled;
    // The pen and brush: their colours are handed to the painter when drawing;
    // an element without one hands none.
    bool HasPen = true;
    TColor PenColor = clBlack;
    int PenWidth = 1;
    bool HasBrush = true;
    TColor BrushColor = clWhite;

    TZynExpression Cosine, Sine, TranslationX, TranslationY, InsertionX, InsertionY, ScaleX, ScaleY, PositionX,
        PositionY, Rotation;
    TTransformMatrix Matrix;

    // --- Children ----------------------------------------------------------
    TAbstractElement *ParentElement() const { return FParent; }
    const std::vector<std::unique_ptr<TAbstractElement>> &Children() const { return FChildren; }
    // Takes the child over (appended to Children) and returns it.
    template <class T> T *AddChild(std::unique_ptr<T> Child)
    {
        T *raw = Child.get();
        raw->FParent = this;
        FChildren.push_back(std::move(Child));
        return raw;
    }
    // Frees a child.
    void DeleteChild(TAbstractElement *Child);
    // Frees every child, the last first.
    void DeleteChildren();
    // The child named Name (ignoring case), or null.
    TAbstractElement *FindChild(const QString &Name) const;

    // --- Placement as numbers and texts -----------------------------------
    double GetPositionX() { return PositionX.Evaluate().ToDouble(); }
    double GetPositionY() { return PositionY.Evaluate().ToDouble(); }
    void SetPositionX(double V);
    void SetPositionY(double V);
    QString GetAngleText() const { return Rotation.Text(); }
    QString GetWidthText() const { return ScaleX.Text(); }
    QString GetHeightText() const { return ScaleY.Text(); }

    // --- Virtual operations ----------------------------------------------
    // Rotation := Text; then its cosine and sine are fixed to four decimals.
    virtual void SetAngle(const QString &Text);
    virtual void SetWidth(const QString &Text) { ScaleX.SetText(Text); }
    virtual void SetHeight(const QString &Text) { ScaleY.SetText(Text); }
    virtual void SetInsertionX(double V);
    virtual void SetInsertionY(double V);
    virtual double GetInsertionX() { return InsertionX.Evaluate().ToDouble(); }
    virtual double GetInsertionY() { return InsertionY.Evaluate().ToDouble(); }
    virtual QString GetDefaultName() const = 0;
    virtual bool IsFigure() const { return false; }
    virtual void PropagateText(const QString &Text);
    // Hands the pen's and brush's colours to the painter, then M := E x M.
    // The kinds draw after this.
    virtual void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M);
    virtual void ApplyTransform(TMatrix &M);
    // Whether the figure point (X, Y) hits the element.
    virtual bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y);
    virtual void CollectHit(std::vector<TAbstractElement *> &List, const TViewPort &ViewPort, TMatrix &M, double X,
                            double Y);
    // One line per element: Depth tabs and the name ("Model" when empty).
    virtual void CollectNames(TElementNames &Names, int Depth);
    virtual void AddOutline(std::vector<QPointF> &Points, TMatrix &M);
    virtual void CollectInRect(std::vector<TAbstractElement *> &List, TMatrix &M, double X1, double Y1, double X2,
                               double Y2);
    virtual void MoveBy(double DX, double DY);
    // Writes a changed matrix back into the element's texts.
    virtual void StoreTransform(TMatrix &M);
    // Moves the insertion point to the figure point (X, Y), the element
    // keeping its place.
    virtual void SetInsertionKeepPlace(double X, double Y);

    // --- Other operations --------------------------------------------------
    void GetParentMatrix(TMatrix &M);
    QPointF GetInsertionPointInFigure();
    bool IsInsideRect(TMatrix &M, double X1, double Y1, double X2, double Y2);
    // Names the element within its parent: Name when free (an empty one stays
    // empty), else the default name followed by the first free number ("_"
    // between them with Separator). Raises "Can not figure out a unique
    // name." after 1000 numbers and the platform's error for an invalid name.
    void SetUniqueName(const QString &Name, bool Separator);
    void SetDefaultName() { SetUniqueName(GetDefaultName(), false); }

    // The element's own attributes of the figure description.
    void LoadCommonXML(const XmlNode &Element);
    // The text of the expression attribute Name of Element (Default when it
    // is blank), kept with Holder, which takes it, so that the load can try
    // it (ListExpressions).
    QString ExpressionAttr(const XmlNode &Element, const char *Name, TZynExpression &Holder, const QString &Default);
    // Lists each expression attribute read, as the figure Figure's element
    // ("FIG rectangle R1 width"), for the load to try: one that cannot be
    // worked out to a number takes its default.
    void ListExpressions(TZynAuthorData &Data, const QString &Figure);
    void SaveCommonXML(XmlNode &Element);
    // Appends the element's own element to Parent.
    void SaveToXML(XmlNode &Parent) override = 0;

protected:
    // Pixel of the local point (X, Y) under M.
    static QPoint Pixel(const TViewPort &ViewPort, const TMatrix &M, double X, double Y)
    {
        return ViewPort.WorldToWindow(TransformPoint(M, X, Y));
    }
    bool UnitSquareHit(TMatrix &M, double X, double Y);
    // The closed outline of the points, filled first when FillStyle is fSolid.
    void DrawOutline(TShapePainter &Painter, const std::vector<QPoint> &Points, int Count) const;

private:
    TAbstractElement *FParent = nullptr;
    std::vector<std::unique_ptr<TAbstractElement>> FChildren;
    // The expression attributes read: the attribute, its holder and default.
    struct TReadExpression {
        const char *Attribute;
        TZynExpression *Holder;
        QString Default;
    };
    std::vector<TReadExpression> FReadExpressions;
    // The tag the element was read from.
    QString FTag;
};

// An element that places its children as a group: they turn and scale about
// its insertion point (OriginX, OriginY) and shift by its translation. It has
// neither pen nor brush.
class TPartElement : public TAbstractElement {
public:
    TPartElement(TAbstractElement *Parent, TZynObjectHolder *Holder = nullptr);

    void Draw(TShapePainter &Painter, const TViewPort &ViewPort, TMatrix &M) override;
    bool HitTest(const TViewPort &ViewPort, TMatrix &M, double X, double Y) override;
    void AddOutline(std::vector<QPointF> &Points, TMatrix &M) override;
    void MoveBy(double DX, double DY) override;
    void StoreTransform(TMatrix &M) override;
    void SetInsertionKeepPlace(double X, double Y) override;
    QString GetDefaultName() const override { return QStringLiteral("Part"); }
    void SaveToXML(XmlNode &Parent) override {}
};

// Reads a line style name ("Solid", "Dashed", "Dotted", any case; others
// Solid) and writes it.
TLineStyle LineStyleFromText(const QString &Text);
QString LineStyleText(TLineStyle Style);
TElementFillStyle FillStyleFromText(const QString &Text);
QString FillStyleText(TElementFillStyle Style);

// The readers of the figure description: each trims blanks and control
// characters and falls back to Default on an empty or malformed value.
bool FigureAttrToBool(const QString &Text, bool Default);
int FigureAttrToInt(const QString &Text, int Default);
double FigureAttrToFloat(const QString &Text, double Default);
TColor FigureAttrToColor(const QString &Text, TColor Default);
int FigureAttrToIndex(const QString &Text, const QStringList &Names, int Default);
QString FigureAttrToStr(const QString &Text, const QString &Default);
