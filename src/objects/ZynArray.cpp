/*
 * Keeps a list of expressions and evaluates them on demand into one flat list of values, cached in
 * FValues. Each reader calls Compute first, which does nothing while the cache is filled. Changing
 * the items or the problem, loading, and ClearValue drop the cache, so the next read evaluates
 * again. A property name selects the whole list, its length or one element, and the on-page label
 * shows the text of such a property.
 */
#include "objects/ZynArray.h"

#include <cmath>

#include "answer/ZynExpression.h"
#include "answer/ZynVariantType.h"
#include "objects/ZynEqControls.h"
#include "engine/ZynProblem.h"
#include "equation/KivEqDocument.h"
#include "utils/Error.h"
#include "platform/XmlDocument.h"

#include <QScopedValueRollback>
#include <limits>

namespace {

bool NameIs(const QString &Name, const char *Text)
{
    return Name.compare(QLatin1String(Text), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void RaiseOutOfBounds()
{
    throw RangeError(QStringLiteral("Array index is out of bounds"));
}

} // namespace

TZynArray::TZynArray(TZynObjectHolder *Owner) : TZynNamedObject(Owner)
{
    TypeName = QStringLiteral("array");
}

TZynArray::~TZynArray() = default;

// The items evaluate against the problem they hold, so each must follow the array to the new one;
// values worked out under the former problem are dropped.
void TZynArray::SetProblem(TZynProblem *Problem)
{
    TZynNamedObject::SetProblem(Problem);
    for (const auto &item : FData)
        item->SetProblem(Problem);
    FValues.reset();
}

void TZynArray::LoadFromXML(const XmlNode &Element)
{
    TZynNamedObject::LoadFromXML(Element);
    FValues.reset();
    Format = Element.attribute(QStringLiteral("format"));
    for (XmlNode n = Element.firstChild(); n; n = n.nextSibling())
        if (n.isElement() && n.nameIs("data"))
            AddItem(n.attribute(QStringLiteral("expr")));
    // Blank items at the end go, so that they don't count in the length; a blank one between
    // others stays and keeps the later positions. "5", "", "7", "" leaves three items.
    while (!FData.empty() && FData.back()->Text().trimmed().isEmpty())
        FData.pop_back();
}

void TZynArray::SaveToXML(XmlNode &Element)
{
    TZynNamedObject::SaveToXML(Element);
    if (!Format.isEmpty())
        Element.setAttribute(QStringLiteral("format"), Format);
    for (const auto &item : FData) {
        XmlNode data = Element.appendElement(QStringLiteral("data"));
        data.setAttribute(QStringLiteral("expr"), item->Text());
    }
}

void TZynArray::ClearValue()
{
    TZynNamedObject::ClearValue();
    FValues.reset();
}

void TZynArray::Clear()
{
    TZynNamedObject::Clear();
    FData.clear();
    FValues.reset();
}

// A negative position, or one at or past the end, appends; any other inserts before the item now
// there.
void TZynArray::AddItem(const QString &Text, int Position)
{
    auto item = std::make_unique<TZynExpression>(Problem(), Text);
    if (Position < 0 || Position >= int(FData.size()))
        FData.push_back(std::move(item));
    else
        FData.insert(FData.begin() + Position, std::move(item));
    FValues.reset();
}

void TZynArray::DeleteItem(int Position)
{
    if (Position < 0 || Position >= int(FData.size()))
        RaiseOutOfBounds();
    FData.erase(FData.begin() + Position);
    FValues.reset();
}

// Turns a number into a value that carries both its formatted text and the number itself. Other
// values, and all values when the format is blank, pass unchanged.
Variant TZynArray::FormatValue(const Variant &Value) const
{
    const bool number = Value.type() == Variant::Type::Integer || Value.type() == Variant::Type::Double
        || Value.isZynData();
    if (!number || Format.trimmed().isEmpty())
        return Value;
    const double x = Value.ToDouble();
    return VarZynDataCreate(FormatNumberFor(Problem(), Format, x), x);
}

void TZynArray::Compute()
{
    if (FValues)
        return;
    // An item that reads the array while it is computed would see a list
    // that is not finished; it fails instead (and holds NaN).
    if (FComputing)
        throw TarnwellError(QStringLiteral("Circular reference evaluating array <%1>").arg(Name()));
    // The flag is restored on leaving the scope, also by an exception, so a failed run doesn't
    // block the next one.
    const QScopedValueRollback<bool> computing(FComputing, true);
    VariantArray values;
    values.reserve(FData.size());
    for (const auto &item : FData) {
        try {
            const Variant v = item->Evaluate();
            // An item that yields an array adds its elements one by one, so the count can exceed
            // the number of items: 1, (2, 3), 4 gives four values. The elements are gathered apart
            // first, so a failure among them leaves one NaN and no partial run.
            if (v.isArray()) {
                VariantArray spliced;
                for (const Variant &element : v.AsArray())
                    spliced.push_back(FormatValue(element));
                values.insert(values.end(), spliced.begin(), spliced.end());
            } else {
                values.push_back(FormatValue(v));
            }
        } catch (const TarnwellError &) {
            // The NaN holds the failed item's place, so the values after it keep their indexes.
            values.push_back(Variant(std::numeric_limits<double>::quiet_NaN()));
        }
    }
    FValues = std::move(values);
}

int TZynArray::GetCount()
{
    Compute();
    return int(FValues->size());
}

// Index counts from 0 here, unlike the index in GetProperty.
Variant TZynArray::GetItem(int Index)
{
    Compute();
    if (Index < 0 || Index >= int(FValues->size()))
        RaiseOutOfBounds();
    return (*FValues)[std::size_t(Index)];
}

// Accepts "length" and literal integers without checking the range; index expressions, which
// GetProperty evaluates, give false.
bool TZynArray::HasProperty(const QString &Name)
{
    if (NameIs(Name, "length"))
        return true;
    bool ok = false;
    Name.toLongLong(&ok);
    return ok;
}

Variant TZynArray::GetProperty(const QString &Name)
{
    Compute();
    if (Name.isEmpty())
        return Variant::FromArray(*FValues);
    if (NameIs(Name, "length"))
        return Variant(int64_t(FValues->size()));

    qint64 index = 0;
    try {
        TZynExpression expression(Problem(), Name);
        expression.Expand = true;
        bool ok = false;
        // The result is read back as text and must be a whole number; 2.5 is refused, not rounded.
        index = expression.Evaluate().ToString().trimmed().toLongLong(&ok, 10);
        if (!ok)
            throw ConvertError(QString());
    } catch (const TarnwellError &) {
        throw ConvertError(QStringLiteral("Array index is not an integer"));
    }
    // The index expression may have emptied the cache (it reads variables).
    Compute();
    // Indexes count from 1 here: with three values, 3 reads slot 2, while 0 and 4 raise.
    if (index < 1 || index > qint64(FValues->size()))
        RaiseOutOfBounds();
    return (*FValues)[std::size_t(index - 1)];
}

QString TZynArray::GetPropertyText(const QString &Name)
{
    const Variant value = GetProperty(Name);
    if (!value.isArray())
        return value.ToString();
    QStringList texts;
    for (const Variant &v : value.AsArray())
        texts.append(ElementText(v));
    return texts.join(QLatin1Char(','));
}

// Gives a failed element a visible mark, so the rest of the joined list can still be shown.
QString TZynArray::ElementText(const Variant &Value)
{
    try {
        if (Value.type() == Variant::Type::Double && !std::isfinite(Value.ToDouble()))
            return QStringLiteral("!!ERROR");
        return Value.ToString();
    } catch (const TarnwellError &) {
        return QStringLiteral("!!ERROR");
    }
}

QWidget *TZynArray::CreateControl(QWidget *View, const QStringList &, const QString &Kind)
{
    auto *label = new TZynEqLabel;
    label->EqDocument().SetInterpretFunctions(false);
    ApplyProblemSettings(label->EqDocument(), Problem());
    label->SetEqFont(ViewTextFont(View));
    // Kind keeps the property name for UpdateControl, which looks it up again on each update.
    label->Kind = Kind;
    label->SetAutoSize(true);
    return label;
}

void TZynArray::UpdateControl(QWidget *, QWidget *Control, int &Shift)
{
    Shift = 0;
    auto *label = dynamic_cast<TZynEqLabel *>(Control);
    if (!label)
        return;
    label->setEnabled(false);
    label->SetColor(clWhite);
    label->SetTransparent(true);
    ShowLabelMarkup(*label, [this, label] { return GetPropertyText(label->Kind); });
    // The fit comes after the markup is set, as the size depends on the content.
    label->FitContent();
}
