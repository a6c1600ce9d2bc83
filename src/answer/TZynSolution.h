// A correct answer of an answer object: the text of an answer-language
// expression, read from and written to its "solution" element, which holds the
// text in an "expr" child.
//
// The solution keeps only its text for now; evaluation goes through the
// problem, which parses the text when asked (GetSolutionValuesText).
#pragma once

#include <QString>
#include <functional>

class XmlNode;

class TZynSolution {
public:
    TZynSolution() = default;
    explicit TZynSolution(QString Text) : FText(std::move(Text)) {}

    const QString &GetText() const { return FText; }
    void SetText(const QString &Text) { FText = Text; }

    // The text of the "expr" child (the last one when there are several; empty
    // without one). Other child elements are ignored; child nodes that are not
    // elements go to ReportUnknownNode.
    void LoadFromXML(const XmlNode &Element, const std::function<void(const XmlNode &)> &ReportUnknownNode);
    // An "expr" child holding the text.
    void SaveToXML(XmlNode &Element) const;

private:
    QString FText;
};
