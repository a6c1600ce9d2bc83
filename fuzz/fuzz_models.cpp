// The models of the library on arbitrary arguments: a problem's expressions
// hand them any values (numbers of every size, infinities, texts, nested
// and empty arrays, too few arguments). A model answers or raises its error;
// it never crashes, reads outside its arguments or runs without end.
//
// Input: one byte chooses the model, the rest is read as a list of argument
// values by a small byte code (see readValue).
#include "answer/ZynModelDef.h"
#include "answer/ZynModelManager.h"
#include "answer/ZynVariantType.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

struct Reader {
    const uint8_t *data;
    size_t size;
    size_t pos = 0;
    int values = 0;

    bool atEnd() const { return pos >= size; }
    uint8_t byte() { return atEnd() ? 0 : data[pos++]; }
};

constexpr int kMaxValues = 300;
constexpr int kMaxDepth = 4;

double numberFrom(Reader &R)
{
    static const double table[] = {0, 1, -1, 2, 0.5, 0.1, 0.02, -0.05, 3, 10, 100, 1e-300, 1e300,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), 2147483648.0, 1e7};
    const uint8_t b = R.byte();
    if (b < sizeof(table) / sizeof(table[0]))
        return table[b];
    return double(int8_t(b)) / (1 + R.byte() % 8);
}

Variant readValue(Reader &R, int Depth)
{
    ++R.values;
    switch (R.byte() % 9) {
    case 0: {
        const double x = numberFrom(R);
        return VarZynDataCreate(QString::number(x), x);
    }
    case 1: return numberFrom(R);
    case 2: return int64_t(int8_t(R.byte()));
    case 3: {
        QString s;
        for (int n = R.byte() % 6; n > 0; --n)
            s += QChar(u"0123456789.,-$(x)"[R.byte() % 17]);
        return s;
    }
    case 4: {
        VariantArray items;
        if (Depth < kMaxDepth)
            for (int n = R.byte() % 12; n > 0 && !R.atEnd() && R.values < kMaxValues; --n)
                items.push_back(readValue(R, Depth + 1));
        return Variant::FromArray(std::move(items));
    }
    case 5: return Variant();
    case 6: return bool(R.byte() & 1);
    case 7: return std::complex<double>(numberFrom(R), numberFrom(R));
    default: return Variant::FromOrderedPair(Variant(numberFrom(R)), Variant(numberFrom(R)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    static TZynModelManager library;
    Reader r{data, size};
    TZynModelDef *model = library.Model(r.byte() % library.ModelCount());
    VariantArray args;
    while (!r.atEnd() && r.values < kMaxValues)
        args.push_back(readValue(r, 0));
    try {
        const Variant result = model->Evaluate(args.empty() ? Variant() : Variant::FromArray(std::move(args)));
        (void)result.type();
    } catch (const TarnwellError &) {
        // Every model error is an exception with a message.
    }
    return 0;
}
