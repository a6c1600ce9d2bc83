/*
 * Keeps a number with its display text, which is either set explicitly or made from the number on
 * request.
 */
#include "answer/TZynData.h"

#include "platform/FloatText.h"
#include "utils/KivStrUtils.h"

QString TZynData::Formatted() const
{
    return m_textFromNumber ? FloatToStr(Number) : m_formatted;
}

void TZynData::SetFormatted(const QString &Text)
{
    m_formatted = Text;
    m_textFromNumber = false;
}

void TZynData::SetText(const QString &Text)
{
    // Parsing comes first: if it raises, the old number and text both stay.
    Number = ParseNumberText(Text, currDollar);
    SetFormatted(Text);
}

void TZynData::SetNumber(double X)
{
    Number = X;
    m_formatted.clear();
    m_textFromNumber = true;
}
