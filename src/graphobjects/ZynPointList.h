// The correct answers of the point-plotting inputs: points whose coordinates
// are answer-language expressions, so that an author can write "~a" for a
// coordinate and the point follows the problem's variables. Read from and
// written to a "points" element with one "pt" child (attributes "x", "y") per
// point.
#pragma once

#include "answer/ZynExpression.h"

#include <functional>
#include <memory>
#include <vector>

class TZynAuthorData;
class TZynProblem;
class XmlNode;

class TZynPoint {
public:
    explicit TZynPoint(TZynProblem *Problem);
    TZynProblem *Problem() const { return FProblem; }
    void SetProblem(TZynProblem *Problem);
    TZynExpression X, Y;

    // Both attributes are written, possibly empty.
    void SaveToXML(XmlNode &Element) const;
    // A missing attribute reads as an empty text, which evaluates to 0.
    void LoadFromXML(const XmlNode &Element);

private:
    TZynProblem *FProblem;
};

class TZynPointList {
public:
    explicit TZynPointList(TZynProblem *Problem = nullptr) : FProblem(Problem) {}
    TZynProblem *Problem() const { return FProblem; }
    void SetProblem(TZynProblem *Problem);
    int Count() const { return int(FPoints.size()); }
    TZynPoint *GetPoint(int Index) const { return FPoints.at(std::size_t(Index)).get(); }
    // A new point, appended when Index < 0 and inserted at Index otherwise.
    TZynPoint *AddPoint(int Index = -1);
    void Clear() { FPoints.clear(); }

    // One "pt" child of Element per point, in order.
    void SaveToXML(XmlNode &Element) const;
    // Appends a point for every child element named "pt" (any case); other
    // children are ignored and the list is not emptied first.
    void LoadFromXML(const XmlNode &Element);

    // Lists the points' coordinates as Owner's ("NL1 point 2 x"); y only
    // WithY. With Infinities an x that is minus or plus infinity is one (a
    // number line's ends stand for them).
    void ListAuthorData(TZynAuthorData &Data, const QString &Owner, bool WithY, bool Infinities = false) const;
    enum class TMatch { Yes, No, Unknown };
    // Whether Accepts holds for some point; Unknown (with Why) when it holds
    // for none and some point could not be worked out (Accepts raised).
    TMatch Match(const std::function<bool(TZynPoint &)> &Accepts, QString &Why) const;

private:
    TZynProblem *FProblem;
    std::vector<std::unique_ptr<TZynPoint>> FPoints;
};
