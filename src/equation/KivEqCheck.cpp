/*
 * Lays out a header above two columns of cells, with a rule under the header and another between
 * the columns. The cells are stored as all the left ones and then all the right ones, so with n
 * pairs, pair i is arguments 1 + i and 1 + n + i. CalcMetrics stores the column widths and the
 * header's shift, and has to run before Layout and Draw use them. The font height is stored as the
 * em so that those two can derive the same gap g.
 */
#include "equation/KivEqCheck.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"

#include <algorithm>
#include <limits>

TKivEqCheck::TKivEqCheck()
{
    AddArg(std::make_unique<TKivEqRow>());
}

TKivEqMetrics TKivEqCheck::CalcMetrics()
{
    const int h = EqFontHeight(GetFontMetrics());
    const int g = ScalePercent(20, h);
    const int n = PairCount();
    FLeftWidth = 0;
    FRightWidth = 0;
    // Summed in long long so that many tall rows cannot wrap before the range check below. With a
    // gap of 4, a header of 20 and one row of 16, the total is 44, and Layout places that row from
    // 28 to 44.
    long long total = g;
    for (int i = 0; i < n; ++i) {
        const TKivEqBox left = ArgBox(1 + i);
        const TKivEqBox right = ArgBox(1 + n + i);
        FLeftWidth = std::max(FLeftWidth, left.Width);
        FRightWidth = std::max(FRightWidth, right.Width);
        total += (long long)std::max(left.Ascent, right.Ascent) + std::max(left.Descent, right.Descent) + g;
    }
    // The header splits at the middle of its first "=": the vertical rule
    // stands under it.
    int headerLeft = 0, headerRight = 0;
    if (TKivEqRow *header = dynamic_cast<TKivEqRow *>(OptArg(0))) {
        total += header->GetHeight();
        if (header->GetCount() == 0) {
            headerLeft = header->GetWidth();
        } else {
            bool split = false;
            for (int i = 0; i < header->GetCount(); ++i) {
                TKivEqNode *child = header->GetChild(i);
                const int width = child->GetWidth();
                if (split) {
                    headerRight = EqCheckedAdd(headerRight, width);
                } else if (auto *op = dynamic_cast<TKivEqOp *>(child); op && op->OpIndex() == 6) {
                    split = true;
                    // The sign's width is split between both halves and an odd pixel goes right: 9
                    // becomes 4 and 5. A header without the sign counts wholly as left.
                    headerLeft = EqCheckedAdd(headerLeft, width / 2);
                    headerRight = EqCheckedAdd(headerRight, width - width / 2);
                } else {
                    headerLeft = EqCheckedAdd(headerLeft, width);
                }
            }
        }
    }
    // The header may reach one gap beyond a column, so a column is widened only by what exceeds
    // that.
    FLeftWidth = std::max(FLeftWidth, headerLeft - g);
    FRightWidth = std::max(FRightWidth, headerRight - g);
    // Brings the split onto the vertical rule: with a gap of 4, a left column of 30 and a header
    // half of 20, the shift is 14, the header starts at 18 and splits at 38, where Draw puts the
    // rule.
    FHeaderX = FLeftWidth - headerLeft + g;
    if (total > std::numeric_limits<int>::max())
        throw IntOverflowError(QStringLiteral("Integer overflow"));
    TKivEqMetrics m;
    // One gap at each outer edge and one on each side of the vertical rule.
    m.Width = EqCheckedAdd(EqCheckedAdd(FLeftWidth, FRightWidth), EqCheckedMul(4, g));
    m.Ascent = int(total) / 2;
    m.Descent = int(total) - m.Ascent;
    m.Em = h;
    return m;
}

void TKivEqCheck::Layout()
{
    const int g = ScalePercent(20, GetEm());
    const int width = GetWidth();
    int headerHeight = 0;
    if (TKivEqNode *header = OptArg(0)) {
        header->SetPosition(g + FHeaderX, 0);
        headerHeight = header->GetHeight();
    }
    const int n = PairCount();
    int y = EqCheckedAdd(2 * g, headerHeight);
    for (int i = 0; i < n; ++i) {
        TKivEqNode *left = GetChild(1 + i);
        TKivEqNode *right = GetChild(1 + n + i);
        const int rowAscent = std::max(left->GetAscent(), right->GetAscent());
        const int rowDescent = std::max(left->GetDescent(), right->GetDescent());
        // Left cells end one gap before the vertical rule and right cells one gap before the outer
        // edge, with both on the pair's common baseline.
        left->SetPosition(g + FLeftWidth - left->GetWidth(), y + rowAscent - left->GetAscent());
        right->SetPosition(width - g - right->GetWidth(), y + rowAscent - right->GetAscent());
        y = EqCheckedAdd(y, rowAscent + rowDescent + g);
    }
}

void TKivEqCheck::Draw(Canvas &canvas)
{
    const int g = ScalePercent(20, GetEm());
    // One gap below the header and one above the first pair, which Layout starts two gaps down.
    const int c = g + ArgBox(0).Height();
    const int x = 2 * g + FLeftWidth;
    EqLine(canvas, g, c, GetWidth() - g, c);
    EqLine(canvas, x, c, x, GetHeight());
}

std::unique_ptr<TKivEqNode> TKivEqCheck::Clone() const
{
    auto copy = std::make_unique<TKivEqCheck>();
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqCheck::WriteMathML(QStringList &lines, int indent) const
{
    EqWriteElementMathML(*this, lines, indent, QStringLiteral("mCheck"), TKivEqOpenLine::Indented);
}

QString TKivEqCheck::GetText() const
{
    const int n = PairCount();
    // Joins n neighbouring cells, so a call with 1 gives the left column and one with 1 + n the
    // right.
    auto cells = [&](int first) {
        QString text;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                text += QLatin1Char(';');
            text += GetChild(first + i)->GetText();
        }
        return text;
    };
    const QString header = GetCount() > 0 ? GetChild(0)->GetText() : QString();
    return QStringLiteral("@CHECK{") + header + QStringLiteral(";{") + cells(1) + QStringLiteral("};{")
        + cells(1 + n) + QStringLiteral("}}");
}
