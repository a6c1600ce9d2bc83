// What the problem's services ask of the problem's named objects, by name.
// The object manager answers; the variable expansion and the meta data work
// only through this interface, so they do not depend on the object kinds.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The kinds of object that variable expansion treats in a way of their own.
enum class TZynReferenceKind {
    Other,
    Array,            // without a property it stays a reference ("~" + name)
    AnswerField,      // without a property it stands for "response" or "output"
    SymbolicVariable, // variable of type symbolic
    MathVariable,     // variable of type math: its text becomes equation markup
    OtherVariable,    // a variable of any other type
};

class TZynObjectAccess {
public:
    virtual ~TZynObjectAccess() = default;

    // The own name of the object called Name (names compare ignoring case), or
    // nothing when there is none.
    virtual std::optional<QString> FindObjectName(const QString &Name) const = 0;
    virtual TZynReferenceKind ReferenceKind(const QString &Object) const = 0;
    // Whether the object reports Property as one it has (the empty property, its
    // own value, always counts).
    virtual bool HasProperty(const QString &Object, const QString &Property) const = 0;
    // The text of a property (the empty property: the object's value text).
    // Nothing when the object no longer exists; errors of the computation raise.
    virtual std::optional<QString> GetPropertyText(const QString &Object, const QString &Property) = 0;
    // A variable's current value as text (used where its text is a number in
    // equation markup).
    virtual QString GetVariableValueText(const QString &Object) = 0;

    // The distinct kinds of the objects, sorted ignoring case: "figure" for a
    // figure, else the element name of the kind.
    virtual QStringList GetObjectKinds() const = 0;
    // Every object puts its entries into the problem's meta data.
    virtual void UpdateMetaAll() = 0;
    // Some graded input holds an answer.
    virtual bool AnyAnswered() const = 0;
    // The points the objects earned at their last checks.
    virtual double GetEarnedPoints() const = 0;
};
