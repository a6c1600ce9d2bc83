// A pretty-printing writer of XML documents whose line breaks and indentation
// are chosen per element name by rules. Review data is written with it; the
// host makes the writer with its rules and hands it to the problem.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

class QIODevice;
class XmlDocument;
class XmlNode;

enum TXMLFormatIndent { xfSpace, xfTab };

// The layout of one element name: line breaks around its start and end tags
// and whether its children are indented one level deeper.
class TXMLFormatRule {
public:
    const QString &TagName() const { return FTagName; }
    // A different name marks the rule changed.
    void SetTagName(const QString &Name);
    bool Changed() const { return FChanged; }

    bool IndentContents = false;
    int LineBreakBeforeStart = 0;
    int LineBreakAfterStart = 0;
    int LineBreakBeforeEnd = 0;
    int LineBreakAfterEnd = 0;

    // TagName, or the rule's default display name when it has none.
    QString GetDisplayName() const;
    // Copies all six properties.
    void Assign(const TXMLFormatRule &Source);

private:
    QString FTagName;
    bool FChanged = false;
};

class TXMLFormat {
public:
    // Spaces per indentation level.
    int Indent = 0;
    // Kept; the writer always indents with spaces.
    TXMLFormatIndent IndentType = xfSpace;
    // Kept; the writer never wraps lines.
    int RightMargin = 0;

    const std::vector<TXMLFormatRule> &Rules() const { return FRules; }
    // Assigns the given rules' items.
    void SetRules(const std::vector<TXMLFormatRule> &Rules);
    TXMLFormatRule &AddRule();

    // The first rule whose tag name equals TagName ignoring case, or null.
    const TXMLFormatRule *FindRule(const QString &TagName);

    // The whole document as UTF-8 with every line feed written as CR LF.
    void WriteDocument(QIODevice &Stream, XmlDocument &Document);
    QByteArray WriteDocumentToBytes(XmlDocument &Document);

private:
    void WriteNode(QByteArray &Out, const XmlNode &Node, int Level);
    void WriteElement(QByteArray &Out, const XmlNode &Element, int Level);
    void LineBreaks(QByteArray &Out, int Count, bool DoIndent, int Level);

    std::vector<TXMLFormatRule> FRules;
    // Rule index by case-folded name; emptied at the start of each document.
    QHash<QString, std::size_t> FCache;
    int FPendingBreaks = 0;
};

// The layout the player's panel gives review data: two-space indentation, no
// right margin, the root "kivxreviewdata" and each "data" element on lines of
// their own with their contents indented.
void SetReviewDataRules(TXMLFormat &Format);
