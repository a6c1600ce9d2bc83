// The value of every answer-language expression: empty, null, integer,
// double, Boolean, string, complex number, array (nestable, indices from 0),
// formatted number (a number with the text it was written in) and ordered
// pair.
//
// Values are small and copied by value: scalars and complex numbers live
// inline, strings share their data, arrays and pairs share an immutable
// payload, so evaluating a tree does not allocate per value.
//
// Arithmetic follows the rules the stored problems were written against:
// integers, doubles, Booleans and strings mix (a string is read as a number,
// "+" of two strings concatenates, True counts as -1), integer results that
// leave 64 bits raise IntOverflowError, and floating-point faults raise
// ZeroDivideError, InvalidOpError or FloatOverflowError instead of giving
// infinity or NaN. Formatted numbers and ordered pairs follow their own
// operation tables (TZynVariantType, TZynOrderedPairVariantType).
#pragma once

#include "answer/ZynData.h"
#include "utils/Error.h"

#include <QString>
#include <complex>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

class Variant;
using VariantArray = std::vector<Variant>;
struct TZynOrderedPairData;

// An operation that the value types do not support ("Invalid variant operation").
class VariantInvalidOpError : public TarnwellError {
public:
    VariantInvalidOpError();
};

// A value that cannot become the type asked for
// ("Could not convert variant of type (String) into type (Double)").
class VariantCastError : public ConvertError {
public:
    VariantCastError(const QString &FromType, const QString &ToType);
};

enum class VariantOp : uint8_t { Add, Subtract, Multiply, Divide, IntDivide, Modulus, And, Or, Xor };
enum class VariantRel : uint8_t { EQ, NE, LT, LE, GT, GE };

class Variant {
public:
    enum class Type : uint8_t {
        Empty, Null, Integer, Double, Boolean, String, Complex, Array, ZynData, OrderedPair
    };

    Variant() noexcept : FType(Type::Empty), FInt(0) {}
    Variant(int V) noexcept : FType(Type::Integer), FInt(V) {}
    Variant(int64_t V) noexcept : FType(Type::Integer), FInt(V) {}
    Variant(long long V) noexcept : FType(Type::Integer), FInt(int64_t(V)) {}
    Variant(double V) noexcept : FType(Type::Double), FDouble(V) {}
    Variant(bool V) noexcept : FType(Type::Boolean), FBool(V) {}
    Variant(const QString &V) : FType(Type::String) { new (&FString) QString(V); }
    Variant(QString &&V) noexcept : FType(Type::String) { new (&FString) QString(std::move(V)); }
    Variant(std::complex<double> V) noexcept : FType(Type::Complex) { FComplex[0] = V.real(); FComplex[1] = V.imag(); }
    Variant(const char *) = delete;
    explicit Variant(const TZynData &V) : FType(Type::ZynData) { new (&FZyn) TZynData(V); }
    explicit Variant(TZynData &&V) noexcept : FType(Type::ZynData) { new (&FZyn) TZynData(std::move(V)); }

    // Values without a payload (numbers, Booleans, complex numbers) are
    // copied and dropped inline: evaluating a tree copies many of them.
    Variant(const Variant &Other)
    {
        if (hasPayload(Other.FType)) {
            FType = Type::Empty;
            FInt = 0;
            copyFrom(Other);
        } else {
            copyPlain(Other);
        }
    }
    Variant(Variant &&Other) noexcept
    {
        if (hasPayload(Other.FType)) {
            FType = Type::Empty;
            FInt = 0;
            moveFrom(std::move(Other));
        } else {
            copyPlain(Other);
        }
    }
    Variant &operator=(const Variant &Other);
    Variant &operator=(Variant &&Other) noexcept;
    ~Variant()
    {
        // A formatted number, the value of every number a parse reads, is
        // dropped inline too (its text is most often not made yet).
        if (FType == Type::ZynData)
            FZyn.~TZynData();
        else if (hasPayload(FType))
            clear();
    }

    static Variant Null() { Variant v; v.FType = Type::Null; return v; }
    static Variant FromArray(VariantArray Items);
    static Variant FromOrderedPair(const Variant &X, const Variant &Y);

    Type type() const { return FType; }
    bool isEmpty() const { return FType == Type::Empty; }
    bool isNull() const { return FType == Type::Null; }
    bool isArray() const { return FType == Type::Array; }
    bool isString() const { return FType == Type::String; }
    bool isComplex() const { return FType == Type::Complex; }
    bool isZynData() const { return FType == Type::ZynData; }
    bool isOrderedPair() const { return FType == Type::OrderedPair; }
    // Integer, Double, Boolean, Complex or ZynData.
    bool isNumeric() const;

    // Direct access; the type must match (checked by assertion).
    int64_t intValue() const { Q_ASSERT(FType == Type::Integer); return FInt; }
    double doubleValue() const { Q_ASSERT(FType == Type::Double); return FDouble; }
    bool boolValue() const { Q_ASSERT(FType == Type::Boolean); return FBool; }
    const QString &stringValue() const { Q_ASSERT(FType == Type::String); return FString; }
    std::complex<double> complexValue() const { Q_ASSERT(FType == Type::Complex); return {FComplex[0], FComplex[1]}; }
    const TZynData &zynData() const { Q_ASSERT(FType == Type::ZynData); return FZyn; }
    const TZynOrderedPairData &pairData() const { Q_ASSERT(FType == Type::OrderedPair); return *FPair; }

    // The elements of an array; raises VariantCastError for any other value.
    const VariantArray &AsArray() const;
    // The last index of an array (-1 when empty); raises for any other value.
    int ArrayHigh() const;

    // Conversions as the platform makes them; each raises VariantCastError
    // (or the text's conversion error) when the value has no such form.
    double ToDouble() const;
    // Rounded to the nearest integer, ties to even, as the platform converts.
    int64_t ToInt64() const;
    // As ToInt64, within the 32-bit integers (RangeError outside).
    int32_t ToInt32() const;
    bool ToBool() const;
    QString ToString() const;
    std::complex<double> ToComplex() const;

    // The type's name in messages ("Double", "String", "OrderedPair" ...).
    static QString TypeName(Type T);

private:
    static constexpr bool hasPayload(Type T) { return T == Type::String || T >= Type::Array; }
    void copyPlain(const Variant &Other) noexcept
    {
        FType = Other.FType;
        std::memcpy(static_cast<void *>(FComplex), Other.FComplex, sizeof FComplex);
    }
    void clear() noexcept;
    void copyFrom(const Variant &Other);
    void moveFrom(Variant &&Other) noexcept;

    Type FType;
    union {
        int64_t FInt;
        double FDouble;
        bool FBool;
        double FComplex[2];
        QString FString;
        TZynData FZyn;
        std::shared_ptr<const VariantArray> FArray;
        std::shared_ptr<const TZynOrderedPairData> FPair;
    };
};

// A conversion that failed, kept as a value rather than raised: evaluations
// that meet a text that is no number round after round (a variable drawn
// again and again) pay no unwinding for it. Error() is what the raising path
// raises.
struct VariantCastFailure {
    bool Failed = false;
    Variant::Type From = Variant::Type::Empty;
    Variant::Type To = Variant::Type::Empty;

    VariantCastError Error() const { return VariantCastError(Variant::TypeName(From), Variant::TypeName(To)); }
};

// Binary operation by the rules above.
Variant VarBinaryOp(const Variant &Left, const Variant &Right, VariantOp Op);
// As VarBinaryOp, except that a text that is no number, where the plain
// arithmetic reads it as one, sets Failure (and gives back an empty value)
// instead of raising. Every other error raises as in VarBinaryOp.
Variant VarBinaryOp(const Variant &Left, const Variant &Right, VariantOp Op, VariantCastFailure &Failure);
Variant VarNegate(const Variant &V);
// As VarNegate, with a text that is no number kept in Failure.
Variant VarNegate(const Variant &V, VariantCastFailure &Failure);
Variant VarNot(const Variant &V);
// Comparison by the requested relation.
bool VarCompare(const Variant &Left, const Variant &Right, VariantRel Rel);
// Variant equality (VarCompare with EQ).
inline bool VarEquals(const Variant &Left, const Variant &Right) { return VarCompare(Left, Right, VariantRel::EQ); }

// The complex power Left^Right (principal value); both operands are taken as
// complex numbers, real operands keep the accuracy of the real power.
Variant VarComplexPower(const Variant &Left, const Variant &Right);
// A complex value whose imaginary part is within 1e-12 of zero becomes a
// double; every other value is returned unchanged.
Variant VarSimplify(Variant V);

inline Variant operator+(const Variant &A, const Variant &B) { return VarBinaryOp(A, B, VariantOp::Add); }
inline Variant operator-(const Variant &A, const Variant &B) { return VarBinaryOp(A, B, VariantOp::Subtract); }
inline Variant operator*(const Variant &A, const Variant &B) { return VarBinaryOp(A, B, VariantOp::Multiply); }
inline Variant operator/(const Variant &A, const Variant &B) { return VarBinaryOp(A, B, VariantOp::Divide); }
inline Variant operator-(const Variant &A) { return VarNegate(A); }
