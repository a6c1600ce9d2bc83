// Drawn-object records: the property tables, the base properties and the
// straight kinds, on a stand-in grapher that gives axis ranges and resolves
// names.
#include "answer/ZynOrderedPairVariantType.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/KivCustomGraph.h"
#include "graphobjects/ZynXYGraphEditCurve.h"
#include "graphobjects/ZynXYGraphEditLine.h"
#include "graphobjects/ZynXYGraphEditShapes.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// Answers what a drawn object asks of its owner: the axis ranges, other objects and graphers by
// name, and the value of an expression. All the answers come from public members, so a test can
// change the scale or the known names between two calls on the same object.
class TStandInGrapher : public IZynDrawnObjectOwner {
public:
    double XMin = 0, XMax = 10, YMin = 0, YMax = 10;
    // Becomes the result of GetAxisRanges. It does not stop the ranges from being written, so a
    // caller has to look at the result to know whether they count.
    bool HasGraph = true;
    // Keys are lower case, because FindObject lowers the name before it looks it up; an entry
    // stored as "Top" would never be found. The pointers are not owned: the fixture's Owned, or a
    // local of the test, keeps the objects alive.
    std::map<QString, TZynXYGraphEditObject *> Objects;
    // Lower-case keys here too, and the graphers belong to the test that enters them.
    std::map<QString, IZynDrawnObjectOwner *> Graphers;

    bool GetAxisRanges(double &X0, double &X1, double &Y0, double &Y1) override
    {
        X0 = XMin, X1 = XMax, Y0 = YMin, Y1 = YMax;
        return HasGraph;
    }
    // A missing name gives null instead of raising. The rows that refer to "@Nobody" or "@Missing"
    // depend on this to reach each kind's own answer for an unresolved reference.
    TZynXYGraphEditObject *FindObject(const QString &Name) override
    {
        auto it = Objects.find(Name.toLower());
        return it == Objects.end() ? nullptr : it->second;
    }
    IZynDrawnObjectOwner *FindGrapher(const QString &Name) override
    {
        auto it = Graphers.find(Name.toLower());
        return it == Graphers.end() ? nullptr : it->second;
    }
    // Knows a single variable, "a" with the value 4, compared with its case. Other text has to
    // read as a number, so "2.5" gives 2.5 and "b" raises.
    double EvaluateText(const QString &Text) override
    {
        if (Text == QLatin1String("a"))
            return 4;
        bool ok = false;
        const double v = Text.toDouble(&ok);
        if (ok)
            return v;
        throw TarnwellError(QStringLiteral("Unknown variable ") + Text);
    }
};

struct Pt {
    double X, Y;
};

// Members are destroyed in reverse order, so Owned releases its objects while the grapher they
// were created with still exists. GoogleTest builds a new fixture for each test, so changed ranges
// and registered names do not carry over.
class DrawnObjectTest : public ::testing::Test {
protected:
    TStandInGrapher G;
    // Holds each object made, including those whose name was taken over by a later one in
    // G.Objects. Growing the vector moves the unique_ptrs and not the objects, so references
    // returned by earlier Make calls stay valid.
    std::vector<std::unique_ptr<TZynXYGraphEditObject>> Owned;

    // Creates an object by its type name, adds the points in the given or the reversed order, and
    // registers it under its lower-case name so that "@Name" resolves. A second object with the
    // same name replaces the first in the map, which is what lets loops reuse names on each pass.
    TZynXYGraphEditObject &Make(const char *Type, const QString &Name, std::initializer_list<Pt> Points,
                                bool Reversed = false)
    {
        auto obj = TZynXYGraphEditObject::CreateOfType(QLatin1String(Type), &G);
        EXPECT_TRUE(obj) << Type;
        obj->Name = Name;
        std::vector<Pt> pts(Points);
        if (Reversed)
            std::reverse(pts.begin(), pts.end());
        for (const Pt &p : pts) {
            // The coordinates go in through the numeric setters, although a point keeps them as
            // text: a test may later write an expression straight into X or Y.
            TKivGraphExprPt &e = obj->AddPoint();
            e.SetXValue(p.X);
            e.SetYValue(p.Y);
        }
        // The raw pointer has to be taken before the next line, since moving obj into Owned leaves
        // it null.
        G.Objects[Name.toLower()] = obj.get();
        Owned.push_back(std::move(obj));
        return *Owned.back();
    }
};

// Builds one ordered-pair argument. P(5, 5) is a single argument, whereas Variant(5.0),
// Variant(5.0) are two, and the properties treat the two forms differently when they count
// arguments.
Variant P(double X, double Y)
{
    return VarOrderedPairCreate(Variant(X), Variant(Y));
}

// Packs the arguments into one array variant, also when there is just one. An empty list gives an
// empty variant instead of an array of length zero, the same value that {} gives in the tables.
Variant Args(std::initializer_list<Variant> List)
{
    if (List.size() == 0)
        return {};
    return Variant::FromArray(VariantArray(List));
}

// An object reference travels as plain text, "@Name" or "@grapher:Name"; the property that
// receives it does the lookup through the owner.
Variant Ref(const char *Name)
{
    return Variant(QString::fromLatin1(Name));
}

// Returns the message of a TarnwellError so that the exact text can be compared. If nothing is
// raised it returns "(no error)", which makes the comparison fail with a readable value.
// Exceptions of unrelated types pass through to the test.
QString ErrorOf(const std::function<void()> &F)
{
    try {
        F();
    } catch (const TarnwellError &E) {
        return E.message();
    }
    return QStringLiteral("(no error)");
}

// One row: a property with its arguments and the expected Boolean; Reversible
// rows are asked again of the object with its points reversed.
struct TBoolRow {
    const char *Prop;
    Variant Arguments;
    bool Expected;
    // Read by the line table alone; the loops of the other tables that use this row type ignore
    // it.
    bool Reversible;
};

} // namespace

// CheckProperty gets a name and a count of arguments, without their values, so it can be looser
// than GetProperty, which sees the values. The test pins down where the two differ as well as the
// wording of the errors.
TEST_F(DrawnObjectTest, PropertyTablesCheckNamesAndCountsWithExactTexts)
{
    auto &line = Make("line", "L", {{2, 2}, {8, 8}});
    auto &arrow1 = Make("arrow1", "A", {{5, 5}, {5, 8}});
    auto &arrow2 = Make("arrow2", "B", {{5, 5}, {5, 8}});
    // Written without its capitals: property names are matched regardless of case.
    EXPECT_NO_THROW(line.CheckProperty("hasyintercept", 1));
    EXPECT_NO_THROW(line.CheckProperty("MidPt.x", 0));
    EXPECT_NO_THROW(line.CheckProperty("HasVertices", 0));
    EXPECT_NO_THROW(arrow1.CheckProperty("IsUp", 0));
    EXPECT_NO_THROW(arrow1.CheckProperty("IsLine", 2));
    // The table depends on the concrete type: IsUp was accepted for arrow1 above and is unknown to
    // arrow2, although both have the same points.
    EXPECT_EQ(ErrorOf([&] { arrow2.CheckProperty("IsUp", 0); }), "@B.IsUp is not a valid property");
    EXPECT_EQ(ErrorOf([&] { line.CheckProperty("IsLine", 1); }), "@L.IsLine needs at least 2 argument.");
    EXPECT_EQ(ErrorOf([&] { line.CheckProperty("HasPoint", 1); }), "@L.HasPoint needs at least 2 argument.");
    EXPECT_EQ(ErrorOf([&] { line.CheckProperty("Radius", 0); }), "@L.Radius is not a valid property");
    // Three arguments pass the check, the evaluation refuses them.
    EXPECT_NO_THROW(line.CheckProperty("IsParallelTo", 3));
    // The text speaks of too few arguments although three were passed; the same wording serves for
    // a count that is too high.
    EXPECT_EQ(ErrorOf([&] { line.GetProperty("IsParallelTo", Args({P(0, 0), P(1, 1), P(2, 2)})); }),
              "@L.IsParallelTo needs at least 1 argument.");
    // A name no table holds, and a base property without a result, are both
    // reported by the kind.
    EXPECT_EQ(ErrorOf([&] { line.GetProperty("Nonsense", {}); }), "@L.Nonsense is not a valid property");
    EXPECT_EQ(ErrorOf([&] { line.GetProperty("XIntercept", {}); }), "@L.XIntercept is not a valid property");
    // A lone number gives no point. The position has to come as one pair or as two numbers, so 3.0
    // by itself is refused and not read as an x.
    EXPECT_EQ(ErrorOf([&] { line.GetProperty("PassesThrough", Args({Variant(3.0)})); }),
              "@L.PassesThrough needs at least 2 argument.");
}

// Asks the segment of y = x from (2, 2) to (8, 8) every row twice, once with its points swapped.
// Nothing in this table may depend on the direction in which the line was drawn.
TEST_F(DrawnObjectTest, LineFromTwoToEightAnswersItsTable)
{
    // Some rows mark the edges of the rules. (9, 9) satisfies y = x but lies past the end at 8, so
    // the line does not pass through it. MidPt.x accepts 5.25 for 5, while MidPt.y takes the y of
    // the pair (0, 5.5) and refuses it, so on this axis of 10 units a difference of 0.25 passes
    // and 0.5 does not. HasVertices without arguments is false and not an error.
    const std::vector<TBoolRow> rows = {
        {"HasPositiveSlope", {}, true, true},
        {"HasNegativeSlope", {}, false, true},
        {"IsHorizontal", {}, false, true},
        {"IsVertical", {}, false, true},
        {"IsLinear", {}, true, true},
        {"IsLine", Args({Variant(1.0), Variant(0.0)}), true, true},
        {"IsLine", Args({Variant(1.0), Variant(0.02)}), true, true},
        // The y test passes (0.2 <= 0.3) but the x test does not.
        {"IsLine", Args({Variant(1.0), Variant(0.2)}), false, true},
        {"IsLine", Args({Variant(1.0), Variant(0.5)}), false, true},
        {"HasSlope", Args({Variant(1.0)}), true, true},
        {"HasSlope", Args({Variant(1.2)}), false, true},
        {"PassesThrough", Args({P(5, 5)}), true, true},
        {"PassesThrough", Args({Variant(5.0), Variant(5.5)}), false, true},
        {"PassesThrough", Args({P(9, 9)}), false, true},
        // x = 0 is 2 units from the left end: no y intercept.
        {"HasYIntercept", Args({Variant(0.0)}), false, true},
        {"MidPt", Args({P(5.2, 4.8)}), true, true},
        {"MidPt.x", Args({Variant(5.25)}), true, true},
        {"MidPt.y", Args({P(0, 5.5)}), false, true},
        {"HasVertices", Args({P(2, 2), P(8.1, 8)}), true, true},
        {"HasVertices", {}, false, true},
        {"IsDashed", {}, false, true},
        {"HasNoInflections", {}, true, true},
        {"SlopeIncreasingDecreasing", {}, false, true},
        {"HasPositiveXIntercept", {}, false, true},
        {"HasPoint", Args({Variant(2.2), Variant(2.0)}), true, true},
    };
    for (bool reversed : {false, true}) {
        // The second pass registers its line under the same name, replacing the first in the map;
        // the first object stays alive in Owned.
        auto &line = Make("line", "L", {{2, 2}, {8, 8}}, reversed);
        for (const TBoolRow &row : rows) {
            if (reversed && !row.Reversible)
                continue;
            const Variant v = line.GetProperty(QLatin1String(row.Prop), row.Arguments);
            // The type is asserted before the value, so a row needs a real Boolean and not merely
            // a result that converts to one.
            ASSERT_EQ(v.type(), Variant::Type::Boolean) << row.Prop;
            EXPECT_EQ(v.ToBool(), row.Expected) << row.Prop << (reversed ? " reversed" : "");
        }
        EXPECT_DOUBLE_EQ(line.GetProperty("Slope", {}).ToDouble(), 1);
        // Without an argument MidPt.x returns the coordinate, (2 + 8) / 2 = 5; with an argument,
        // as in the table, the same name compares and returns a Boolean.
        EXPECT_DOUBLE_EQ(line.GetProperty("MidPt.x", {}).ToDouble(), 5);
        EXPECT_DOUBLE_EQ(line.GetProperty("Y", Args({Variant(4.0)})).ToDouble(), 4);
        // X looks for the x at a given height and takes that height from the y of a pair: (0, 6)
        // means y = 6, which gives x = 6. The 0 plays no part.
        EXPECT_DOUBLE_EQ(line.GetProperty("X", Args({P(0, 6)})).ToDouble(), 6);
    }
}

TEST_F(DrawnObjectTest, YInterceptWithinTheMarginAndEndPoints)
{
    // The line starts at x = 0.2, just short of the y axis. That is near enough to count, and the
    // intercept is found by extending the line: 0.2 - 1 * 0.2 = 0. The line starting at x = 2 in
    // the table above was too far away.
    auto &near = Make("line", "N", {{0.2, 0.2}, {8, 8}});
    EXPECT_TRUE(near.GetProperty("HasYIntercept", Args({Variant(0.0)})).ToBool());
    EXPECT_NEAR(near.GetProperty("YIntercept", {}).ToDouble(), 0, 1e-12);
    auto &horizontal = Make("line", "H", {{1, 4}, {6, 4}});
    // On equal y the last point is the end point.
    EXPECT_TRUE(horizontal.GetProperty("YMinEndPt", Args({P(6, 4)})).ToBool());
    EXPECT_DOUBLE_EQ(horizontal.GetProperty("YMinEndPt.x", {}).ToDouble(), 6);
    // On the same level line YMinPt and YMinEndPt settle the tie differently: YMinPt gives the
    // first point, x = 1, and YMinEndPt the last, x = 6.
    EXPECT_DOUBLE_EQ(horizontal.GetProperty("YMinPt.x", {}).ToDouble(), 1);
    EXPECT_TRUE(horizontal.GetProperty("IsHorizontal", {}).ToBool());
    // Two pairs are taken as a line on which the end point has to lie. The end is (6, 4): the line
    // x = 4 misses it, while x = 6 from y = 0 to 8 runs through it, although neither of its own
    // ends is near (6, 4).
    EXPECT_TRUE(horizontal.GetProperty("XMaxEndPt", Args({P(4, 0), P(4, 8)})).ToBool() == false);
    EXPECT_TRUE(horizontal.GetProperty("XMaxEndPt", Args({P(6, 0), P(6, 8)})).ToBool());
}

// Brackets the tolerance for parallel lines: 3 degrees passes and 5 degrees does not. In the
// reversed pass the other line points the opposite way, at 183 and 185 degrees, and has to give
// the same answers, so directions half a turn apart count as equal.
TEST_F(DrawnObjectTest, ParallelAtThreeAndFiveDegreesInEitherDirection)
{
    // Gives the point 4 units from (5, 5) at the angle in degrees; at(3) is about (8.995, 5.209).
    // Joined with (5, 5) it makes a segment at exactly that angle to the level base line.
    auto at = [](double Deg) { return Pt{5 + 4 * std::cos(Deg * M_PI / 180), 5 + 4 * std::sin(Deg * M_PI / 180)}; };
    for (bool reversed : {false, true}) {
        auto &base = Make("line", "L", {{5, 5}, {9, 5}});
        Make("line", "Three", {{5, 5}, at(3)}, reversed);
        Make("line", "Five", {{5, 5}, at(5)}, reversed);
        EXPECT_TRUE(base.GetProperty("IsParallelTo", Args({Ref("@Three")})).ToBool());
        EXPECT_FALSE(base.GetProperty("IsParallelTo", Args({Ref("@Five")})).ToBool());
        // For a line, a reference that resolves to nothing answers false and does not raise.
        EXPECT_FALSE(base.GetProperty("IsParallelTo", Args({Ref("@Missing")})).ToBool());
        // The pairs (9, 0) and (0, 0.2) stand for a line. It runs right to left and rises 0.2 over
        // 9 units, about 1.3 degrees off level, so it is within the tolerance.
        EXPECT_TRUE(base.GetProperty("IsParallelTo", Args({P(9, 0), P(0, 0.2)})).ToBool());
        // A pair and a number do not make a line. The count of arguments is allowed, so the answer
        // is false and not an error.
        EXPECT_FALSE(base.GetProperty("IsParallelTo", Args({P(9, 0), Variant(1.0)})).ToBool());
    }
}

// The direction goes from the first point to the last, so here the order of the points matters and
// no reversed pass is made: swapping them would turn up into down.
TEST_F(DrawnObjectTest, ArrowDirectionsAreExact)
{
    auto &up = Make("arrow1", "A", {{5, 5}, {5, 8}});
    EXPECT_TRUE(up.GetProperty("IsUp", {}).ToBool());
    EXPECT_FALSE(up.GetProperty("IsDown", {}).ToBool());
    EXPECT_FALSE(up.GetProperty("IsLeft", {}).ToBool());
    EXPECT_FALSE(up.GetProperty("IsRight", {}).ToBool());
    // IsVertical is about the line and not its direction, so it holds together with IsUp.
    EXPECT_TRUE(up.GetProperty("IsVertical", {}).ToBool());
    auto &left = Make("arrow1", "B", {{5, 5}, {2, 5}});
    EXPECT_TRUE(left.GetProperty("IsLeft", {}).ToBool());
    EXPECT_FALSE(left.GetProperty("IsRight", {}).ToBool());
}

// Keeps NaN and infinity out of the answers: a quotient without a value raises, and so does an
// axis range that gives no scale. Questions that can be answered without dividing still get a
// Boolean.
TEST_F(DrawnObjectTest, SlopeAndDegenerateRangesRaiseInsteadOfGivingNaN)
{
    auto &vertical = Make("line", "V", {{5, 1}, {5, 9}});
    // Both points have x = 5, so the slope would be 8 / 0. Code that needs to know about this case
    // without an exception can ask HasInfSlope.
    EXPECT_THROW(vertical.GetProperty("Slope", {}), ZeroDivideError);
    EXPECT_TRUE(vertical.GetProperty("HasInfSlope", {}).ToBool());
    // A segment at 89 degrees is not a positive slope (outside 2..88).
    auto &steep = Make("line", "S", {{5, 1}, {5 + 8 * std::cos(89 * M_PI / 180), 1 + 8 * std::sin(89 * M_PI / 180)}});
    EXPECT_FALSE(steep.GetProperty("HasPositiveSlope", {}).ToBool());
    EXPECT_TRUE(steep.GetProperty("IsVertical", {}).ToBool());
    // Coinciding points stand for a vertical segment over the whole height.
    auto &dot = Make("line", "D", {{5, 5}, {5, 5}});
    // (5.2, 9.5) is 4.5 units above the point itself but 0.2 from the line x = 5, so it counts as
    // on the segment; (5.5, 5) is level with the point and yet too far to the side.
    EXPECT_TRUE(dot.GetProperty("PassesThrough", Args({P(5.2, 9.5)})).ToBool());
    EXPECT_FALSE(dot.GetProperty("PassesThrough", Args({P(5.5, 5)})).ToBool());
    // Makes the x range 0 to 0. Distances are judged relative to the axes, so a range without
    // width leaves nothing to measure against; the NaN limit set below is refused with the same
    // exception type.
    G.XMax = 0;
    EXPECT_THROW(vertical.GetProperty("PassesThrough", Args({P(5, 5)})), InvalidOpError);
    G.XMax = std::nan("");
    EXPECT_THROW(vertical.GetProperty("IsVertical", {}), InvalidOpError);
    // The usable limit has to come back before the last check, which is about the missing graph
    // and not about a bad range.
    G.XMax = 10;
    G.HasGraph = false; // 0..10 without a graph
    EXPECT_TRUE(vertical.GetProperty("PassesThrough", Args({P(5.2, 5)})).ToBool());
}

// Covers how lines relate to each other: whether and where they cross, and which one lies above or
// beside the other. An object can be given by reference or as two pairs.
TEST_F(DrawnObjectTest, CrossingsAndRelationsOfLines)
{
    auto &a = Make("line", "A", {{0, 0}, {10, 10}});
    auto &b = Make("line", "B", {{0, 10}, {10, 0}});
    // Extended, this short line y = 9 + 0.5x would meet y = x at x = 18, far beyond both segments.
    // Intersects looks at the segments as drawn, so the answer is false.
    Make("line", "Far", {{0, 9}, {1, 9.5}});
    EXPECT_TRUE(a.GetProperty("Intersects", Args({Ref("@B")})).ToBool());
    EXPECT_FALSE(a.GetProperty("Intersects", Args({Ref("@Far")})).ToBool());
    EXPECT_FALSE(a.GetProperty("Intersects", Args({Ref("@Nobody")})).ToBool());
    EXPECT_TRUE(a.GetProperty("Intersects", Args({P(0, 5), P(10, 5)})).ToBool());
    // With a pair after the reference, the crossing also has to be at that place. y = x and y = 10
    // - x meet at (5, 5), so it holds.
    EXPECT_TRUE(a.GetProperty("Intersects", Args({Ref("@B"), P(5, 5)})).ToBool());
    const Variant crossing = a.GetProperty("IntPt", Args({Ref("@B")}));
    ASSERT_TRUE(VarIsOrderedPair(crossing));
    EXPECT_NEAR(PairPoint(crossing).X, 5, 1e-9);
    EXPECT_NEAR(a.GetProperty("IntPt.y", Args({Ref("@B")})).ToDouble(), 5, 1e-9);
    // Without a crossing a line has no point to return and raises, whereas Intersects just says
    // false for the same pair of lines. A caller that is not sure of a crossing asks Intersects
    // first.
    EXPECT_EQ(ErrorOf([&] { a.GetProperty("IntPt", Args({Ref("@Far")})); }), "@A.IntPt is not a valid property");
    // Above the rising line lies the point (2, 8); right of it (8, 2).
    EXPECT_TRUE(a.GetProperty("IsBelow", Args({P(2, 8)})).ToBool());
    EXPECT_FALSE(a.GetProperty("IsAbove", Args({P(2, 8)})).ToBool());
    EXPECT_TRUE(a.GetProperty("IsLeftOf", Args({P(8, 2)})).ToBool());
    Make("line", "High", {{2, 9}, {8, 9.5}});
    // Rises 1 over 50 units, so between x = 0 and x = 10 it runs from 1.4 to 1.6, well under the
    // other line at 9 to 9.5.
    auto &low = Make("line", "Low", {{-20, 1}, {30, 2}});
    // The low line reaches far past the axes: it is clamped to the grid.
    EXPECT_TRUE(low.GetProperty("IsBelow", Args({Ref("@High")})).ToBool());
    EXPECT_FALSE(low.GetProperty("IsAbove", Args({Ref("@High")})).ToBool());
    // These two lines cross, so each is partly above and partly below the other, and the relation
    // does not hold.
    EXPECT_FALSE(b.GetProperty("IsAbove", Args({Ref("@A")})).ToBool());
}

// In "@g2:M" the part before the colon is resolved by the asking object's owner through
// FindGrapher, and the rest by the grapher found, through its FindObject.
TEST_F(DrawnObjectTest, GrapherColonObjectReferences)
{
    TStandInGrapher other;
    // Declared after its grapher, so it is destroyed first. Make cannot be used here because it
    // creates and registers objects on G; the name is entered by hand below, in lower case.
    auto far = TZynXYGraphEditObject::CreateOfType("line", &other);
    far->Name = "M";
    far->AddPoint().SetPoint(GraphPt(1, 1));
    far->AddPoint().SetPoint(GraphPt(9, 9));
    other.Objects["m"] = far.get();
    G.Graphers["g2"] = &other;
    // Its slope is (10 - 2) / (9 - 1) = 1, the same as that of M.
    auto &a = Make("line", "A", {{1, 2}, {9, 10}});
    EXPECT_TRUE(a.GetProperty("IsParallelTo", Args({Ref("@g2:M")})).ToBool());
    // An unknown grapher is treated like an unknown object: the answer is false, with no
    // exception.
    EXPECT_FALSE(a.GetProperty("IsParallelTo", Args({Ref("@g3:M")})).ToBool());
}

// UseExpr decides how the text of a coordinate is read. When it is off the text has to be a
// number; when it is on, the text goes to the owner's EvaluateText.
TEST_F(DrawnObjectTest, StudentPointsAreNumbersAuthorPointsExpressions)
{
    auto &line = Make("line", "L", {{0, 0}, {1, 1}});
    // Written straight into the text of the point, past the numeric setter. With "a" evaluated as
    // 4 the line runs from (0, 0) to (4, 1), which gives the slope 1 / 4 = 0.25 below.
    line.GetPoint(1).X = QStringLiteral("a");
    EXPECT_THROW(line.GetProperty("Slope", {}), ConvertError);
    line.UseExpr = true;
    EXPECT_DOUBLE_EQ(line.GetProperty("Slope", {}).ToDouble(), 0.25);
}

// Sets the attributes on one record, saves it and loads it into a second one, so a value lost on
// either the writing or the reading side shows up as a difference.
TEST_F(DrawnObjectTest, XmlRoundTripKeepsEveryAttribute)
{
    XmlDocument doc;
    auto &line = Make("arrow2", "L", {{1.5, 2}, {8, -3}});
    line.Label = QStringLiteral("f");
    line.LabelPositionSet = true;
    line.LabelDX = 0.25;
    line.LabelDY = -1.5;
    line.LabelRefPoint = 1;
    line.LineStyle = 1;
    // The red component is in the lowest byte, so this value is red; it is written to the XML by
    // name, as "clRed".
    line.Color = TColor(0x0000FF);
    line.ShowPoints = true;
    line.UseExpr = true;
    XmlNode e = doc.createDocumentElement(QStringLiteral("object"));
    line.SaveToXML(e);
    // The type attribute has to be read first, because it selects the class to create; LoadFromXML
    // then fills an object that already exists.
    auto back = TZynXYGraphEditObject::CreateOfType(e.attribute("type"), &G);
    ASSERT_TRUE(back);
    back->LoadFromXML(e);
    EXPECT_EQ(back->TypeName, "arrow2");
    EXPECT_EQ(back->Label, "f");
    EXPECT_TRUE(back->LabelPositionSet);
    EXPECT_DOUBLE_EQ(back->LabelDX, 0.25);
    EXPECT_DOUBLE_EQ(back->LabelDY, -1.5);
    EXPECT_EQ(back->LabelRefPoint, 1);
    EXPECT_EQ(back->LineStyle, 1);
    EXPECT_EQ(back->Color, TColor(0x0000FF));
    EXPECT_TRUE(back->ShowPoints);
    EXPECT_TRUE(back->UseExpr);
    ASSERT_EQ(back->GetPointCount(), 2);
    // Coordinates are kept as text, so the number -3 comes back as "-3", without decimals.
    EXPECT_EQ(back->GetPoint(1).Y, "-3");
    EXPECT_EQ(e.attribute("color"), "clRed");
    // An unknown type name gives a null pointer, which callers have to check before they load
    // anything into it.
    EXPECT_FALSE(TZynXYGraphEditObject::CreateOfType("hexagon", &G));
}

// The first point is the centre, (5, 5), and the second lies on the circle, at (8, 5), so the
// radius is 3. The helper objects are placed around the leftmost x, 2, and the highest y, 8.
TEST_F(DrawnObjectTest, CircleCentreRadiusContainmentAndRelations)
{
    Make("point", "Inner", {{6, 6}});
    Make("line", "Chord", {{4, 5}, {6, 5.5}});
    Make("line", "Top", {{0, 8}, {10, 8}});
    Make("line", "Above", {{0, 9}, {10, 9}});
    Make("point", "P", {{1, 5}});
    Make("point", "Q", {{2, 5}});
    // PassesThrough is about the curve: (5, 8.2) is 3.2 from the centre and near enough to 3,
    // while the centre itself fails. P at x = 1 is left of the circle, but Q at x = 2 touches it,
    // so IsRightOf is false for Q. The line y = 8 is 3 from the centre and tangent; y = 9 is 4
    // away. IsCircle answers false when its first argument is no pair.
    const std::vector<TBoolRow> rows = {
        {"HasRadius", Args({Variant(3.2)}), true, true},
        {"HasRadius", Args({Variant(3.5)}), false, true},
        {"HasCenter", Args({Variant(5.0), Variant(5.0)}), true, true},
        {"IsCircle", Args({P(5, 5), Variant(3.0)}), true, true},
        {"IsCircle", Args({P(5, 5), Variant(4.0)}), false, true},
        {"IsCircle", Args({Variant(5.0), Variant(3.0)}), false, true},
        {"Contains", Args({P(6, 6)}), true, true},
        // 3 > 3 - 0.0005 and 3 < 3.0005: the point on the circle is neither.
        {"Contains", Args({P(8, 5)}), false, true},
        {"Contains", Args({P(7.9994, 5)}), true, true},
        {"DoesNotContain", Args({P(9, 5)}), true, true},
        {"DoesNotContain", Args({P(8, 5)}), false, true},
        {"DoesNotContain", Args({P(8.0006, 5)}), true, true},
        {"Contains", Args({Ref("@Chord")}), true, true},
        {"Contains", Args({Ref("@Nobody")}), false, true},
        {"PassesThrough", Args({P(5, 8.2)}), true, true},
        {"PassesThrough", Args({P(5, 5)}), false, true},
        {"IsRightOf", Args({Ref("@P")}), true, true},
        {"IsRightOf", Args({Ref("@Q")}), false, true},
        {"IsTangentTo", Args({Ref("@Top")}), true, true},
        {"IsTangentTo", Args({Ref("@Above")}), false, true},
        {"IsTangentTo", Args({Ref("@Nobody")}), false, true},
    };
    auto &c = Make("circle", "C", {{5, 5}, {8, 5}});
    for (const TBoolRow &row : rows) {
        const Variant v = c.GetProperty(QLatin1String(row.Prop), row.Arguments);
        ASSERT_EQ(v.type(), Variant::Type::Boolean) << row.Prop;
        EXPECT_EQ(v.ToBool(), row.Expected) << row.Prop;
    }
    EXPECT_DOUBLE_EQ(c.GetProperty("Radius", {}).ToDouble(), 3);
    EXPECT_DOUBLE_EQ(c.GetProperty("CenterY", {}).ToDouble(), 5);
    EXPECT_NO_THROW(c.CheckProperty("HasCenter", 1));
    // One argument passes CheckProperty because it could be a pair. Here it turns out to be a
    // number, so only the evaluation can refuse it.
    EXPECT_EQ(ErrorOf([&] { c.GetProperty("HasCenter", Args({Variant(5.0)})); }),
              "@C.HasCenter needs at least 2 argument.");
    // The radius is missing altogether, which is an error; a centre of the wrong form, as in the
    // table, is just false.
    EXPECT_EQ(ErrorOf([&] { c.GetProperty("IsCircle", Args({P(5, 5)})); }), "@C.IsCircle needs at least 2 argument.");
    // A line tangent from the other side, drawn right to left, is tangent too.
    Make("line", "Bottom", {{10, 2}, {0, 2}});
    EXPECT_TRUE(c.GetProperty("IsTangentTo", Args({Ref("@Bottom")})).ToBool());
    // The line asks the circle.
    EXPECT_TRUE(G.FindObject("top")->GetProperty("IsTangentTo", Args({Ref("@C")})).ToBool());
}

// A point has little geometry of its own, so a relation to a larger object is put to that object
// with the sides swapped. The checks compare both ways of asking.
TEST_F(DrawnObjectTest, PointCoordinatesIntersectionsAndHandedOverRelations)
{
    Make("circle", "C", {{5, 5}, {8, 5}});
    // At x = 3 this line is at 8 / 6 * 3 = 4, so it runs through P at (3, 4).
    auto &l = Make("line", "L", {{0, 0}, {6, 8}});
    auto &p = Make("point", "P", {{3, 4}});
    auto &left = Make("point", "W", {{1, 5}});
    EXPECT_DOUBLE_EQ(p.GetProperty("X", {}).ToDouble(), 3);
    EXPECT_DOUBLE_EQ(p.GetProperty("Y", {}).ToDouble(), 4);
    EXPECT_TRUE(p.GetProperty("HasX", Args({Variant(3.25)})).ToBool());
    EXPECT_FALSE(p.GetProperty("HasY", Args({Variant(4.5)})).ToBool());
    EXPECT_TRUE(p.GetProperty("Intersects", Args({P(0, 0), P(6, 8)})).ToBool());
    // The line from (0, 0) to (8, 6) is at 2.25 where x = 3, too far from P at y = 4.
    EXPECT_FALSE(p.GetProperty("Intersects", Args({P(0, 0), P(8, 6)})).ToBool());
    EXPECT_TRUE(p.GetProperty("Intersects", Args({P(3, 4)})).ToBool());
    // Compared with the line's own answer and not with a constant: the point and the line have to
    // agree on whether they meet.
    EXPECT_EQ(p.GetProperty("Intersects", Args({Ref("@L")})).ToBool(), l.PassesThrough(3, 4));
    EXPECT_FALSE(p.GetProperty("Intersects", Args({Ref("@Nobody")})).ToBool());
    // W at x = 1 is left of the circle, which begins at x = 2. This is the same as the circle
    // being right of W.
    EXPECT_TRUE(left.GetProperty("IsLeftOf", Args({Ref("@C")})).ToBool());
    EXPECT_FALSE(left.GetProperty("IsRightOf", Args({Ref("@C")})).ToBool());
    // Two points compare strictly in graph units.
    EXPECT_TRUE(p.GetProperty("IsRightOf", Args({Ref("@W")})).ToBool());
    EXPECT_TRUE(p.GetProperty("IsBelow", Args({Ref("@W")})).ToBool());
    // Point against a line: (3, 4) lies on L, (5, 1) below and right of it.
    auto &low = Make("point", "Low", {{5, 1}});
    EXPECT_TRUE(low.GetProperty("IsBelow", Args({Ref("@L")})).ToBool());
    EXPECT_TRUE(low.GetProperty("IsRightOf", Args({Ref("@L")})).ToBool());
    EXPECT_FALSE(low.GetProperty("IsAbove", Args({Ref("@L")})).ToBool());
    EXPECT_EQ(ErrorOf([&] { p.GetProperty("Radius", {}); }), "@P.Radius is not a valid property");
    // A region has one point and answers the coordinate questions in the same way as a point.
    auto &region = Make("region", "R", {{3, 4}});
    EXPECT_TRUE(region.GetProperty("HasX", Args({Variant(3.0)})).ToBool());
}

TEST_F(DrawnObjectTest, ClosedShapesAndTheirVertices)
{
    auto &rect = Make("rectangle", "R", {{1, 1}, {4, 3}});
    const TKivGraphPtArray v = rect.GetVertices();
    ASSERT_EQ(v.size(), 4u);
    // Two opposite corners are stored and four are returned, starting at (1, 1) and going up
    // first: (1, 3), (4, 3), (4, 1). Code that walks the outline relies on neighbours in this list
    // sharing an edge.
    const double expected[4][2] = {{1, 1}, {1, 3}, {4, 3}, {4, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(v[size_t(i)].X, expected[i][0]);
        EXPECT_DOUBLE_EQ(v[size_t(i)].Y, expected[i][1]);
    }
    // The arguments can name some of the corners in any order; two of four are enough here. One
    // point that is no corner, such as (2, 2) below, makes the whole answer false.
    EXPECT_TRUE(rect.GetProperty("HasVertices", Args({P(4, 1), P(1, 3)})).ToBool());
    EXPECT_FALSE(rect.GetProperty("HasVertices", Args({P(4, 1), P(2, 2)})).ToBool());
    auto &tri = Make("triangle", "T", {{0, 0}, {4, 0}, {2, 3}});
    EXPECT_TRUE(tri.GetProperty("HasVertices", Args({P(2, 3)})).ToBool());
    EXPECT_FALSE(tri.GetProperty("HasVertices", Args({P(4, 1)})).ToBool());
    EXPECT_EQ(ErrorOf([&] { tri.GetProperty("IntPt", Args({Ref("@Nobody")})); }), "@T.IntPt is not a valid property");
    // The polygon answers what the base answers and leaves the rest empty.
    auto &poly = Make("polygon", "G", {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    EXPECT_TRUE(poly.GetProperty("IntPt", Args({Ref("@Nobody")})).isEmpty());
    // (4, 2) is on the edge from (4, 0) to (4, 4) and is not a vertex, so the edges count as part
    // of the polygon.
    EXPECT_TRUE(poly.GetProperty("PassesThrough", Args({P(4, 2)})).ToBool());
}

// Some attributes do not simply come back as they were: the loading side applies rules of its own
// for the colours of rectangles and regions.
TEST_F(DrawnObjectTest, XmlRoundTripOfShapesTextAndColours)
{
    XmlDocument doc;
    XmlNode root = doc.createDocumentElement(QStringLiteral("answer"));
    auto &text = Make("text", "T", {{2, 3}});
    static_cast<TZynXYGraphEditText &>(text).Text = QStringLiteral("y = x²");
    auto &empty = Make("text", "E", {{1, 1}});
    auto &rect = Make("rectangle", "R", {{1, 1}, {4, 3}});
    auto &region = Make("region", "G", {{5, 5}});
    region.Color = TColor(0x0000FF);
    // The order here fixes the indexes used below: 0 and 1 are the texts, 2 is the rectangle and 3
    // the region.
    for (auto *obj : {&text, &empty, &rect, &region}) {
        XmlNode e = root.appendElement(QStringLiteral("object"));
        obj->SaveToXML(e);
    }
    const QList<XmlNode> elements = root.childElements();
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(elements.size(), 4);
    // This text object was never given a text, and the attribute is written all the same.
    EXPECT_TRUE(elements[1].hasAttribute("text"));
    std::vector<std::unique_ptr<TZynXYGraphEditObject>> back;
    for (const XmlNode &e : elements) {
        back.push_back(TZynXYGraphEditObject::CreateOfType(e.attribute("type"), &G));
        ASSERT_TRUE(back.back());
        back.back()->LoadFromXML(e);
    }
    EXPECT_EQ(static_cast<TZynXYGraphEditText &>(*back[0]).Text, "y = x²");
    EXPECT_EQ(static_cast<TZynXYGraphEditText &>(*back[1]).Text, "");
    // A rectangle in the records' default blue comes back in the rectangle green.
    EXPECT_EQ(back[2]->Color, TColor(0x70E03C));
    // A region always takes the region colour.
    EXPECT_EQ(back[3]->Color, TColor(0xA6FFFF));
    EXPECT_EQ(back[3]->GetPoint(0).X, "5");
}

// A curve is drawn through three points. The U shapes compare the middle point with the two ends,
// while concave and convex compare it with the chord between the ends, so the two pairs of answers
// can differ.
TEST_F(DrawnObjectTest, Curve3ShapesConcavityAndInflections)
{
    struct Row {
        std::initializer_list<Pt> Points;
        // The expected answers, in the order in which they are asked below. In the third row the
        // chord is at 2.5 where x = 5 and the middle point is at 5, so the curve is concave; it is
        // not an inverted U, because 5 is not above the left end at 5.
        bool Inverted, U, Concave, Convex, NoInflections, IncDec, DecInc;
    };
    const Row rows[] = {
        {{{0, 0}, {5, 5}, {10, 0}}, true, false, true, false, true, false, false},
        {{{0, 8}, {5, 1}, {10, 8}}, false, true, false, true, true, false, false},
        // The middle point level with an end: neither U shape (strict).
        {{{0, 5}, {5, 5}, {10, 0}}, false, false, true, false, true, false, false},
        // Collinear: no second differences at all.
        {{{0, 0}, {5, 5}, {10, 10}}, false, false, false, false, true, false, false},
    };
    for (const Row &row : rows) {
        // Mirroring the order of the points leaves the shape as it is, so each answer has to be
        // the same for a curve drawn right to left.
        for (bool reversed : {false, true}) {
            auto &c = Make("curve3", "C", row.Points, reversed);
            EXPECT_EQ(c.GetProperty("IsInvertedUShaped", {}).ToBool(), row.Inverted);
            EXPECT_EQ(c.GetProperty("IsUShaped", {}).ToBool(), row.U);
            EXPECT_EQ(c.GetProperty("IsConcave", {}).ToBool(), row.Concave);
            EXPECT_EQ(c.GetProperty("IsConvex", {}).ToBool(), row.Convex);
            EXPECT_EQ(c.GetProperty("HasNoInflections", {}).ToBool(), row.NoInflections);
            EXPECT_EQ(c.GetProperty("SlopeIncreasingDecreasing", {}).ToBool(), row.IncDec);
            EXPECT_EQ(c.GetProperty("SlopeDecreasingIncreasing", {}).ToBool(), row.DecInc);
        }
    }
    // A vertical chord: neither concave nor convex.
    auto &vertical = Make("curve3", "V", {{0, 0}, {0, 5}, {0, 10}});
    EXPECT_FALSE(vertical.GetProperty("IsConcave", {}).ToBool());
    EXPECT_FALSE(vertical.GetProperty("IsConvex", {}).ToBool());
    // Equal neighbouring x in the second differences raise.
    EXPECT_THROW(vertical.GetProperty("HasNoInflections", {}), ZeroDivideError);
    auto &c = Make("curve3", "C", {{0, 0}, {5, 5}, {10, 0}});
    EXPECT_TRUE(c.GetProperty("IsParallelTo", Args({Ref("@Nobody")})).ToBool());
    EXPECT_TRUE(c.GetProperty("PassesThrough", Args({P(5, 5)})).ToBool());
    // HasSlope is missing from the table of this kind, while the four-point curve in the next test
    // accepts it.
    EXPECT_EQ(ErrorOf([&] { c.CheckProperty("HasSlope", 1); }), "@C.HasSlope is not a valid property");
}

// The curve is put in order of x before it is traced, so a student who draws from right to left
// gets the same points and the same answers.
TEST_F(DrawnObjectTest, Curve4GivenRightToLeftIsTracedLeftToRight)
{
    for (bool reversed : {false, true}) {
        // The type is found without regard to case, and the object keeps the name it was created
        // with.
        auto &c = Make("Curve4", "C", {{1, 1}, {3, 6}, {6, 7}, {9, 2}}, reversed);
        EXPECT_EQ(c.TypeName, "Curve4");
        const TKivGraphPtArray pts = c.GetCurvePoints();
        ASSERT_EQ(pts.size(), 100u);
        // Holds in both passes: the traced points start at the smallest x, 1, even when (9, 2) was
        // given first.
        EXPECT_DOUBLE_EQ(pts.front().X, 1);
        EXPECT_DOUBLE_EQ(pts.back().X, 9);
        EXPECT_TRUE(c.GetProperty("IsInvertedUShaped", {}).ToBool());
        // The chord from (1, 1) to (9, 2) is at 1.25 and 1.625 below the inner points, which are
        // at 6 and 7, so both lie above it.
        EXPECT_TRUE(c.GetProperty("IsConcave", {}).ToBool());
        EXPECT_FALSE(c.GetProperty("IsConvex", {}).ToBool());
        EXPECT_TRUE(c.GetProperty("PassesThrough", Args({P(3, 6)})).ToBool());
        EXPECT_TRUE(c.GetProperty("HasNoInflections", {}).ToBool());
    }
    auto &s = Make("curve4", "S", {{0, 0}, {3, 4}, {6, 6}, {9, 10}});
    // The points rise all the way, 0, 4, 6, 10, so the inner ones are not below both ends.
    EXPECT_FALSE(s.GetProperty("IsUShaped", {}).ToBool());
    EXPECT_NO_THROW(s.CheckProperty("HasSlope", 1));
}

// A polyline has no table of its own, so a name that belongs to the curves, such as IsUShaped, is
// refused, while the base properties work on its segments.
TEST_F(DrawnObjectTest, PolylineAnswersBasePropertiesOnly)
{
    auto &poly = Make("polyline", "f", {{0, 1}, {2, 3}, {4, 4}, {6, 4.5}, {8, 4.6}});
    // Halfway between (2, 3) and (4, 4) the segment is at 3.5.
    EXPECT_TRUE(poly.GetProperty("PassesThrough", Args({P(3, 3.5)})).ToBool());
    EXPECT_FALSE(poly.GetProperty("SlopeDecreasingIncreasing", {}).ToBool());
    EXPECT_EQ(ErrorOf([&] { poly.CheckProperty("IsUShaped", 0); }), "@f.IsUShaped is not a valid property");
    // Never reaches y = 0: no x intercept, neither sign.
    EXPECT_TRUE(poly.GetProperty("XIntercept", {}).isEmpty());
    EXPECT_FALSE(poly.GetProperty("HasNegativeXIntercept", {}).ToBool());
    EXPECT_FALSE(poly.GetProperty("HasPositiveXIntercept", {}).ToBool());
    EXPECT_DOUBLE_EQ(poly.GetProperty("YIntercept", {}).ToDouble(), 1);
    EXPECT_TRUE(poly.GetProperty("HasPositiveYIntercept", {}).ToBool());
    // A polyline has no kind on the graph manager, which is why PutOnManager returns null for one
    // in the last test.
    EXPECT_EQ(poly.GraphObjectKind(), -1);
}

// Each segment is looked at within its own piece. No segment joins the last point before a break
// to the first one after it, so crossings, passing points and values are not found in between.
TEST_F(DrawnObjectTest, APolylineInPiecesIsNotFoundInItsGap)
{
    // (0,0)-(2,2), a gap, (6,6)-(8,8): as the graph draws a plot with a blank
    // point. Joined, each row would hold at (4,4).
    auto *poly = dynamic_cast<TZynXYGraphEditPolyline *>(&Make("polyline", "f", {{0, 0}, {2, 2}}));
    ASSERT_NE(poly, nullptr);
    // Ends the current piece; the points added afterwards form the next one.
    poly->BreakOff();
    poly->BreakOff(); // a second gap in a row is the same gap
    for (const Pt &p : {Pt{6, 6}, Pt{8, 8}}) {
        TKivGraphExprPt &e = poly->AddPoint();
        e.SetXValue(p.X);
        e.SetYValue(p.Y);
    }
    Make("line", "across", {{5, 1}, {3, 7}});        // crosses y = x only at (4,4)
    Make("line", "first", {{1, 3}, {3, 1}});         // crosses the first piece at (2,2)
    Make("line", "flat", {{0, 4}, {10, 4}});         // level with the gap
    Make("line", "along", {{3, 3}, {5, 5}});         // on y = x, inside the gap
    const TBoolRow rows[] = {
        {"PassesThrough", Args({P(4, 4)}), false, false},
        {"PassesThrough", Args({P(1, 1)}), true, false},
        {"PassesThrough", Args({P(7, 7)}), true, false},
        {"Intersects", Args({Ref("@across")}), false, false},
        {"Intersects", Args({Ref("@first")}), true, false},
        {"Intersects", Args({Ref("@flat")}), false, false},
        {"Intersects", Args({P(3, 5), P(5, 3)}), false, false},
        {"IsTangentTo", Args({Ref("@along")}), false, false},
    };
    for (const TBoolRow &row : rows)
        EXPECT_EQ(poly->GetProperty(row.Prop, row.Arguments).ToBool(), row.Expected) << row.Prop;
    // The other way round, a line finds the pieces and not the gap.
    EXPECT_FALSE(G.Objects["across"]->GetProperty("Intersects", Args({Ref("@f")})).ToBool());
    EXPECT_TRUE(G.Objects["first"]->GetProperty("Intersects", Args({Ref("@f")})).ToBool());
    EXPECT_TRUE(poly->GetProperty("IntPt", Args({Ref("@flat")})).isEmpty());
    // No value inside the gap; the pieces keep theirs.
    EXPECT_TRUE(poly->GetProperty("Y", Args({Variant(4.0)})).isEmpty() ||
                std::isnan(poly->GetProperty("Y", Args({Variant(4.0)})).ToDouble()));
    // 7 lies in the second piece and 1 in the first; both pieces are on y = x, so y equals the x
    // that was asked.
    EXPECT_DOUBLE_EQ(poly->GetProperty("Y", Args({Variant(7.0)})).ToDouble(), 7);
    EXPECT_DOUBLE_EQ(poly->GetProperty("Y", Args({Variant(1.0)})).ToDouble(), 1);
}

// A relation compares the two objects where a piece lies beside the other object. Where there is
// no piece there is nothing to compare, and when no such place exists at all, both opposite
// relations are false.
TEST_F(DrawnObjectTest, ARelationToAPolylineInPiecesLooksOnlyBesideItsPieces)
{
    // (0,0)-(2,2), a gap, (6,6)-(8,8). Joined, the plot would run through
    // (4,4), and each row would come out the other way.
    auto *poly = dynamic_cast<TZynXYGraphEditPolyline *>(&Make("polyline", "f", {{0, 0}, {2, 2}}));
    ASSERT_NE(poly, nullptr);
    poly->BreakOff();
    for (const Pt &p : {Pt{6, 6}, Pt{8, 8}}) {
        TKivGraphExprPt &e = poly->AddPoint();
        e.SetXValue(p.X);
        e.SetYValue(p.Y);
    }
    // Above the first piece, its other end in the gap below where the
    // joined plot would run.
    Make("line", "over", {{1, 3}, {4.5, 4}});
    // Wholly in the gap, above the joined plot: beside nothing drawn.
    Make("line", "ingap", {{3, 5}, {5, 5.5}});
    // Passes below both pieces: it is at 1.25 where x = 2 and at 4.25 where x = 6.
    Make("line", "under", {{1, 0.5}, {7, 5}});
    Make("point", "gappt", {{4, 4.5}});
    // The second piece is at 7 where x = 7, below this point at 9.
    Make("point", "high", {{7, 9}});
    struct TRelationRow {
        // Of is the lower-case key of the object that is asked; the object it is compared with is
        // in Arguments.
        const char *Of, *Prop;
        Variant Arguments;
        bool Expected;
    };
    const TRelationRow rows[] = {
        {"over", "IsAbove", Args({Ref("@f")}), true},
        {"over", "IsBelow", Args({Ref("@f")}), false},
        {"ingap", "IsAbove", Args({Ref("@f")}), false},
        {"ingap", "IsBelow", Args({Ref("@f")}), false},
        {"under", "IsAbove", Args({Ref("@f")}), false},
        {"under", "IsBelow", Args({Ref("@f")}), true},
        {"ingap", "IsLeftOf", Args({Ref("@f")}), false},
        {"ingap", "IsRightOf", Args({Ref("@f")}), false},
        // A one-point object turns the question round: the region is the
        // plot's, its pieces its own.
        {"f", "IsBelow", Args({Ref("@gappt")}), false},
        {"f", "IsBelow", Args({Ref("@high")}), true},
        {"gappt", "IsAbove", Args({Ref("@f")}), false},
        // A point in the gap is on no side of the plot; beside a piece it is.
        {"f", "IsBelow", Args({P(4, 3.9)}), true},
        {"f", "IsAbove", Args({P(4, 4.2)}), true},
        {"f", "IsBelow", Args({P(7, 6.5)}), false},
        {"f", "IsAbove", Args({P(1, 0.5)}), true},
        {"f", "IsAbove", Args({P(1, 1.5)}), false},
    };
    for (const TRelationRow &row : rows)
        EXPECT_EQ(G.Objects[QString::fromLatin1(row.Of)]->GetProperty(row.Prop, row.Arguments).ToBool(), row.Expected)
            << row.Of << "." << row.Prop;
}

// Vertex (5, 2) and the point (7, 6) give the factor (6 - 2) / (7 - 5)^2 = 1, so the curve is y =
// (x - 5)^2 + 2.
TEST_F(DrawnObjectTest, ParabolaOrientationEquationAndPassing)
{
    auto &up = Make("parabola", "Q", {{5, 2}, {7, 6}});
    // IsParabola takes the orientation, the factor and the vertex, and reads "v" like "V".
    // PassesThrough finds the mirrored branch: (3 - 5)^2 + 2 = 6. The questions meant for lines
    // are answered with false here because the parabola is really curved.
    const std::vector<TBoolRow> rows = {
        {"IsUp", {}, true, false},
        {"IsDown", {}, false, false},
        {"IsVertical", {}, true, false},
        {"IsParabola", Args({Variant(QStringLiteral("V")), Variant(1.0), P(5, 2)}), true, false},
        {"IsParabola", Args({Variant(QStringLiteral("v")), Variant(2.0), P(5, 2)}), false, false},
        {"IsParabola", Args({Variant(QStringLiteral("H")), Variant(1.0), P(5, 2)}), false, false},
        {"PassesThrough", Args({P(3, 6)}), true, false},
        {"PassesThrough", Args({P(5, 3)}), false, false},
        {"HasVertex", Args({Variant(5.2), Variant(2.2)}), true, false},
        {"HasVertex", Args({Variant(5.5), Variant(2.0)}), false, false},
        {"IsParallelTo", Args({P(0, 0), P(1, 0)}), false, false},
        {"HasSlope", Args({Variant(0.0)}), false, false},
        {"IsLinear", {}, false, false},
    };
    for (const TBoolRow &row : rows) {
        const Variant v = up.GetProperty(QLatin1String(row.Prop), row.Arguments);
        ASSERT_EQ(v.type(), Variant::Type::Boolean) << row.Prop;
        EXPECT_EQ(v.ToBool(), row.Expected) << row.Prop;
    }
    // A wrong letter is an error and not a plain false, and this message does not name the object.
    EXPECT_EQ(ErrorOf([&] { up.GetProperty("IsParabola", Args({Variant(QStringLiteral("X")), Variant(1.0), P(5, 2)})); }),
              "IsParabola test needs \"H\" or \"V\" as first argument");
    // Not horizontal-linear: no slope, which the rule reports.
    EXPECT_TRUE(up.GetProperty("Slope", {}).isEmpty());
    EXPECT_DOUBLE_EQ(up.GetProperty("VertexY", {}).ToDouble(), 2);
    // Inside and outside: the point (5, 8) lies inside the upward opening.
    Make("point", "In", {{5, 8}});
    EXPECT_TRUE(up.GetProperty("IsBelow", Args({Ref("@In")})).ToBool());
    EXPECT_FALSE(up.GetProperty("IsAbove", Args({Ref("@In")})).ToBool());
    // Asks the same question from the point's side, where above and below are exchanged.
    auto &in = *G.FindObject("in");
    EXPECT_TRUE(in.GetProperty("IsAbove", Args({Ref("@Q")})).ToBool());
    // At y = 8 the left branch is at 5 - sqrt(6), about 2.55, which is right of x = 0.
    Make("point", "Side", {{0, 8}});
    EXPECT_TRUE(up.GetProperty("IsRightOf", Args({Ref("@Side")})).ToBool());
    // Tangent: y = 2 touches the vertex; y = 3 cuts the parabola.
    Make("line", "Touch", {{0, 2}, {10, 2}});
    // (x - 5)^2 + 2 = 3 has two solutions, x = 4 and x = 6, so this line crosses and does not
    // touch.
    Make("line", "Cut", {{0, 3}, {10, 3}});
    EXPECT_TRUE(up.GetProperty("IsTangentTo", Args({Ref("@Touch")})).ToBool());
    EXPECT_FALSE(up.GetProperty("IsTangentTo", Args({Ref("@Cut")})).ToBool());
    EXPECT_TRUE(G.FindObject("touch")->GetProperty("IsTangentTo", Args({Ref("@Q")})).ToBool());
}

// When both points have the same height the factor is 0 and the parabola becomes the line y = 5.
// It then answers questions about slope and intercept that a curved one refuses or leaves empty.
TEST_F(DrawnObjectTest, LinearParabolasAnswerTheLineQuestions)
{
    auto &flat = Make("parabola", "F", {{2, 5}, {8, 5}});
    EXPECT_TRUE(flat.GetProperty("HasZeroSlope", {}).ToBool());
    EXPECT_DOUBLE_EQ(flat.GetProperty("Slope", {}).ToDouble(), 0);
    EXPECT_TRUE(flat.GetProperty("IsLine", Args({Variant(0.0), Variant(5.0)})).ToBool());
    // Both points are right of x = 0, yet the intercept is found, because an upright parabola
    // extends to both sides of its vertex.
    EXPECT_TRUE(flat.GetProperty("HasYIntercept", Args({Variant(5.0)})).ToBool());
    EXPECT_FALSE(flat.GetProperty("IsVertical", {}).ToBool());
    EXPECT_TRUE(flat.GetProperty("IsHorizontal", {}).ToBool());
    EXPECT_FALSE(flat.GetProperty("HasNegativeSlope", {}).ToBool());
    EXPECT_TRUE(flat.GetProperty("IsParallelTo", Args({P(0, 0), P(10, 0.2)})).ToBool());
    auto &sideways = static_cast<TZynXYGraphEditParabola &>(Make("parabola", "S", {{2, 5}, {8, 5}}));
    // The same points now mean something else: a sideways parabola with factor 0 is a ray from the
    // vertex (2, 5) towards the second point.
    sideways.ParabolaType = ptLeftRight;
    // The ray from x = 2 runs away from x = 0.
    EXPECT_FALSE(sideways.GetProperty("HasYIntercept", Args({Variant(5.0)})).ToBool());
    // Moves the second point to the left, so the ray now runs from x = 2 through x = 0 at height
    // 5.
    sideways.GetPoint(1).SetXValue(-3);
    EXPECT_TRUE(sideways.GetProperty("HasYIntercept", Args({Variant(5.0)})).ToBool());
    EXPECT_EQ(sideways.GraphObjectKind(), int(gokParabolaLeftRight));
    XmlDocument doc;
    XmlNode e = doc.createDocumentElement(QStringLiteral("object"));
    sideways.SaveToXML(e);
    EXPECT_EQ(e.attribute("parabolatype"), "leftright");
    TZynXYGraphEditParabola back(&G);
    // Spelt with capitals, unlike the saved form; the value is read without regard to case.
    e.setAttribute("parabolatype", "LeftRight");
    back.LoadFromXML(e);
    EXPECT_EQ(back.ParabolaType, ptLeftRight);
    // An unknown word gives the upright type. The record held ptLeftRight from the load before, so
    // loading sets the type anew and does not keep the old one.
    e.setAttribute("parabolatype", "sideways");
    back.LoadFromXML(e);
    EXPECT_EQ(back.ParabolaType, ptUpDown);
}

// Transfers records to the objects of a real graph. The manager's settings, the record's own
// attributes and UseExpr together decide what the new object looks like and whether it can be
// moved.
TEST_F(DrawnObjectTest, RecordsGoOntoAManagerWithLabelsAndPointSettings)
{
    TKivXYGraph graph;
    TGraphObjectFactory factory;
    TGraphManager manager(graph, factory);
    // One bit for each kind, at the position of its kind number. Lines and points may have labels
    // here, and circles show their points.
    manager.LabelKinds = std::uint16_t((1u << gokLine) | (1u << gokPoint));
    manager.PointMarkerKinds = std::uint16_t(1u << gokCircle);
    manager.HidePointValues = true;

    auto &line = Make("line", "L", {{1, 2}, {6, 4}});
    // The blanks around the letter are there to be removed: the label on the graph reads "f".
    line.Label = QStringLiteral("  f  ");
    line.LabelPositionSet = true;
    line.LabelDX = 0.5;
    line.LabelDY = -1;
    // The label hangs on the second point, (6, 4). With the offsets 0.5 and -1 it has to appear at
    // (6.5, 3), as checked below.
    line.LabelRefPoint = 1;
    line.LineStyle = 1;
    line.Color = TColor(0x00FF00);
    IEditableGraphObject *l = line.PutOnManager(manager);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetKind(), int(gokLine));
    ASSERT_EQ(l->GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(l->GetPoint(1).GetX(), 6);
    EXPECT_EQ(l->GetColor(), TColor(0x00FF00));
    EXPECT_EQ(l->GetLineKind(), 1);
    EXPECT_TRUE(l->GetMovable());
    EXPECT_EQ(l->GetLabelText(), "f");
    ASSERT_TRUE(l->GetLabel());
    EXPECT_TRUE(l->GetLabel()->PositionSet);
    EXPECT_EQ(l->GetLabel()->RefPoint, 1);
    EXPECT_DOUBLE_EQ(l->GetLabel()->GetPoint(0).GetX(), 6.5);
    EXPECT_DOUBLE_EQ(l->GetLabel()->GetPoint(0).GetY(), 3);

    auto &author = Make("circle", "C", {{0, 0}, {2, 0}});
    // Marks the object as the author's: its coordinates may be expressions, and on the graph it
    // cannot be moved, unlike the line above.
    author.UseExpr = true;
    author.GetPoint(1).X = QStringLiteral("a");
    IEditableGraphObject *c = author.PutOnManager(manager);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->GetMovable());
    // Nothing was set on the record itself; the points show because the circle's bit is in
    // PointMarkerKinds.
    EXPECT_TRUE(c->GetShowPoints());
    // The author's expression is evaluated through the grapher.
    EXPECT_DOUBLE_EQ(c->GetPoint(1).GetX(), 4);
    // Circles are not among LabelKinds, so no label object exists and callers have to expect null.
    EXPECT_EQ(c->GetLabel(), nullptr);

    auto &point = Make("point", "P", {{3, 3}});
    auto *p = dynamic_cast<TGraphPointObject *>(point.PutOnManager(manager)->GetComponent());
    ASSERT_TRUE(p);
    // Follows from HidePointValues on the manager, set before the point was put on it.
    EXPECT_FALSE(p->DrawValues());

    auto &text = static_cast<TZynXYGraphEditText &>(Make("text", "T", {{1, 1}}));
    text.Text = QStringLiteral("hello");
    auto *t = dynamic_cast<TGraphTextObject *>(text.PutOnManager(manager)->GetComponent());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text(), "hello");

    auto &parabola = static_cast<TZynXYGraphEditParabola &>(Make("parabola", "Q", {{1, 1}, {3, 2}}));
    parabola.ParabolaType = ptLeftRight;
    EXPECT_EQ(parabola.PutOnManager(manager)->GetKind(), int(gokParabolaLeftRight));
    // The polyline has no kind to create, so nothing is put on the graph and the result is null.
    EXPECT_EQ(Make("polyline", "F", {{0, 0}, {1, 1}}).PutOnManager(manager), nullptr);

    // The sample answer as plain numbers.
    author.ClearExpressions();
    EXPECT_FALSE(author.UseExpr);
    EXPECT_EQ(author.GetPoint(1).X, "4");
}
