/*
 * Maps element names to makers of problem objects through one constant table. Each row pairs the
 * fixed facts about a kind with a function that makes an object for a given holder, either of the
 * kind's own class or as a placeholder. A caller finds a row by element name or walks the whole
 * table, then calls the row's Create and owns the object it returns.
 */
#include "engine/ZynObjectFactory.h"

#include "engine/ZynArray.h"
#include "engine/ZynDetourLink.h"
#include "engine/ZynFormula.h"
#include "engine/ZynInputField.h"
#include "engine/ZynKeptObject.h"
#include "engine/ZynPopupStep.h"
#include "engine/ZynVariable.h"

#include <QString>

namespace {

using Creator = std::function<std::unique_ptr<TZynNamedObject>(TZynObjectHolder *)>;

// A placeholder keeping the element of a kind that is not built yet.
Creator kept(const char *typeName, const char *elementName = nullptr)
{
    const QString type = QLatin1String(typeName);
    // Without a second argument the type name doubles as the element name; the figure passes both,
    // since its type name is empty.
    const QString element = elementName ? QLatin1String(elementName) : type;
    return [type, element](TZynObjectHolder *owner) { return std::make_unique<TZynKeptObject>(owner, type, element); };
}

// Rows made with this are exactly those whose input column is true, so a change to one calls for
// the other.
Creator keptInput(const char *typeName)
{
    const QString type = QLatin1String(typeName);
    return [type](TZynObjectHolder *owner) { return std::make_unique<TZynKeptInputObject>(owner, type); };
}

// T must derive from TZynNamedObject and be constructible from a holder pointer alone.
template <class T> Creator make()
{
    return [](TZynObjectHolder *owner) { return std::make_unique<T>(owner); };
}

// Values are matched to the fields of TZynObjectKind by position. Prefixes are not unique ("M" and
// "X" each occur twice), so a prefix does not identify a kind.
std::vector<TZynObjectKind> makeKinds()
{
    //        element       type          prefix  copy   import input  class
    return {
        {"field",      "field",      "S",   true,  true,  false, make<TZynInputField>()},
        {"multchoice", "multchoice", "M",   true,  true,  false, kept("multchoice")},
        {"var",        "var",        "V",   true,  true,  false, make<TZynVariable>()},
        {"formula",    "formula",    "F",   true,  true,  false, make<TZynFormula>()},
        {"mathimage",  "mathimage",  "M",   true,  true,  false, kept("mathimage")},
        {"figure",     "",           "FIG", true,  true,  false, kept("", "figure")},
        {"fillin",     "fillin",     "FL",  true,  true,  true,  keptInput("fillin")},
        {"acctable",   "acctable",   "AT",  true,  true,  true,  keptInput("acctable")},
        {"collection", "collection", "COL", true,  true,  false, kept("collection")},
        {"sdgrapher",  "sdgrapher",  "SDG", false, true,  true,  keptInput("sdgrapher")},
        {"xygraph",    "xygraph",    "X",   true,  true,  false, kept("xygraph")},
        {"numberline", "NumberLine", "X",   true,  true,  false, kept("NumberLine")},
        {"timeline",   "Timeline",   nullptr, false, false, false, kept("Timeline")},
        {"barchart",   "BarChart",   "B",   true,  true,  false, kept("BarChart")},
        {"piechart",   "piechart",   "P",   true,  true,  false, kept("piechart")},
        {"xycursor",   "xycursor",   "XC",  true,  true,  true,  keptInput("xycursor")},
        {"array",      "array",      "A",   true,  true,  false, make<TZynArray>()},
        {"nlcursor",   "nlcursor",   "NC",  true,  true,  true,  keptInput("nlcursor")},
        {"essay",      "essay",      "ES",  true,  true,  true,  keptInput("essay")},
        {"popupstep",  "popupstep",  "PS",  true,  true,  false, make<TZynPopupStep>()},
        {"detourlink", "detourlink", "DL",  true,  true,  false, make<TZynDetourLink>()},
    };
}

} // namespace

const std::vector<TZynObjectKind> &ObjectKinds()
{
    // Built on the first call and never changed afterwards, so pointers to its entries stay valid.
    static const std::vector<TZynObjectKind> kinds = makeKinds();
    return kinds;
}

const TZynObjectKind *FindObjectKind(const QString &ElementName)
{
    for (const TZynObjectKind &kind : ObjectKinds())
        if (ElementName.compare(QLatin1String(kind.ElementName), Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}
