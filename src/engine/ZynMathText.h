// The text steps that turn a math value (as the math server writes it, with
// "HoldForm[...]", square brackets for function arguments and "\[name]" for
// special symbols) into an expression the answer language reads, and its
// markup into the equation notation's relation entities.
#pragma once

#include <QString>

class TZynEquationNotation;

// Every group that begins "HoldForm[" and ends at its matching "]" becomes its
// contents in parentheses, nested brackets matched. A group without its "]"
// is dropped with the rest of the text. Never fails; linear in the text.
QString StripHoldForm(const QString &Text);

// StripHoldForm; then an indexed name raised to a power («Sqrt[x]^2») gets
// parentheses around the name and its bracketed group («(Sqrt[x])^2»); then
// "\[word]" becomes "&entity;" when the notation knows the word as an operator
// or as a symbol's display name; last every "[" becomes "(" and "]" ")".
// Without a notation the "\[word]" groups stay.
QString MathTextToExpression(const QString &Text, const TZynEquationNotation *Notation);

// "<=", ">=" and "<>" in equation markup as "&le;", "&ge;" and "&ne;".
QString RelationsToEntities(const QString &Markup);
