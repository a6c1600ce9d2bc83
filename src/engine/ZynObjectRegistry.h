// The registry of the kinds of problem object: one entry per element name of
// the "objects" section, with the prefix of automatic names, whether the kind
// can be copied and imported from an exercise, and the class that makes its
// objects. The engine knows no concrete kind: the player's composition root
// (player/ZynPlayerSetup.h) registers every kind at start.
//
// A kind registered without a class is made as a placeholder that keeps its
// element as read and writes it back, so a problem never loses an object of a
// kind whose class is not built yet. Elements of names no kind is registered
// under are not objects.
#pragma once

#include "engine/ZynNamedObject.h"

#include <deque>
#include <functional>
#include <memory>

class QString;
class TZynObjectHolder;

struct TZynObjectKind {
    using Creator = std::function<std::unique_ptr<TZynNamedObject>(TZynObjectHolder *Owner)>;

    // Matched against element names ignoring case.
    const char *ElementName;
    // The type name of objects of this kind (the figure's is empty). A
    // placeholder is written under it, or under the element name when it is
    // empty.
    const char *TypeName;
    // Prefix of automatic names; null for a kind without creation by kind.
    const char *Prefix;
    // CopyObject makes copies of it.
    bool Copyable;
    // ImportExerciseObject imports it from an exercise.
    bool Importable;
    // The kind is one of the answer objects with their own solutions and
    // messages (its placeholder reads them as the input-object base does).
    bool InputObject;
    // Makes an empty, unnamed object owned by the holder; null: the placeholder.
    Creator Create;
    // What the engine asks of objects of a kind registered without a class
    // (a class answers through its overrides).
    TZynKindTraits Traits = {};
};

class TZynObjectRegistry {
public:
    // Adds a kind at the end, or replaces the kind registered under the same
    // element name (ignoring case) in its place. Objects keep pointing at
    // their kind's entry, which never moves.
    static void Register(TZynObjectKind Kind);
    // The kinds in the order registered.
    static const std::deque<TZynObjectKind> &Kinds();
    // The entry for an element name (ignoring case); null when there is none.
    static const TZynObjectKind *Find(QStringView ElementName);
    // An empty, unnamed object of the kind owned by the holder: the kind's
    // class, or the placeholder when it has none.
    static std::unique_ptr<TZynNamedObject> Create(const TZynObjectKind &Kind, TZynObjectHolder *Owner);
};
