// Replaces the variable references of a text by the values of the problem's
// objects: "~name", "~[name]", each optionally followed by "." and a property
// ("~S1.output", "~[S1.output]"). Values are expanded again; a reference to an
// object that is being expanded stays as it is, so a value that refers to
// itself expands once. The name of a reference is the longest object name the
// text starts with; when that object is being expanded the reference stays
// whole, even if a shorter name would match another object.
//
// Computing a value may expand another text (a fill-in's choice, a label, a
// condition), which starts an expansion of its own. Those expansions share
// one TZynExpansionState: a reference that comes back to a value that an
// expansion further out is computing would recurse without end, so it raises
// SelfReferenceError and the state keeps the reference for the outermost
// expansion to report, even when an object in between catches the error.
#pragma once

#include "engine/ZynObjectAccess.h"

#include <QString>
#include <QStringList>
#include <functional>

struct TZynExpansionState {
    // The references ("name" or "name.property") whose values are being
    // computed, outermost first.
    QStringList Active;
    // Expansions in progress.
    int Depth = 0;
    // The first reference found to lead back to itself, until the outermost
    // expansion reports it.
    QString SelfReference;
};

class TZynVariableExpander {
public:
    // MathToMarkup turns the text of a math variable into equation markup;
    // NewMarkup is the problem's setting of that name.
    TZynVariableExpander(TZynObjectAccess &Objects, std::function<QString(const QString &)> MathToMarkup,
                         bool NewMarkup, TZynExpansionState *Shared = nullptr);

    // Flags as TZynProblem::ExpandVariables takes them. Errors of a value's
    // computation raise; so does a result longer than MaxResultLength or
    // references nested deeper than MaxDepth.
    QString Expand(const QString &Text, unsigned Flags);

    static constexpr qsizetype MaxResultLength = 1024 * 1024;
    static constexpr int MaxDepth = 100;

private:
    struct Match {
        QString Name;        // the object's own name (or the property found)
        qsizetype End = -1;  // index after the matched characters
    };

    QString Pass(const QString &Text);
    // Longest run of letters, digits and "_" from From that Accept takes.
    Match LongestRun(const QString &Text, qsizetype From, const std::function<std::optional<QString>(const QString &)> &Accept) const;
    bool IsGuarded(const QString &Name) const;
    QString ValueOf(const QString &Name, const QString &Property);
    // ValueOf, refused when an expansion further out computes the same value.
    QString GuardedValueOf(const QString &Name, const QString &Property);
    void Append(QString &Result, const QString &Text) const;

    TZynObjectAccess &FObjects;
    std::function<QString(const QString &)> FMathToMarkup;
    bool FNewMarkup;
    unsigned FFlags = 0;
    QStringList FGuard;
    TZynExpansionState FOwnState;
    TZynExpansionState &FShared;
};
