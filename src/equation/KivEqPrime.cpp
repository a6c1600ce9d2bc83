/*
 * Measures, places and draws a box followed by one to three prime marks in the Symbol font.
 * CalcMetrics adds the width of the marks to that of the box and keeps the font's leading, which
 * Draw uses to raise them, so measuring must come before drawing.
 */
#include "equation/KivEqPrime.h"
#include "equation/KivEqKindNames.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "platform/FontMetrics.h"
#include "utils/Win1252.h"

#include <algorithm>

namespace {
// Indexed by kind, so the order must follow TKivEqPrimeKind.
constexpr const char *kNames[] = {
    "PRIME", "PRIME2", "PRIME3",
};
}

TKivEqPrime::TKivEqPrime(int kind) : TKivEqPrime(kind, nullptr) {}

TKivEqPrime::TKivEqPrime(int kind, std::unique_ptr<TKivEqRow> box)
{
    // Must come before the narrowing cast: a kind of 256 would turn into 0 in eight bits.
    EqCheckKind(kind, epPrime, epPrime3, ClassName());
    FKind = std::uint8_t(kind);
    // A null box becomes an empty row, so the structure starts out with its argument.
    AddArg(box ? std::move(box) : std::make_unique<TKivEqRow>());
}

int TKivEqPrime::KindOfName(const QString &keyword)
{
    return EqFindKindName(kNames, keyword, epPrime);
}

QString TKivEqPrime::GetName() const
{
    return QLatin1String(kNames[FKind]);
}

QString TKivEqPrime::Marks() const
{
    // Code 162 of the Symbol font is the prime.
    return QString(FKind + 1, win1252::toUnicode(162));
}

TKivEqMetrics TKivEqPrime::CalcMetrics()
{
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    Font symbol = font;
    symbol.Name = QStringLiteral("Symbol");
    FSymbolLeading = source.Metrics(symbol).InternalLeading;
    const TKivEqBox box = ArgBox(0);
    TKivEqMetrics m;
    // Height comes from the box alone; the marks add only width.
    m.Ascent = box.Ascent;
    m.Descent = box.Descent;
    m.Width = EqCheckedAdd(box.Width, source.TextWidth(symbol, Marks()));
    m.Em = EmWidth(source, font);
    return m;
}

void TKivEqPrime::Layout()
{
    // With the box at the left edge, its width is where Draw starts the marks.
    if (TKivEqNode *box = OptArg(0))
        box->SetPosition(0, 0);
}

void TKivEqPrime::Draw(Canvas &canvas)
{
    CanvasStateSaver saver(canvas);
    Font symbol = GetFont();
    symbol.Name = QStringLiteral("Symbol");
    canvas.SetFont(symbol);
    // The marks rise above the structure's top by the font's internal leading.
    canvas.TextOut(ArgBox(0).Width, -FSymbolLeading, Marks());
}

std::unique_ptr<TKivEqNode> TKivEqPrime::Clone() const
{
    auto copy = std::make_unique<TKivEqPrime>(FKind);
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqPrime::WriteMathML(QStringList &lines, int indent) const
{
    // The element name is the keyword in lower case after an "m": PRIME2 gives "mprime2".
    EqWriteElementMathML(*this, lines, indent, QLatin1Char('m') + GetName().toLower(), TKivEqOpenLine::Indented);
}
