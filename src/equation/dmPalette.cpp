/*
 * Holds the fixed table that ties a button's name, group and picture to an editor operation, and
 * paints the pictures on demand. A palette looks an entry up by name, asks for its faces, and on a
 * click hands the entry back to be carried out on an editor. Table faces go into one shared strip,
 * with a record of finished cells so that none is painted twice; the const accessors update that
 * cache. Entries live in static storage, so pointers to them stay valid for the whole run.
 */
#include "equation/dmPalette.h"

#include "equation/KivEqEditor.h"

#include <QPainter>
#include <optional>

namespace {

using A = TPaletteAction;
using E = TKivEqEditor;

// Row order is the display order within a group. Group must lie in 0 to 8, since the palettes loop
// over GroupCount groups and pass over other values. Names must be unique and lower case, because
// FindButton lowers its argument but not the keys. Arg is read according to Action: 3 is an
// operator in the minus row and an unrelated symbol in the gamma row. Template rows need a
// non-null Insert and leave Arg at 0.
const TPaletteButton kButtons[] = {
    {"plus", {8, 9, 10, 11}, 0, A::TypeChar, '+', nullptr, "+"},
    {"minus", {160, 161, 162, 163}, 0, A::InsertOperator, 3, nullptr, "\u2212"},
    {"asterisk", {100, 101, 101, 103}, 0, A::TypeChar, '*', nullptr, "*"},
    {"divide", {28, 29, 30, 31}, 0, A::InsertOperator, 13, nullptr, "\u00f7"},
    {"cross", {96, 97, 98, 99}, 0, A::InsertOperator, 14, nullptr, "\u00d7"},
    {"lt", {92, 93, 94, 95}, 1, A::InsertOperator, 8, nullptr, "<"},
    {"le", {88, 89, 90, 91}, 1, A::InsertOperator, 10, nullptr, "\u2264"},
    {"gt", {68, 69, 70, 71}, 1, A::InsertOperator, 9, nullptr, ">"},
    {"ge", {64, 65, 66, 67}, 1, A::InsertOperator, 11, nullptr, "\u2265"},
    {"ne", {112, 113, 114, 115}, 1, A::InsertOperator, 12, nullptr, "\u2260"},
    {"equal", {238, 239, 240, 237}, 1, A::TypeChar, '=', nullptr, "="},
    {"over", {56, 57, 58, 59}, 2, A::Template, 0, &E::InsertFraction, "a/b"},
    {"mnum", {108, 109, 110, 111}, 2, A::Template, 0, &E::InsertMixedNumber, "1\u00bd"},
    {"super", {52, 53, 54, 55}, 2, A::Template, 0, &E::InsertSuperscript, "x\u207f"},
    {"abs", {4, 5, 6, 7}, 2, A::Template, 0, &E::InsertAbs, "|x|"},
    {"sqrt", {168, 169, 170, 171}, 3, A::Template, 0, &E::InsertSqrt, "\u221ax"},
    {"nroot", {124, 125, 126, 127}, 3, A::Template, 0, &E::InsertNthRoot, "\u207f\u221a"},
    {"sub", {188, 189, 190, 191}, 3, A::Template, 0, &E::InsertSubscript, "x\u2099"},
    {"union", {180, 181, 182, 183}, 3, A::InsertSymbol, 30, nullptr, "\u222a"},
    {"intersect", {80, 81, 82, 83}, 3, A::InsertSymbol, 29, nullptr, "\u2229"},
    {"pair", {128, 129, 130, 131}, 3, A::Template, 0, &E::InsertPair, "(,)"},
    {"pi", {132, 133, 134, 135}, 4, A::InsertSymbol, 16, nullptr, "\u03c0"},
    {"inf", {76, 77, 78, 79}, 4, A::InsertSymbol, 39, nullptr, "\u221e"},
    {"imag", {72, 73, 74, 75}, 4, A::TypeChar, 'i', nullptr, "i"},
    {"exp", {48, 49, 50, 51}, 4, A::TypeChar, 'e', nullptr, "e"},
    {"pipe", {0, 1, 2, 3}, 4, A::TypeChar, '|', nullptr, "|"},
    {"emptyset", {44, 45, 46, 47}, 4, A::InsertSymbol, 40, nullptr, "\u2205"},
    {"angle", {16, 17, 18, 19}, 4, A::InsertSymbol, 47, nullptr, "\u2220"},
    {"cdelta", {176, 177, 178, 179}, 4, A::InsertSymbol, 49, nullptr, "\u0394"},
    {"element", {36, 37, 38, 39}, 5, A::InsertSymbol, 34, nullptr, "\u2208"},
    {"notelement", {40, 41, 42, 43}, 5, A::InsertSymbol, 33, nullptr, "\u2209"},
    {"subset", {140, 141, 142, 143}, 5, A::InsertSymbol, 51, nullptr, "\u2286"},
    {"notsubset", {144, 145, 146, 147}, 5, A::InsertSymbol, 52, nullptr, "\u2288"},
    {"propsubset", {156, 157, 158, 159}, 5, A::InsertSymbol, 53, nullptr, "\u2282"},
    {"notpropsubset", {152, 153, 154, 155}, 5, A::InsertSymbol, 54, nullptr, "\u2284"},
    {"and", {24, 25, 26, 27}, 6, A::InsertSymbol, 31, nullptr, "\u2227"},
    {"or", {32, 33, 34, 35}, 6, A::InsertSymbol, 32, nullptr, "\u2228"},
    {"not", {116, 117, 118, 119}, 6, A::TypeChar, '~', nullptr, "~"},
    {"lognot", {120, 121, 122, 123}, 6, A::InsertSymbol, 50, nullptr, "\u00ac"},
    {"alpha", {12, 13, 14, 15}, 7, A::InsertSymbol, 1, nullptr, "\u03b1"},
    {"beta", {20, 21, 22, 23}, 7, A::InsertSymbol, 2, nullptr, "\u03b2"},
    {"gamma", {60, 61, 62, 63}, 7, A::InsertSymbol, 3, nullptr, "\u03b3"},
    {"theta", {172, 173, 174, 175}, 7, A::InsertSymbol, 8, nullptr, "\u03b8"},
    {"mu", {104, 105, 106, 107}, 7, A::InsertSymbol, 12, nullptr, "\u03bc"},
    {"sigma", {164, 165, 166, 167}, 7, A::InsertSymbol, 18, nullptr, "\u03c3"},
    {"lambda", {203, 201, 202, 192}, 7, A::InsertSymbol, 11, nullptr, "\u03bb"},
    {"chi", {231, 229, 230, 232}, 7, A::InsertSymbol, 22, nullptr, "\u03c7"},
    {"rho", {235, 233, 234, 236}, 7, A::InsertSymbol, 17, nullptr, "\u03c1"},
    {"phiv", {241, 242, 243, 244}, 7, A::InsertSymbol, 59, nullptr, "\u03c6"},
    {"grad", {195, 193, 194, 196}, 8, A::InsertSymbol, 85, nullptr, "\u2207"},
    {"integral", {199, 197, 198, 200}, 8, A::Template, 0, &E::InsertIntegral, "\u222b"},
    {"hat", {228, 226, 227, 225}, 8, A::Template, 0, &E::InsertHat, "x\u0302"},
    {"overbar", {207, 205, 206, 208}, 8, A::Template, 0, &E::InsertOverbar, "x\u0304"},
    {"overdbar", {211, 209, 210, 212}, 8, A::Template, 0, &E::InsertOverDoubleBar, "x\u033f"},
    {"sum", {219, 217, 218, 220}, 8, A::Template, 0, &E::InsertSum, "\u03a3"},
    {"supsub", {223, 221, 222, 224}, 8, A::Template, 0, &E::InsertSupSub, "x\u00b2\u2081"},
    {"subsub", {215, 213, 214, 216}, 8, A::Template, 0, &E::InsertSubSub, "x\u2081\u2082"},
};

// Faces are numbered from 0 and the highest in the table is 244, hence 245 cells. A row with a
// higher number needs this raised, or drawFaces skips that face.
constexpr int kFaceCount = 245;
const QColor kButtonColor(159, 189, 214);

// One face: the glyph on the palette colour, styled by state.
void drawFace(QPainter &p, QRect r, const QString &glyph, int state)
{
    QColor back = kButtonColor;
    QColor ink(0, 0, 0);
    QPoint shift(0, 0);
    if (state == 1)
        ink = QColor(120, 130, 140);
    // Pressed darkens the ground, moves the glyph one pixel right and down, and further on swaps
    // the light and dark edges, so the button looks sunken.
    if (state == 2) {
        back = kButtonColor.darker(120);
        shift = QPoint(1, 1);
    }
    if (state == 3)
        back = kButtonColor.lighter(115);
    p.fillRect(r, back);
    p.setPen(state == 2 ? QColor(80, 100, 120) : QColor(230, 240, 250));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(state == 2 ? QColor(230, 240, 250) : QColor(80, 100, 120));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    QFont f(QStringLiteral("Times New Roman"));
    // Integer arithmetic scales the glyph with the cell: a height of 27 gives 16 pixels, a height
    // of 19 gives 11.
    f.setPixelSize(r.height() * 3 / 5);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(r.translated(shift), Qt::AlignCenter, glyph);
}

// Lays the four states side by side, state s starting at s * faceWidth; a face width of 34 gives
// an image 136 pixels wide.
QImage strip(int faceWidth, int faceHeight, const QString &glyph)
{
    QImage image(faceWidth * 4, faceHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int s = 0; s < 4; ++s)
        drawFace(p, QRect(s * faceWidth, 0, faceWidth, faceHeight), glyph, s);
    return image;
}

} // namespace

TdmPalette &TdmPalette::Instance()
{
    static TdmPalette palette;
    return palette;
}

const TPaletteButton *TdmPalette::Table()
{
    return kButtons;
}

int TdmPalette::TableCount()
{
    return int(std::size(kButtons));
}

QStringList TdmPalette::DefaultButtons()
{
    return {QStringLiteral("over"), QStringLiteral("mnum"), QStringLiteral("super"), QStringLiteral("abs"),
            QStringLiteral("sqrt"), QStringLiteral("nroot"), QStringLiteral("sub"), QStringLiteral("pair")};
}

TdmPalette::TdmPalette()
{
    FDictionary.reserve(101);
    // The dictionary keeps the addresses of the table's rows, not copies; a repeated name would
    // leave only the later row reachable.
    for (const TPaletteButton &b : kButtons)
        FDictionary.insert(QString::fromLatin1(b.Name), &b);

    // The strip gets its full size at once, 27 * 245 = 6615 pixels wide, but no faces yet. The
    // fill is needed because a new QImage has undefined pixels, and cells that no row uses stay
    // transparent.
    FButtons = QImage(ButtonSize * kFaceCount, ButtonSize, QImage::Format_ARGB32_Premultiplied);
    FButtons.fill(Qt::transparent);
    FDrawn.assign(kFaceCount, false);
}

const QImage &TdmPalette::More() const
{
    // A null image stands for "not drawn yet", so the drawing happens on the first call only. The
    // same holds for the two strips below.
    if (FMore.isNull())
        FMore = strip(34, StripHeight, QStringLiteral("More"));
    return FMore;
}

const QImage &TdmPalette::UndoStrip() const
{
    if (FUndo.isNull())
        FUndo = strip(54, StripHeight, QStringLiteral("Undo"));
    return FUndo;
}

const QImage &TdmPalette::Help() const
{
    if (FHelp.isNull())
        FHelp = strip(20, StripHeight, QStringLiteral("?"));
    return FHelp;
}

void TdmPalette::drawFaces(const TPaletteButton &entry) const
{
    // The painter is opened at the first missing cell, so a repeated request costs only four
    // checks. It ends when the function returns, before the caller gets to read the strip.
    std::optional<QPainter> p;
    for (int s = 0; s < 4; ++s) {
        // An entry's cells need not be consecutive or ascending: for lambda, state 0 goes to cell
        // 203 at x = 5481 and state 3 to cell 192.
        const int index = entry.Faces[s];
        if (index < 0 || index >= kFaceCount || FDrawn[size_t(index)])
            continue;
        FDrawn[size_t(index)] = true;
        if (!p)
            p.emplace(&FButtons);
        drawFace(*p, QRect(index * ButtonSize, 0, ButtonSize, ButtonSize), QString::fromUtf8(entry.Glyph), s);
    }
}

// Returns the whole strip, so the caller still needs entry.Faces to find its cells. A copied
// QImage does not follow later painting on the original, so call this for each entry before using
// its faces.
const QImage &TdmPalette::Faces(const TPaletteButton &entry) const
{
    drawFaces(entry);
    return FButtons;
}

const QImage &TdmPalette::Buttons() const
{
    for (const TPaletteButton &b : kButtons)
        drawFaces(b);
    return FButtons;
}

const TPaletteButton *TdmPalette::FindButton(const QString &name) const
{
    // Lowering the name makes the lookup ignore case, so "SQRT" finds "sqrt"; an unknown or empty
    // name gives null, which callers must check.
    return FDictionary.value(name.toLower(), nullptr);
}

void TdmPalette::Apply(const TPaletteButton &button, TKivEqEditor &editor)
{
    // Action alone decides which of Arg and Insert is used, so a row's other field is ignored
    // here. Focus and the presence of an editor are the caller's concern.
    switch (button.Action) {
    case A::TypeChar:
        editor.TypeChar(static_cast<unsigned char>(button.Arg));
        break;
    case A::InsertOperator:
        editor.InsertOperator(button.Arg);
        break;
    case A::InsertSymbol:
        editor.InsertSymbol(button.Arg);
        break;
    case A::Template:
        (editor.*button.Insert)();
        break;
    }
}
