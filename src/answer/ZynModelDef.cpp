/*
 * Holds what the models have in common: the name, the declared argument count and the unpacking of
 * a call's arguments. A model turns the Variant it receives into a list with ArgumentList, then
 * picks entries with Argument, ReadDouble or ReadInteger. The declared count is not enforced here;
 * a missing argument shows up when it is read.
 */
#include "answer/ZynModelDef.h"

TZynModelDef::TZynModelDef(QString Name, int ArgCount)
    : FName(std::move(Name)), FArgCount(ArgCount)
{
}

TZynModelDef::~TZynModelDef() = default;

QString TZynModelDef::GetSignature() const
{
    return QLatin1Char('$') + FName;
}

const VariantArray &TZynModelDef::ArgumentList(const Variant &Args)
{
    // The result is a reference, so the empty list must outlive the call; otherwise the reference
    // refers into Args and lasts no longer than it.
    static const VariantArray none;
    if (Args.isEmpty())
        return none;
    if (!Args.isArray())
        throw TarnwellError(QStringLiteral("Model arguments must be given as a list, not as a value of type %1")
                                .arg(Variant::TypeName(Args.type())));
    return Args.AsArray();
}

const Variant &TZynModelDef::Argument(const VariantArray &Args, int Index) const
{
    if (Index < 0 || size_t(Index) >= Args.size())
        throw TarnwellError(QStringLiteral("Model %1 is missing argument %2").arg(FName).arg(Index + 1));
    return Args[size_t(Index)];
}

double TZynModelDef::ReadDouble(const VariantArray &Args, int Index, const QString &Message) const
{
    if (Index < 0 || size_t(Index) >= Args.size())
        throw TarnwellError(Message);
    // The conversion error is replaced so that the user sees one text for a missing and for an
    // unusable argument.
    try {
        return Args[size_t(Index)].ToDouble();
    } catch (const TarnwellError &) {
        throw TarnwellError(Message);
    }
}

int TZynModelDef::ReadInteger(const VariantArray &Args, int Index, const QString &Message) const
{
    if (Index < 0 || size_t(Index) >= Args.size())
        throw TarnwellError(Message);
    try {
        return Args[size_t(Index)].ToInt32();
    } catch (const TarnwellError &) {
        throw TarnwellError(Message);
    }
}
