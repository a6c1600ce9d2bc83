/*
 * Shows one box at a changed font size and adds no room or drawing of its own. CalcMetrics has to
 * change the font before it reads the box, or the box would be measured at the old size. SetPoints
 * clamps a value out of range, while SetPointsFromText refuses it, so both leave the stored points
 * within the limit.
 */
#include "equation/KivEqBigger.h"
#include "equation/KivEqMathML.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqUtils.h"
#include "platform/Canvas.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"

#include <algorithm>

TKivEqBigger::TKivEqBigger()
{
    AddArg(std::make_unique<TKivEqRow>());
}

void TKivEqBigger::SetPoints(int points)
{
    points = std::clamp(points, -KivEqMaxSizePoints, KivEqMaxSizePoints);
    // Compared after clamping, so 500 given to a box already at 200 counts as no change and causes
    // no new measuring.
    if (points == FPoints)
        return;
    FPoints = points;
    Invalidate();
}

void TKivEqBigger::SetPointsFromText(const QString &text)
{
    bool ok = false;
    const int points = text.trimmed().toInt(&ok, 10);
    if (!ok || points < -KivEqMaxSizePoints || points > KivEqMaxSizePoints)
        throw ConvertError(QStringLiteral("Invalid parameter for number of points in @SIZE."));
    SetPoints(points);
}

TKivEqMetrics TKivEqBigger::CalcMetrics()
{
    ChangeFontSize(FPoints);
    const TKivEqBox box = ArgBox(0);
    TKivEqMetrics m;
    m.Ascent = box.Ascent;
    m.Descent = box.Descent;
    m.Width = box.Width;
    m.Em = EmWidth(MetricsSource(), GetFont());
    return m;
}

void TKivEqBigger::Layout()
{
    if (TKivEqNode *box = OptArg(0))
        box->SetPosition(0, 0);
}

std::unique_ptr<TKivEqNode> TKivEqBigger::Clone() const
{
    auto copy = std::make_unique<TKivEqBigger>();
    // The source's value is already within the limit, so it goes straight into the field.
    copy->FPoints = FPoints;
    CloneArgsInto(*copy);
    return copy;
}

void TKivEqBigger::WriteMathML(QStringList &lines, int indent) const
{
    QString open = QStringLiteral("<size");
    // A new object starts at 1 point, so the attribute is left out for that value.
    if (FPoints != 1)
        open += QStringLiteral(" points=\"%1\"").arg(FPoints);
    open += QLatin1Char('>');
    EqWriteTaggedMathML(*this, lines, indent, open, QStringLiteral("</size>"), TKivEqOpenLine::Indented);
}

QString TKivEqBigger::GetText() const
{
    const QString box = GetCount() > 0 ? GetChild(0)->GetText() : QString();
    return QStringLiteral("@SIZE{") + box + QLatin1Char(';') + QString::number(FPoints) + QLatin1Char('}');
}
