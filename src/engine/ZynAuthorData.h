// What a problem object reads of its author's text when it grades or shows
// its answers: expressions, indices into its own lists, names of other parts
// of the problem. Each kind lists them (TZynNamedObject::ListAuthorData); the
// load tries every item once and tells the author, one line an item, which
// cannot be used:
//     [Error] SDG1 rule 1: "1 = (" cannot be read: <why>
// The object is told too (Failed), so that its check can leave an answer it
// cannot judge unchecked instead of grading it wrong.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TZynExpression;
class TZynNamedObject;
class TZynObjectAccess;
class TZynProblem;

class TZynAuthorData {
public:
    // Why Text cannot be used, in words that follow the quoted text
    // ("cannot be read: ...", "names no choice ..."); empty when it can.
    using TTry = std::function<QString(const QString &Text)>;

    // Any item: Where names the object and the attribute ("SDG1 rule 1").
    // A Warning is told as one and is not reported to the object.
    void Item(const QString &Where, const QString &Text, TTry Try, std::function<void()> Failed = {},
              bool Warning = false);
    // A slip with no text of its own to quote (an attribute left out, a mark
    // no item has): told as "Where: Why".
    void Statement(const QString &Where, const QString &Why, std::function<void()> Failed = {}, bool Warning = false);
    // An expression of the answer language, parsed as its holder parses it
    // (with the holder's reference handlers), whose "~" references must name
    // objects and properties of the problem, read as the holder reads them
    // (expanded or parsed); a blank one is none.
    void Expression(const QString &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    // An expression whose value the page needs as it is laid out (an axis
    // bound): parsed as Expression does, then worked out in the problem as
    // the load leaves it ("cannot be worked out: ..." when that fails).
    void Value(const QString &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    // An expression text, parsed as a plain expression of the problem (its
    // references read as the parser reads them).
    void Expression(const QString &Where, const QString &Text, std::function<void()> Failed = {});
    // An expression text whose references are expanded before it is parsed
    // (an answer field's solution, a text shown with its values).
    void ExpandedExpression(const QString &Where, const QString &Text, std::function<void()> Failed = {});
    // An index counted from From into Count items of the kind What ("choice"):
    // a blank text is none (the kind's default).
    void Index(const QString &Where, const QString &Text, int Count, int From, const QString &What,
               std::function<void()> Failed = {});
    // A Boolean flag: blank, "1", "0", "yes", "no", "true", "false", "on" or
    // "off" in any case.
    void Flag(const QString &Where, const QString &Text, std::function<void()> Failed = {});
    // The name of a part of the problem of the kind What ("object of the
    // problem"), found by Exists.
    void Name(const QString &Where, const QString &Text, const QString &What,
              std::function<bool(const QString &)> Exists, std::function<void()> Failed = {});

    // Whether Object (a variable) can be drawn within its constraints, which
    // Text writes: the variables are drawn once, as the problem will draw
    // them, on a generator of their own. An object an earlier item told of
    // is not told again. Without CanDrawAtLoad (a value the math server
    // gives) no variable of the problem is tried.
    void Drawing(const QString &Where, const QString &Text, TZynNamedObject &Object, bool CanDrawAtLoad,
                 std::function<void()> Failed = {});

    // A value the check works out from the values the variables are drawn
    // with (a correct answer): Work, run once while the values of the trial
    // draw stand, says why there is none ("Division by zero"; empty when
    // there is one). Told with the values of the variables Text refers to:
    //     [Error] S1 solution 1: "~A/(~A-3)" cannot be worked out with A = 3: Floating point division by zero
    // Tried only where Drawing tries the variables, only when every variable
    // could be drawn, and only while no earlier item told of Object.
    void WorkedOut(const QString &Where, const QString &Text, TZynNamedObject &Object, std::function<QString()> Work,
                   std::function<void()> Failed = {});

    // Tries every item, adds one line to Problem's messages for each that
    // fails and tells its object.
    void TryAll(TZynProblem &Problem);

    // Text reads as a flag (blank is one: the default).
    static bool IsFlag(const QString &Text);
    // The message an exception carries, on one line.
    static QString OneLine(const QString &Message);

    // How the "~" references of a text are read: as the expansion reads
    // them (the longest object name the text goes on with, "~AA" being "~A"
    // and "A" where only A exists), or as the parser reads them (the whole
    // name, outside texts in quotes).
    enum class TReferences { Expanded, Parsed };
    // Why a reference of Text points at nothing, in words that follow the
    // quoted text ("names no object of the problem: B", "names no property
    // of S1: outptu"); empty when each names an object of Objects and a
    // property it has.
    static QString UnresolvedReference(const TZynObjectAccess &Objects, const QString &Text, TReferences How);

private:
    void PlainExpression(const QString &Where, const QString &Text, TReferences How, std::function<void()> Failed);
    // The trial draw, once: FDrawFailures, and FWorkedOut while the drawn
    // values stand.
    void RunTrial();
    // "A = 3, B = 5": the variables Text refers to, with their values now.
    QString DrawnValues(const QString &Text) const;
    // UnresolvedReference in the problem being tried.
    QString References(const QString &Text, TReferences How) const;

    struct TItem {
        QString Where, Text;
        TTry Try;
        std::function<void()> Failed;
        bool Warning = false;
        // The text is quoted in the line.
        bool Quoted = true;
    };
    std::vector<TItem> FItems;
    // Every variable can be drawn at load; the objects the trial could not
    // draw, with why, once it has run.
    bool FCanDraw = true;
    std::optional<std::vector<std::pair<const TZynNamedObject *, QString>>> FDrawFailures;
    // The WorkedOut items' works, in order, and what the trial made of each:
    // why it has no value, with the drawn values it was worked out with.
    struct TWork {
        QString Text;
        std::function<QString()> Work;
        QString Why, Values;
    };
    std::vector<TWork> FWorks;
    // The problem being tried, while TryAll runs.
    TZynProblem *FProblem = nullptr;
};
