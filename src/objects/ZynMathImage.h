// The math image: an expression (with variable references) that the math
// server writes as text or draws as a picture, shown inside a step's text.
// Element "mathimage". It takes no input and is not graded.
//
// Unless it plots or is forced to a picture, the server is asked for the
// input form of the expression (held unevaluated unless "eval"), which is
// shown as an equation; when that answer cannot be shown the server's
// picture of the expression is shown instead, and without a picture the
// text "!!Error getting image from MathServer" (with two lines in the
// problem's debug log).
#pragma once

#include "engine/ZynNamedObject.h"

class TMathImageControl;

class TZynMathImage : public TZynNamedObject {
public:
    explicit TZynMathImage(TZynObjectHolder *Owner);

    QString Expr;
    bool Eval = false;
    bool Plot = false;
    int PlotWidth = 0;
    int PlotHeight = 0;
    // Pixels the picture sits above the text baseline.
    int Offset = 0;
    bool ForceImage = false;

    // "plot", "eval", "expr", "offset", "plotwidth", "plotheight", "forceimage".
    void LoadFromXML(const XmlNode &Element) override;
    // The base attributes, then "eval", "plot", "offset", "plotwidth",
    // "plotheight", "forceimage" (each only when set) and "expr".
    void SaveToXML(XmlNode &Element) override;
    // A disabled, transparent TMathImageControl in the font of text style 0.
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // Asks the math server and shows its answer (see above); only for a
    // TMathImageControl.
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    // The empty name: Expr; other names: the base.
    Variant GetProperty(const QString &Name) override;
    bool IsOutputObject() override { return true; }

    // Fills Control from the server; raises nothing.
    void ShowOn(TMathImageControl &Control);
};
