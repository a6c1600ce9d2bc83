// The older figure text: one drawing command per line, integer coordinates
// with the y axis down, eight-colour names of its own.
#include "objects/figure/LineElement.h"
#include "objects/figure/PolyElement.h"
#include "objects/figure/TextElement.h"
#include "objects/figure/ZynFigure.h"

#include "engine/ZynProblem.h"
#include "platform/Prompt.h"
#include "utils/Error.h"
#include "utils/KivStrUtils.h"

#include <cmath>
#include <limits>

namespace {

// Cuts characters up to code 32 at both ends, tabs and carriage returns included, and leaves
// blanks inside the line: a tab followed by "line,1, 2 " gives "LINE,1, 2".
QString trimmedUpper(const QString &Line)
{
    int b = 0, e = int(Line.size());
    while (b < e && Line[b].unicode() <= 32)
        ++b;
    while (e > b && Line[e - 1].unicode() <= 32)
        --e;
    return Line.mid(b, e - b).toUpper();
}

// Rounds with the current rounding mode, by default halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4. The range test is written negated so that NaN, which fails both comparisons, throws
// as well.
int roundedInt(double V)
{
    const double r = std::nearbyint(V);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        throw RangeError(QStringLiteral("Range check error"));
    return int(r);
}

} // namespace

// Empty parts are dropped and later fields move up: "LINE,,5" has two fields, and field 2 is "5".
QStringList TLegacyFields::Split(const QString &Line)
{
    return Line.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// N counts from 1 and field 1 is the keyword, so a command's first argument is field 2.
QString TLegacyFields::Field(const QStringList &Fields, int N, const QString &Line)
{
    if (N < 1 || N > Fields.size())
        throw ConvertError(QStringLiteral("Missing field %1 in Figure ZYL <%2>").arg(N).arg(Line));
    return Fields[N - 1];
}

int TLegacyFields::IntField(const QStringList &Fields, int N, const QString &Line)
{
    const QString text = Field(Fields, N, Line);
    // Blanks may come before the number, not after it.
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const int value = text.mid(i).toInt(&ok);
    // toInt itself accepts blanks after the number, hence the test of the last character. " 12"
    // gives 12, "12 " throws. The emptiness test stands before back(), which needs at least one
    // character.
    if (!ok || text.mid(i).isEmpty() || text.back().isSpace())
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double TLegacyFields::FloatField(const QStringList &Fields, int N, const QString &Line)
{
    const QString text = Field(Fields, N, Line);
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const double value = text.mid(i).toDouble(&ok);
    if (!ok || !std::isfinite(value) || text.back().isSpace())
        throw ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// Takes fields 2 to 5 as x, y, x, y and scales them; y still points down afterwards.
// "RECT,10,64,20,128" gives 10, 50, 20, 100.
std::array<int, 4> TLegacyFields::Corners(const QStringList &Fields, const QString &Line)
{
    return {LegacyToFigureX(IntField(Fields, 2, Line)), LegacyToFigureY(IntField(Fields, 3, Line)),
            LegacyToFigureX(IntField(Fields, 4, Line)), LegacyToFigureY(IntField(Fields, 5, Line))};
}

// Gives 0 when the element's direct parent is not a figure.
double LegacyFigureHeight(const TAbstractElement &Element)
{
    const auto *figure = dynamic_cast<const TZynFigure *>(Element.ParentElement());
    return figure ? figure->Height : 0;
}

int LegacyToFigureX(double X)
{
    return roundedInt(X * 1.0);
}

// Rounds after scaling: 10 becomes 7.8125 and then 8. LegacyToFigureYF keeps the 7.8125 and has no
// range check.
int LegacyToFigureY(double Y)
{
    return roundedInt(Y * 0.78125);
}

double LegacyToFigureXF(double X)
{
    return X * 1.0;
}

double LegacyToFigureYF(double Y)
{
    return Y * 0.78125;
}

TColor ParseLegacyColor(const QString &Name)
{
    // The older names as stored figures have them: "GRAY" is white, "WHITE"
    // light grey and "YELLOW" the same as "BROWN".
    static const struct {
        const char *Name;
        int R, G, B;
    } colours[] = {
        {"BLACK", 0, 0, 0},          {"BLUE", 0, 0, 128},          {"GREEN", 0, 128, 0},
        {"CYAN", 0, 128, 128},       {"RED", 128, 0, 0},           {"MAGENTA", 128, 0, 128},
        {"BROWN", 128, 128, 0},      {"GRAY", 255, 255, 255},      {"DARKGRAY", 128, 128, 128},
        {"LIGHTBLUE", 0, 0, 255},    {"LIGHTGREEN", 0, 255, 0},    {"LIGHTCYAN", 148, 173, 214},
        {"LIGHTRED", 255, 0, 0},     {"LIGHTMAGENTA", 255, 0, 255}, {"YELLOW", 128, 128, 0},
        {"WHITE", 192, 192, 192},
    };
    // Red goes into the low byte and blue into the third, so "LIGHTBLUE" gives 0xFF0000 and
    // "LIGHTCYAN" 0xD6AD94.
    for (const auto &c : colours)
        if (Name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return TColor(c.B << 16 | c.G << 8 | c.R);
    // An unknown name is no error; it gives white.
    return TColor(0xFFFFFF);
}

TElementFillStyle ParseLegacyFill(const QString &Name, const TAbstractElement &Element)
{
    if (Name.compare(QLatin1String("FUNFILLED"), Qt::CaseInsensitive) == 0)
        return fUnfilled;
    if (Name.compare(QLatin1String("FSOLID"), Qt::CaseInsensitive) == 0)
        return fSolid;
    // The loader calls SetProblem on an element after its text is read, so the problem is asked of
    // the root, the figure, instead. Without a problem or prompt the pattern turns solid with no
    // warning.
    const TAbstractElement *root = &Element;
    while (root->ParentElement())
        root = root->ParentElement();
    if (root->Problem() && root->Problem()->GetPrompt())
        root->Problem()->GetPrompt()->ShowMessage(
            PromptKind::Warning,
            QStringLiteral("Unsupported fill pattern: [%1] found.  It will be set to solid.  Please set a fill color "
                           "instead.")
                .arg(Name));
    return fSolid;
}

TLineStyle ParseLegacyLineStyle(const QString &Name)
{
    if (Name.compare(QLatin1String("NOLINE"), Qt::CaseInsensitive) == 0 ||
        Name.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0)
        return lnSolid;
    if (Name.compare(QLatin1String("DASHED"), Qt::CaseInsensitive) == 0)
        return lnDashed;
    if (Name.compare(QLatin1String("DOTTED"), Qt::CaseInsensitive) == 0)
        return lnDotted;
    // Unlike an unknown colour or fill, an unknown line style throws and so ends the figure's
    // load.
    throw TarnwellError(QStringLiteral("Unexpected line style in Figure ZYL <%1>").arg(Name));
}

// Compares the exact text, so " 90" and "45" both throw. A full turn folds to 0.
int ParseLegacyArcAngle(const QString &Name)
{
    if (Name == QLatin1String("0") || Name == QLatin1String("360"))
        return 0;
    if (Name == QLatin1String("90"))
        return 90;
    if (Name == QLatin1String("180"))
        return 180;
    if (Name == QLatin1String("270"))
        return 270;
    throw TarnwellError(QStringLiteral("Unexpected arc angle in Figure ZYL <%1>").arg(Name));
}

void TZynFigure::LoadFromText(const QString &Text)
{
    LoadFromLines(SplitLines(Text), 0);
}

void TZynFigure::LoadFromLines(const QStringList &Lines, int)
{
    // These colours carry over from line to line: a COLOR command holds for the elements after it
    // until the next COLOR, and elements before the first one are black on white.
    TColor fore = clBlack, back = clWhite;
    for (const QString &line : Lines) {
        const QString k = trimmedUpper(line);
        const QStringList fields = TLegacyFields::Split(k);
        const QString keyword = fields.isEmpty() ? QString() : fields[0];
        if (keyword.isEmpty() || keyword == QLatin1String("ID") || keyword == QLatin1String("BOUNDS") ||
            keyword == QLatin1String("{") || keyword == QLatin1String("}"))
            continue;
        if (keyword == QLatin1String("COLOR")) {
            fore = ParseLegacyColor(TLegacyFields::Field(fields, 2, line));
            back = ParseLegacyColor(TLegacyFields::Field(fields, 3, line));
            continue;
        }
        // CreateElement knows more tags than this table, such as "picture"; a keyword missing here
        // leaves the element null and throws below.
        static const struct {
            const char *Keyword;
            const char *Tag;
        } kinds[] = {{"LINE", "line"},       {"RECT", "rectangle"}, {"ELLIPSE", "ellipse"},
                     {"ARC", "arc"},         {"POLY", "polygon"},   {"TEXT", "text"}};
        TAbstractElement *element = nullptr;
        for (const auto &kind : kinds)
            if (keyword == QLatin1String(kind.Keyword))
                element = CreateElement(QString::fromLatin1(kind.Tag));
        if (!element)
            throw TarnwellError(QStringLiteral("Unexpected element in Figure ZYL <%1>").arg(keyword));
        try {
            // The element gets the untouched line, not the upper-cased copy, so a text keeps its
            // letter case. The colours are set after the read and so replace any it left.
            element->LoadFromText(line);
            element->SetDefaultName();
            element->ForeColor = fore;
            element->BackColor = back;
            element->SetProblem(Problem());
        } catch (...) {
            // The element is already a child at this point, so a failed read must remove it before
            // the error ends the load.
            DeleteChild(element);
            throw;
        }
    }
}
