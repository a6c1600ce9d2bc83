/*
 * Translates between character set numbers and their identifiers by scanning one constant table in
 * either direction, so a row added there serves both functions.
 */
#include "platform/FontCharset.h"

namespace {

struct CharsetName {
    int value;
    const char *name;
};

constexpr CharsetName kCharsets[] = {
    {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},         {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},      {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"},   {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},     {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},    {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

} // namespace

std::optional<QString> CharsetToIdent(int charset)
{
    for (const CharsetName &c : kCharsets)
        if (c.value == charset)
            return QString::fromLatin1(c.name);
    // Numbers in the table's gaps, such as 3, end here; 0 is a real result's input (ANSI_CHARSET),
    // not a missing value.
    return std::nullopt;
}

std::optional<int> IdentToCharset(const QString &ident)
{
    // The whole name must match apart from case: "symbol_charset" gives 2, but a surrounding blank
    // gives nothing.
    for (const CharsetName &c : kCharsets)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return std::nullopt;
}
