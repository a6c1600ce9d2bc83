// The kinds of problem object the object manager can make: one entry per
// element name of the "objects" section, with the prefix of automatic names
// and whether the kind can be copied and imported from an exercise.
//
// A kind whose class is not built yet is made as a placeholder that keeps its
// element as read and writes it back, so a problem never loses an object on a
// round trip. A kind's class takes its placeholder's place in the table
// (ZynObjectFactory.cpp).
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QString;
class TZynNamedObject;
class TZynObjectHolder;

struct TZynObjectKind {
    // Matched against element names ignoring case.
    const char *ElementName;
    // The type name of objects of this kind (the figure's is empty).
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
    // Makes an empty, unnamed object owned by the holder.
    std::function<std::unique_ptr<TZynNamedObject>(TZynObjectHolder *Owner)> Create;
};

// The factory's table, in the order of the element names.
const std::vector<TZynObjectKind> &ObjectKinds();
// The entry for an element name (ignoring case); null when there is none.
const TZynObjectKind *FindObjectKind(const QString &ElementName);
