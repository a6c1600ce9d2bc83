#include "equation/KivEqChar.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Win1252.h"

TKivEqChar::TKivEqChar(unsigned char ch) : FCh(ch) {}

QString TKivEqChar::CharText() const
{
    return FCh == 0 ? QString() : QString(win1252::toUnicode(FCh));
}

TKivEqMetrics TKivEqChar::MeasureChar()
{
    FontMetrics &source = MetricsSource();
    const Font &font = GetFont();
    const TextMetrics f = source.Metrics(font);
    const int em = EmWidth(source, font);
    const int pad = ScalePercent(FPadPercent, em);
    // "|" reaches up into the internal leading, so bars meet the text above.
    FLeading = FCh == '|' ? 0 : f.InternalLeading;
    TKivEqMetrics m;
    m.Width = EqCheckedAdd(source.TextWidth(font, CharText()), EqCheckedMul(2, pad));
    m.Ascent = f.Ascent - FLeading;
    m.Descent = f.Descent;
    m.Em = em;
    return m;
}

TKivEqMetrics TKivEqChar::CalcMetrics()
{
    return MeasureChar();
}

void TKivEqChar::Draw(Canvas &canvas)
{
    canvas.TextOut(PercentOfEm(FPadPercent), -FLeading, CharText());
}

void TKivEqChar::DeleteRange(TKivEqCaretEvent &event)
{
    if (std::min(event.Pos, event.Anchor) != 0)
        return;
    FCh = 0;
    Changed();
}

std::unique_ptr<TKivEqNode> TKivEqChar::Clone() const
{
    return std::make_unique<TKivEqChar>(FCh);
}

void TKivEqChar::WriteMathML(QStringList &lines, int indent) const
{
    if (FCh == ' ')
        lines.append(QStringLiteral("<mi>&emsp;</mi>"));
    else
        lines.append(QStringLiteral("<mo>") + CharText() + QStringLiteral("</mo>"));
}

QString TKivEqChar::GetText() const
{
    switch (FCh) {
    case '"': case '&': case '\'': case ';': case '@': case '\\': case '^': case '_': case '{': case '}':
        return QLatin1Char('\\') + CharText();
    default:
        break;
    }
    // A letter, digit, "." or "~" written plainly would join the text runs
    // beside it when read again and become part of a number or a name
    // ("5,20" and an escaped "0" would read back as 5,200): kept escaped, it
    // reads back as this character on its own.
    if ((FCh >= '0' && FCh <= '9') || (FCh >= 'A' && FCh <= 'Z') || (FCh >= 'a' && FCh <= 'z') || FCh == '.'
        || FCh == '~')
        return QLatin1Char('\\') + CharText();
    return CharText();
}
