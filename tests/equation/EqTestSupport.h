// Helpers of the equation tests: documents measured with the fixed fake font,
// node builders, a small two-argument structure, and a caret driver that
// feeds caret, character and delete events to rows the way an editor does.
#pragma once

#include "equation/KivEqChar.h"
#include "equation/KivEqDocument.h"
#include "equation/KivEqOp.h"
#include "equation/KivEqParen.h"
#include "equation/KivEqRow.h"
#include "equation/KivEqStack.h"
#include "equation/KivEqSubScript.h"
#include "equation/KivEqSuperScript.h"
#include "equation/KivEqText.h"
#include "equation/KivEqUtils.h"
#include "utils/Error.h"
#include "platform/FontMetrics.h"

#include <memory>

// With the fake font, size 20: ascent 20, descent 5, internal leading 4, every
// character 10 wide; so em 10 and A0 (ascent without leading) 16.
inline FakeFontMetrics &fakeMetrics()
{
    static FakeFontMetrics metrics;
    return metrics;
}

inline std::unique_ptr<TKivEqDocument> fakeDocument()
{
    auto doc = std::make_unique<TKivEqDocument>();
    doc->SetFontMetricsSource(&fakeMetrics());
    return doc;
}

inline std::unique_ptr<TKivEqNode> text(const char *s)
{
    return std::make_unique<TKivEqText>(QString::fromLatin1(s));
}

inline std::unique_ptr<TKivEqRow> row(std::vector<std::unique_ptr<TKivEqNode>> nodes = {})
{
    auto r = std::make_unique<TKivEqRow>();
    for (auto &n : nodes)
        r->Add(std::move(n));
    return r;
}

template <class... N>
std::vector<std::unique_ptr<TKivEqNode>> nodes(N &&...n)
{
    std::vector<std::unique_ptr<TKivEqNode>> v;
    (v.push_back(std::forward<N>(n)), ...);
    return v;
}

inline std::unique_ptr<TKivEqNode> sup(const char *s)
{
    return std::make_unique<TKivEqSuperScript>(row(nodes(text(s))));
}

inline std::unique_ptr<TKivEqNode> sub(const char *s)
{
    return std::make_unique<TKivEqSubScript>(row(nodes(text(s))));
}

// A two-argument stack laid out as a plain fraction: numerator centred on top,
// denominator centred below, 2 pixels apart.
class TestFraction : public TKivEqStack {
public:
    TestFraction(std::unique_ptr<TKivEqRow> num = row(), std::unique_ptr<TKivEqRow> den = row())
    {
        AddArg(std::move(num));
        AddArg(std::move(den));
    }
    QString GetName() const override { return QStringLiteral("DIV"); }
    TKivEqMetrics CalcMetrics() override
    {
        TKivEqMetrics m;
        m.Width = std::max(Arg(0)->GetWidth(), Arg(1)->GetWidth());
        m.Ascent = Arg(0)->GetHeight() + 2;
        m.Descent = Arg(1)->GetHeight();
        m.Em = 10;
        return m;
    }
    void Layout() override
    {
        Arg(0)->SetPosition((GetWidth() - Arg(0)->GetWidth()) / 2, 0);
        Arg(1)->SetPosition((GetWidth() - Arg(1)->GetWidth()) / 2, GetHeight() - Arg(1)->GetHeight());
    }
    void Draw(Canvas &) override {}
    std::unique_ptr<TKivEqNode> Clone() const override
    {
        auto copy = std::make_unique<TestFraction>();
        CloneArgsInto(*copy);
        return copy;
    }
    void WriteMathML(QStringList &lines, int) const override { lines.append(QStringLiteral("<mfrac/>")); }

protected:
    const char *ClassName() const override { return "TestFraction"; }
};

inline std::unique_ptr<TKivEqNode> fraction(const char *num, const char *den)
{
    return std::make_unique<TestFraction>(row(*num ? nodes(text(num)) : nodes()),
                                          row(*den ? nodes(text(den)) : nodes()));
}

// Drives a document like the editor: caret row, position and anchor; every
// request goes to the caret row, and the document is measured after each one.
class CaretDriver {
public:
    explicit CaretDriver(TKivEqDocument &doc) : doc(doc), row(&doc) {}

    TKivEqDocument &doc;
    TKivEqRow *row;
    int pos = 0;
    int anchor = 0;

    bool HasSelection() const { return pos != anchor; }
    void Place(TKivEqRow *r, int p)
    {
        row = r;
        pos = anchor = p;
    }

    // Returns false when a character was not taken.
    bool Type(const QString &s)
    {
        bool all = true;
        for (QChar ch : s)
            all = TypeCode(EqCharCode(ch)) && all;
        return all;
    }
    bool TypeCode(unsigned char code)
    {
        if (HasSelection())
            DeleteSelection(false);
        TKivEqCharEvent e;
        e.Ch = code;
        e.Row = row;
        e.Pos = pos;
        row->HandleCharEvent(e);
        doc.GetMetrics();
        if (!e.Row)
            return false;
        row = e.Row;
        pos = anchor = e.Pos;
        return true;
    }
    void Key(TKivEqCaretKind kind, bool shift = false)
    {
        TKivEqCaretEvent e;
        e.Kind = kind;
        e.Row = row;
        e.Pos = pos;
        e.Anchor = anchor;
        e.Select = shift && kind != ckNextBox && kind != ckPreviousBox;
        row->HandleCaretEvent(e);
        if (e.Row) {
            anchor = e.Select ? e.Anchor : e.Pos;
            row = e.Row;
            pos = e.Pos;
        }
        doc.GetMetrics();
    }
    void Delete() { DeleteSelection(false); }
    void Backspace() { DeleteSelection(true); }
    void DeleteSelection(bool backward)
    {
        if (pos < 0)
            return;
        const bool had = HasSelection();
        const int savedPos = pos, savedAnchor = anchor;
        if (backward && !had) {
            pos = pos - 1;
            anchor = pos;
        }
        TKivEqCaretEvent e;
        e.Kind = ckDelete;
        e.Row = row;
        e.Pos = pos;
        e.Anchor = anchor;
        row->DeleteRange(e);
        if (e.Row) {
            row = e.Row;
            if (e.Select) {
                anchor = std::max(e.Anchor, 0);
                pos = std::max(e.Pos, 0);
            } else {
                pos = anchor = had ? std::max(e.Anchor, 0) : std::max(e.Pos, 0);
            }
        } else {
            pos = savedPos;
            anchor = savedAnchor;
        }
        doc.GetMetrics();
    }
    // Inserts a structure (or another node) at the caret, over the selection
    // when there is one, and puts the caret where the node asks.
    void Insert(std::unique_ptr<TKivEqNode> node)
    {
        TKivEqOwnedNodes list;
        list.push_back(std::move(node));
        TKivEqNode *caretNode = nullptr;
        if (HasSelection())
            caretNode = row->ReplaceRange(std::move(list), 0, pos, anchor);
        else
            caretNode = row->InsertNodes(std::move(list), pos);
        doc.GetMetrics();
        if (caretNode) {
            caretNode->GetInsertCaret(row, pos);
            anchor = pos;
        }
    }
};
