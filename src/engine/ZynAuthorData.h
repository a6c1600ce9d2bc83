// What a problem object reads of its author's text when it grades or shows
// its answers: expressions, indices into its own lists, names of other parts
// of the problem. Each kind lists them (TZynNamedObject::ListAuthorData) once
// the whole document is read; each item is tried as it is listed, and the
// author is told, one line an item, which cannot be used:
//     [Error] SDG1 rule 1: "1 = (" cannot be read: <why>
// The object is told too (Failed), so that its check can leave an answer it
// cannot judge unchecked instead of grading it wrong.
//
// The load walks every item of a document, so an item costs what its own
// test costs and nothing is kept of it: an item that passes leaves no
// trace. A test that is not cheap (drawing the variables) is made once for
// the whole walk, at its end (Finish).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <type_traits>
#include <optional>
#include <utility>
#include <vector>

class TZynExpression;
class TZynMessage;
class TZynNamedObject;
class TZynObjectAccess;
class TZynProblem;

class TZynAuthorData {
public:
    // A walk over the items of Problem, whose document is read.
    explicit TZynAuthorData(TZynProblem &Problem);
    TZynAuthorData(const TZynAuthorData &) = delete;
    TZynAuthorData &operator=(const TZynAuthorData &) = delete;

    // A text written out only when it is needed (where an item stands,
    // "SDG1 rule 1", is needed only for its line): the text, or a function
    // that writes it. Nearly every item passes, and a walk over a large
    // document pays for no text of an item that passes when it is given a
    // function:
    //     Data.Expression([this] { return Name() + QStringLiteral(" cond"); }, Cond);
    // The function is called, if at all, within the call it is given to.
    class TText {
    public:
        TText(const QString &Text) : FText(&Text) {}
        template <typename TWrite,
                  typename = std::enable_if_t<std::is_invocable_r_v<QString, const TWrite &>
                                              && !std::is_convertible_v<const TWrite &, QString>>>
        TText(const TWrite &Write)
            : FWrite(&Write), FCall([](const void *W) { return QString((*static_cast<const TWrite *>(W))()); })
        {
        }
        QString Text() const { return FText ? *FText : FCall(FWrite); }

    private:
        const QString *FText = nullptr;
        const void *FWrite = nullptr;
        QString (*FCall)(const void *) = nullptr;
    };

    // Why Text cannot be used, in words that follow the quoted text
    // ("cannot be read: ...", "names no choice ..."); empty when it can.
    using TTry = std::function<QString(const QString &Text)>;

    // Any item: Where names the object and the attribute ("SDG1 rule 1").
    // A Warning is told as one and is not reported to the object.
    void Item(const TText &Where, const QString &Text, TTry Try, std::function<void()> Failed = {},
              bool Warning = false);
    // A slip with no text of its own to quote (an attribute left out, a mark
    // no item has): told as "Where: Why".
    void Statement(const TText &Where, const QString &Why, std::function<void()> Failed = {}, bool Warning = false);
    // An expression of the answer language, parsed as its holder parses it
    // (with the holder's reference handlers), whose "~" references must name
    // objects and properties of the problem, read as the holder reads them
    // (expanded or parsed); a blank one is none.
    void Expression(const TText &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    // An expression whose value the page needs as it is laid out (an axis
    // bound): parsed as Expression does, then worked out in the problem as
    // the load leaves it ("cannot be worked out: ..." when that fails).
    void Value(const TText &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    // An expression whose value is a number or a list of them (an axis
    // end, a point, a cursor's step): parsed as Expression does; one that
    // refers to nothing is worked out now, and told when it raises ("1/0"),
    // when its value is no number ("abc", the symbols a·b·c) or is not
    // finite. One with references is known only once the problem plays.
    void Number(const TText &Where, TZynExpression &Holder, std::function<void()> Failed = {});
    void Number(const TText &Where, const QString &Text, std::function<void()> Failed = {});
    // An expression text, parsed as a plain expression of the problem (its
    // references read as the parser reads them).
    void Expression(const TText &Where, const QString &Text, std::function<void()> Failed = {});
    // An expression text whose references are expanded before it is parsed
    // (an answer field's solution, a text shown with its values).
    void ExpandedExpression(const TText &Where, const QString &Text, std::function<void()> Failed = {});
    // An index counted from From into Count items of the kind What ("choice"):
    // a blank text is none (the kind's default).
    void Index(const TText &Where, const QString &Text, int Count, int From, const QString &What,
               std::function<void()> Failed = {});
    // A Boolean flag: blank, "1", "0", "yes", "no", "true", "false", "on" or
    // "off" in any case.
    void Flag(const TText &Where, const QString &Text, std::function<void()> Failed = {});
    // The name of a part of the problem of the kind What ("object of the
    // problem"), found by Exists.
    void Name(const TText &Where, const QString &Text, const QString &What,
              std::function<bool(const QString &)> Exists, std::function<void()> Failed = {});

    // The number mask ("format") of Object: one with a character no mask
    // reads is told as a warning; its holder shows its numbers with the
    // default mask.
    void Mask(const TText &Object, const QString &Text);
    // Each step Message shows, which must be a step of the problem: one that
    // is not there leaves the message without it.
    // Missing, when given, is told of each step that is not there.
    void MessageSteps(const TText &Where, const TZynMessage &Message,
                      const std::function<void(const QString &Step)> &Missing = {});

    // Whether Object (a variable) can be drawn within its constraints, which
    // Text writes: the variables are drawn once, as the problem will draw
    // them, on a generator of their own. An object an earlier item told of
    // is not told again. Without CanDrawAtLoad (a value the math server
    // gives) no variable of the problem is tried. The trial waits for the
    // whole list (Finish); its lines go where their items were listed. Where
    // the problem is not drawn at load (too many variables, or the math
    // server), Bounds says what can be told without a draw (a reversed
    // range), in words that follow "cannot be drawn: "; empty when nothing.
    void Drawing(const TText &Where, const TText &Text, TZynNamedObject &Object, bool CanDrawAtLoad,
                 std::function<void()> Failed = {}, std::function<QString()> Bounds = {});

    // A value the check works out from the values the variables are drawn
    // with (a correct answer): Work, run once while the values of the trial
    // draw stand, says why there is none ("Division by zero"; empty when
    // there is one). Told with the values of the variables Text refers to:
    //     [Error] S1 solution 1: "~A/(~A-3)" cannot be worked out with A = 3: Floating point division by zero
    // Tried only where Drawing tries the variables, only when every variable
    // could be drawn, and only while no earlier item told of Object.
    void WorkedOut(std::function<QString()> Where, const QString &Text, TZynNamedObject &Object,
                   std::function<QString()> Work, std::function<void()> Failed = {});

    // A number of the expression Text written with an exponent ("5e-3"),
    // which the answer language reads as a product with Euler's number:
    // told as a warning with what it reads as. The expression readers above
    // tell it of what they read; an item read otherwise calls it itself.
    void Exponents(const TText &Where, const QString &Text);
    // Why Text's first such number is not what it seems, in words that
    // follow the quoted text ("reads as 5·e−3 = 10.59; ..."); empty when it
    // has none.
    static QString ExponentReading(TZynProblem &Problem, const QString &Text);

    // Tries what waits for the whole list: the variables' drawing and the
    // values worked out from it.
    void Finish();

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
    // Why the value of an expression without references is no number
    // (empty when it is one, or a list, or the text refers to something).
    QString NumberFault(TZynExpression &Holder) const;
    void PlainExpression(const TText &Where, const QString &Text, TReferences How, const std::function<void()> &Failed);
    // Why an expression text cannot be used: Parse reads it (raising what
    // it cannot read), then its references are looked up as How reads them.
    template <typename TParse>
    QString ExpressionFault(const QString &Text, TReferences How, TParse &&Parse) const;
    // "A = 3, B = 5": the variables Text refers to, with their values now.
    QString DrawnValues(const QString &Text) const;
    // UnresolvedReference in the problem being tried.
    QString References(const QString &Text, TReferences How) const;
    // An item whose test gave Why: nothing when Why is empty, else its line
    // in the problem's messages and, for an error, Failed.
    void Tell(const TText &Where, const QString &Text, const QString &Why, const std::function<void()> &Failed,
              bool Warning, bool Quoted = true);

    TZynProblem &FProblem;
    // The lines told so far, the problem's earlier messages among them: a
    // line is told once.
    std::optional<QSet<QString>> FTold;
    // What waits for the trial, in the order listed, with the place of its
    // line among the problem's messages: the drawings (Bounds) and the
    // values worked out from them (Work, and what the trial made of it: why
    // it has no value, with the drawn values it was worked out with). None
    // once there are more drawings than the trial takes.
    struct TDrawing {
        std::function<QString()> Where;
        QString Text;
        TZynNamedObject *Object;
        std::function<void()> Failed;
        std::function<QString()> Bounds, Work;
        qsizetype At;
        QString Why = {}, Values = {};
    };
    // Tells, in the place each was listed, why a drawing or a work cannot be
    // used, as Why finds it (in words that follow the quoted text; nothing
    // when empty).
    void TellInPlace(std::vector<TDrawing> &Drawings, const std::function<QString(TDrawing &)> &Why);
    std::vector<TDrawing> FDrawings;
    std::size_t FDrawingCount = 0;
    bool FTrialRuns = true;
    bool FCanDraw = true;
};
