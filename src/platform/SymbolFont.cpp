/*
 * Maps 8-bit codes to Unicode through one 256-entry lookup table, for a single code or for a whole
 * string. The table is built on first use and shared from then on: it starts as Windows-1252, and
 * a list of exceptions then overwrites the entries that differ. The string form takes each
 * character back to its Windows-1252 code and sends that code through the same table.
 */
#include "platform/SymbolFont.h"
#include "utils/Win1252.h"

namespace {

struct CodePoint {
    unsigned char code;
    char16_t unicode;
};

// Codes whose glyph differs from the Windows-1252 character of the same code.
// Letters are Greek in the order of the font; the upper half holds relations,
// arrows, set and logic signs, primes and the pieces of large operators.
constexpr CodePoint kSymbolCodes[] = {
    {34, 0x2200}, {36, 0x2203}, {39, 0x220B}, {42, 0x2217}, {45, 0x2212}, {64, 0x2245},
    {65, 0x0391}, {66, 0x0392}, {67, 0x03A7}, {68, 0x0394}, {69, 0x0395}, {70, 0x03A6},
    {71, 0x0393}, {72, 0x0397}, {73, 0x0399}, {74, 0x03D1}, {75, 0x039A}, {76, 0x039B},
    {77, 0x039C}, {78, 0x039D}, {79, 0x039F}, {80, 0x03A0}, {81, 0x0398}, {82, 0x03A1},
    {83, 0x03A3}, {84, 0x03A4}, {85, 0x03A5}, {86, 0x03C2}, {87, 0x03A9}, {88, 0x039E},
    {89, 0x03A8}, {90, 0x0396}, {92, 0x2234}, {94, 0x22A5}, {96, 0x203E},
    {97, 0x03B1}, {98, 0x03B2}, {99, 0x03C7}, {100, 0x03B4}, {101, 0x03B5}, {102, 0x03C6},
    {103, 0x03B3}, {104, 0x03B7}, {105, 0x03B9}, {106, 0x03D5}, {107, 0x03BA}, {108, 0x03BB},
    {109, 0x03BC}, {110, 0x03BD}, {111, 0x03BF}, {112, 0x03C0}, {113, 0x03B8}, {114, 0x03C1},
    {115, 0x03C3}, {116, 0x03C4}, {117, 0x03C5}, {118, 0x03D6}, {119, 0x03C9}, {120, 0x03BE},
    {121, 0x03C8}, {122, 0x03B6}, {126, 0x223C},
    {160, 0x20AC}, {161, 0x03D2}, {162, 0x2032}, {163, 0x2264}, {164, 0x2044}, {165, 0x221E},
    {166, 0x0192}, {167, 0x2663}, {168, 0x2666}, {169, 0x2665}, {170, 0x2660}, {171, 0x2194},
    {172, 0x2190}, {173, 0x2191}, {174, 0x2192}, {175, 0x2193}, {176, 0x00B0}, {177, 0x00B1},
    {178, 0x2033}, {179, 0x2265}, {180, 0x00D7}, {181, 0x221D}, {182, 0x2202}, {183, 0x2022},
    {184, 0x00F7}, {185, 0x2260}, {186, 0x2261}, {187, 0x2248}, {188, 0x2026}, {189, 0x23D0},
    {190, 0x2014}, {191, 0x21B5}, {192, 0x2135}, {193, 0x2111}, {194, 0x211C}, {195, 0x2118},
    {196, 0x2297}, {197, 0x2295}, {198, 0x2205}, {199, 0x2229}, {200, 0x222A}, {201, 0x2283},
    {202, 0x2287}, {203, 0x2284}, {204, 0x2282}, {205, 0x2286}, {206, 0x2208}, {207, 0x2209},
    {208, 0x2220}, {209, 0x2207}, {210, 0x00AE}, {211, 0x00A9}, {212, 0x2122}, {213, 0x220F},
    {214, 0x221A}, {215, 0x2219}, {216, 0x00AC}, {217, 0x2227}, {218, 0x2228}, {219, 0x21D4},
    {220, 0x21D0}, {221, 0x21D1}, {222, 0x21D2}, {223, 0x21D3}, {224, 0x25CA}, {225, 0x2329},
    {226, 0x00AE}, {227, 0x00A9}, {228, 0x2122}, {229, 0x2211}, {230, 0x239B}, {231, 0x239C},
    {232, 0x239D}, {233, 0x23A1}, {234, 0x23A2}, {235, 0x23A3}, {236, 0x23A7}, {237, 0x23A8},
    {238, 0x23A9}, {239, 0x23AA}, {241, 0x232A}, {242, 0x222B}, {243, 0x2320}, {244, 0x23AE},
    {245, 0x2321}, {246, 0x239E}, {247, 0x239F}, {248, 0x23A0}, {249, 0x23A4}, {250, 0x23A5},
    {251, 0x23A6}, {252, 0x23AB}, {253, 0x23AC}, {254, 0x23AD},
};

struct Table {
    char16_t map[256];
    Table()
    {
        // The counter is an int because an unsigned char would wrap from 255 to 0 and never end
        // the loop. This pass fills every slot, so a code absent from the list, such as 48, keeps
        // its Windows-1252 character.
        for (int i = 0; i < 256; ++i)
            map[i] = win1252::toUnicode((unsigned char)i).unicode();
        // Has to follow the fill, which would otherwise undo it: slot 97 first holds "a" and ends
        // as 0x03B1.
        for (const CodePoint &c : kSymbolCodes)
            map[c.code] = c.unicode;
    }
};

const Table &table()
{
    // Built once, even when threads race to the first call, and read-only afterwards.
    static const Table t;
    return t;
}

} // namespace

QChar symbolFontToUnicode(unsigned char code)
{
    // An unsigned char cannot index past the 256 slots, so no range check is needed.
    return QChar(table().map[code]);
}

// Convert a string only once, since a result can itself have a Windows-1252 code: 180 gives
// 0x00D7, which is code 215 and would turn into 0x2219 on a second pass.
QString symbolFontText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const int code = win1252::fromUnicode(ch);
        // A negative code marks a character outside Windows-1252, which is kept as it is.
        out.append(code < 0 ? ch : symbolFontToUnicode((unsigned char)code));
    }
    return out;
}
