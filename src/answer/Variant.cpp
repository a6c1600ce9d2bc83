/*
 * Implements a tagged union value and the arithmetic, logic, comparison and power functions that
 * work on it. FType says which union member is live, and the storage routines keep the two in step
 * by building and destroying payloads by hand. A binary operation enters through binaryOp, which
 * settles null first, then hands formatted numbers and ordered pairs to their own tables and the
 * remaining types to plainBinaryOp. That function picks logic, concatenation, complex, integer or
 * double arithmetic from the operand types, in that order of tests. VarCompare takes the same
 * route, with plainCompare at its end.
 */
#include "answer/Variant.h"

#include "answer/ZynTrialContext.h"

#include "answer/ZynOrderedPairData.h"
#include "answer/ZynOrderedPairVariantType.h"
#include "answer/ZynVariantType.h"
#include "platform/FloatChecks.h"
#include "platform/FloatText.h"

#include <cmath>
#include <limits>

VariantInvalidOpError::VariantInvalidOpError()
    : TarnwellError(QStringLiteral("Invalid variant operation"))
{
}

VariantCastError::VariantCastError(const QString &FromType, const QString &ToType)
    : ConvertError(QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(FromType, ToType))
{
}

// ---------------------------------------------------------------------------
// Storage

Variant &Variant::operator=(const Variant &Other)
{
    if (this != &Other) {
        // The copy is made before clear() because Other may be an element of the array or pair
        // this value holds, and clearing could destroy it. It also means that a copy which throws
        // leaves the old value in place.
        Variant copy(Other);
        clear();
        moveFrom(std::move(copy));
    }
    return *this;
}

Variant &Variant::operator=(Variant &&Other) noexcept
{
    if (this != &Other) {
        // moveFrom builds its payload with placement new and does not destroy what was there, so
        // the old payload has to go first.
        clear();
        moveFrom(std::move(Other));
    }
    return *this;
}

// Runs the destructor of the live union member by hand, since the compiler cannot know which one
// that is. The value ends as a valid Empty, so a later clear() or destructor finds nothing left to
// release.
void Variant::clear() noexcept
{
    switch (FType) {
    case Type::String: FString.~QString(); break;
    case Type::ZynData: FZyn.~TZynData(); break;
    case Type::Array: FArray.~shared_ptr(); break;
    case Type::OrderedPair: FPair.~shared_ptr(); break;
    default: break;
    }
    FType = Type::Empty;
    FInt = 0;
}

// Builds a copy of the payload in storage that must hold no live payload of its own; an old one
// would leak.
void Variant::copyFrom(const Variant &Other)
{
    switch (Other.FType) {
    case Type::String: new (&FString) QString(Other.FString); break;
    case Type::ZynData: new (&FZyn) TZynData(Other.FZyn); break;
    case Type::Array: new (&FArray) std::shared_ptr<const VariantArray>(Other.FArray); break;
    case Type::OrderedPair: new (&FPair) std::shared_ptr<const TZynOrderedPairData>(Other.FPair); break;
    case Type::Complex: FComplex[0] = Other.FComplex[0]; FComplex[1] = Other.FComplex[1]; break;
    default: FInt = Other.FInt; break; // the widest of the plain members
    }
    // The type is set last. If building the payload throws, this value is still marked Empty and
    // no destructor runs on a member that was not built.
    FType = Other.FType;
}

// Takes over the payload of Other; as in copyFrom, the target must hold no payload when this is
// called.
void Variant::moveFrom(Variant &&Other) noexcept
{
    switch (Other.FType) {
    case Type::String: new (&FString) QString(std::move(Other.FString)); break;
    case Type::ZynData: new (&FZyn) TZynData(std::move(Other.FZyn)); break;
    case Type::Array: new (&FArray) std::shared_ptr<const VariantArray>(std::move(Other.FArray)); break;
    case Type::OrderedPair: new (&FPair) std::shared_ptr<const TZynOrderedPairData>(std::move(Other.FPair)); break;
    case Type::Complex: FComplex[0] = Other.FComplex[0]; FComplex[1] = Other.FComplex[1]; break;
    default: FInt = Other.FInt; break;
    }
    FType = Other.FType;
    // A moved-from QString or shared_ptr is still an object that needs its destructor. Clearing
    // Other runs it and leaves Other Empty. The inline move constructor differs for plain types:
    // it copies them and leaves the source as it was.
    Other.clear();
}

Variant Variant::FromArray(VariantArray Items)
{
    Variant v;
    // The array moves into a shared const payload, so copies of the Variant share it and only the
    // pointer is copied. The tag changes after the pointer is built; if the allocation throws, v
    // is still Empty and is destroyed correctly.
    new (&v.FArray) std::shared_ptr<const VariantArray>(std::make_shared<const VariantArray>(std::move(Items)));
    v.FType = Type::Array;
    return v;
}

Variant Variant::FromOrderedPair(const Variant &X, const Variant &Y)
{
    Variant v;
    // X and Y are copied into a new shared payload, and the tag follows only once the pointer
    // exists, as in FromArray.
    new (&v.FPair) std::shared_ptr<const TZynOrderedPairData>(
        std::make_shared<const TZynOrderedPairData>(TZynOrderedPairData{X, Y}));
    v.FType = Type::OrderedPair;
    return v;
}

// ---------------------------------------------------------------------------
// Conversions

QString Variant::TypeName(Type T)
{
    switch (T) {
    case Type::Empty: return QStringLiteral("Empty");
    case Type::Null: return QStringLiteral("Null");
    case Type::Integer: return QStringLiteral("Int64");
    case Type::Double: return QStringLiteral("Double");
    case Type::Boolean: return QStringLiteral("Boolean");
    case Type::String: return QStringLiteral("String");
    case Type::Complex: return QStringLiteral("Complex");
    case Type::Array: return QStringLiteral("Array");
    case Type::ZynData: return QStringLiteral("ZynData");
    case Type::OrderedPair: return QStringLiteral("OrderedPair");
    }
    // Reached only by a value outside the enumeration, since the switch names each enumerator.
    return QString();
}

bool Variant::isNumeric() const
{
    switch (FType) {
    case Type::Integer:
    case Type::Double:
    case Type::Boolean:
    case Type::Complex:
    case Type::ZynData:
        return true;
    default:
        return false;
    }
}

const VariantArray &Variant::AsArray() const
{
    if (FType != Type::Array)
        throw VariantCastError(TypeName(FType), TypeName(Type::Array));
    return *FArray;
}

int Variant::ArrayHigh() const
{
    // The size is cast to a signed int before the subtraction, so an empty array gives -1 rather
    // than a wrapped unsigned number.
    return int(AsArray().size()) - 1;
}

// The common numeric reading, used by ToInt64 and ToComplex for the types they do not handle
// themselves. Null, arrays, ordered pairs and complex numbers with a nonzero imaginary part end at
// the throw below the switch.
double Variant::ToDouble() const
{
    switch (FType) {
    case Type::Empty: return 0;
    case Type::Integer: return double(FInt);
    case Type::Double: return FDouble;
    case Type::Boolean: return FBool ? -1 : 0;
    case Type::String: {
        double v = 0;
        if (!TryStrToFloat(FString, v))
            throw VariantCastError(TypeName(FType), TypeName(Type::Double));
        return v;
    }
    case Type::Complex:
        if (FComplex[1] == 0)
            return FComplex[0];
        break;
    case Type::ZynData: return FZyn.Number;
    default: break;
    }
    throw VariantCastError(TypeName(FType), TypeName(Type::Double));
}

namespace {

int64_t roundToInt64(double X)
{
    // The limit lies just under 2^63 (about 9.223e18), so the cast below cannot overflow, which
    // would be undefined behaviour. NaN and infinity are caught by the same test.
    if (!std::isfinite(X) || std::fabs(X) >= 9.2e18)
        throw RangeError(QStringLiteral("%1 is outside the range of integers").arg(FloatToStr(X)));
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return int64_t(std::nearbyint(X));
}

} // namespace

int64_t Variant::ToInt64() const
{
    switch (FType) {
    case Type::Empty: return 0;
    case Type::Integer: return FInt;
    case Type::Boolean: return FBool ? -1 : 0;
    default: return roundToInt64(ToDouble());
    }
}

int32_t Variant::ToInt32() const
{
    const int64_t v = ToInt64();
    // The range is checked after rounding: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 becomes 2147483648 and raises.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw RangeError(QStringLiteral("%1 is outside the range of 32-bit integers").arg(v));
    return int32_t(v);
}

bool Variant::ToBool() const
{
    switch (FType) {
    case Type::Empty: return false;
    case Type::Integer: return FInt != 0;
    case Type::Double: return FDouble != 0;
    case Type::Boolean: return FBool;
    case Type::String: {
        // Only the comparison with the two words uses the trimmed text; the number reading below
        // gets the string as it stands.
        const QString t = FString.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double v = 0;
        if (!TryStrToFloat(FString, v))
            throw VariantCastError(TypeName(FType), TypeName(Type::Boolean));
        return v != 0;
    }
    case Type::ZynData: return FZyn.Number != 0;
    case Type::Complex:
        if (FComplex[1] == 0)
            return FComplex[0] != 0;
        break;
    default: break;
    }
    throw VariantCastError(TypeName(FType), TypeName(Type::Boolean));
}

namespace {

QString complexText(double Re, double Im)
{
    QString s = FloatToStr(Re);
    // The sign goes into the joining text and the magnitude is printed after it, so (3, -2) reads
    // "3 - 2i" and not "3 + -2i". Negative zero needs signbit, because -0.0 < 0 is false.
    if (Im < 0 || (Im == 0 && std::signbit(Im)))
        s += QLatin1String(" - ") + FloatToStr(-Im);
    else
        s += QLatin1String(" + ") + FloatToStr(Im);
    return s + QLatin1Char('i');
}

} // namespace

QString Variant::ToString() const
{
    switch (FType) {
    case Type::Empty: return QString();
    case Type::Integer: return QString::number(FInt);
    case Type::Double: return FloatToStr(FDouble);
    case Type::Boolean: return FBool ? QStringLiteral("True") : QStringLiteral("False");
    case Type::String: return FString;
    case Type::Complex: return complexText(FComplex[0], FComplex[1]);
    case Type::ZynData: return FZyn.Formatted();
    case Type::OrderedPair: return TZynOrderedPairVariantType::Text(*this);
    default: break;
    }
    throw VariantCastError(TypeName(FType), TypeName(Type::String));
}

std::complex<double> Variant::ToComplex() const
{
    switch (FType) {
    case Type::Complex: return complexValue();
    case Type::Array:
    case Type::OrderedPair:
    case Type::Null:
        throw VariantCastError(TypeName(FType), TypeName(Type::Complex));
    default:
        return {ToDouble(), 0.0};
    }
}

// ---------------------------------------------------------------------------
// Arithmetic

namespace {

using Type = Variant::Type;

// Integers, Booleans and Empty compute in 64-bit integers.
bool isIntegral(const Variant &V)
{
    return V.type() == Type::Integer || V.type() == Type::Boolean || V.type() == Type::Empty;
}

[[noreturn]] void raiseIntOverflow()
{
    throw IntOverflowError(QStringLiteral("Integer overflow"));
}

[[noreturn]] void raiseIntDivByZero()
{
    throw ZeroDivideError(QStringLiteral("Division by zero"));
}

// Passes R through unless the operation itself went wrong. A NaN is an invalid operation only if
// no operand part was NaN, and an infinity is an overflow only if the operand parts were finite;
// otherwise the odd value came in with the operands and is passed on.
std::complex<double> checkedComplex(std::complex<double> R, std::complex<double> A, std::complex<double> B)
{
    const bool inputsFinite = std::isfinite(A.real()) && std::isfinite(A.imag())
                              && std::isfinite(B.real()) && std::isfinite(B.imag());
    if (std::isnan(R.real()) || std::isnan(R.imag())) {
        if (!std::isnan(A.real()) && !std::isnan(A.imag()) && !std::isnan(B.real()) && !std::isnan(B.imag()))
            RaiseFloatInvalidOp();
    } else if ((std::isinf(R.real()) || std::isinf(R.imag())) && inputsFinite) {
        RaiseFloatOverflow();
    }
    return R;
}

std::complex<double> complexDivide(std::complex<double> A, std::complex<double> B)
{
    // Zero divisors are sorted out before dividing, since the quotient alone would not tell the
    // two faults apart: 0/0 is an invalid operation, anything else over 0 a division by zero.
    if (B == std::complex<double>(0, 0)) {
        if (A == std::complex<double>(0, 0))
            RaiseFloatInvalidOp();
        RaiseFloatZeroDivide();
    }
    return checkedComplex(A / B, A, B);
}

Variant complexOp(const Variant &L, const Variant &R, VariantOp Op)
{
    const std::complex<double> a = L.ToComplex();
    const std::complex<double> b = R.ToComplex();
    switch (Op) {
    case VariantOp::Add: return checkedComplex(a + b, a, b);
    case VariantOp::Subtract: return checkedComplex(a - b, a, b);
    case VariantOp::Multiply: return checkedComplex(a * b, a, b);
    case VariantOp::Divide: return complexDivide(a, b);
    default: throw VariantInvalidOpError();
    }
}

// Integer arithmetic with overflow detected instead of wrapped. The result is an Integer for every
// operation except Divide.
Variant integerOp(int64_t a, int64_t b, VariantOp Op)
{
    int64_t r = 0;
    switch (Op) {
    case VariantOp::Add:
        if (__builtin_add_overflow(a, b, &r))
            raiseIntOverflow();
        return r;
    case VariantOp::Subtract:
        if (__builtin_sub_overflow(a, b, &r))
            raiseIntOverflow();
        return r;
    case VariantOp::Multiply:
        if (__builtin_mul_overflow(a, b, &r))
            raiseIntOverflow();
        return r;
    case VariantOp::Divide:
        // Ordinary division leaves the integers even when it comes out whole: 6 / 2 gives the
        // double 3.0. IntDivide is the form that stays in 64 bits.
        return CheckedDivide(double(a), double(b));
    case VariantOp::IntDivide:
        if (b == 0)
            raiseIntDivByZero();
        // The quotient would be 2^63, one more than int64_t can hold, and the C++ division would
        // be undefined.
        if (a == std::numeric_limits<int64_t>::min() && b == -1)
            raiseIntOverflow();
        // C++ division truncates toward zero: -7 by 2 gives -3, and the matching remainder below
        // is -1.
        return a / b;
    case VariantOp::Modulus:
        if (b == 0)
            raiseIntDivByZero();
        // Any integer leaves remainder 0 for -1. Answering here avoids the smallest integer % -1,
        // which is undefined although the mathematical result fits.
        if (b == -1)
            return int64_t(0);
        return a % b;
    case VariantOp::And: return a & b;
    case VariantOp::Or: return a | b;
    case VariantOp::Xor: return a ^ b;
    }
    throw VariantInvalidOpError();
}

Variant doubleOp(double a, double b, VariantOp Op)
{
    switch (Op) {
    case VariantOp::Add: return CheckFloatResult(a + b, a, b);
    case VariantOp::Subtract: return CheckFloatResult(a - b, a, b);
    case VariantOp::Multiply: return CheckFloatResult(a * b, a, b);
    case VariantOp::Divide: return CheckedDivide(a, b);
    default: throw VariantInvalidOpError();
    }
}

// The number a value reads as in arithmetic, as ToDouble and ToInt64 read
// it (left operand first, as the raising forms were called). Without a
// Failure they raise as those do; with one, a text that is no number fails
// there (false) instead, and every other error still raises.
bool readDouble(const Variant &V, double &Out, VariantCastFailure *Failure)
{
    if (Failure && V.isString()) {
        if (!TryStrToFloat(V.stringValue(), Out)) {
            *Failure = {true, Type::String, Type::Double};
            return false;
        }
        return true;
    }
    Out = V.ToDouble();
    return true;
}

bool readInt64(const Variant &V, int64_t &Out, VariantCastFailure *Failure)
{
    if (Failure && V.isString()) {
        double d = 0;
        if (!readDouble(V, d, Failure))
            return false;
        // The text was readable, but its number may still lie outside the integers; that raises
        // RangeError even when the caller passed a Failure.
        Out = roundToInt64(d);
        return true;
    }
    Out = V.ToInt64();
    return true;
}

// Booleans, and strings that spell one, take part in logic as Booleans.
bool asLogical(const Variant &V, bool &B)
{
    if (V.type() == Type::Boolean) {
        B = V.boolValue();
        return true;
    }
    if (V.type() == Type::String) {
        const QString t = V.stringValue().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            B = true;
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            B = false;
            return true;
        }
    }
    return false;
}

// Two logical operands give a Boolean. If only one is logical, or neither, the operation is
// bitwise on 64-bit integers and gives an Integer: True And 6 is -1 & 6, which is 6.
Variant logicOp(const Variant &L, const Variant &R, VariantOp Op, VariantCastFailure *Failure)
{
    bool a = false, b = false;
    const bool la = asLogical(L, a);
    const bool lb = asLogical(R, b);
    if (la && lb) {
        switch (Op) {
        case VariantOp::And: return a && b;
        case VariantOp::Or: return a || b;
        // Stands for Xor, as the caller passes only And, Or and Xor.
        default: return a != b;
        }
    }
    // True becomes -1, all bits set, so that bitwise And with it keeps the other operand whole.
    // Operands that are not logical are read over these starting values, the left one first.
    int64_t x = a ? -1 : 0, y = b ? -1 : 0;
    if ((!la && !readInt64(L, x, Failure)) || (!lb && !readInt64(R, y, Failure)))
        return Variant();
    return integerOp(x, y, Op);
}

// The order of the tests decides the meaning of mixed operands, so moving one changes results.
// Logic comes before the complex test and concatenation before the numeric readings; doubles take
// what is left.
Variant plainBinaryOp(const Variant &L, const Variant &R, VariantOp Op, VariantCastFailure *Failure)
{
    if (L.isNull() || R.isNull())
        return Variant::Null();
    if (L.isArray() || R.isArray() || L.isOrderedPair() || R.isOrderedPair())
        throw VariantInvalidOpError();

    if (Op == VariantOp::And || Op == VariantOp::Or || Op == VariantOp::Xor) {
        if (L.isComplex() || R.isComplex())
            throw VariantInvalidOpError();
        return logicOp(L, R, Op, Failure);
    }
    // Only string with string, or string with Empty, concatenates: "2" + "3" is "23", but "2" + 3
    // goes on to the double arithmetic and gives 5.
    if (Op == VariantOp::Add
        && ((L.isString() && (R.isString() || R.isEmpty())) || (L.isEmpty() && R.isString())))
        return L.ToString() + R.ToString();
    // This also catches IntDivide and Modulus with a complex operand, which complexOp refuses as
    // invalid operations.
    if (L.isComplex() || R.isComplex())
        return complexOp(L, R, Op);
    // Both operands are rounded before the division, not the quotient after it: 7.5 IntDivide 2
    // becomes 8 / 2 and gives 4.
    if (Op == VariantOp::IntDivide || Op == VariantOp::Modulus) {
        int64_t a = 0, b = 0;
        if (!readInt64(L, a, Failure) || !readInt64(R, b, Failure))
            return Variant();
        return integerOp(a, b, Op);
    }
    if (isIntegral(L) && isIntegral(R))
        return integerOp(L.ToInt64(), R.ToInt64(), Op);
    double a = 0, b = 0;
    if (!readDouble(L, a, Failure) || !readDouble(R, b, Failure))
        return Variant();
    return doubleOp(a, b, Op);
}

// Three-way comparison of two values of the plain types; complex values and
// arrays have no order.
bool plainCompare(const Variant &L, const Variant &R, VariantRel Rel)
{
    if (L.isNull() || R.isNull()) {
        // Null equals only Null, and has no order: LE and GE are false even between two Nulls.
        const bool same = L.isNull() && R.isNull();
        if (Rel == VariantRel::EQ)
            return same;
        if (Rel == VariantRel::NE)
            return !same;
        return false;
    }
    if (L.isArray() || R.isArray() || L.isOrderedPair() || R.isOrderedPair())
        throw VariantInvalidOpError();

    int c = 0;
    // Strings compare as text, with case, and Empty counts as the empty string, so "10" is less
    // than "9". Two Empty values go on to the integer branch and are equal as 0 and 0. A string
    // against a number is read as a number further down.
    if ((L.isString() || L.isEmpty()) && (R.isString() || R.isEmpty()) && !(L.isEmpty() && R.isEmpty())) {
        c = QString::compare(L.ToString(), R.ToString(), Qt::CaseSensitive);
    } else if (L.isComplex() || R.isComplex()) {
        if (Rel != VariantRel::EQ && Rel != VariantRel::NE)
            throw VariantInvalidOpError();
        // Here 1 means only "different"; the test above has already refused the relations that
        // would read it as an order.
        c = L.ToComplex() == R.ToComplex() ? 0 : 1;
    } else if (isIntegral(L) && isIntegral(R)) {
        // Compared as integers, so neighbours beyond 2^53 stay distinct, which doubles could not
        // ensure.
        const int64_t a = L.ToInt64(), b = R.ToInt64();
        c = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        const double a = L.ToDouble(), b = R.ToDouble();
        c = a < b ? -1 : (a > b ? 1 : 0);
    }
    switch (Rel) {
    case VariantRel::EQ: return c == 0;
    case VariantRel::NE: return c != 0;
    case VariantRel::LT: return c < 0;
    case VariantRel::LE: return c <= 0;
    case VariantRel::GT: return c > 0;
    case VariantRel::GE: return c >= 0;
    }
    return false;
}

} // namespace

namespace {

// A formatted number or a plain number: the operands whose arithmetic with a
// formatted number is plain double arithmetic on their numbers.
bool isNumberLike(const Variant &V)
{
    return V.isZynData() || V.type() == Type::Double || V.type() == Type::Integer;
}

} // namespace

namespace {

// Dispatches by operand type, the left operand first: with a formatted number on the left and a
// pair on the right, the formatted-number rules decide. Failure reaches only plainBinaryOp, so
// errors in the two special tables raise in either form of VarBinaryOp.
Variant binaryOp(const Variant &Left, const Variant &Right, VariantOp Op, VariantCastFailure *Failure)
{
    if (Left.isNull() || Right.isNull())
        return Variant::Null();
    // What a sum cancels is the scale at which its result is exact.
    if (Op == VariantOp::Add || Op == VariantOp::Subtract)
        TZynTrialContext::NoteSum(Left, Right);
    // The common case of the formatted-number rules, without building the
    // promoted operand: the four operations give a plain double.
    if ((Left.isZynData() || Right.isZynData()) && isNumberLike(Left) && isNumberLike(Right)) {
        const double a = Left.ToDouble(), b = Right.ToDouble();
        switch (Op) {
        case VariantOp::Add: return CheckFloatResult(a + b, a, b);
        case VariantOp::Subtract: return CheckFloatResult(a - b, a, b);
        case VariantOp::Multiply: return CheckFloatResult(a * b, a, b);
        case VariantOp::Divide: return CheckedDivide(a, b);
        // The other operations are not plain double arithmetic and go on to the formatted-number
        // table below.
        default: break;
        }
    }
    if (Left.isZynData()) {
        const Variant r = TZynVariantType::PromoteRight(Right);
        // Promotion may turn the other operand into a complex number. The formatted number then
        // joins in by its numeric value through ToComplex, and its own table is bypassed.
        if (r.isComplex())
            return complexOp(Left, r, Op);
        return TZynVariantType::BinaryOp(Left, r, Op);
    }
    if (Left.isOrderedPair())
        return TZynOrderedPairVariantType::BinaryOp(
            Left, TZynOrderedPairVariantType::PromoteRight(Right, Op, false), Op);
    if (Right.isZynData()) {
        const Variant l = TZynVariantType::PromoteLeft(Left, Op, false);
        if (l.isComplex())
            return complexOp(l, Right, Op);
        return TZynVariantType::BinaryOp(l, Right, Op);
    }
    if (Right.isOrderedPair())
        return TZynOrderedPairVariantType::BinaryOp(
            TZynOrderedPairVariantType::PromoteLeft(Left, Op, false), Right, Op);
    return plainBinaryOp(Left, Right, Op, Failure);
}

} // namespace

Variant VarBinaryOp(const Variant &Left, const Variant &Right, VariantOp Op)
{
    return binaryOp(Left, Right, Op, nullptr);
}

// Failure is written only when a text cannot be read and is not reset on success, so a caller that
// reuses one has to clear it before the call. The empty result alone does not prove a failure.
Variant VarBinaryOp(const Variant &Left, const Variant &Right, VariantOp Op, VariantCastFailure &Failure)
{
    return binaryOp(Left, Right, Op, &Failure);
}

namespace {

// Negation; a text that is no number is kept in Failure when there is one,
// as readDouble keeps it.
Variant negate(const Variant &V, VariantCastFailure *Failure)
{
    switch (V.type()) {
    case Type::Null: return V;
    case Type::Empty: return int64_t(0);
    case Type::Integer:
        // The negative of the smallest integer is 2^63, which does not fit in 64 bits.
        if (V.intValue() == std::numeric_limits<int64_t>::min())
            raiseIntOverflow();
        return -V.intValue();
    // True counts as -1 in arithmetic, so its negation is the Integer 1, not a Boolean.
    case Type::Boolean: return int64_t(V.boolValue() ? 1 : 0);
    case Type::Double: return -V.doubleValue();
    case Type::String: {
        double d = 0;
        if (!readDouble(V, d, Failure))
            return Variant();
        return -d;
    }
    case Type::Complex: return -V.complexValue();
    case Type::ZynData: return TZynVariantType::Negate(V);
    default: throw VariantInvalidOpError();
    }
}

} // namespace

Variant VarNegate(const Variant &V)
{
    return negate(V, nullptr);
}

Variant VarNegate(const Variant &V, VariantCastFailure &Failure)
{
    return negate(V, &Failure);
}

// Booleans and the words "true" and "false" are negated logically; Empty, numbers and numeric
// strings are rounded to an integer and have their bits flipped, so 5 gives -6 and Empty gives -1.
// Formatted and complex numbers are refused along with arrays and pairs.
Variant VarNot(const Variant &V)
{
    bool b = false;
    if (asLogical(V, b))
        return !b;
    switch (V.type()) {
    case Type::Null: return V;
    case Type::Empty:
    case Type::Integer:
    case Type::Double:
    case Type::String:
        return ~V.ToInt64();
    default:
        throw VariantInvalidOpError();
    }
}

bool VarCompare(const Variant &Left, const Variant &Right, VariantRel Rel)
{
    // Null is settled before any promotion, so formatted numbers and pairs follow the same null
    // rules as plain values.
    if (Left.isNull() || Right.isNull())
        return plainCompare(Left, Right, Rel);
    if (Left.isZynData()) {
        const Variant r = TZynVariantType::PromoteRight(Right);
        if (r.isComplex())
            return plainCompare(Variant(Left.ToComplex()), r, Rel);
        return TZynVariantType::Compare(Left, r, Rel);
    }
    if (Left.isOrderedPair())
        return TZynOrderedPairVariantType::Compare(
            Left, TZynOrderedPairVariantType::PromoteRight(Right, VariantOp::Add, true), Rel);
    if (Right.isZynData()) {
        const Variant l = TZynVariantType::PromoteLeft(Left, VariantOp::Add, true);
        if (l.isComplex())
            return plainCompare(l, Variant(Right.ToComplex()), Rel);
        return TZynVariantType::Compare(l, Right, Rel);
    }
    if (Right.isOrderedPair())
        return TZynOrderedPairVariantType::Compare(
            TZynOrderedPairVariantType::PromoteLeft(Left, VariantOp::Add, true), Right, Rel);
    return plainCompare(Left, Right, Rel);
}

// ---------------------------------------------------------------------------
// Complex power and simplification

namespace {

bool isWholeNumber(double X)
{
    // The finite test matters because infinity equals its own truncation.
    return std::isfinite(X) && X == std::trunc(X);
}

// Repeated squaring: the bits of the exponent choose which of Base, Base^2, Base^4 and so on enter
// the product. For N = 5, binary 101, the result is Base * Base^4. Each product is checked, so an
// overflow is reported where it happens.
std::complex<double> integerPower(std::complex<double> Base, int64_t N)
{
    const bool invert = N < 0;
    // Negating the smallest int64_t directly would overflow. Adding 1 first keeps the negation in
    // range, and the 1 is put back in unsigned arithmetic: -3 becomes 2 and then 3.
    uint64_t n = invert ? uint64_t(-(N + 1)) + 1 : uint64_t(N);
    std::complex<double> result(1, 0), b = Base;
    while (n) {
        if (n & 1)
            result = checkedComplex(result * b, result, b);
        // After the last bit no further square is needed, and computing it could raise an overflow
        // for a value that is not used.
        n >>= 1;
        if (n)
            b = checkedComplex(b * b, b, b);
    }
    return invert ? complexDivide(std::complex<double>(1, 0), result) : result;
}

} // namespace

// Tries the special cases before the general formula, because the order settles the edges: an
// exponent of 0 gives 1 even for base 0. The result stays complex even when its imaginary part is
// 0; VarSimplify can turn it into a double.
Variant VarComplexPower(const Variant &Left, const Variant &Right)
{
    const std::complex<double> a = Left.ToComplex();
    const std::complex<double> b = Right.ToComplex();
    if (b == std::complex<double>(0, 0))
        return std::complex<double>(1, 0);
    // The logarithm of zero does not exist, so a zero base must be dealt with before the formula
    // at the end. It gives 0 for an exponent with positive real part.
    if (a == std::complex<double>(0, 0)) {
        if (b.real() > 0)
            return std::complex<double>(0, 0);
        RaiseFloatZeroDivide();
    }
    if (a.imag() == 0 && b.imag() == 0) {
        const double x = a.real(), y = b.real();
        // A square is the product itself, the correctly rounded result.
        if (y == 2)
            return std::complex<double>(CheckFloatResult(x * x, x, y), 0);
        // The real power exists for a positive base or a whole exponent, as in (-2)^3 = -8. A zero
        // base has already left above.
        if (x > 0 || isWholeNumber(y))
            return std::complex<double>(CheckFloatResult(std::pow(x, y), x, y), 0);
        // A negative base with a fractional exponent: the principal value
        // |x|^y * e^(i*pi*y).
        const double m = CheckFloatResult(std::pow(-x, y), x, y);
        return std::complex<double>(m * std::cos(M_PI * y), m * std::sin(M_PI * y));
    }
    // The base has a nonzero imaginary part here. Plain multiplication is used for small whole
    // exponents, which spares them the rounding of exp and log; the limit of 1024 keeps the loop
    // to at most 11 rounds.
    if (b.imag() == 0 && isWholeNumber(b.real()) && std::fabs(b.real()) <= 1024)
        return integerPower(a, int64_t(b.real()));
    return checkedComplex(std::exp(b * std::log(a)), a, b);
}

Variant VarSimplify(Variant V)
{
    if (V.isComplex()) {
        const std::complex<double> c = V.complexValue();
        // The tolerance is absolute and takes no account of the real part: 3 + 1e-13i becomes 3,
        // and a value whose two parts are both tiny loses its imaginary part as well.
        if (std::fabs(c.imag()) <= 1e-12)
            return c.real();
    }
    return V;
}
