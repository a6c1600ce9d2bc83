#include "EqRenderSupport.h"
#include "EqTestSupport.h"
#include "equation/KivEqObject.h"
#include "equation/KivEqSymbolW.h"
#include "platform/Canvas.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Render, RowDrawsEachItemInItsBox)
{
    TKivEqDocument doc;
    TKivEqNode *x = doc.Add(text("x"));
    TKivEqNode *plus = doc.Add(std::make_unique<TKivEqOp>(2));
    TKivEqNode *one = doc.Add(text("1"));
    TKivEqNode *script = doc.Add(sup("2"));
    TKivEqNode *alpha = doc.Add(std::make_unique<TKivEqSymbolW>(1));
    const Rendered r = render(doc);
    const QPoint offset = r.bounds.topLeft();

    // Every item leaves ink inside its own box, and nothing falls outside the
    // document.
    for (TKivEqNode *node : {x, plus, one, script, alpha})
        EXPECT_GT(inkIn(r.image, absBox(node, offset)), 3) << node->GetDebugText().toStdString();
    EXPECT_TRUE(r.bounds.adjusted(-1, -1, 1, 1).contains(inkBox(r.image)));
    // The exponent is raised: its ink ends above the baseline's half.
    const QRect scriptInk = absBox(script, offset);
    const int baseline = offset.y() + doc.GetAscent();
    EXPECT_LT(scriptInk.bottom(), baseline);
    EXPECT_EQ(inkIn(r.image, QRect(scriptInk.left(), baseline - 2, scriptInk.width(), 20)), 0);

    keepPicture(r.image, QStringLiteral("equation-row.png"));
}

TEST(Render, EmptyBoxesAndPlaceholders)
{
    // An empty root draws nothing.
    TKivEqDocument empty;
    EXPECT_EQ(inkIn(render(empty).image, QRect(0, 0, 100, 100)), 0);

    // An empty argument draws a box in the empty-box pen.
    TKivEqDocument doc;
    doc.SetEmptyBoxPen(Pen{clRed, 1, PenStyle::Solid});
    auto *script = static_cast<TKivEqSuperScript *>(doc.Add(std::make_unique<TKivEqSuperScript>()));
    TKivEqNode *input = doc.Add(std::make_unique<TKivEqObject>(QStringLiteral("ab")));
    const Rendered r = render(doc);
    const QRect box = absBox(script->Arg(0), r.bounds.topLeft());
    auto red = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    EXPECT_TRUE(red(r.image.pixelColor(box.topLeft())));
    EXPECT_TRUE(red(r.image.pixelColor(box.bottomRight())));
    EXPECT_FALSE(red(r.image.pixelColor(box.center())));
    // The placeholder: a red frame with the name inside it, in black.
    const QRect frame = absBox(input, r.bounds.topLeft());
    EXPECT_TRUE(red(r.image.pixelColor(frame.topLeft())));
    EXPECT_TRUE(red(r.image.pixelColor(frame.bottomRight())));
    auto black = [](const QColor &c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; };
    EXPECT_GT(inkIn(r.image, frame.adjusted(2, 2, -2, -2), black), 5);
}

TEST(Render, BracketsStretchAroundTallContentAndWarnWhenUnmatched)
{
    TKivEqDocument doc;
    auto *open = doc.Add(std::make_unique<TKivEqParen>('('));
    doc.Add(fraction("1", "2"));
    auto *close = doc.Add(std::make_unique<TKivEqParen>(')'));
    const Rendered r = render(doc);
    const QPoint offset = r.bounds.topLeft();
    // The brackets are as tall as the fraction and drawn along all of it.
    EXPECT_EQ(open->GetHeight(), doc.GetChild(1)->GetHeight());
    const QRect left = absBox(open, offset);
    for (int y : {left.top() + 3, left.center().y(), left.bottom() - 3})
        EXPECT_GT(inkIn(r.image, QRect(left.left(), y, left.width(), 1)), 0) << y;
    EXPECT_GT(inkIn(r.image, absBox(close, offset)), 10);
    keepPicture(r.image, QStringLiteral("equation-brackets.png"));

    // A stray bracket with functions interpreted and colouring on is red.
    TKivEqDocument stray;
    stray.SetInterpretFunctions(true);
    stray.SetColorize(true);
    TKivEqNode *bracket = stray.Add(std::make_unique<TKivEqParen>(')'));
    const Rendered s = render(stray);
    auto red = [](const QColor &c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; };
    EXPECT_GT(inkIn(s.image, absBox(bracket, s.bounds.topLeft()), red), 3);
    stray.SetColorize(false);
    const Rendered plain = render(stray);
    EXPECT_EQ(inkIn(plain.image, plain.image.rect(), red), 0);
}
