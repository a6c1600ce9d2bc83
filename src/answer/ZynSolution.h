// A correct answer of an answer object: an expression of the answer language
// (the holder of TZynExpression) that reads and writes its own "solution"
// element, which holds the text in an "expr" child.
#pragma once

#include "answer/ZynExpression.h"

#include <functional>

class XmlNode;

class TZynSolution : public TZynExpression {
public:
    explicit TZynSolution(ProblemContext *Problem = nullptr) : TZynExpression(Problem) {}
    TZynSolution(ProblemContext *Problem, const QString &Text) : TZynExpression(Problem, Text) {}

    // The text of the "expr" child (the last one when there are several; empty
    // without one). Other child elements are ignored; child nodes that are not
    // elements go to ReportUnknownNode.
    void LoadFromXML(const XmlNode &Element, const std::function<void(const XmlNode &)> &ReportUnknownNode);
    // An "expr" child holding the text.
    void SaveToXML(XmlNode &Element) const;
};
