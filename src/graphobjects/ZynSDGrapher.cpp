/*
 * Turns what a student draws on a graph into records and supplies what is needed to judge them:
 * required objects, which admit records by kind, label and dash style, and rules, which are
 * conditions on properties of named objects. A reference in a condition goes through two handlers,
 * one checking name and property, one fetching the value. Names stand for required or drawn
 * objects first, then for polylines built from the graph's plots, so BuildAvailableObjects has to
 * run before a condition reads a plot. The listing methods test rules, snap and axes ahead of any
 * drawing and report to the author.
 */
#include "graphobjects/ZynSDGrapher.h"

#include "answer/ZynExprBinary.h"
#include "answer/ZynExprObject.h"
#include "engine/RVUtils.h"
#include "engine/ZynAttrReaders.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynMessage.h"
#include "engine/ZynAuthorData.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynProblem.h"
#include "graphframe/GraphManager.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/GraphTextObject.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphComponent.h"
#include "graphobjects/ZynXYGraphEditCurve.h"
#include "graphobjects/ZynXYGraphEditLine.h"
#include "graphobjects/ZynXYGraphEditShapes.h"
#include "graphobjects/ZynXYPlot.h"
#include "platform/FloatText.h"
#include "platform/XmlDocument.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// The side of the plot area of the Graph Window's graph as it opens, in
// pixels (FrmXYGrapher.cpp).
constexpr double GraphWindowPlotSide = 330;

// Indexed by ObjType, in the order of SDObjectTypeNames. A type may cover several kinds:
// "lineorcurve" is 0x181, the line's 0x1 with 0x80 and 0x100 of the two curves. A polygon has no
// bit, so it adds nothing to the label or point marker kinds.
constexpr std::uint16_t KindBits[TZynSDObject::TypeCount] = {0x1,  0x2,   0xC,   0x10,  0x20,  0x40,  0,
                                                             0x80, 0x100, 0x181, 0x200, 0x400, 0x1000};

// The position of a word is the value of SnapMode, in reading as in writing.
const QStringList &snapNames()
{
    static const QStringList names{QStringLiteral("grid"), QStringLiteral("none"), QStringLiteral("custom")};
    return names;
}

bool sameName(const QString &A, const QString &B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// An unset flag is left out altogether; boolAttr reads a missing attribute as false, so the two
// agree.
void setFlag(XmlNode &E, const char *Name, bool On)
{
    if (On)
        E.setAttribute(QLatin1String(Name), QStringLiteral("1"));
}

bool boolAttr(const XmlNode &E, const char *Name)
{
    return AttrToBool(E.attribute(QLatin1String(Name)), false);
}

// The record type of a drawn toolkit object's kind; empty for none.
QString recordType(int Kind)
{
    switch (Kind) {
    case gokLine: return QStringLiteral("line");
    case gokCircle: return QStringLiteral("circle");
    case gokParabolaUpDown:
    case gokParabolaLeftRight: return QStringLiteral("parabola");
    case gokPoint: return QStringLiteral("point");
    case gokTriangle: return QStringLiteral("triangle");
    case gokRectangle: return QStringLiteral("rectangle");
    case gokCurve3: return QStringLiteral("curve3");
    case gokCurveX: return QStringLiteral("curve4");
    case gokArrowLine: return QStringLiteral("arrow1");
    case gokDblArrowLine: return QStringLiteral("arrow2");
    case gokText: return QStringLiteral("text");
    case gokRegion: return QStringLiteral("region");
    case gokPolygon: return QStringLiteral("polygon");
    default: return {};
    }
}

// A point of a plot as a rule reads it. A gap (a blank data point, a value
// a function does not take) has no point: the drawing leaves it out too, and
// a rule reads every point as a number.
void addNumberPoint(TZynXYGraphEditObject &Obj, double X, double Y)
{
    if (!std::isfinite(X) || !std::isfinite(Y))
        return;
    TKivGraphExprPt &p = Obj.AddPoint();
    // Records hold coordinates as text because an authored one may be an expression.
    p.X = FloatToStr(X);
    p.Y = FloatToStr(Y);
}

} // namespace

const QStringList &SDObjectTypeNames()
{
    static const QStringList names{
        QStringLiteral("line"),   QStringLiteral("circle"),      QStringLiteral("parabola"),
        QStringLiteral("point"),  QStringLiteral("triangle"),    QStringLiteral("rectangle"),
        QStringLiteral("polygon"), QStringLiteral("curve3"),     QStringLiteral("curve4"),
        QStringLiteral("lineorcurve"), QStringLiteral("arrow1"), QStringLiteral("arrow2"),
        QStringLiteral("region")};
    return names;
}

std::uint16_t SDObjectKindBits(int Type)
{
    return Type >= 0 && Type < TZynSDObject::TypeCount ? KindBits[Type] : 0;
}

// ---- Required objects

void TZynSDObject::LoadFromXML(const XmlNode &Element)
{
    Name = Element.attribute(QStringLiteral("name"));
    ObjType = std::uint8_t(AttrToIndex(Element.attributeValue(u"type"), SDObjectTypeNames(), Line));
    RequireLabel = boolAttr(Element, "requirelabel");
    Label = Element.attribute(QStringLiteral("label"));
    Dashed = boolAttr(Element, "dashed");
    ShowPoints = boolAttr(Element, "showpoints");
}

void TZynSDObject::SaveToXML(XmlNode &Element) const
{
    Element.setAttribute(QStringLiteral("name"), Name);
    Element.setAttribute(QStringLiteral("type"), SDObjectTypeNames().value(ObjType));
    setFlag(Element, "requirelabel", RequireLabel);
    if (!Label.trimmed().isEmpty())
        Element.setAttribute(QStringLiteral("label"), Label.trimmed());
    setFlag(Element, "dashed", Dashed);
    setFlag(Element, "showpoints", ShowPoints);
}

// Label and dash style are tested before the kind. The dash test works both ways: a dashed line is
// refused for a solid requirement just as a solid one is for a dashed requirement.
bool TZynSDObject::Admits(TZynXYGraphEditObject &Drawn) const
{
    // The labels a student picks come from the author's list; blanks around
    // either are no difference a student could see.
    if (RequireLabel && !sameName(Drawn.Label.trimmed(), Label.trimmed()))
        return false;
    if (Dashed != (Drawn.LineStyle == 1))
        return false;
    auto *line = dynamic_cast<TZynXYGraphEditLine *>(&Drawn);
    auto *curve3 = dynamic_cast<TZynXYGraphEditCurve3 *>(&Drawn);
    auto *curve4 = dynamic_cast<TZynXYGraphEditCurve4 *>(&Drawn);
    auto *parabola = dynamic_cast<TZynXYGraphEditParabola *>(&Drawn);
    try {
        switch (ObjType) {
        // The substitutions run one way only. A parabola that is straight passes as a line and a
        // curve4 without inflections as a curve3, but a line does not pass as a parabola, nor a
        // curve3 as a curve4.
        case Line: return line || (parabola && parabola->IsLinearParabola());
        case Circle: return dynamic_cast<TZynXYGraphEditCircle *>(&Drawn);
        case Parabola: return parabola;
        case Point: return dynamic_cast<TZynXYGraphEditPoint *>(&Drawn);
        case Triangle: return dynamic_cast<TZynXYGraphEditTriangle *>(&Drawn);
        case Rectangle: return dynamic_cast<TZynXYGraphEditRectangle *>(&Drawn);
        case Polygon: return dynamic_cast<TZynXYGraphEditPolygon *>(&Drawn);
        case Curve3: return curve3 || (curve4 && curve4->HasNoInflections());
        case Curve4: return curve4;
        case LineOrCurve: return line || curve3 || curve4;
        case Arrow1: return dynamic_cast<TZynXYGraphEditArrow1 *>(&Drawn);
        case Arrow2: return dynamic_cast<TZynXYGraphEditArrow2 *>(&Drawn);
        case Region: return dynamic_cast<TZynXYGraphEditRegion *>(&Drawn);
        default: return false;
        }
    } catch (const std::exception &) {
        // A curvature test that cannot be made (no axis ranges) admits nothing.
        return false;
    }
}

// Makes a record of the required kind without any points, enough to check the property names a
// rule uses before something is drawn. "lineorcurve" is a choice of kinds and not a kind of its
// own, so a line stands for it and its properties are checked as a line's.
std::unique_ptr<TZynXYGraphEditObject> TZynSDObject::CreateStandIn(IZynDrawnObjectOwner *Owner) const
{
    const QString type = ObjType == LineOrCurve ? QStringLiteral("line") : SDObjectTypeNames().value(ObjType);
    auto obj = TZynXYGraphEditObject::CreateOfType(type, Owner);
    if (obj)
        obj->Name = Name;
    return obj;
}

// ---- Rules

TZynSDRule::TZynSDRule(TZynSDGrapher *Grapher)
    : Grapher(Grapher), Message(std::make_unique<TZynMessage>(Grapher ? Grapher->Problem() : nullptr))
{
    // Installed here so that the condition can already resolve names when its text is loaded and
    // parsed. The handlers hold a plain pointer to the grapher, which therefore has to outlive the
    // rule's use.
    if (Grapher)
        Grapher->InstallReferenceHandlers(Message->Condition());
    Message->FailedQuietly = [] { return true; };
}

TZynSDRule::~TZynSDRule() = default;

TZynExpression &TZynSDRule::GetCondition()
{
    return Message->Condition();
}

bool TZynSDRule::Holds()
{
    // A rule without a condition holds, so it cannot fail a drawing. That is why SaveToXML can
    // leave such a rule out without changing the judgement.
    if (Message->GetConditionText().trimmed().isEmpty())
        return true;
    return Message->ConditionHolds();
}

// ---- The grapher

TZynSDGrapher::TZynSDGrapher(TZynObjectHolder *Owner) : TZynInputObject(Owner)
{
    TypeName = QStringLiteral("sdgrapher");
}

void TZynSDGrapher::warn(const QString &Text)
{
    if (TZynProblem *problem = Problem())
        problem->Messages.append(QStringLiteral("[Warning] ") + Text);
}

void TZynSDGrapher::SetProblem(TZynProblem *Problem)
{
    TZynInputObject::SetProblem(Problem);
    // Each rule's message was given the problem when the rule was made, so a change of problem has
    // to be passed on to every one of them.
    for (const auto &rule : FRules)
        rule->Message->SetProblem(Problem);
}

void TZynSDGrapher::InstallReferenceHandlers(TZynExpression &Expression)
{
    // The expression hands over the property before the arguments, while the methods below take
    // the arguments first; the two lambdas swap them. Both capture this object, so an expression
    // must not be evaluated or parsed through them once the grapher is gone.
    Expression.SetOnObjectValue(
        [this](const TZynExprObject &Node, const QString &Name, const QString &Prop, const Variant &Args) {
            return EvaluateObjectReference(Node, Name, Args, Prop);
        });
    Expression.SetOnObjectCheck([this](const TZynExprObject &Node, const QString &Name, const QString &Prop,
                                       int ArgCount) { CheckObjectReference(Node, Name, ArgCount, Prop); });
}

std::unique_ptr<TZynMessage> TZynSDGrapher::CreateMessage()
{
    std::unique_ptr<TZynMessage> message = TZynInputObject::CreateMessage();
    // Feedback messages have conditions of their own. With the handlers installed they can refer
    // to drawn objects and plots in the same way as a rule.
    InstallReferenceHandlers(message->Condition());
    return message;
}

// Takes the object over. A negative Index, or one at or past the end, appends; a null object is
// ignored.
void TZynSDGrapher::InsertReqObject(std::unique_ptr<TZynSDObject> Obj, int Index)
{
    if (!Obj)
        return;
    if (Index < 0 || Index >= int(FReqObjects.size()))
        FReqObjects.push_back(std::move(Obj));
    else
        FReqObjects.insert(FReqObjects.begin() + Index, std::move(Obj));
    // The uses collected for a rule are positions in FReqObjects, and an insertion shifts them: a
    // use of position 1 would mean another object after an insertion at 0. Clearing the mark has
    // them worked out again.
    for (const auto &rule : FRules)
        rule->UsesKnown = false;
}

void TZynSDGrapher::InsertRule(std::unique_ptr<TZynSDRule> Rule, int Index)
{
    if (!Rule)
        return;
    if (Index < 0 || Index >= int(FRules.size()))
        FRules.push_back(std::move(Rule));
    else
        FRules.insert(FRules.begin() + Index, std::move(Rule));
}

void TZynSDGrapher::AddDrawn(std::unique_ptr<TZynXYGraphEditObject> Obj)
{
    if (Obj)
        FDrawn.push_back(std::move(Obj));
}

TZynSDObject *TZynSDGrapher::FindReqObject(const QString &Name) const
{
    for (const auto &obj : FReqObjects)
        if (sameName(obj->Name, Name))
            return obj.get();
    return nullptr;
}

TZynXYGraphEditObject *TZynSDGrapher::findIn(const TRecordList &List, const QString &Name) const
{
    // Records taken from the drawing start without a name, so an empty name must not find one of
    // them.
    for (const auto &obj : List)
        if (!obj->Name.isEmpty() && sameName(obj->Name, Name))
            return obj.get();
    return nullptr;
}

TZynXYGraphEditObject *TZynSDGrapher::FindObject(const QString &Name)
{
    // What is in the current list hides a plot of the same name. FCurrentList has to point to a
    // list whenever a condition is evaluated.
    if (TZynXYGraphEditObject *obj = findIn(*FCurrentList, Name))
        return obj;
    return findIn(FAvailable, Name);
}

IZynDrawnObjectOwner *TZynSDGrapher::FindGrapher(const QString &Name)
{
    TZynProblem *problem = Problem();
    if (!problem || !problem->ObjectManager)
        return nullptr;
    return dynamic_cast<TZynSDGrapher *>(problem->FindObject(Name.trimmed()));
}

double TZynSDGrapher::EvaluateText(const QString &Text)
{
    TZynExpression expression = GraphExpression(Problem(), Text);
    return EvaluateIn(expression, Problem()).ToDouble();
}

bool TZynSDGrapher::GetAxisRanges(double &XMin, double &XMax, double &YMin, double &YMax)
{
    // While FRangesCached is set the stored ends are returned as they stand, so they must have
    // been filled by a call here before, and the flag has to be cleared when the graph or the
    // variables change. On a false result the four numbers mean nothing. An end that cannot be
    // evaluated is not a number, and the result is still true.
    if (!FRangesCached) {
        TZynXYGraph *graph = GetGraph();
        FRangesKnown = graph != nullptr;
        if (graph) {
            auto eval = [this](TZynExpression &E) {
                try {
                    return EvaluateIn(E, Problem()).ToDouble();
                } catch (const std::exception &) {
                    // The records refuse a range that is not a number.
                    return std::numeric_limits<double>::quiet_NaN();
                }
            };
            FXMin = eval(graph->XAxis.Min);
            FXMax = eval(graph->XAxis.Max);
            FYMin = eval(graph->YAxis.Min);
            FYMax = eval(graph->YAxis.Max);
        }
    }
    XMin = FXMin, XMax = FXMax, YMin = FYMin, YMax = FYMax;
    return FRangesKnown;
}

TZynXYGraph *TZynSDGrapher::GetGraph() const
{
    // A host graph, when there is one, takes precedence over the name in GraphName.
    if (FHostGraph)
        return FHostGraph;
    // Looked up each time: a graph object that is freed is never seen again.
    TZynProblem *problem = Problem();
    if (!problem || !problem->ObjectManager || GraphName.trimmed().isEmpty())
        return nullptr;
    return dynamic_cast<TZynXYGraph *>(problem->FindObject(GraphName.trimmed()));
}

TZynXYGraphControl *TZynSDGrapher::GetGraphControl() const
{
    TZynXYGraph *graph = GetGraph();
    return graph ? graph->GetCurrentControl() : nullptr;
}

// ---- Reading and writing

std::unique_ptr<TZynXYGraphEditObject> TZynSDGrapher::readObject(const XmlNode &Element)
{
    // Returns null for a polyline or a type that cannot be made. For a sample answer the object is
    // then dropped without a word, while LoadReviewData warns.
    const QString type = Element.attribute(QStringLiteral("type")).trimmed();
    // A polyline is made from the graph's plots, never read.
    if (sameName(type, QStringLiteral("polyline")))
        return nullptr;
    std::unique_ptr<TZynXYGraphEditObject> obj = TZynXYGraphEditObject::CreateOfType(type, this);
    if (!obj)
        return nullptr;
    // Points and arrows start from the drawing tools' colours for their kind.
    const TGraphSettings toolColors;
    // The default colours go in before LoadFromXML; set afterwards, they would replace a colour
    // the element stores. A region is kept out of the point case, so it does not take the points'
    // colour.
    if (dynamic_cast<TZynXYGraphEditArrow1 *>(obj.get()))
        obj->Color = toolColors.ArrowObjectColor;
    else if (dynamic_cast<TZynXYGraphEditArrow2 *>(obj.get()))
        obj->Color = toolColors.DblArrowObjectColor;
    else if (dynamic_cast<TZynXYGraphEditPoint *>(obj.get()) && !dynamic_cast<TZynXYGraphEditRegion *>(obj.get()))
        obj->Color = toolColors.PointObjectColor;
    obj->LoadFromXML(Element);
    return obj;
}

// Tells the author what is wrong with a condition: that it cannot be read or names something
// unknown, and, once it is readable, how numbers with exponents are taken and, for a rule, that no
// drawing can meet it. The later steps are skipped for an unreadable condition, so one mistake is
// not told several times.
void TZynSDGrapher::listCondition(TZynAuthorData &Data, const QString &Where, TZynExpression &Condition, bool Rule)
{
    bool readable = false;
    QString unmet;
    Data.Item(
        Where, Condition.Text(),
        [this, &Condition, &readable, &unmet, Rule](const QString &Text) -> QString {
            if (Text.trimmed().isEmpty())
                return {};
            // While this is set, checkReference accepts a plot by its label alone and leaves a
            // plain reason in FLoadSlip, which is preferred below to the text of the exception. It
            // is reset after the catch, so a failed parse does not leave it on.
            FLoadNames = true;
            FLoadSlip.clear();
            QString why;
            try {
                Condition.DropTree();
                Condition.Parse();
                // Has to be done while the tree exists, since it is dropped below. The result is
                // only told once the references have been resolved too.
                if (Rule)
                    unmet = unmeetable(Condition.Tree());
            } catch (const std::exception &e) {
                why = !FLoadSlip.isEmpty() ? FLoadSlip
                                           : QStringLiteral("cannot be read: ") + TZynAuthorData::OneLine(ExceptionMessage(e));
            }
            FLoadNames = false;
            // Parsed again when the plots are known.
            Condition.DropTree();
            if (!why.isEmpty())
                return why;
            TZynProblem *problem = Problem();
            if (!problem || !problem->ObjectManager) {
                // Without an object manager there is nothing to look other names up in, so a
                // condition that parsed counts as readable.
                readable = true;
                return {};
            }
            why = TZynAuthorData::UnresolvedReference(*problem->ObjectManager, Text, TZynAuthorData::TReferences::Parsed);
            readable = why.isEmpty();
            return why;
        },
        [this] { SetAuthorDataFailed(); });
    // A number written with an exponent is read as the language reads it
    // (1.2e3 is 1.2·e·3): told as a solution's is.
    if (readable)
        Data.Exponents(Where, Condition.Text());
    // A rule no drawing can meet would fail the right drawing too: what it
    // leaves is not held against the student.
    if (readable && !unmet.isEmpty())
        Data.Item(Where, Condition.Text(), [&unmet](const QString &) { return unmet; },
                  [this] { SetAuthorDataFailed(); });
}

namespace {

// The terms a condition needs to hold: those of its top-level "AND"s,
// parentheses looked through.
void neededTerms(const TZynExpr *E, std::vector<const TZynExpr *> &Terms)
{
    if (!E)
        return;
    if (E->Is(TZynExprClass::Paren) && E->GetChildCount() == 1) {
        neededTerms(E->GetChild(0), Terms);
        return;
    }
    if (E->Is(TZynExprClass::Binary) && static_cast<const TZynExprBinary *>(E)->Op() == TZynExprBinary::opAnd) {
        neededTerms(E->GetChild(0), Terms);
        neededTerms(E->GetChild(1), Terms);
        return;
    }
    // Anything else stays whole: "(A AND B) AND (C OR D)" gives A, B and the "OR" as one term,
    // since neither C nor D is needed by itself.
    Terms.push_back(E);
}

// The value of an argument written as numbers alone (no variable, no drawn
// object): none otherwise.
std::optional<double> constantArgument(const TZynExpr *Arg)
{
    if (!Arg || !Arg->IsConstant())
        return std::nullopt;
    // A text of plain numbers can still raise or give an infinity, as a division by zero may;
    // there is then no coordinate to compare with.
    try {
        const double v = Arg->Evaluate().ToDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

// Gives the ends of an axis when its texts alone settle them. An end that refers to a variable can
// differ from one problem to the next, so nothing is claimed about the axis and the result is
// false.
bool TZynSDGrapher::axisEnds(bool X, double &Lo, double &Hi)
{
    TZynXYGraph *graph = GetGraph();
    if (!graph)
        return false;
    TZynXYAxisSettings &axis = X ? graph->XAxis : graph->YAxis;
    if (axis.Min.Text().contains(QLatin1Char('~')) || axis.Max.Text().contains(QLatin1Char('~')))
        return false;
    try {
        Lo = EvaluateIn(axis.Min, Problem()).ToDouble();
        Hi = EvaluateIn(axis.Max, Problem()).ToDouble();
    } catch (const std::exception &) {
        return false;
    }
    AxisEnds(Lo, Hi);
    // Hi above Lo is part of the promise: listAspect divides by the length of the x axis, and
    // unmeetable clamps between the ends.
    return std::isfinite(Lo) && std::isfinite(Hi) && Hi > Lo;
}

// False means that the spacing cannot be told in advance, and the caller then leaves the rule
// alone. True with a Spacing of 0 means that there is no snapping and any place along the axis can
// be reached. Setting names the source of the spacing for the message to the author.
bool TZynSDGrapher::snapGrid(bool X, double &Spacing, double &Lo, double &Hi, QString &Setting)
{
    if (!axisEnds(X, Lo, Hi))
        return false;
    TZynXYAxisSettings &axis = X ? GetGraph()->XAxis : GetGraph()->YAxis;
    const auto known = [](TZynExpression &E) { return !E.Text().contains(QLatin1Char('~')); };
    try {
        double interval = 0;
        if (SnapMode == SnapCustom) {
            interval = X ? SnapX : SnapY;
            Setting = X ? QStringLiteral("snapx") : QStringLiteral("snapy");
        } else if (SnapMode == SnapGrid && !axis.TickSpacing.Text().trimmed().isEmpty()) {
            // The Graph Window may snap to ticks of its own.
            if (!known(axis.TickSpacing) || axis.EnlargedTicks)
                return false;
            interval = GraphSpacing(EvaluateIn(axis.TickSpacing, Problem()).ToDouble());
            Setting = QStringLiteral("the graph's tick spacing");
        }
        // The graph manager answers 0 for a spacing it does not snap to, being too fine or too
        // wide for the axis, and this is treated like no snapping at all.
        Spacing = interval > 0 ? TGraphManager::SnapSpacing(interval, Lo, Hi) : 0;
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Returns the reason why no drawing can satisfy a rule, or an empty text. It judges only terms the
// rule needs, and of those only HasX and HasY of a required point and HasCenter of a required
// circle, with arguments that are plain numbers. Whatever it cannot settle it passes over, so an
// empty result does not mean that the rule can be met.
QString TZynSDGrapher::unmeetable(const TZynExpr *Tree)
{
    std::vector<const TZynExpr *> terms;
    neededTerms(Tree, terms);
    for (const TZynExpr *term : terms) {
        if (!term->Is(TZynExprClass::Object))
            continue;
        const auto &node = *static_cast<const TZynExprObject *>(term);
        // The required object the term asks: a drawn point stops where the
        // snap lets it, and so does a circle's centre.
        const TZynSDObject *object = nullptr;
        for (const auto &o : FReqObjects)
            if (sameName(o->Name, node.Name()))
                object = o.get();
        if (!object)
            continue;
        const QString prop = node.Prop();
        // The coordinates the term asks for, by axis.
        std::vector<std::pair<bool, double>> asked;
        if (object->ObjType == TZynSDObject::Point && node.ArgumentCount() == 1
            && (sameName(prop, QStringLiteral("HasX")) || sameName(prop, QStringLiteral("HasY")))) {
            if (const auto v = constantArgument(node.Argument(0)))
                asked.emplace_back(sameName(prop, QStringLiteral("HasX")), *v);
        } else if (object->ObjType == TZynSDObject::Circle && node.ArgumentCount() == 2
                   && sameName(prop, QStringLiteral("HasCenter"))) {
            const auto x = constantArgument(node.Argument(0)), y = constantArgument(node.Argument(1));
            // Both coordinates have to be known: with a variable for one of them the term is
            // passed over.
            if (x && y)
                asked = {{true, *x}, {false, *y}};
        }
        for (const auto &[isX, value] : asked) {
            double spacing = 0, lo = 0, hi = 0;
            QString setting;
            if (!snapGrid(isX, spacing, lo, hi, setting))
                continue;
            const QString axis = isX ? QStringLiteral("x") : QStringLiteral("y");
            // A rule's reach: the drawn objects' tolerance, a share of the axis.
            const double reach = DrawnDistanceTolerance * (hi - lo) * (1 + 1e-9);
            if (spacing > 0) {
                // The first and last multiple of the spacing within the axis; the 1e-8 keeps an
                // end that misses a multiple only by rounding. With spacing 2 on an axis from -5
                // to 5 they are -2 and 2. A value of 7 gives 3.5, rounds to 4, is clamped to 2,
                // and the nearest stop is 4, a distance of 3. The clamp needs first not above
                // last, which holds because a spacing wider than half the axis is not snapped to.
                const double first = std::ceil(lo / spacing - 1e-8), last = std::floor(hi / spacing + 1e-8);
                const double nearest = std::clamp(std::nearbyint(value / spacing), first, last) * spacing;
                if (std::abs(nearest - value) <= reach)
                    continue;
                return QStringLiteral("cannot be met: a point drawn stops only at multiples of %1 (%2) along the %3 "
                                      "axis, which runs from %4 to %5, and none lies within %6 of %7")
                    .arg(FloatToStr(spacing), setting, axis, FloatToStr(lo), FloatToStr(hi),
                         FormatSignificant(3, reach), FloatToStr(value));
            }
            // Without snapping every place on the axis can be drawn at, so only a value farther
            // beyond an end than the tolerance is out of reach.
            if (value < lo - reach || value > hi + reach)
                return QStringLiteral("cannot be met: %1 lies beyond the %2 axis, which runs from %3 to %4")
                    .arg(FloatToStr(value), axis, FloatToStr(lo), FloatToStr(hi));
        }
    }
    return {};
}

void TZynSDGrapher::ListAuthorData(TZynAuthorData &Data)
{
    // The plots are known by their labels: their points only when the
    // grapher is shown.
    for (std::size_t k = 0; k < FRules.size(); ++k)
        listCondition(Data, QStringLiteral("%1 rule %2").arg(Name()).arg(k + 1), FRules[k]->GetCondition(), true);
    Data.Name(QStringLiteral("%1 graph").arg(Name()), GraphName, QStringLiteral("graph of the problem"),
              [this](const QString &) { return GetGraph() != nullptr; });
    listSnap(Data);
    listAspect(Data);
    // The sample answer is shown to the student as the correct drawing: a
    // point of it that is no number would be drawn at the origin.
    std::vector<TZynXYGraphEditObject *> sample;
    // Plain pointers for the call below; FSample keeps the records.
    for (const auto &object : FSample)
        sample.push_back(object.get());
    ListDrawnPoints(Data, Name(), QStringLiteral("answer object"), sample,
                    QStringLiteral("is not a number: the sample drawing shows it at the origin"));
}

void TZynSDGrapher::listAspect(TZynAuthorData &Data)
{
    // A graph keeps one unit equally long on both axes unless it is
    // anisotropic: axes of very different ranges leave one of them a few
    // pixels long, where every point drawn lands on one of a few places.
    TZynXYGraph *graph = GetGraph();
    // An anisotropic graph stretches each axis to the plot area by itself, so the ranges cannot
    // squeeze one of them.
    if (!graph || graph->Anisotropic || graph->Style == TZynXYGraphStyle::TI82)
        return;
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    if (!axisEnds(true, xLo, xHi) || !axisEnds(false, yLo, yHi))
        return;
    // With equal units an axis is drawn in proportion to its range, so k is the height of the plot
    // for a width of 1. For x from 0 to 10 and y from 0 to 1000, k is 100; in a plot area with a
    // side of 330 pixels the y axis takes the 330 and the x axis is left with 3.3.
    const double k = (yHi - yLo) / (xHi - xLo);
    // The plot area a drawing can have: the page's graph within its
    // margins, or the Graph Window's, whichever is larger.
    const QSize page = graph->ControlSize();
    const double side = std::max({double(page.width() - 34), double(page.height() - 34), GraphWindowPlotSide});
    // The axis with the smaller range is the short one. The formula below divides or multiplies by
    // k accordingly, so pixels is not more than side in either case.
    const bool xShort = k > 1;
    const double pixels = xShort ? side / k : side * k;
    // Below this a point cannot be placed within a rule's reach of every
    // value along the axis.
    if (!(pixels < 0.5 / DrawnDistanceTolerance))
        return;
    const auto range = [](double Lo, double Hi) {
        return QStringLiteral("%1 to %2").arg(FloatToStr(Lo), FloatToStr(Hi));
    };
    const QString shortAxis = xShort ? QStringLiteral("x") : QStringLiteral("y");
    const QString longAxis = xShort ? QStringLiteral("y") : QStringLiteral("x");
    // The length is cut to whole pixels and the plural follows the cut number: 3.3 reads "about 3
    // pixels", 1.9 reads "about 1 pixel" and 0.4 "less than 1 pixel".
    const QString why =
        QStringLiteral("is not set, so one unit is drawn as long on both axes: the %1 axis (%2) is drawn %3 pixel%4 long "
                       "beside the %5 axis (%6), too short to draw on; anisotropic=\"1\" draws each axis across the "
                       "graph")
            .arg(shortAxis, xShort ? range(xLo, xHi) : range(yLo, yHi))
            .arg(pixels < 1 ? QStringLiteral("less than 1") : QStringLiteral("about %1").arg(int(pixels)))
            .arg(pixels < 2 ? QString() : QStringLiteral("s"))
            .arg(longAxis, xShort ? range(yLo, yHi) : range(xLo, xHi));
    Data.Statement(QStringLiteral("%1 anisotropic").arg(graph->Name()), why, [this] { SetAuthorDataFailed(); });
}

void TZynSDGrapher::listSnap(TZynAuthorData &Data)
{
    // A snap spacing far below a pixel, or wider than half the axis, is not
    // snapped to (the graph manager leaves it out): the author hears of it,
    // by the attribute that gives it.
    TZynXYGraph *graph = GetGraph();
    if (!graph || (SnapMode != SnapGrid && SnapMode != SnapCustom))
        return;
    // Both axes go through the same steps. The custom spacing comes as a number for the test and
    // as the author's own text for the message, since the two can differ in how they are written.
    for (const auto &[axis, name, custom, customName, customText] :
         {std::tuple{&graph->XAxis, "xaxis", SnapX, "snapx", &SnapXText},
          std::tuple{&graph->YAxis, "yaxis", SnapY, "snapy", &SnapYText}}) {
        try {
            const double lo = EvaluateIn(axis->Min, Problem()).ToDouble();
            const double hi = EvaluateIn(axis->Max, Problem()).ToDouble();
            // A spacing is refused for one of two reasons, and the number of steps along the axis
            // tells them apart: fewer than MinSnapSteps means too wide, anything else here means
            // too fine. Absolute values are used because this method takes the ends as written,
            // which may run from high to low.
            const auto why = [lo, hi](double Spacing) {
                return std::abs(hi - lo) / std::abs(Spacing) < TGraphManager::MinSnapSteps
                           ? QStringLiteral("is wider than half the axis, which runs from %1 to %2; what is drawn is "
                                            "not snapped to it")
                                 .arg(FloatToStr(std::min(lo, hi)), FloatToStr(std::max(lo, hi)))
                           : QStringLiteral("is finer than a millionth of the axis; what is drawn is not snapped to it");
            };
            // Copied into a plain variable because before C++20 a lambda cannot capture a
            // structured binding. A spacing of 0 is what a missing attribute loads as, so it is
            // not told.
            if (const double spacing = custom; SnapMode == SnapCustom) {
                if (spacing != 0 && TGraphManager::SnapSpacing(spacing, lo, hi) == 0)
                    Data.Item(QStringLiteral("%1 %2").arg(Name(), QLatin1String(customName)), *customText,
                              [&why, spacing](const QString &) { return why(spacing); }, {}, true);
            } else if (const double tick = EvaluateIn(axis->TickSpacing, Problem()).ToDouble();
                       tick > 0 && TGraphManager::SnapSpacing(tick, lo, hi) == 0) {
                Data.Item(QStringLiteral("%1 %2 tickspacing").arg(graph->Name(), QLatin1String(name)),
                          axis->TickSpacing.Text(), [&why, tick](const QString &) { return why(tick); }, {}, true);
            }
        } catch (const std::exception &) {
            // Told as the graph's own settings.
        }
    }
}

// Whether some rule refers to the plot with this label, as "@L", as "@$L" for its base points, or
// through a grapher's name. The label is escaped because it may hold characters with a meaning in
// a pattern, and the end test keeps the label L from being found in "@L1".
bool TZynSDGrapher::RulesName(const QString &Label)
{
    // Another grapher's object ("@G2:L") may be the plot too.
    const QRegularExpression reference(
        QStringLiteral("@(?:[^\\s.:@]+:)?\\$?%1(?![\\w$])").arg(QRegularExpression::escape(Label)),
        QRegularExpression::CaseInsensitiveOption);
    return std::any_of(FRules.begin(), FRules.end(),
                       [&reference](const auto &Rule) { return Rule->GetCondition().Text().contains(reference); });
}

void TZynSDGrapher::ListMessageAuthorData(TZynAuthorData &Data)
{
    for (int i = 0; i < GetMsgWrongCount(); ++i)
        listCondition(Data, QStringLiteral("%1 msgwrong %2 expr").arg(Name()).arg(i + 1), GetMsgWrong(i)->Condition());
}

void TZynSDGrapher::LoadFromXML(const XmlNode &Element)
{
    TZynInputObject::LoadFromXML(Element);
    GraphName = Element.attribute(QStringLiteral("graph"));
    ClearEarlier = boolAttr(Element, "clear");
    SampleAnswer = boolAttr(Element, "sampleanswer");
    // A missing snap setting reads as the grid, which is also the one SaveToXML leaves out.
    SnapMode = std::uint8_t(AttrToIndex(Element.attributeValue(u"snap"), snapNames(), SnapGrid));
    // The texts are kept beside the numbers so that listSnap can quote what the author wrote.
    SnapXText = NumberAttr(Element, "snapx", TNumberReading::Float);
    SnapYText = NumberAttr(Element, "snapy", TNumberReading::Float);
    SnapX = AttrToFloat(SnapXText, 0);
    SnapY = AttrToFloat(SnapYText, 0);
    FormulaLabels = boolAttr(Element, "formulalabels");
    HidePointValues = boolAttr(Element, "hidepointvalues");
    bool tooMany = false;
    for (const XmlNode &child : Element.childElements()) {
        if (child.nameIs("reqobject")) {
            // Assignments are searched among permutations of the required
            // objects: beyond this many no search could finish.
            if (GetReqObjectCount() >= MaxRequiredObjects) {
                // Only noted here, so that the warning comes once, after the loop, however many
                // objects are left out.
                tooMany = true;
                continue;
            }
            auto obj = std::make_unique<TZynSDObject>();
            obj->LoadFromXML(child);
            InsertReqObject(std::move(obj));
        } else if (child.nameIs("rule")) {
            auto rule = std::make_unique<TZynSDRule>(this);
            rule->Message->LoadFromXML(child);
            InsertRule(std::move(rule));
        } else if (child.nameIs("answer")) {
            for (const XmlNode &object : child.childElements())
                if (object.nameIs("object"))
                    if (auto obj = readObject(object))
                        FSample.push_back(std::move(obj));
        } else if (child.nameIs("label")) {
            const QString value = child.attribute(QStringLiteral("value")).trimmed();
            if (!value.isEmpty())
                Labels.append(value);
        }
    }
    // The number of permutations grows steeply: 8 objects can be ordered in 40320 ways, 9 in
    // 362880. The second warning is given only when nothing was left out, so the author reads one
    // of the two.
    if (tooMany)
        warn(QStringLiteral("Grapher %1 has more than %2 required objects; the rest are left out.")
                 .arg(Name())
                 .arg(MaxRequiredObjects));
    else if (GetReqObjectCount() > 8)
        warn(QStringLiteral("Grapher %1 has %2 required objects; checking a drawing may take long.")
                 .arg(Name())
                 .arg(GetReqObjectCount()));
}

void TZynSDGrapher::SaveToXML(XmlNode &Element)
{
    TZynInputObject::SaveToXML(Element);
    if (!GraphName.trimmed().isEmpty())
        Element.setAttribute(QStringLiteral("graph"), GraphName.trimmed());
    setFlag(Element, "clear", ClearEarlier);
    setFlag(Element, "sampleanswer", SampleAnswer);
    if (SnapMode != SnapGrid)
        Element.setAttribute(QStringLiteral("snap"), snapNames().value(SnapMode));
    // A spacing within 1e-12 of 0 counts as not given. The test does not ask for the snap mode, so
    // a custom spacing survives saving while another mode is chosen. Six significant digits are
    // written.
    if (std::fabs(SnapX) > 1e-12)
        Element.setAttribute(QStringLiteral("snapx"), FormatSignificant(6, SnapX));
    if (std::fabs(SnapY) > 1e-12)
        Element.setAttribute(QStringLiteral("snapy"), FormatSignificant(6, SnapY));
    setFlag(Element, "formulalabels", FormulaLabels);
    setFlag(Element, "hidepointvalues", HidePointValues);
    for (const auto &obj : FReqObjects) {
        XmlNode e = Element.appendElement(QStringLiteral("reqobject"));
        obj->SaveToXML(e);
    }
    for (const auto &rule : FRules) {
        if (rule->Message->GetConditionText().trimmed().isEmpty())
            continue;
        XmlNode e = Element.appendElement(QStringLiteral("rule"));
        rule->Message->SaveToXML(e);
    }
    if (!FSample.empty()) {
        XmlNode answer = Element.appendElement(QStringLiteral("answer"));
        for (const auto &obj : FSample) {
            XmlNode e = answer.appendElement(QStringLiteral("object"));
            obj->SaveToXML(e);
        }
    }
    for (const QString &label : Labels) {
        if (label.trimmed().isEmpty())
            continue;
        XmlNode e = Element.appendElement(QStringLiteral("label"));
        e.setAttribute(QStringLiteral("value"), label);
    }
}

void TZynSDGrapher::Clear()
{
    TZynInputObject::Clear();
    // Points to one of the rules freed below, so it is forgotten before they go.
    FFailedRule = nullptr;
    FKept.clear();
    FDrawn.clear();
    FReqObjects.clear();
    FRules.clear();
    FSample.clear();
    Labels.clear();
    FAvailable.clear();
}

// Drops the drawing and the verdict on it but keeps what the author gave: required objects, rules,
// sample answer and labels.
void TZynSDGrapher::Reset()
{
    TZynInputObject::Reset();
    // Left in place, it would make ShowWrongMessage show the message of a rule that failed for the
    // earlier drawing.
    FFailedRule = nullptr;
    FDrawn.clear();
}

// Writes the drawn objects in their order, in the form LoadReviewData reads them back.
XmlNode TZynSDGrapher::SaveReviewData(XmlNode &Parent)
{
    XmlNode data = Parent.appendElement(QStringLiteral("data"));
    for (const auto &obj : FDrawn) {
        XmlNode e = data.appendElement(QStringLiteral("object"));
        obj->SaveToXML(e);
    }
    return data;
}

// Replaces the drawing by the stored one. The two kinds of unreadable data are treated
// differently: an object of an unknown type is left out and reading goes on, while a coordinate
// that is no finite number ends it, and the objects restored so far stay.
void TZynSDGrapher::LoadReviewData(const XmlNode &Element)
{
    FDrawn.clear();
    FChecked = true;
    int index = 0;
    for (const XmlNode &child : Element.childElements()) {
        if (!child.nameIs("object"))
            continue;
        // Counts the left-out objects too, so the number in a warning is the object's place in the
        // stored data and not its place in the drawing.
        ++index;
        const QString type = child.attribute(QStringLiteral("type")).trimmed();
        std::unique_ptr<TZynXYGraphEditObject> obj = readObject(child);
        if (!obj) {
            warn(QStringLiteral("The review data of grapher %1 hold an object of the unknown type \"%2\" (object "
                                "%3); it is left out.")
                     .arg(Name(), type.left(40))
                     .arg(index));
            continue;
        }
        // What a student drew is numbers: never an expression to evaluate.
        obj->UseExpr = false;
        for (int i = 0; i < obj->GetPointCount(); ++i) {
            const TKivGraphExprPt &p = obj->GetPoint(i);
            double x = 0, y = 0;
            // A text can be read as a number and still be infinite or not a number, so both tests
            // are needed.
            if (!TryStrToFloat(p.X, x) || !TryStrToFloat(p.Y, y) || !std::isfinite(x) || !std::isfinite(y)) {
                warn(QStringLiteral("The review data of grapher %1 cannot be read past object %2: the point (\"%3\", "
                                    "\"%4\") is not a point; %5 objects are restored.")
                         .arg(Name())
                         .arg(index)
                         .arg(p.X.left(40), p.Y.left(40))
                         .arg(GetDrawnCount()));
                return;
            }
        }
        // Added only after all its points have passed, so the drawing does not hold a record that
        // was read in part.
        FDrawn.push_back(std::move(obj));
    }
}

// ---- The graph's plots and the drawing toolkit

void TZynSDGrapher::BuildAvailableObjects()
{
    // Makes one polyline for each labelled plot the rules can name, with the points as numbers.
    // The records are copies and do not follow the plots, so they are built afresh when they are
    // needed. A plot that raises is logged and left out, and the remaining ones are still taken.
    FAvailable.clear();
    TZynXYGraph *graph = GetGraph();
    if (!graph)
        return;
    auto make = [this](const QString &Name) {
        auto obj = std::make_unique<TZynXYGraphEditPolyline>(this);
        obj->Name = Name;
        return obj;
    };
    // A point the plot does not have (a blank data point, a value that cannot
    // be computed) is a gap: the graph draws the plot in pieces, and so the
    // rules see it.
    auto add = [](TZynXYGraphEditPolyline &Obj, double X, double Y) {
        if (std::isfinite(X) && std::isfinite(Y))
            addNumberPoint(Obj, X, Y);
        else
            Obj.BreakOff();
    };
    for (int i = 0; i < graph->PlotCount(); ++i) {
        TZynXYPlot *plot = graph->Plots(i);
        // A rule names a plot by its label, so one without a label could not be asked for.
        if (plot->Label.isEmpty())
            continue;
        try {
            auto obj = make(plot->Label);
            TKivGraphPt pt;
            if (auto *data = dynamic_cast<TZynXYPlotData *>(plot)) {
                const int n = data->EvaluatedCount();
                for (int k = 0; k < n; ++k) {
                    const TKivGraphPt p = data->EvaluatedPoints(k);
                    add(*obj, p.X, p.Y);
                }
                // A data plot with base points gives two records, "L" for the evaluated points and
                // "$L" for the base points. The first is added to the list here, and obj then
                // takes over the second, which the common step at the end adds.
                if (data->BasePointCount() > 0) {
                    auto base = make(QStringLiteral("$") + plot->Label);
                    for (int k = 0; k < data->BasePointCount(); ++k)
                        add(*base, data->BasePointAt(k).X, data->BasePointAt(k).Y);
                    FAvailable.push_back(std::move(obj));
                    obj = std::move(base);
                }
            } else if (auto *param = dynamic_cast<TZynXYPlotParam *>(plot)) {
                double t0 = 0, t1 = 0;
                int n = 0;
                param->GetRange(t0, t1, n);
                for (int k = 0; k < n; ++k) {
                    // The n points are spread evenly with both ends included: a range from 0 to 6
                    // with n = 4 gives 0, 2, 4 and 6. A single point sits at t0, which also avoids
                    // dividing by n - 1 = 0.
                    const double t = n > 1 ? t0 + k * (t1 - t0) / (n - 1) : t0;
                    if (param->CalcPoint(pt, t))
                        add(*obj, pt.X, pt.Y);
                    else
                        obj->BreakOff();
                }
            } else if (auto *func = dynamic_cast<TZynXYPlotFunc *>(plot)) {
                // The limits start out infinite and are then cut to the x axis, so a function
                // without bounds of its own is sampled along the axis. A function given from 0
                // upwards on an axis from -5 to 5 is sampled from 0 to 5.
                double start = -std::numeric_limits<double>::infinity();
                double end = std::numeric_limits<double>::infinity();
                int n = 200;
                func->GetRange(start, end, n);
                start = std::max(start, EvaluateIn(graph->XAxis.Min, Problem()).ToDouble());
                end = std::min(end, EvaluateIn(graph->XAxis.Max, Problem()).ToDouble());
                // If a limit is still not finite after the cut there is no step to compute, and
                // the record stays without points.
                for (int k = 0; k < n && std::isfinite(start) && std::isfinite(end); ++k) {
                    const double x = n > 1 ? start + k * (end - start) / (n - 1) : start;
                    // The function gives the height at x; the point's x is x itself.
                    if (func->CalcPoint(pt, x))
                        add(*obj, x, pt.Y);
                    else
                        obj->BreakOff();
                }
            } else if (auto *linear = dynamic_cast<TZynXYPlotLinear *>(plot)) {
                TKivGraphPt p1, p2;
                // A straight plot needs no sampling, as its two end points describe it. Without
                // end points the record is still added, empty, so its name is known.
                if (linear->GetEndPoints(p1, p2)) {
                    addNumberPoint(*obj, p1.X, p1.Y);
                    addNumberPoint(*obj, p2.X, p2.Y);
                }
            } else {
                // A plot of another kind gets no record, so a rule cannot evaluate a reference to
                // it.
                continue;
            }
            FAvailable.push_back(std::move(obj));
        } catch (const std::exception &e) {
            if (TZynProblem *problem = Problem())
                problem->DebugLog(QStringLiteral("Grapher %1 cannot use plot %2 of graph %3: %4")
                                      .arg(Name(), plot->Label, graph->Name(), QString::fromUtf8(e.what())));
        }
    }
}

// Replaces List by records of what the student drew, in the manager's order. Only parts with a
// negative Tag are taken. The records get no names here; a rule can find one by name only after it
// has been given one.
void TZynSDGrapher::TakeDrawnObjects(TGraphManager &Manager, TRecordList &List)
{
    List.clear();
    for (int i = 0; i < Manager.GetObjectCount(); ++i) {
        IEditableGraphObject *drawn = Manager.GetObject(i);
        TKivGraphPart *part = drawn ? drawn->GetComponent() : nullptr;
        // Parts frozen by a finished grapher (Tag 1) are a picture, not an
        // answer; an object's label is part of that object.
        if (!part || part->Tag >= 0 || dynamic_cast<TGraphObjectLabel *>(part))
            continue;
        const int kind = drawn->GetKind();
        // A kind for which recordType has no word yields no record and is passed over.
        auto obj = TZynXYGraphEditObject::CreateOfType(recordType(kind), this);
        if (!obj)
            continue;
        // Both parabola kinds become the one type "parabola", so the direction has to be carried
        // over separately or a sideways parabola would be read as an upright one.
        if (auto *parabola = dynamic_cast<TZynXYGraphEditParabola *>(obj.get()))
            parabola->ParabolaType = kind == gokParabolaLeftRight ? ptLeftRight : ptUpDown;
        if (auto *text = dynamic_cast<TZynXYGraphEditText *>(obj.get()))
            if (auto *source = dynamic_cast<TGraphTextObject *>(part))
                text->Text = source->Text();
        for (int k = 0; k < drawn->GetPointCount(); ++k) {
            TKivGraphExprPt &p = obj->AddPoint();
            p.X = drawn->GetPoint(k).X;
            p.Y = drawn->GetPoint(k).Y;
        }
        obj->Color = drawn->GetColor();
        // Every line kind other than 1 is recorded as solid. Admits tests the same number for
        // dashed.
        obj->LineStyle = drawn->GetLineKind() == 1 ? 1 : 0;
        // An object the student can move holds plain numbers; one that is fixed is taken as given
        // by expressions.
        obj->UseExpr = !drawn->GetMovable();
        obj->ShowPoints = drawn->GetShowPoints();
        obj->Label = drawn->GetLabelText();
        // The place of the label goes into the record along with its text; otherwise a label that
        // has been moved would be known by its wording alone.
        if (TGraphObjectLabel *label = drawn->GetLabel()) {
            obj->LabelPositionSet = label->PositionSet;
            obj->LabelDX = label->DX;
            obj->LabelDY = label->DY;
            obj->LabelRefPoint = label->RefPoint;
        }
        List.push_back(std::move(obj));
    }
}

void TZynSDGrapher::ApplyLabelKinds(TGraphManager &Manager)
{
    // Starts from the author's list and adds the labels that are required, so a required label can
    // be chosen even when the author did not list it.
    QStringList names = Labels;
    std::uint16_t kinds = 0;
    for (const auto &obj : FReqObjects) {
        if (!obj->RequireLabel)
            continue;
        if (!obj->Label.trimmed().isEmpty())
            names.append(obj->Label);
        // Collects the kinds of object that need a label: a required line and a required circle
        // with labels give 0x1 | 0x2 = 0x3. An object counts here even if its required label is
        // blank.
        kinds |= SDObjectKindBits(obj->ObjType);
    }
    // Sorted after the two sources are merged, so a label's place does not show whether it is a
    // required one.
    names.sort();
    Manager.SetLabelNames(names);
    Manager.LabelKinds = kinds;
    Manager.FormulaLabelsFlag = FormulaLabels;
}

void TZynSDGrapher::ApplyShowPointKinds(TGraphManager &Manager)
{
    // Point markers go by kind and not by object: a single required line with "showpoints" turns
    // them on for every line drawn.
    std::uint16_t kinds = 0;
    for (const auto &obj : FReqObjects)
        if (obj->ShowPoints)
            kinds |= SDObjectKindBits(obj->ObjType);
    Manager.PointMarkerKinds = kinds;
}

void TZynSDGrapher::ShowOnManager(TGraphManager &Manager, const TRecordList &List)
{
    std::vector<TZynXYGraphEditObject *> records;
    for (const auto &obj : List)
        records.push_back(obj.get());
    ShowOnManager(Manager, records);
}

void TZynSDGrapher::ShowOnManager(TGraphManager &Manager, const std::vector<TZynXYGraphEditObject *> &List)
{
    // The old objects go first, then the settings are made, and the records are put on last, so
    // that they meet the snap, label and marker settings that belong to this grapher.
    // ApplySnapMode follows the three snap fields because it puts them into effect.
    Manager.ClearObjects();
    Manager.SnapMode = SnapMode;
    Manager.SnapIntervalX = SnapX;
    Manager.SnapIntervalY = SnapY;
    Manager.ApplySnapMode();
    Manager.HidePointValues = HidePointValues;
    ApplyLabelKinds(Manager);
    ApplyShowPointKinds(Manager);
    for (TZynXYGraphEditObject *obj : List) {
        try {
            obj->PutOnManager(Manager);
        } catch (const std::exception &e) {
            // A record that cannot be shown is logged and skipped, so that one bad object does not
            // take the rest of the drawing with it.
            if (TZynProblem *problem = Problem())
                problem->DebugLog(QStringLiteral("Grapher %1 cannot show a drawn %2: %3")
                                      .arg(Name(), obj->TypeName, QString::fromUtf8(e.what())));
        }
    }
    TZynProblem *problem = Problem();
    // The tool is left as it is for an empty drawing and in review mode. Without a problem there
    // is no review mode to heed.
    if (!List.empty() && !(problem && problem->ReviewMode))
        Manager.SetTool(1);
}

// ---- References

void TZynSDGrapher::CheckObjectReference(const TZynExprObject &Node, const QString &Name, int ArgCount,
                                         const QString &Property)
{
    // While a rule's uses are being collected, this grapher is named as the one whose positions
    // count. The check may wander to another grapher, whose positions belong to a different list.
    checkReference(Node, Name, ArgCount, Property, FCollecting ? this : nullptr);
}

void TZynSDGrapher::checkReference(const TZynExprObject &Node, const QString &Name, int ArgCount,
                                   const QString &Property, TZynSDGrapher *Collector)
{
    // The host may answer for numbered names such as "@2". Only whether it knows the reference
    // matters here, so the value it gives is thrown away.
    if (OnHostReference) {
        bool ok = false;
        const int number = Name.toInt(&ok);
        Variant scratch;
        if (ok && OnHostReference(Node, number, scratch, Property))
            return;
    }
    // "G2:L" is the object L of the grapher G2. The part after the colon is checked there, by that
    // grapher's required objects and plots.
    if (const qsizetype colon = Name.indexOf(QLatin1Char(':')); colon >= 0) {
        const QString graphName = Name.left(colon);
        auto *other = dynamic_cast<TZynSDGrapher *>(FindGrapher(graphName));
        if (!other) {
            if (FLoadNames)
                FLoadSlip = QStringLiteral("names no grapher of the problem: %1").arg(graphName);
            throw TarnwellError(QStringLiteral("Reference to SDGrapher <%1> not found.").arg(graphName));
        }
        // The other grapher has to check in the same mode, so it borrows this one's setting for
        // the call. Its own is put back on both ways out, by return and by exception.
        const bool otherLoading = std::exchange(other->FLoadNames, FLoadNames);
        try {
            other->checkReference(Node, Name.mid(colon + 1), ArgCount, Property, Collector);
        } catch (...) {
            other->FLoadNames = otherLoading;
            // The reason was left with the grapher that found the mistake, but listCondition reads
            // it from the one it was called on, so it is moved across. If a grapher refers to
            // itself by name, the reason is already in place.
            if (FLoadNames && other != this)
                FLoadSlip = std::exchange(other->FLoadSlip, QString());
            throw;
        }
        other->FLoadNames = otherLoading;
        return;
    }
    std::unique_ptr<TZynXYGraphEditObject> standIn;
    TZynXYGraphEditObject *obj = nullptr;
    for (int i = 0; i < GetReqObjectCount(); ++i) {
        if (!sameName(FReqObjects[std::size_t(i)]->Name, Name))
            continue;
        // Several required objects may share a name. The first one decides the kind the property
        // is checked against, while the loop goes on to collect them all.
        if (!standIn)
            standIn = FReqObjects[std::size_t(i)]->CreateStandIn(this);
        // Every required object of the name: the rule's value depends on
        // whichever drawn object ends up carrying it.
        if (Collector == this && FCollecting)
            FCollecting->Uses.push_back(i);
    }
    // A required object hides a plot of the same name, as a drawn one does in FindObject when the
    // value is read.
    obj = standIn ? standIn.get() : findIn(FAvailable, Name);
    if (!obj && FLoadNames) {
        // The polylines may not have been built yet when the author's data is listed, so a plot's
        // label is enough in this mode.
        standIn = loadStandIn(Name);
        obj = standIn.get();
    }
    if (!obj) {
        if (FLoadNames)
            FLoadSlip = QStringLiteral("names no required object or plot of %1: %2").arg(this->Name(), Name);
        throw TarnwellError(QStringLiteral("Object <%1> not found in list of available objects.").arg(Name));
    }
    // A reference without a property only has to name something that exists.
    if (!Property.trimmed().isEmpty()) {
        try {
            obj->CheckProperty(Property, ArgCount);
        } catch (const std::exception &) {
            if (FLoadNames)
                FLoadSlip = QStringLiteral("names no property of %1 (%2) taking %3 argument%4: %5")
                                .arg(Name, obj->TypeName)
                                .arg(ArgCount)
                                .arg(ArgCount == 1 ? QString() : QStringLiteral("s"), Property);
            // Raised again in either mode; the text above only gives the author's listing a
            // clearer reason.
            throw;
        }
    }
}

// Finds a plot by its label and returns a polyline without points, which is enough to check a
// property name but not to evaluate one. Null means that the graph is missing or has no such plot.
std::unique_ptr<TZynXYGraphEditObject> TZynSDGrapher::loadStandIn(const QString &Name) const
{
    TZynXYGraph *graph = GetGraph();
    if (!graph)
        return nullptr;
    for (int i = 0; i < graph->PlotCount(); ++i) {
        const QString label = graph->Plots(i)->Label;
        if (label.isEmpty())
            continue;
        // "$" and the label: the base points of a data plot.
        if (sameName(label, Name) || sameName(QStringLiteral("$") + label, Name)) {
            // The record wants an owner it could change; this method itself changes nothing in the
            // grapher.
            auto obj = std::make_unique<TZynXYGraphEditPolyline>(const_cast<TZynSDGrapher *>(this));
            obj->Name = Name;
            return obj;
        }
    }
    return nullptr;
}

Variant TZynSDGrapher::EvaluateObjectReference(const TZynExprObject &Node, const QString &Name, const Variant &Args,
                                               const QString &Property)
{
    // The host answers first: a numbered point without a property is the
    // pair of its coordinates, not the text naming it.
    if (OnHostReference) {
        bool ok = false;
        const int number = Name.toInt(&ok);
        Variant result;
        if (ok && OnHostReference(Node, number, result, Property))
            return result;
    }
    // A bare name gives its own text, "@L" for L. Nothing is looked up, so this does not raise
    // when no object carries the name.
    if (Property.isEmpty())
        return Variant(QStringLiteral("@") + Name);
    // Another grapher's object is evaluated there, as it was validated there.
    if (const qsizetype colon = Name.indexOf(QLatin1Char(':')); colon >= 0) {
        const QString graphName = Name.left(colon);
        auto *other = dynamic_cast<TZynSDGrapher *>(FindGrapher(graphName));
        if (!other)
            throw TarnwellError(QStringLiteral("Reference to SDGrapher <%1> not found.").arg(graphName));
        return other->EvaluateObjectReference(Node, Name.mid(colon + 1), Args, Property);
    }
    TZynXYGraphEditObject *obj = FindObject(Name);
    if (!obj)
        throw TarnwellError(QStringLiteral("Object <%1> not found in SDGrapher <%2>.").arg(Name, this->Name()));
    Variant result = obj->GetProperty(Property, Args);
    if (result.isEmpty()) {
        // Rebuilt from the node and not from Name, which has lost its grapher part if the
        // reference came through another grapher. The message thus shows the reference as the
        // author wrote it, with its arguments.
        QString text = QStringLiteral("@") + Node.Name();
        if (!Node.Prop().isEmpty())
            text += QLatin1Char('.') + Node.Prop();
        if (Node.ArgumentCount() > 0) {
            QStringList args;
            for (int i = 0; i < Node.ArgumentCount(); ++i)
                args.append(Node.Argument(i)->GetTreeText());
            text += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        throw TarnwellError(QStringLiteral("Error get result of <%1>.  Property does not exist").arg(text));
    }
    return result;
}

// ---- Feedback

bool TZynSDGrapher::ShowWrongMessage(TZynControlInfo &Info, bool Final, int &Result)
{
    // The message of the rule that failed comes first, provided it has something to show.
    // Otherwise the ordinary wrong-answer messages decide, starting from a Result of 0.
    if (FFailedRule && FFailedRule->Message->GetStepCount() > 0) {
        Result = FFailedRule->Message->Show(Final);
        return true;
    }
    Result = 0;
    return TZynInputObject::ShowWrongMessage(Info, Final, Result);
}

QString TZynSDGrapher::GetOwnFinalFeedback(int &Width)
{
    Width = 71;
    QStringList lines;
    // The cells are filled row by row, headings first and drawings second, so both rows have to
    // keep the same order: the correct drawing on the left, the student's on the right. With
    // SampleAnswer the heading says that other drawings could be right too.
    lines << QStringLiteral("<table rows=\"2\" cols=\"2\" borderhspacing=\"0\" cellpadding=\"0\" "
                            "cellhspacing=\"0\"><row><cell>")
          << (SampleAnswer ? QStringLiteral("<text>A sample correct answer: </text>")
                           : QStringLiteral("<text>Correct answer: </text>"))
          << QStringLiteral("</cell><cell>") << QStringLiteral("<text>Your answer: </text>")
          << QStringLiteral("</cell></row><row><cell>") << GetOutputMarkup() << QStringLiteral("</cell><cell>")
          << GetResponseMarkup() << QStringLiteral("</cell></row></table>");
    return lines.join(QStringLiteral("\r\n"));
}

void TZynSDGrapher::StoreResponse(TZynControlInfo &Info)
{
    // Comes before the drawing is taken, so that rules tested on it find the plots as they stand
    // with the present variables.
    BuildAvailableObjects();
    takeFromPage();
}

