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
#include <vector>

class TZynExpression;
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
    // (with the holder's reference handlers); a blank one is none.
    void Expression(const QString &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    // An expression whose value the page needs as it is laid out (an axis
    // bound): parsed as Expression does, then worked out in the problem as
    // the load leaves it ("cannot be worked out: ..." when that fails).
    void Value(const QString &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    // An expression text, parsed as a plain expression of the problem.
    void Expression(const QString &Where, const QString &Text, std::function<void()> Failed = {});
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

    // Tries every item, adds one line to Problem's messages for each that
    // fails and tells its object.
    void TryAll(TZynProblem &Problem);

    // Text reads as a flag (blank is one: the default).
    static bool IsFlag(const QString &Text);
    // The message an exception carries, on one line.
    static QString OneLine(const QString &Message);

private:
    struct TItem {
        QString Where, Text;
        TTry Try;
        std::function<void()> Failed;
        bool Warning = false;
        // The text is quoted in the line.
        bool Quoted = true;
    };
    std::vector<TItem> FItems;
    // The problem being tried, while TryAll runs.
    TZynProblem *FProblem = nullptr;
};
