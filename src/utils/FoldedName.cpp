#include "utils/FoldedName.h"

namespace {

// Reads the folded code points of a text one by one; a lone surrogate is a
// code point of its own, as toCaseFolded leaves it.
class FoldedReader {
public:
    explicit FoldedReader(QStringView Text) : FPos(Text.utf16()), FEnd(FPos + Text.size()) {}

    bool atEnd() const { return FPos == FEnd; }

    char32_t next()
    {
        const char16_t unit = *FPos++;
        if (unit < 0x80)
            return unit >= u'A' && unit <= u'Z' ? char32_t(unit + 32) : char32_t(unit);
        char32_t point = unit;
        if (QChar::isHighSurrogate(unit) && FPos != FEnd && QChar::isLowSurrogate(*FPos))
            point = QChar::surrogateToUcs4(unit, *FPos++);
        return QChar::toCaseFolded(point);
    }

private:
    const char16_t *FPos;
    const char16_t *FEnd;
};

} // namespace

bool FoldedName::FoldedEqual(QStringView A, QStringView B)
{
    FoldedReader a(A), b(B);
    while (!a.atEnd() && !b.atEnd())
        if (a.next() != b.next())
            return false;
    return a.atEnd() && b.atEnd();
}

size_t FoldedName::FoldedHash(QStringView Text, size_t Seed)
{
    // FNV-1a over the folded code points, mixed with the seed.
    size_t hash = size_t(14695981039346656037ULL) ^ Seed;
    for (FoldedReader r(Text); !r.atEnd();) {
        hash ^= r.next();
        hash *= size_t(1099511628211ULL);
    }
    return hash;
}
