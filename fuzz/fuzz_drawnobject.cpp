// Drawn-object records on arbitrary bytes: the bytes are an "object" element
// (or any XML); its content is read into a record of the kind its "type"
// names, as a graph reads it (another kind, chosen by the input's size, when
// the type names none), a second record ("B", read from the same element as
// a line) stands at the other end of object references, and every property
// the record's table accepts is evaluated with a few argument lists (which
// pairs the table accepts is asked once a kind). Only the system's own errors
// may come out; nothing may crash or hang.
//
// One kind an input: every kind for every input cost fourteen times as much
// and explored nothing more, since the fuzzer reaches each kind by its type.
#include "answer/ZynOrderedPairVariantType.h"
#include "graphobjects/ZynXYGraphEditObject.h"
#include "platform/XmlParser.h"
#include "utils/Error.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

// The harness's grapher: fixed axes and the second record by name.
class TFuzzGrapher : public IZynDrawnObjectOwner {
public:
    TZynXYGraphEditObject *Other = nullptr;
    double XMin = 0, XMax = 10, YMin = -5, YMax = 5;
    bool GetAxisRanges(double &X0, double &X1, double &Y0, double &Y1) override
    {
        X0 = XMin, X1 = XMax, Y0 = YMin, Y1 = YMax;
        return true;
    }
    TZynXYGraphEditObject *FindObject(const QString &Name) override
    {
        return Name.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0 ? Other : nullptr;
    }
    IZynDrawnObjectOwner *FindGrapher(const QString &Name) override
    {
        return Name == QLatin1String("g") ? this : nullptr;
    }
    double EvaluateText(const QString &Text) override
    {
        throw TarnwellError(QStringLiteral("No variables here: ") + Text);
    }
};

const char *const Kinds[] = {"line", "arrow1", "arrow2", "circle", "parabola", "point", "region",
                             "triangle", "rectangle", "polygon", "curve3", "Curve4", "text", "polyline"};

const char *const Properties[] = {
    "HasPoint", "IsRightOf", "IsLeftOf", "IsAbove", "IsBelow", "YMinEndPt", "YMaxEndPt", "XMinEndPt",
    "XMaxEndPt", "YMinPt", "YMaxPt", "XMinPt", "XMaxPt", "YMinEndPt.x", "XMaxPt.y", "PassesThrough", "X", "Y",
    "FofX", "FofY", "Intersects", "MidPt", "MidPt.x", "MidPt.y", "IntPt", "IntPt.x", "XIntercept", "YIntercept",
    "HasVertices", "HasNegativeXIntercept", "HasNegativeYIntercept", "HasPositiveXIntercept",
    "HasPositiveYIntercept", "IsTangentTo", "IsDashed", "IsSolid", "HasNoInflections",
    "SlopeIncreasingDecreasing", "SlopeDecreasingIncreasing", "HasYIntercept", "Slope", "HasSlope",
    "IsHorizontal", "IsVertical", "HasNegativeSlope", "HasPositiveSlope", "HasZeroSlope", "HasInfSlope",
    "IsParallelTo", "IsLinear", "IsLine", "IsConcave", "IsConvex", "IsUp", "IsDown", "IsLeft", "IsRight",
    "HasCenter", "HasRadius", "CenterX", "CenterY", "Radius", "Contains", "DoesNotContain", "IsCircle",
    "HasX", "HasY", "IsInvertedUShaped", "IsUShaped", "HasVertex", "VertexX", "VertexY", "IsParabola",
};

Variant Pair(double X, double Y)
{
    return VarOrderedPairCreate(Variant(X), Variant(Y));
}

// The most arguments an argument list below holds.
constexpr int MaxArgs = 3;

// Which properties Record's kind takes with how many arguments. What
// CheckProperty accepts is its kind's fixed table alone, so each pair is asked
// once a kind (its refusals raised, as a graph's check sees them) and the
// answer kept: most pairs are refused, and a refusal raised for every input
// cost more than the properties asked.
class TAccepted {
public:
    explicit TAccepted(TZynXYGraphEditObject &Record) : FRecord(Record)
    {
        static std::map<std::string, Answers> known;
        auto [it, added] = known.try_emplace(typeid(Record).name());
        if (added)
            it->second.fill(-1);
        FAnswers = &it->second;
    }
    bool operator()(int Prop, int Count)
    {
        int8_t &answer = (*FAnswers)[std::size_t(Prop) * (MaxArgs + 1) + std::size_t(Count)];
        if (answer < 0) {
            try {
                FRecord.CheckProperty(QLatin1String(Properties[Prop]), Count);
                answer = 1;
            } catch (const TarnwellError &) {
                answer = 0;
            }
        }
        return answer == 1;
    }

private:
    using Answers = std::array<int8_t, std::size(Properties) * (MaxArgs + 1)>;
    TZynXYGraphEditObject &FRecord;
    Answers *FAnswers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 2048)
        return 0;
    XmlDocument doc;
    try {
        doc = XmlParser().parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const TarnwellError &) {
        return 0;
    }
    const XmlNode element = doc.documentElement();
    if (element.isNull())
        return 0;
    const Variant argLists[] = {
        Variant(),
        Variant::FromArray({Variant(3.0)}),
        Variant::FromArray({Pair(2, 1)}),
        Variant::FromArray({Variant(1.0), Variant(-2.0)}),
        Variant::FromArray({Pair(0, 0), Pair(7, 3)}),
        Variant::FromArray({Variant(QStringLiteral("@B"))}),
        Variant::FromArray({Variant(QStringLiteral("@g:B")), Pair(4, 0)}),
        Variant::FromArray({Variant(QStringLiteral("V")), Variant(0.5), Pair(5, 0)}),
    };
    TFuzzGrapher grapher;
    auto other = TZynXYGraphEditObject::CreateOfType(QStringLiteral("line"), &grapher);
    auto record = TZynXYGraphEditObject::CreateOfType(element.attribute(QStringLiteral("type")), &grapher);
    if (!record)
        record = TZynXYGraphEditObject::CreateOfType(QLatin1String(Kinds[size % std::size(Kinds)]), &grapher);
    if (!other || !record)
        __builtin_trap();
    other->Name = QStringLiteral("B");
    record->Name = QStringLiteral("A");
    grapher.Other = other.get();
    try {
        other->LoadFromXML(element);
        record->LoadFromXML(element);
    } catch (const TarnwellError &) {
        return 0;
    }
    if (record->GetPointCount() > 64)
        return 0; // many points only make the run slow
    TAccepted accepts(*record);
    for (int prop = 0; prop < int(std::size(Properties)); ++prop) {
        for (const Variant &args : argLists) {
            const int count = args.isEmpty() ? 0 : args.ArrayHigh() + 1;
            if (count > MaxArgs)
                __builtin_trap();
            if (!accepts(prop, count))
                continue;
            try {
                (void)record->GetProperty(QLatin1String(Properties[prop]), args);
            } catch (const TarnwellError &) {
            }
        }
    }
    try {
        XmlDocument out;
        XmlNode written = out.createDocumentElement(QStringLiteral("object"));
        record->SaveToXML(written);
    } catch (const TarnwellError &) {
    }
    return 0;
}
