// The small XML tree under the rich-text XML: elements with attributes and
// character data, parsed from a document text and written back as lines.
//
// It reads the subset of XML that rich-text documents use and never raises:
// what it cannot read it skips, and an unterminated construct ends the parse
// with the elements made so far. Tags are read as XML has them, so that no
// well-formed text loses an attribute: a name ends at any white space, and
// attribute values stand in double or single quotes and may hold ">". Its
// escaping is part of the stored format:
//
// - Character data of most elements is "8-bit" text: written, every
//   character below 32 or from 128 up becomes a decimal reference of its
//   Windows-1252 code ("&#233;"), so the output is plain ASCII; read, a
//   reference below 256 is such a code and a larger one the Unicode
//   character of that number. The C1 controls that the code page lacks
//   (U+0080 to U+009F but for five) have no such code: they are written as
//   hexadecimal references ("&#x80;"), which are read as those characters.
// - Elements named in UnicodeTags ("utext") hold Unicode text (TextW when
//   parsed): references are UTF-16 code units; every unit below 32 or from
//   128 up is written as a reference.
// - Read, CR LF, LF and TAB become spaces first; then "&lt;", "&gt;",
//   "&apos;", "&amp;", character references and, in attribute values,
//   "&quot;" are decoded in one pass, so "&amp;#65;" stays the text "&#65;".
//   Any other "&" stays as it is.
//
// Elements nested deeper than kMaxLevel end the parse (DepthExceeded()), so
// that no walk over a tree can run out of stack.
#pragma once

#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <memory>
#include <stdexcept>

class QByteArray;
class QIODevice;
class TXMLTag;
class TXMLTree;

class TXMLAttr {
public:
    TXMLAttr() = default;
    TXMLAttr(const QString &Name, const QString &Value) : Name(Name), Value(Value) {}
    QString Name;
    QString Value; // decoded
};

// The attributes of an element in document order; duplicates are kept and
// lookups find the first. They are held by value (an element has a few): a
// pointer to one stays valid until the next Add.
class TXMLAttrList {
public:
    int Count() const { return int(FItems.size()); }
    TXMLAttr *GetItem(int Index) const { return const_cast<TXMLAttr *>(&FItems[checkedIndex(Index, FItems.size())]); }
    TXMLAttr *Add(const QString &Name, const QString &Value);
    // Room for Count attributes in all, so that adding them moves none.
    void Reserve(int Count) { FItems.reserve(Count); }
    // The first attribute of that name (letter case ignored), or none.
    TXMLAttr *Find(const QString &Name) const;
    void Clear() { FItems.clear(); }

    // Index when it is one of Size items; out_of_range when not.
    static qsizetype checkedIndex(int Index, qsizetype Size)
    {
        if (Index < 0 || Index >= Size)
            throw std::out_of_range("XML tree item index out of range");
        return Index;
    }

private:
    // Most elements have at most four attributes and four children: those
    // are held in the element itself, not in blocks of their own (a
    // document's elements are read, copied and written many times).
    QVarLengthArray<TXMLAttr, 4> FItems;
};

class TXMLTagList {
public:
    int Count() const { return int(FItems.size()); }
    TXMLTag *GetItem(int Index) const { return FItems[TXMLAttrList::checkedIndex(Index, FItems.size())].get(); }
    // Makes an element from the inside of a start tag (name and attributes)
    // and appends it.
    TXMLTag *Add(QStringView TagText, TXMLTag *Parent, TXMLTree *Tree);
    // Appends an element made elsewhere (for copies).
    TXMLTag *Append(std::unique_ptr<TXMLTag> Tag);
    // The first child of that name (letter case ignored), or none.
    TXMLTag *Find(const QString &Name) const;
    void Clear() { FItems.clear(); }

private:
    QVarLengthArray<std::unique_ptr<TXMLTag>, 4> FItems;
};

class TXMLTag {
public:
    // An element from the inside of a start tag: the name runs to the first
    // white space, then name="value" pairs follow (single or double quotes).
    TXMLTag(QStringView TagText, TXMLTree *Tree, TXMLTag *Parent);
    virtual ~TXMLTag();
    TXMLTag(const TXMLTag &) = delete;
    TXMLTag &operator=(const TXMLTag &) = delete;

    QString Name;
    QString Text;  // 8-bit character data, decoded
    QString TextW; // Unicode character data of Unicode elements, decoded
    int Level;     // the tree -1, the root element 0, children one more
    bool CData = false; // the character data came from a CDATA section
    // Text is Unicode character data and is written as such.
    bool Unicode = false;
    TXMLTagList Items;
    TXMLAttrList Attributes;
    TXMLTag *Parent;
    TXMLTree *Tree;

    // Appends the element's lines: "<name a="v">text</name>", or the start
    // line, the children's lines and "</name>", or "<name a="v" />" when the
    // element has neither text nor children. With Indent each line starts
    // with one TAB per level. An element parsed as Unicode writes its TextW.
    void WriteTo(QStringList &Lines, bool Indent) const;

    // A deep copy placed under Parent in Tree (levels follow the new place).
    std::unique_ptr<TXMLTag> Clone(TXMLTree *Tree, TXMLTag *Parent) const;

protected:
    TXMLTag(TXMLTree *Tree); // the tree itself
};

class TXMLTree : public TXMLTag {
public:
    // Deepest element level the parser builds.
    static constexpr int kMaxLevel = 200;

    explicit TXMLTree(const QString &Encoding, const QStringList &UnicodeTags = {});

    QString Encoding;        // written in the declaration; a parsed declaration replaces it
    QStringList UnicodeTags; // elements whose character data is Unicode
    QString BaseFilePath;    // folder of picture files (used by the rich-text routines)

    bool IsUnicodeTag(const QString &Name) const;

    // Name as a text: one shared with every other use when it is a name of
    // the rich-text format, else a copy of its own.
    static QString KnownName(QStringView Name);
    static QString KnownName(QLatin1String Name);

    // Replaces the tree's content by the elements of a document text.
    void Parse(const QString &Text);
    // Reads the bytes of a document: UTF-8 when they are valid UTF-8 (a
    // byte-order mark is dropped), else Windows-1252.
    void LoadFromBytes(const QByteArray &Bytes);
    // Reads from the device's current position to its end.
    void LoadFromStream(QIODevice &Stream);
    // True when the last parse stopped at an element nested too deeply.
    bool DepthExceeded() const { return FDepthExceeded; }

    // The root element's lines (Lines is cleared first).
    void SaveToStrings(QStringList &Lines, bool Indent) const;
    // The declaration line and the root element's lines, each ended by CR LF.
    QByteArray SaveToBytes(bool Indent) const;
    void SaveToStream(QIODevice &Stream, bool Indent) const;

private:
    bool FDepthExceeded = false;
};

// The escaping routines of the tree (see the header comment).
QString DecodeXMLText(const QString &S);
QString DecodeXMLAttr(const QString &S);
QString DecodeXMLTextW(const QString &S);
QString EncodeXMLText(const QString &S);
QString EncodeXMLAttr(const QString &S);
QString EncodeXMLChars(const QString &S);
QString EncodeXMLTextW(const QString &S);
