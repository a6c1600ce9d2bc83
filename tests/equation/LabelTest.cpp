/*
 * Checks the label widget that shows an equation or plain text: its size, its error display, its
 * text mode and the place where it draws. Most tests use the fake font, so sizes follow from 10
 * pixels per character, an ascent of 20, a descent of 5 and a leading of 4. The drawing test uses
 * real fonts and looks for dark pixels instead.
 */
#include "EqTestSupport.h"
#include "support/TestSupport.h"

#include "equation/KivEqLabel.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QString L(const char *s)
{
    return QString::fromLatin1(s);
}

// Counts pixels darker than mid grey. The area is not clipped, so it must lie within the image; an
// area of zero width or height gives 0.
int inkIn(const QImage &image, const QRect &r)
{
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

} // namespace

// Auto size is on from the start but acts only once the label has a parent. Without one, setting
// the text leaves it at 250 x 250.
TEST(EqLabel, NewLabelKeepsItsSizeUntilItHasAParent)
{
    TKivEqLabel label;
    EXPECT_TRUE(label.GetTransparent());
    EXPECT_TRUE(label.AutoSize());
    EXPECT_EQ(label.size(), QSize(250, 250));
    EXPECT_EQ(label.ErrorText(), L("!!ERROR"));
    label.SetFontMetricsSource(&fakeMetrics());
    label.SetText(L("x+1"));
    EXPECT_EQ(label.size(), QSize(250, 250));

    QWidget host;
    // Declared after its host, so it is destroyed first and leaves the host's child list before
    // the host deletes its children.
    TKivEqLabel child(&host);
    child.SetFontMetricsSource(&fakeMetrics());
    child.SetText(L("x+1"));
    EXPECT_EQ(child.size(), child.GetContentSize());
    EXPECT_EQ(child.width(), child.EqDocument().GetWidth());
    EXPECT_GT(child.width(), 0);
}

TEST(EqLabel, BadMarkupShowsTheErrorText)
{
    QWidget host;
    TKivEqLabel label(&host);
    label.SetFontMetricsSource(&fakeMetrics());
    EXPECT_THROW(label.SetText(L("@DIV{1")), TarnwellError);
    EXPECT_TRUE(label.EqError());
    // Sized like the text "!!ERROR" (7 characters; height without leading).
    EXPECT_EQ(label.GetContentSize(), QSize(70, 25 - 4));
    EXPECT_EQ(label.size(), QSize(70, 21));
    // Valid markup clears the error state, so the label can be used again after a failure.
    label.SetText(L("@DIV{1;2}"));
    EXPECT_FALSE(label.EqError());
    EXPECT_EQ(label.GetText(), L("@DIV{1;2}"));
}

// The 6 characters of "@DIV{a" are measured as plain text, 60 wide, where the same unclosed markup
// would be an error in equation mode.
TEST(EqLabel, TextModeShowsMarkupCharactersLiterally)
{
    QWidget host;
    TKivEqLabel label(&host);
    label.SetFontMetricsSource(&fakeMetrics());
    label.SetTextMode(true);
    label.SetText(L("@DIV{a"));
    EXPECT_FALSE(label.EqError());
    EXPECT_EQ(label.GetText(), L("@DIV{a"));
    EXPECT_EQ(label.GetContentSize(), QSize(60, 21));
    // Font ascent 20 without the internal leading 4; descent 5.
    EXPECT_EQ(label.GetAscent(), 16);
    EXPECT_EQ(label.GetDescent(), 5);
    // Adds the leading of 4 to the ascent, 16 to 20, and so to the height, 21 to 25.
    label.SetIncludeLeading(true);
    EXPECT_EQ(label.GetAscent(), 20);
    EXPECT_EQ(label.GetContentSize(), QSize(60, 25));
}

TEST(EqLabel, AlignmentOffsetsRoundTowardZero)
{
    TKivEqLabel label; // no parent: keeps its 250 x 250
    label.SetFontMetricsSource(&fakeMetrics());
    label.SetText(L("abc"));
    const QSize content = label.GetContentSize();
    ASSERT_EQ(content.width(), 30);
    // An odd width leaves 101 - 30 = 71 pixels to share, so centring gives 35 and shows the
    // rounding.
    label.resize(101, 100);
    struct Case { TKivHAlignment h; TKivVAlignment v; QPoint offset; };
    const Case cases[] = {
        {taLeftJustify, taTop, {0, 0}},
        {taCenter, taMiddle, {(101 - 30) / 2, (100 - content.height()) / 2}},
        {taRightJustify, taBottom, {101 - 30, 100 - content.height()}},
    };
    for (const Case &c : cases) {
        label.SetAlignment(c.h);
        label.SetVAlignment(c.v);
        EXPECT_EQ(label.ContentOffset(), c.offset) << c.h << " " << c.v;
    }
}

TEST(EqLabel, DrawsTheEquationWhereItIsAligned)
{
    TKivEqLabel label;
    label.SetTransparent(false);
    label.SetColor(clWhite);
    label.SetText(L("@DIV{1;2}"));
    label.resize(200, 120);
    label.SetAlignment(taRightJustify);
    label.SetVAlignment(taBottom);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    const QPoint at = label.ContentOffset();
    const QSize s = label.GetContentSize();
    EXPECT_GT(inkIn(image, QRect(at, s)), 5);
    // Covers the part above and to the left of the content, where an equation drawn at the origin
    // by mistake would show.
    EXPECT_EQ(inkIn(image, QRect(0, 0, at.x(), at.y())), 0);
}
