// A problem variable ("var"): one value of a problem that every other object
// refers to by name. Its value is a number drawn at random within its
// constraints, a text or an expression picked from a list, or an expression
// answered by the math server. The value is computed on first demand and kept
// until the object manager starts a new evaluation round or the problem asks
// for new random values; a value given from outside (review data, an exercise)
// is fixed and survives the rounds.
#pragma once

#include "answer/Variant.h"
#include "objects/ZynConstraint.h"
#include "engine/ZynNamedObject.h"
#include "utils/KivStrUtils.h"

#include <QStringList>
#include <memory>
#include <vector>

class TMathImageControl;
class TRandomSource;

enum TZynVarType : int { zvtInt, zvtReal, zvtText, zvtSymbolic, zvtMath };

class TZynVariable : public TZynNamedObject {
public:
    explicit TZynVariable(TZynObjectHolder *Owner);
    ~TZynVariable() override;

    // The words of "type", indexed by TZynVarType.
    static const QStringList &TypeWords();

    TZynVarType VarType = zvtInt;
    std::vector<std::unique_ptr<TZynConstraint>> Constraints;
    TZynInitialValues InitialValues;
    // Attempts of the range drawing.
    int RandomTries = 50;
    QString Group;
    QString EmptyExpr;
    bool UseMathServer = false;
    bool MathServerError = false;

    bool IsNumeric() const { return VarType == zvtInt || VarType == zvtReal; }
    bool IsFixed() const { return FFixed; }
    const QString &FormatText() const { return FFormatText; }
    const TNumberMask &NumberMask() const { return FNumberMask; }

    // --- Named-object operations -------------------------------------------
    TZynReferenceKind ReferenceKind() const override;
    QString GetValueText() override;
    void SetProblem(TZynProblem *Problem) override;
    void ResetRandom() override;
    void LoadFromXML(const XmlNode &Element) override;
    void SaveToXML(XmlNode &Element) override;
    void Evaluate() override { ComputeValue(); }
    bool TryEvaluate(QString &Failure) override { return TryComputeValue(Failure); }
    void ClearValue() override;
    void Clear() override;
    void ImportExercise(TZynProblem *Exercise) override;
    // The expressions of the constraints, and whether the value can be
    // drawn within them at all.
    void ListAuthorData(TZynAuthorData &Data) override;
    // A "data" element with the value text (and "mmaerror" for a failed math
    // server answer); nothing when the value cannot be computed.
    XmlNode SaveReviewData(XmlNode &Parent) override;
    void LoadReviewData(const XmlNode &Element) override;
    Variant GetProperty(const QString &Name) override;
    QString GetPropertyText(const QString &Name) override;
    bool IsOutputObject() override { return true; }
    // The value on the page: a math image control (an equation label that
    // can also show the math server's picture) with the problem's currency
    // and SI settings, disabled, transparent, in the font of text style 0;
    // sized by UpdateControl.
    QWidget *CreateControl(QWidget *View, const QStringList &Params, const QString &Kind) override;
    // Shows the value: a symbolic value as its "eq" form, the math value of
    // a variable that uses the math server as the server writes or draws it,
    // another math value as equation markup of its own text with functions
    // read, any other as its value text;
    // "!ERROR" with the error as hint when it cannot be shown. An empty
    // value takes no room.
    void UpdateControl(QWidget *View, QWidget *Control, int &Shift) override;
    // The markup the control shows.
    QString ControlText();
    // A math value shown through a temporary math image; false when this is
    // no math variable that uses the math server, or the problem has no way
    // to one.
    bool ShowMathOn(TMathImageControl &Control);

    // --- Value ---------------------------------------------------------------
    // Draws the value when it is missing. A variable reached again while it is
    // being drawn raises "Circular reference evalulating variable <%s>".
    void ComputeValue();
    // As ComputeValue, except that a drawing that stops on an expression
    // keeping a syntax error gives its message back (false) rather than
    // raising it: it stops there in every round.
    bool TryComputeValue(QString &Failure);
    Variant GetValue();
    // The value's text as the page shows it: a number without the blanks
    // that pad its format's integer places.
    QString GetShownValueText();
    // Stores the value as it is; it is not fixed.
    void SetValue(const Variant &Value);
    // Fixes the value given as text, converted by kind.
    void SetValueText(const QString &Text);
    // Fixes the value a person typed for it (the inspector's Override): a
    // number is kept and shown in the variable's format, as a drawn one is
    // ("50" in a "$#" variable is "$50"), int values rounded.
    void SetTypedValueText(const QString &Text);
    // Why Text cannot be this variable's value (a number variable's text
    // that reads as no number); empty when it can.
    QString ValueTextError(const QString &Text) const;
    void SetFormat(const QString &Format);
    // The format, or "#" for int, "-.###" for real, empty for the others.
    QString GetDisplayFormat() const;
    // The value as an expression written in equation markup (property "eq").
    QString GetEqText();

    // --- Constraints -----------------------------------------------------------
    int GetConstraintCount() const { return int(Constraints.size()); }
    TZynConstraint *GetConstraint(int Index) const { return Constraints.at(std::size_t(Index)).get(); }
    // A constraint draws at random: the problem is algorithmic.
    bool IsRandom() const override;
    int GetInitialValueCount() const override { return InitialValues.Count(); }
    // One line per constraint, then the initial values.
    QString GetConstraintsText() const;
    // The constraints whose conditions hold, merged into one.
    std::unique_ptr<TZynMergedConstraint> MergeAllConstraints();
    // The stored value must satisfy every limit of Merged; raises "Variable
    // <%s> range was exceeded." and clears the value otherwise.
    void CheckRange(const TZynMergedConstraint &Merged);

private:
    // The drawings (ZynVariableDraw.cpp): int and real values; text, symbolic
    // and math values, picked from their inclusion sets. The drawing steps
    // give back false, the message in FFailure, when they stop on an
    // expression that keeps a syntax error; other failures raise.
    bool DrawNumber();
    bool DrawText();
    bool EvaluateItem(TZynExpression &Item, Variant &Value);

    // Text of X as the variable shows numbers (int values rounded first).
    QString FormatValue(double X) const;
    double ParseNumber(const QString &Text) const;
    // The formatted number (Text, X); infinities carry "&inf;" / "-&inf;".
    static Variant MakeNumber(const QString &Text, double X);
    void SetNumberText(const QString &Text);
    void SetExpressionText(const QString &Text);
    void SetMathText(const QString &Text);
    Variant GetEmptyValue();
    bool IsEmptyValue(const Variant &Value);
    bool UsesInitialValues() const;
    TRandomSource &Random() const;

    // Drawing steps.
    struct Bounds {
        double Min;
        double Max;
    };
    bool ComputeBounds(TZynMergedConstraint &Merged, Bounds &B);
    // Why bounds that need no draw (no condition, no reference) leave no
    // value ("Maximum and minimum constraints conflict ..."); empty when
    // they do not, or cannot be known without a draw.
    QString ConflictingBounds();
    bool DrawRelativePrime(TZynMergedConstraint &Merged, const Bounds &B);
    bool DrawRange(TZynMergedConstraint &Merged, const Bounds &B);
    bool DrawInclusion(TZynMergedConstraint &Merged, const Bounds &B);
    // The initial-value branch; false when it does not apply.
    bool TakeInitialValue();
    // The item text of one entry (initial value, inclusion, exclusion) by kind.
    QString ItemText(TZynExpression &Item);
    bool TryItemText(TZynExpression &Item, QString &Text);
    // Stores an item text as the value by kind.
    void StoreItem(const QString &Text);
    // The group rule after a drawing from the inclusions; Picked is the
    // position of the drawn item.
    bool ApplyGroup(TZynMergedConstraint &Merged, int Picked, QString *MathText = nullptr);
    // Picks one of the inclusions' item texts at random, leaving out those
    // equal to an exclusion's (math texts with regard to case); Position is
    // the pick's position among the inclusions.
    bool PickText(TZynMergedConstraint &Merged, QString &Picked, int &Position);

    Variant FValue;
    QString FFailure;
    bool FEvaluating = false;
    bool FFixed = false;
    TNumberMask FNumberMask;
    bool FMaskParsed = false;
    QString FFormatText;
};
