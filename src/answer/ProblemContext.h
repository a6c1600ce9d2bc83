// What the nodes of an expression ask of the problem they belong to. The
// problem document implements it; nodes keep a plain pointer (a node never
// owns its problem) that may be null, for example in model formulas.
//
// Names of objects and variables compare without regard to case. A reference
// name is an object name, or an object name, a dot and a property name
// ("price", "price.format", "graph1.slope").
#pragma once

#include "answer/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>

class MathServerClient;
class TRandomSource;
class TZynAnswerCache;
enum TCurrencyType : int;

class ProblemContext {
public:
    // Flags of ExpandVariables (bits).
    enum : unsigned {
        // An answer field without a property stands for its response (the
        // student's answer) instead of its output (the correct answer).
        evResponses = 1,
        // A variable value that is not a math value is put in parentheses.
        evParenthesise = 2,
        // A math value is left as it is instead of becoming equation markup.
        evRawMath = 4,
        // A value text holding "@CNUM" is replaced by the variable's value.
        evCNumValues = 8,
        // A symbolic variable without a property stands for its "eq" form.
        evSymbolicEq = 16,
    };

    virtual ~ProblemContext() = default;

    // --- Numbers ------------------------------------------------------------
    // X shown with the number mask Mask under the problem's currency and SI
    // grouping settings.
    virtual QString FormatNumber(const QString &Mask, double X) const = 0;
    // The grouping character of formatted numbers: "," unless SI grouping
    // is on.
    virtual QString GetListSeparator() const = 0;
    // SI numbers are written with a decimal comma.
    virtual bool GetSICommaDecimal() const = 0;

    // --- Variables and objects ----------------------------------------------
    // Text with every "~name" reference replaced by the value of the object
    // it names (flags above). Errors of a value pass on.
    virtual QString ExpandVariables(const QString &Text, unsigned Flags) = 0;
    // The value of a reference; a math variable's value becomes equation
    // markup unless Raw. An unknown object raises
    // "Variable <%s> does not exist.".
    virtual Variant GetVariableValue(const QString &Name, bool Raw) = 0;
    // The text of a reference, as a string value.
    virtual Variant GetVariableVariant(const QString &Name) = 0;
    // The text of a reference read as an expression and written as equation
    // markup.
    virtual QString VariableToMarkup(const QString &Name) = 0;
    // 1 when the object of that name (a name without property) is an answer
    // field checked as text, 2 when it is any other answer field, else 0.
    virtual uint8_t AnswerFieldKind(const QString &ObjectName) = 0;

    // --- Models -------------------------------------------------------------
    // The number of arguments the model Name ("$Demand" or "Demand") takes:
    // n >= 0 exactly n, n < 0 at least -n; 0 for a model that does not exist.
    virtual int GetModelArity(const QString &Name) = 0;
    // Calls the model with its arguments (an array, or Empty without any).
    // A model that does not exist raises "Model %s does not exist.".
    virtual Variant CallModel(const QString &Name, const Variant &Args) = 0;

    // --- Math server and log --------------------------------------------------
    // A new client of the math server set up for this problem (address,
    // host control, source identification); null when the problem has no
    // way to reach one.
    virtual std::unique_ptr<MathServerClient> CreateMathClient() = 0;
    // A line for the problem's debug log.
    virtual void DebugLog(const QString &Message, bool BlankFirst = false) = 0;
    // Whether anyone reads the debug log. Lines that cost time to build (tree
    // texts of every check) are built only when this holds.
    virtual bool DebugLogWanted() const { return true; }

    // --- Answer checks --------------------------------------------------------
    // The currency of the problem's numbers. Default: the dollar.
    virtual TCurrencyType GetCurrencyType() const;
    // Numbers are grouped with the SI character (GetListSeparator) instead
    // of ",". Default: off.
    virtual bool GetSICommaFormatting() const { return false; }
    // A displayed number read back (grouping, currency sign, "(...)"
    // negatives) under the problem's currency; raises ConvertError for text
    // that is no number.
    virtual double ParseNumber(const QString &Text) const;
    // The generator of the random trials of answer checks. Default: the
    // program's generator.
    virtual TRandomSource &RandomSource();
    // Where the problem keeps parsed correct answers between checks; null
    // when it keeps none (the default).
    virtual TZynAnswerCache *AnswerCache() { return nullptr; }
};

// X shown with Mask by the problem, or, without one, with the dollar as
// currency and no SI settings.
QString FormatNumberFor(const ProblemContext *Problem, const QString &Mask, double X);
