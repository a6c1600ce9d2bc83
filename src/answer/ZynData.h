// The payload of a formatted number: a number that keeps the text in which it
// was written or formatted (such as "1,250" or "$3.50"), so that the form
// checks can look at how the student typed it while arithmetic sees Number.
#pragma once

#include <QString>

struct TZynData {
    double Number = 0;

    TZynData() = default;
    // A plain number with its default text, as SetNumber makes it; inline,
    // as a parse makes one for every number typed.
    explicit TZynData(double X) noexcept : Number(X), FTextFromNumber(true) {}

    // The text as written. A formatted number made from a plain number has
    // the number's default text, written only when someone reads it.
    QString Formatted() const;
    void SetFormatted(const QString &Text);
    // Formatted = Text and Number = Text read as a displayed number (grouping
    // commas, blanks and the dollar sign dropped, "@CNUM{...}" unwrapped,
    // "INF" and "-INF", "(...)" negative). Raises ConvertError for text that
    // is no number.
    void SetText(const QString &Text);
    // Number = X with the default text of X.
    void SetNumber(double X);

private:
    QString FFormatted;
    bool FTextFromNumber = false;
};
