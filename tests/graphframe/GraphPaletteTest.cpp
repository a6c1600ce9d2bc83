// The graph palette bound to managers of offscreen graphs: its two layouts,
// the tool buttons following the manager's tool, moving the tool to a second
// manager, the enabled action buttons, the colour and clear-all questions
// answered by a test prompt; and a demonstration drawing one object with
// each palette tool by synthetic clicks.
#include "GraphTestParts.h"
#include "support/TestSupport.h"
#include "graphframe/GraphObjectFactory.h"
#include "graphframe/GraphObjectKinds.h"
#include "graphframe/frmGraphPalette.h"
#include "graphframe/GraphTextObject.h"
#include "graphframe/GraphTools.h"
#include "platform/KivImageButton.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

namespace {

class TTestPrompt : public Prompt {
public:
    PromptAnswer Answer = PromptAnswer::No;
    std::optional<TColor> Color;
    QStringList Asked;
    void ShowMessage(PromptKind, const QString &Text) override { Asked << Text; }
    PromptAnswer Ask(PromptKind, const QString &Text, PromptButtons) override
    {
        Asked << Text;
        return Answer;
    }
    int RunModal(PromptWindow &) override { return 0; }
    void ShowModeless(PromptWindow &) override {}
    std::optional<TColor> ChooseColor(TColor Start) override
    {
        Asked << QStringLiteral("color %1").arg(Start);
        return Color;
    }
};

struct PaletteRig {
    TTestGraph T;
    TGraphObjectFactory Factory;
    std::unique_ptr<TGraphManager> M;
    TTestPrompt Ask;
    TfrmGraphPalette Palette{&Ask};

    PaletteRig()
    {
        T.Graph.AxisX().SetTickSpacing(1);
        T.Graph.AxisY().SetTickSpacing(1);
        T.Render();
        M = std::make_unique<TGraphManager>(T.Graph, Factory);
        T.Render();
    }
    void click(double X, double Y)
    {
        const QPoint p(T.Graph.AxisX().ValueToPixel(X), T.Graph.AxisY().ValueToPixel(Y));
        Move(T.Graph, p);
        Press(T.Graph, p);
        Release(T.Graph, p);
        T.Render();
    }
    std::vector<TKivImageButton *> checked() const
    {
        std::vector<TKivImageButton *> down;
        for (const auto &[b, kind] : Palette.ToolButtons())
            if (b->isChecked())
                down.push_back(b);
        return down;
    }
};

using Buttons = std::vector<TKivImageButton *>;

} // namespace

TEST(GraphPalette, Layouts)
{
    TTestPrompt ask;
    TfrmGraphPalette p(&ask);
    EXPECT_EQ(p.size(), QSize(65, 271));
    EXPECT_TRUE(p.btnText->isHidden());
    EXPECT_TRUE(p.btnPOlygon->isHidden());
    EXPECT_FALSE(p.btnColor->isHidden());
    EXPECT_EQ(p.btnSelect->size(), QSize(27, 25));
    EXPECT_EQ(p.btnClearAll->size(), QSize(57, 20));
    p.SetShowMoreTools(true);
    EXPECT_EQ(p.size(), QSize(65, 327));
    EXPECT_FALSE(p.btnText->isHidden());
    EXPECT_EQ(p.btnPOlygon->pos(), QPoint(3, 248));
    EXPECT_EQ(p.btnText->pos(), QPoint(3, 276));
    EXPECT_EQ(p.btnHelp->pos(), QPoint(33, 220));
    EXPECT_EQ(p.btnDelete->pos(), QPoint(33, 276));
    EXPECT_EQ(p.btnClearAll->pos(), QPoint(3, 304));
    p.SetShowMoreTools(false);
    EXPECT_EQ(p.size(), QSize(65, 271));
    // The rounded outline in its colour, the hints on the buttons.
    const QImage picture = p.grab().toImage();
    keepPicture(picture, QStringLiteral("graph-palette.png"));
    EXPECT_EQ(p.btnLine->toolTip(), QStringLiteral("Line Drawing Tool"));
    int outline = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QColor c = picture.pixelColor(0, y);
        outline += std::abs(c.red() - 197) < 30 && std::abs(c.green() - 202) < 30 && std::abs(c.blue() - 223) < 30 &&
                   c.blue() > c.red();
    }
    EXPECT_GT(outline, 100);
    // Unbound, every handler does nothing.
    p.btnLine->click();
    EXPECT_TRUE(p.btnDelete->isEnabled() == false);
    EXPECT_FALSE(p.btnLine->isChecked());
}

TEST(GraphPalette, ToolButtonsFollowTheManager)
{
    PaletteRig rig;
    rig.Palette.SetManager(rig.M.get());
    EXPECT_EQ(rig.M->ToolIndex(), 0);
    EXPECT_TRUE(rig.checked().empty());
    rig.Palette.btnLine->click();
    EXPECT_EQ(rig.M->ToolIndex(), 2);
    EXPECT_EQ(rig.checked(), Buttons{rig.Palette.btnLine});
    // A tool without a button chosen elsewhere leaves the buttons alone.
    rig.M->SetTool(3);
    EXPECT_EQ(rig.checked(), Buttons{rig.Palette.btnLine});
    rig.M->SetTool(15);
    EXPECT_EQ(rig.checked(), Buttons{rig.Palette.btnPOlygon});
    rig.M->SetTool(0);
    EXPECT_TRUE(rig.checked().empty());
    rig.M->SetTool(1);
    EXPECT_EQ(rig.checked(), Buttons{rig.Palette.btnSelect});

    // Bound to a second manager: the tool moves over and its next press adds nothing.
    rig.Palette.btnArrow1->click();
    TTestGraph other;
    other.Render();
    TGraphManager second(other.Graph, rig.Factory);
    rig.Palette.SetManager(&second);
    EXPECT_EQ(rig.M->ToolIndex(), 0);
    EXPECT_EQ(second.ToolIndex(), 11);
    EXPECT_TRUE(second.SkipNextPress);
    EXPECT_EQ(rig.checked(), Buttons{rig.Palette.btnArrow1});
    rig.M->SetTool(2); // the first manager no longer drives the buttons
    EXPECT_EQ(rig.checked(), Buttons{rig.Palette.btnArrow1});
    rig.Palette.SetManager(nullptr);
    EXPECT_EQ(second.ToolIndex(), 0);
}

TEST(GraphPalette, ActionButtonsAndQuestions)
{
    PaletteRig rig;
    rig.Palette.SetManager(rig.M.get());
    EXPECT_FALSE(rig.Palette.btnDelete->isEnabled());
    EXPECT_FALSE(rig.Palette.btnColor->isEnabled());
    EXPECT_FALSE(rig.Palette.btnClearAll->isEnabled());
    rig.Palette.btnPoint->click();
    rig.click(2, 2);
    rig.Palette.UpdateButtons();
    EXPECT_TRUE(rig.Palette.btnDelete->isEnabled());
    EXPECT_TRUE(rig.Palette.btnColor->isEnabled());
    EXPECT_TRUE(rig.Palette.btnClearAll->isEnabled());
    IEditableGraphObject *point = rig.M->GetSelectedObject();
    // The colour question: a chosen colour, -1 as black, none leaves it.
    rig.Ask.Color = TColor(0x00FF00);
    rig.Palette.btnColor->click();
    EXPECT_EQ(point->GetColor(), TColor(0x00FF00));
    EXPECT_EQ(rig.Ask.Asked.last(), QStringLiteral("color %1").arg(0x0000FF)); // starts at the point's red
    rig.Ask.Color = -1;
    rig.Palette.btnColor->click();
    EXPECT_EQ(point->GetColor(), 0);
    rig.Ask.Color.reset();
    rig.Palette.btnColor->click();
    EXPECT_EQ(point->GetColor(), 0);
    // A label counts as an object.
    point->CreateLabel(rig.M.get());
    EXPECT_EQ(rig.M->GetObjectCount(), 2);
    // Clear All asks; No leaves the drawing, Yes clears it.
    rig.Palette.btnClearAll->click();
    EXPECT_EQ(rig.Ask.Asked.last(),
              QStringLiteral("This will clear all objects drawn on your graph. Are you sure you want to continue?"));
    EXPECT_EQ(rig.M->GetObjectCount(), 2);
    rig.Ask.Answer = PromptAnswer::Yes;
    rig.Palette.btnClearAll->click();
    EXPECT_EQ(rig.M->GetObjectCount(), 0);
    EXPECT_FALSE(rig.Palette.btnClearAll->isEnabled());
    EXPECT_FALSE(rig.Palette.btnDelete->isEnabled());
    // Delete takes the selected object (and its label).
    rig.Palette.btnPoint->click();
    rig.click(-2, -2);
    rig.M->GetSelectedObject()->CreateLabel(rig.M.get());
    rig.Palette.UpdateButtons();
    rig.Palette.btnDelete->click();
    EXPECT_EQ(rig.M->GetObjectCount(), 0);
    int help = 0;
    rig.Palette.OnHelp = [&] { ++help; };
    rig.Palette.btnHelp->click();
    EXPECT_EQ(help, 1);
    // The manager freed: the palette forgets it.
    rig.M.reset();
    EXPECT_EQ(rig.Palette.Manager(), nullptr);
    rig.Palette.btnLine->click();
}

TEST(GraphPalette, DemonstrationDrawsWithEveryTool)
{
    PaletteRig rig;
    rig.T.Graph.resize(400, 400); // -10..10 at 18 pixels a unit
    rig.T.Render();
    rig.M->ApplySnapMode();
    rig.Palette.SetShowMoreTools(true);
    rig.Palette.SetManager(rig.M.get());
    rig.M->LabelKinds = 1u << gokTriangle;
    struct Stroke {
        TKivImageButton *Button;
        TKivGraphPtArray Clicks;
        TKivGraphPt On; // a point on (or in) the object
    };
    TfrmGraphPalette &p = rig.Palette;
    const Stroke strokes[] = {
        {p.btnLine, {GraphPt(-9, 9), GraphPt(-5, 7)}, GraphPt(-7, 8)},
        {p.btnPoint, {GraphPt(-2, 8)}, GraphPt(-2, 8)},
        {p.btnCurve3, {GraphPt(1, 6), GraphPt(3, 9), GraphPt(5, 6)}, GraphPt(3, 9)},
        {p.btnCurve4, {GraphPt(-9, 2), GraphPt(-7, 4), GraphPt(-5, 2), GraphPt(-3, 4)}, GraphPt(-7, 4)},
        {p.btnArrow1, {GraphPt(0, 2), GraphPt(4, 4)}, GraphPt(2, 3)},
        {p.btnArrow2, {GraphPt(6, 2), GraphPt(9, 2)}, GraphPt(7.5, 2)},
        {p.btnRectangle, {GraphPt(-9, -5), GraphPt(-6, -2)}, GraphPt(-7.5, -3.5)},
        {p.btnTriangle, {GraphPt(-4, -5), GraphPt(0, -5), GraphPt(-2, -2)}, GraphPt(-2, -4)},
        {p.btnPOlygon, {GraphPt(2, -5), GraphPt(6, -5), GraphPt(6, -2), GraphPt(2, -2), GraphPt(2, -5)}, GraphPt(4, -3.5)},
        {p.btnText, {GraphPt(-9, -8)}, GraphPt(-8.5, -8.5)},
    };
    std::vector<IEditableGraphObject *> made;
    for (const Stroke &s : strokes) {
        s.Button->click();
        ASSERT_EQ(rig.checked(), Buttons{s.Button});
        for (const TKivGraphPt &c : s.Clicks)
            rig.click(c.X, c.Y);
        IEditableGraphObject *o = rig.M->GetSelectedObject();
        ASSERT_TRUE(o) << s.Button->Caption().toStdString();
        EXPECT_EQ(rig.checked(), Buttons{p.btnSelect});
        made.push_back(o);
    }
    auto *text = dynamic_cast<TGraphTextObject *>(made.back());
    ASSERT_TRUE(text);
    text->SetText(QStringLiteral("Text"));
    // The tools without a button here, chosen by their hosts: circle, both
    // parabolas and the shaded region, for the picture.
    const std::pair<int, TKivGraphPtArray> others[] = {
        {3, {GraphPt(7, -8), GraphPt(8, -8)}},
        {4, {GraphPt(-4, -8), GraphPt(-3, -7)}},
        {5, {GraphPt(7, 4), GraphPt(8, 5)}},
        {14, {GraphPt(7, -8)}}, // inside the circle
    };
    for (const auto &[tool, clicks] : others) {
        rig.M->SetTool(tool);
        for (const TKivGraphPt &c : clicks)
            rig.click(c.X, c.Y);
        ASSERT_TRUE(rig.M->GetSelectedObject()) << tool;
    }
    const int extra = 1 + 4; // the triangle's label and the four above
    EXPECT_EQ(rig.M->GetObjectCount(), int(made.size()) + extra);
    const Bitmap32 &b = rig.T.Render();
    keepPicture(b.Image(), QStringLiteral("graph-palette-drawing.png"));
    auto pixel = [&](const TKivGraphPt &P) {
        return QPoint(rig.T.Graph.AxisX().ValueToPixel(P.X), rig.T.Graph.AxisY().ValueToPixel(P.Y));
    };
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_GT(inkNear(b, pixel(strokes[i].On), Color32(made[i]->GetColor()), made[i]->GetKind() == gokText ? 4 : 1),
                  0.3)
            << strokes[i].Button->Caption().toStdString();
    // The region fills the circle's inside.
    const TColor32 inside = b.Pixel(pixel(GraphPt(7.3, -8.3)).x(), pixel(GraphPt(7.3, -8.3)).y());
    EXPECT_EQ(inside & 0x00FFFFFFu, 0x00FFFFA6u);
    EXPECT_EQ(b.Pixel(pixel(GraphPt(8.5, -9.5)).x(), pixel(GraphPt(8.5, -9.5)).y()), clWhite32);
    // The selection (the text) and then the line highlighted in orange on the handles' layer.
    rig.M->SelectObject(made[0]);
    rig.T.Render();
    auto *tool = dynamic_cast<TSelectionTool *>(rig.M->Tool());
    ASSERT_TRUE(tool && tool->Handles() && tool->Handles()->Layer());
    const TColor32 lit = tool->Handles()->Layer()->Pixel(pixel(GraphPt(-7, 8)).x(), pixel(GraphPt(-7, 8)).y());
    EXPECT_EQ(RedComponent(lit), 255);
    EXPECT_GT(AlphaComponent(lit), 100);
    // Hit tests: a handle of the selection, and the point beating the line near it.
    EXPECT_EQ(rig.T.Graph.BlobAt(pixel(GraphPt(-9, 9))), tool->Handles()->GetMember(0));
    EXPECT_EQ(rig.M->FindObjectAt(-2, 8), made[1]);
    EXPECT_EQ(rig.M->FindObjectAt(-7, 8), made[0]);
    // Delete one through the palette, then clear the rest after the question.
    p.UpdateButtons();
    p.btnDelete->click();
    EXPECT_EQ(rig.M->GetObjectCount(), int(made.size()) + extra - 1);
    rig.Ask.Answer = PromptAnswer::Yes;
    p.btnClearAll->click();
    EXPECT_EQ(rig.M->GetObjectCount(), 0);
    EXPECT_TRUE(rig.checked().empty());
}
