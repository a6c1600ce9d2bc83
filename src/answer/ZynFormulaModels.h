// The texts of the library's formula models: name, parameter list and
// formula in the answer language, in registration order. In a formula
// "~P" and a bare one-letter P both stand for the parameter P; a bare "E" is
// the constant e, so the parameter E is written "~E".
#pragma once

#include <QString>
#include <vector>

struct TZynFormulaModelText {
    QString Name;
    QString Params;   // comma-separated parameter names
    QString Formula;
};

const std::vector<TZynFormulaModelText> &FormulaModelTexts();
