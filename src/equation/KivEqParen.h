// A bracket: "(", ")", "[", "]", "{" or "}". Its row pairs each closing bracket
// with its opening one and hands both the extents of what they enclose; a
// bracket whose content is clearly taller than its glyph draws a stretched
// shape instead. A bracket without partner can be drawn in a warning colour,
// and makes the equation unbalanced when functions are interpreted.
#pragma once

#include "equation/KivEqChar.h"

class TKivEqParen : public TKivEqChar {
public:
    explicit TKivEqParen(unsigned char ch) : TKivEqChar(ch) { FTraits |= entParen; }
    ~TKivEqParen() override;

    int ContentAscent() const { return FContentAscent; }
    int ContentDescent() const { return FContentDescent; }
    void SetContentAscent(int value);
    void SetContentDescent(int value);
    TKivEqParen *Partner() const { return FPartner; }
    // Links two brackets both ways (none unlinks this one).
    void SetPartner(TKivEqParen *partner);
    int GlyphWidth() const { return FGlyphWidth; }
    int NaturalHeight() const { return FNaturalHeight; }

    bool IsOpenBracket() const;
    bool IsCloseBracket() const;
    static bool BracketsMatch(const TKivEqParen &open, const TKivEqParen &close);
    // "&lbracket;", "&rbracket;", "&lbrace;", "&rbrace;" (any case) give "[",
    // "]", "{", "}".
    static bool FindBracketEntity(const QString &text, unsigned char &bracket);

    TKivEqMetrics CalcMetrics() override;
    void Draw(Canvas &canvas) override;
    bool IsBalanced() const override;
    std::unique_ptr<TKivEqNode> Clone() const override;
    QString GetText() const override;

protected:
    const char *ClassName() const override { return "TKivEqParen"; }

private:
    int FContentAscent = 0;
    int FContentDescent = 0;
    int FGlyphWidth = 0;
    int FNaturalHeight = 0;
    // A sibling in the same row; not owned, cleared by the row at every
    // measurement and by the partner when it dies.
    TKivEqParen *FPartner = nullptr;
};

// The node as a bracket, or none (without a dynamic_cast).
inline TKivEqParen *EqAsParen(TKivEqNode *node)
{
    return node && node->HasTrait(entParen) ? static_cast<TKivEqParen *>(node) : nullptr;
}

