// Drawn-object records: what a student (or an author) drew on a graph, kept
// as defining points with their styles, written to and read from the
// "object" element, and asked geometric questions by the answer rules
// ("@line1.HasPositiveSlope", "@c.Contains((6,6))").
//
// Every geometric test works in fractions of the visible axis ranges, so the
// tolerances below hold whatever the scales. Grading never depends on the
// order in which points were drawn, except for the tests that are about a
// direction (an arrow's "IsUp", the end-point properties).
//
// A record reaches the grapher it belongs to through IZynDrawnObjectOwner:
// axis ranges, the other records by name, other graphers of the problem and
// the evaluation of an author's expression texts.
#pragma once

#include "answer/Variant.h"
#include "graphframe/GraphObject.h"
#include "platform/Color.h"

#include <QString>
#include <memory>
#include <vector>

class TGraphManager;
class TZynXYGraphEditObject;
class XmlNode;

class IZynDrawnObjectOwner {
public:
    virtual ~IZynDrawnObjectOwner() = default;
    // The evaluated axis ranges; false when the owner shows no graph.
    virtual bool GetAxisRanges(double &XMin, double &XMax, double &YMin, double &YMax) = 0;
    // The owner's record of that name (case-blind), or none.
    virtual TZynXYGraphEditObject *FindObject(const QString &Name) = 0;
    // Another grapher of the same problem, for the "grapher:object" form of a
    // reference; none when the problem has no such grapher.
    virtual IZynDrawnObjectOwner *FindGrapher(const QString &Name) = 0;
    // An author's coordinate text evaluated in the problem; raises on failure.
    virtual double EvaluateText(const QString &Text) = 0;
};

struct TZynPropInfo {
    const char *Name;
    int MinArgs; // -1: any number
};

// The tolerances of grading, in normalised units (fractions of the ranges).
constexpr double DrawnDistanceTolerance = 0.03;
constexpr double DrawnCurvatureTolerance = 0.003;
constexpr double DrawnAngleTolerance = 4.0;

// The colour records start with: RGB(60,112,224).
constexpr TColor DrawnObjectDefaultColor = TColor(0xE0703C);

class TZynXYGraphEditObject {
public:
    explicit TZynXYGraphEditObject(IZynDrawnObjectOwner *Grapher);
    virtual ~TZynXYGraphEditObject();
    TZynXYGraphEditObject(const TZynXYGraphEditObject &) = delete;
    TZynXYGraphEditObject &operator=(const TZynXYGraphEditObject &) = delete;

    QString Name;
    QString TypeName;
    IZynDrawnObjectOwner *Grapher = nullptr;
    TColor Color = DrawnObjectDefaultColor;
    // The point texts are the author's expressions; otherwise they are plain
    // numbers (a student's response is never evaluated as an expression).
    bool UseExpr = false;
    // A point is no number (told at load): the object is not drawn.
    bool LeftOut = false;
    int LineStyle = 0; // 1 dashed
    QString Label;
    double LabelDX = 0, LabelDY = 0;
    int LabelRefPoint = 0;
    bool LabelPositionSet = false;
    bool ShowPoints = false;

    // The record of a type name (case-blind), or none for an unknown name.
    static std::unique_ptr<TZynXYGraphEditObject> CreateOfType(const QString &TypeName,
                                                              IZynDrawnObjectOwner *Grapher);

    virtual bool IsLinear();
    virtual bool IsConcave() { return false; }
    virtual bool IsConvex() { return false; }
    // The drawing toolkit's kind the record is shown as; -1 for none.
    virtual int GraphObjectKind() const { return -1; }
    // The drawing toolkit's object of this kind on the manager's graph, made
    // by its factory; none for a kind without one.
    virtual IEditableGraphObject *CreateGraphObject(TGraphManager &Manager);
    // Points (texts and their evaluation), colour, movability, line kind and
    // point markers onto the toolkit object.
    void AssignToGraphObject(IEditableGraphObject &Obj);
    // The record shown on the manager's graph, with its label where the
    // manager labels that kind (with AnyKind wherever the record has a label
    // text); none for a kind without a toolkit object.
    IEditableGraphObject *PutOnManager(TGraphManager &Manager, bool LabelAnyKind = false);
    // The author's expressions replaced by their values (four digits), so
    // the record shows a sample answer as plain numbers.
    void ClearExpressions();
    // Raises "@%s.%s is not a valid property" or "@%s.%s needs at least %d
    // argument." when a rule asks what the record cannot answer.
    virtual void CheckProperty(const QString &PropName, int ArgCount);
    // The value of a property; Args is an array of the arguments or empty.
    // Empty when the base has no answer for the name.
    virtual Variant GetProperty(const QString &PropName, const Variant &Args);
    virtual void SaveToXML(XmlNode &Element) const;
    virtual void LoadFromXML(const XmlNode &Element);
    virtual TKivGraphPtArray GetCurvePoints();
    virtual TKivGraphPtArray GetVertices();
    virtual TKivGraphPtArray GetPathPoints();
    // Whether the traced path runs on from its point Index - 1 to point
    // Index (of the curve and path points alike). Only a plot with a gap
    // breaks off: the rules must not find it where the graph draws nothing.
    virtual bool JoinedBefore(std::size_t Index) const
    {
        (void)Index;
        return true;
    }
    // Points (the curve or path points) cut where the path breaks off: one
    // array per piece, all of them in one when the path never breaks.
    std::vector<TKivGraphPtArray> PiecesOf(const TKivGraphPtArray &Points) const;
    // Kind 0 right of, 1 left of, 2 above, 3 below; empty when the record
    // cannot tell.
    virtual Variant TestRelation(int Kind, const Variant &Arg);
    virtual bool PassesThrough(double X, double Y);
    // Kind 0 zero, 1 positive, 2 negative, 3 infinite, 4 the slope Value.
    bool TestSlope(int Kind, double Value = 0);
    virtual bool IsTangentTo(const VariantArray &Args);
    virtual bool HasNoInflections();
    virtual bool SlopeIncreasingDecreasing();
    virtual bool SlopeDecreasingIncreasing();
    virtual double XAtY(double Y);
    virtual double YAtX(double X);
    virtual Variant GetMidPoint();
    double XIntercept() { return XAtY(0); }
    double YIntercept() { return YAtX(0); }

    TKivGraphExprPt &AddPoint();
    int GetPointCount() const { return int(FPoints.size()); }
    TKivGraphExprPt &GetPoint(int Index) const;
    TKivGraphPtArray GetPointArray() const;

    // Axis ranges of the owner's graph, 0..10 without one; a range that is
    // empty or not a number raises.
    void GetRanges(double &XMin, double &XMax, double &YMin, double &YMax);
    double NormX(double X);
    double NormY(double Y);
    double NormXLength(double V);
    double NormYLength(double V);
    TKivGraphPt Norm(const TKivGraphPt &P);
    TKivGraphPtArray Norm(const TKivGraphPtArray &Pts);
    bool PointNear(const TKivGraphPt &A, const TKivGraphPt &B);
    static bool IsObjectRef(const Variant &V);
    // The record a reference names ("@name" or "@grapher:name"), or none.
    TZynXYGraphEditObject *FindObjectRef(const Variant &Ref);

    [[noreturn]] void RaiseInvalidProperty(const QString &PropName) const;
    [[noreturn]] void RaiseTooFewArguments(const QString &PropName, int Min) const;

protected:
    bool HasPoint(double X, double Y);
    bool XEquals(double A, double B) { return std::abs(NormX(A) - NormX(B)) <= DrawnDistanceTolerance; }
    bool YEquals(double A, double B) { return std::abs(NormY(A) - NormY(B)) <= DrawnDistanceTolerance; }
    bool PairOnSegment(const TKivGraphPt &P, const TKivGraphPt &A, const TKivGraphPt &B);
    bool Intersects(const VariantArray &Args);
    Variant GetIntersectionPoint(const VariantArray &Args);
    // Looks the name up in a table; true when found (after the count check).
    bool CheckInTable(const TZynPropInfo *Table, int Count, const QString &PropName, int ArgCount) const;
    // The signs of the second differences of the normalised curve points:
    // +1 rising slope, -1 falling, 0 neither.
    std::vector<int> CurvatureSigns();

private:
    // The first crossing of the two paths, own segments outer; false when
    // they do not cross.
    bool crossingOf(TZynXYGraphEditObject &Other, TKivGraphPt &Crossing);

    std::vector<std::unique_ptr<TKivGraphExprPt>> FPoints;
};

// The arguments of a property as a list (none for an empty value).
VariantArray DrawnPropertyArgs(const Variant &Args);
// The coordinates of an ordered pair.
TKivGraphPt PairPoint(const Variant &Pair);
Variant PointPair(const TKivGraphPt &P);
