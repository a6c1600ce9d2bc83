// Number texts, masks and the small text helpers on arbitrary input: masks and
// number texts come from problem documents and student responses, addresses
// and versions from pages and servers.
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

template <typename F>
void Guarded(F &&f)
{
    try {
        f();
    } catch (const TarnwellError &) {
        // A clear error for bad input is the expected outcome.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    Guarded([&] { ParseNumberText(text, currDollar); });
    Guarded([&] { ParseNumberText(text, currEuro); });

    static const double numbers[] = {0, -1234.5, 0.125, 1e300, -1e-320, 12345.678,
                                     std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
    TNumberMask mask = ParseNumberMask(text);
    for (double x : numbers) {
        Guarded([&] { FormatNumberRec(mask, currPound, x); });
        Guarded([&] { FormatMaskExponent(text, mask, x); });
    }
    mask.SIComma = true;
    mask.SICommaDecimal = true;
    Guarded([&] { FormatNumberRec(mask, currYen, -98765.4321); });
    Guarded([&] { TrimMaskZeros(text, mask); });

    Guarded([&] { StrToRect(text); });
    Guarded([&] { ParseVersion(text); });
    Guarded([&] { Dequote(text); });
    Guarded([&] { EscapeMarkupText(text); });
    Guarded([&] { UrlEncode(text); });

    // Address, name and value as three lines of the input.
    const QStringList parts = text.split(QLatin1Char('\n'));
    const QString address = parts.value(0), name = parts.value(1), value = parts.value(2);
    Guarded([&] { SetQueryParam(address, name, value, false); });
    Guarded([&] { SetQueryParam(address, name, value, true); });
    return 0;
}
