// Math-server text as the problem turns it into an expression.
#include "engine/ZynMathText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    StripHoldForm(text);
    MathTextToExpression(text, nullptr);
    return 0;
}
