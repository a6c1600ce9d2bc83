// One text style of a rich-text style sheet: the font and the behaviour of the
// text runs that use it. Items refer to text styles by their index in the
// sheet; every field starts at the value a new style has.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/FontCharset.h"

#include <QString>

// Text direction of a style or a document.
enum class RichBiDiMode { None, LeftToRight, RightToLeft };

struct RichTextStyle {
    QString StyleName = QStringLiteral("Font Style");
    // Standard styles belong to the host's sheet; documents add non-standard
    // ones described by their differences from the base style.
    bool Standard = true;
    int BaseStyleNo = -1;

    QString FontName = QStringLiteral("Arial");
    int Size = 10; // points
    int Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    TColor BackColor = clNone;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Overline = false;
    bool AllCaps = false;

    // Text of a jump style is a hyperlink; the hover colours apply under the mouse.
    bool Jump = false;
    TColor HoverColor = clNone;
    TColor HoverBackColor = clNone;

    int CharScale = 100;  // percent
    int CharSpacing = 0;
    int VShift = 0;       // percent of the font height
    int NextStyleNo = -1; // the style that follows on Enter
    bool Unicode = false;
    RichBiDiMode BiDiMode = RichBiDiMode::None;
    bool RtfCode = false;  // the text is raw RTF
    bool HtmlCode = false; // the text is raw HTML

    // Editing protection.
    bool StyleChangeProtect = false;
    bool TextEditingProtect = false;
    bool TextDeleteProtect = false;
    bool ConcatenationProtect = false;
    bool NoAutoSwitch = false;
    bool ParaStartProtect = false;
    bool Sticking = false;
    bool StickToTop = false;
    bool StickToBottom = false;

    bool operator==(const RichTextStyle &) const = default;
};

// The font text of a style is drawn in: face, size (kept within what can be
// drawn), bold, italic, underline, strike-out and colour.
Font textStyleFont(const RichTextStyle &style);
