// A small problem for tests of the answer language: named variables with a
// value and a text, answer fields, models given as functions, a math server
// that answers from a table and counts its requests, and a debug log. Names
// compare ignoring case, as the problem's do.
#pragma once

#include "answer/MathServerClient.h"
#include "answer/ProblemContext.h"
#include "utils/KivStrUtils.h"
#include "utils/RandomSource.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace exprtest {

class StubProblem : public ProblemContext {
public:
    // Value and Text are kept apart because they serve different calls: GetVariableValue() returns
    // the value, while expansion, markup and GetVariableVariant() use the text.
    struct Var {
        Variant Value;
        QString Text;
    };
    // Arity 0 is also what GetModelArity() returns for a model that does not exist.
    struct ModelDef {
        int Arity = 0;
        std::function<Variant(const Variant &Args)> Call;
    };

    // --- Set-up ----------------------------------------------------------------
    // A variable (or "name.property") with its value; its text is the value's.
    void SetVar(const QString &Name, const Variant &Value) { FVars[Name.toLower()] = {Value, Value.ToString()}; }
    // For variables whose text differs from what their value would give.
    void SetVarText(const QString &Name, const Variant &Value, const QString &Text)
    {
        FVars[Name.toLower()] = {Value, Text};
    }
    // Kind 0 is the answer for names that are no field, so a real field needs another number.
    void SetAnswerField(const QString &Name, uint8_t Kind) { FFields[Name.toLower()] = Kind; }
    void SetModel(const QString &Name, int Arity, std::function<Variant(const Variant &)> Call)
    {
        // The name is given without "$". The look-ups remove that sign, so an entry stored with it
        // would not be found.
        FModels[Name.toLower()] = {Arity, std::move(Call)};
    }
    // The math server's answers by expression; other expressions get
    // "answer:" + the expression.
    QHash<QString, QString> MathAnswers;
    // When false, CreateMathClient() returns null.
    bool HasMathServer = true;
    QString Currency = QStringLiteral("$");
    TCurrencyType CurrencyKind = currDollar;
    // The generator of answer checks' trials; null for the program's.
    TRandomSource *Random = nullptr;
    // Whether the debug log is read (costly lines are built only then).
    bool LogWanted = true;
    bool SIComma = false;
    // Used for formatting numbers, and as the list separator too while SIComma is on.
    QChar SICommaChar = QLatin1Char(' ');
    bool SIDecimal = false;

    // --- What was asked --------------------------------------------------------
    int MathRequests = 0;
    // Holds the keys that were asked for, with "eval:" in front if evaluation was on.
    QStringList MathExpressions;
    QStringList Log;
    int ExpandCalls = 0;
    unsigned LastExpandFlags = 0;

    // --- ProblemContext --------------------------------------------------------
    QString FormatNumber(const QString &Mask, double X) const override
    {
        // The mask is parsed first and the SI settings are written over it, so the fields of this
        // problem win over anything the mask says about them.
        TNumberMask m = ParseNumberMask(Mask);
        m.SIComma = SIComma;
        m.SICommaChar = SICommaChar;
        m.SICommaDecimal = SIDecimal;
        return FormatNumberRec(m, CurrencyKind, X);
    }
    TCurrencyType GetCurrencyType() const override { return CurrencyKind; }
    bool GetSICommaFormatting() const override { return SIComma; }
    double ParseNumber(const QString &Text) const override { return ParseNumberText(Text, CurrencyKind); }
    // The call names the base class, since an unqualified one would call this override again
    // without end.
    TRandomSource &RandomSource() override { return Random ? *Random : ProblemContext::RandomSource(); }
    bool DebugLogWanted() const override { return LogWanted; }
    QString GetListSeparator() const override { return SIComma ? QString(SICommaChar) : QStringLiteral(","); }
    bool GetSICommaDecimal() const override { return SIDecimal; }

    QString ExpandVariables(const QString &Text, unsigned Flags) override
    {
        ++ExpandCalls;
        LastExpandFlags = Flags;
        // "~name" and "~[name]" with the longest name of a variable.
        QString out;
        // The loop has no step of its own: each branch must move i forward, or it would never end.
        for (qsizetype i = 0; i < Text.size();) {
            if (Text[i] != QLatin1Char('~')) {
                out += Text[i++];
                continue;
            }
            const bool bracket = i + 1 < Text.size() && Text[i + 1] == QLatin1Char('[');
            qsizetype start = i + (bracket ? 2 : 1), end = start;
            if (bracket) {
                // Without a closing bracket the name range is left empty, so no variable is found
                // and the "~" is copied as plain text.
                end = Text.indexOf(QLatin1Char(']'), start);
                if (end < 0)
                    end = start;
            } else {
                while (end < Text.size() && (Text[end].isLetterOrNumber() || Text[end] == QLatin1Char('_')
                                             || Text[end] == QLatin1Char('.')))
                    ++end;
            }
            qsizetype best = -1;
            // Tries the longest name first and shortens it from the end. With only "price"
            // defined, "~price.2" tries "price.2", then "price.", then "price", and the ".2" stays
            // in the text.
            for (qsizetype e = end; e > start; --e)
                if (FVars.count(Text.mid(start, e - start).toLower())) {
                    best = e;
                    break;
                }
            // No variable fits: only the "~" is copied here, and the name follows as ordinary
            // characters. No error is raised, unlike in GetVariableValue().
            if (best < 0) {
                out += Text[i++];
                continue;
            }
            QString value = FVars[Text.mid(start, best - start).toLower()].Text;
            // The parentheses keep a sum together: with the text "a+b" for x, "2~x" becomes
            // "2(a+b)".
            if (Flags & evParenthesise)
                value = QLatin1Char('(') + value + QLatin1Char(')');
            out += value;
            // The closing bracket is skipped as well. In "~[a]+1" best is 3, the place of the
            // bracket, so reading goes on at 4, the plus sign. The inserted text is not searched
            // for variables again.
            i = bracket ? best + 1 : best;
        }
        return out;
    }
    Variant GetVariableValue(const QString &Name, bool) override { return var(Name).Value; }
    Variant GetVariableVariant(const QString &Name) override { return var(Name).Text; }
    QString VariableToMarkup(const QString &Name) override { return QLatin1String("<") + var(Name).Text + QLatin1String(">"); }
    uint8_t AnswerFieldKind(const QString &ObjectName) override
    {
        const auto it = FFields.find(ObjectName.toLower());
        return it == FFields.end() ? 0 : it->second;
    }
    int GetModelArity(const QString &Name) override
    {
        const auto it = FModels.find(modelKey(Name));
        return it == FModels.end() ? 0 : it->second.Arity;
    }
    Variant CallModel(const QString &Name, const Variant &Args) override
    {
        const auto it = FModels.find(modelKey(Name));
        // A missing model throws here, while GetModelArity() just returns 0 for it.
        if (it == FModels.end())
            throw TarnwellError(QStringLiteral("Model %1 does not exist.").arg(Name));
        return it->second.Call(Args);
    }
    std::unique_ptr<MathServerClient> CreateMathClient() override
    {
        if (!HasMathServer)
            return nullptr;
        // The client keeps a reference to this problem, so the problem must outlive it. All
        // clients count into the same fields.
        return std::make_unique<Client>(*this);
    }
    // Each message is kept, whatever LogWanted says; that flag is only the answer to
    // DebugLogWanted().
    void DebugLog(const QString &Message, bool) override { Log << Message; }

private:
    class Client : public MathServerClient {
    public:
        explicit Client(StubProblem &P) : FP(P) {}
        void SetEvaluate(bool Flag) override
        {
            // A change of mode forgets the last question, so the next one counts as a request
            // again. Setting the same mode twice keeps it.
            if (Flag != FEvaluate)
                FCached.clear();
            FEvaluate = Flag;
        }
        QString GetText(const QString &Expression) override
        {
            // The mode is part of the key, so MathAnswers needs "eval:1+1" to answer "1+1" while
            // evaluation is on. Without an entry the answer is "answer:eval:1+1".
            const QString key = (FEvaluate ? QLatin1String("eval:") : QLatin1String("")) + Expression;
            // Only the last question is remembered: asking A, A, B, A makes three requests.
            if (key == FCached)
                return FAnswer;
            ++FP.MathRequests;
            FP.MathExpressions << key;
            FCached = key;
            FAnswer = FP.MathAnswers.value(key, QLatin1String("answer:") + key);
            return FAnswer;
        }
        bool ErrorFlag() const override { return false; }

    private:
        StubProblem &FP;
        bool FEvaluate = false;
        QString FCached;
        QString FAnswer;
    };

    // Takes the name by value because it edits it. One leading "$" goes, so "$Supply" and "supply"
    // find the same model.
    static QString modelKey(QString Name)
    {
        if (Name.startsWith(QLatin1Char('$')))
            Name.remove(0, 1);
        return Name.toLower();
    }
    const Var &var(const QString &Name) const
    {
        const auto it = FVars.find(Name.toLower());
        if (it == FVars.end()) {
            // The message names only the part before the dot: if "a.b" is missing, it speaks of
            // variable "a".
            const qsizetype dot = Name.indexOf(QLatin1Char('.'));
            throw TarnwellError(QStringLiteral("Variable <%1> does not exist.").arg(dot < 0 ? Name : Name.left(dot)));
        }
        return it->second;
    }

    // The keys of these maps are in lower case. Whatever stores or looks up a name must convert it
    // first, or names would no longer match regardless of case.
    std::map<QString, Var> FVars;
    std::map<QString, uint8_t> FFields;
    std::map<QString, ModelDef> FModels;
};

} // namespace exprtest
