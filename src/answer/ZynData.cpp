/*
 * Pairs a number with its text, which FTextFromNumber lets Formatted write on demand.
 */
#include "answer/ZynData.h"

#include "platform/FloatText.h"
#include "utils/KivStrUtils.h"

QString TZynData::Formatted() const
{
    return FTextFromNumber ? FloatToStr(Number) : FFormatted;
}

void TZynData::SetFormatted(const QString &Text)
{
    FFormatted = Text;
    FTextFromNumber = false;
}

void TZynData::SetText(const QString &Text)
{
    // Parsing comes first: when it raises, number and text stay as they were.
    Number = ParseNumberText(Text, currDollar);
    SetFormatted(Text);
}

void TZynData::SetNumber(double X)
{
    Number = X;
    FFormatted.clear();
    FTextFromNumber = true;
}
