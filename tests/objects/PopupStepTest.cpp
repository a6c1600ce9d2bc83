// Popup steps and detour links: their elements, the control a popup step
// places in the text (icon or label, test mode, tooltip, cursor), what a
// click, a rollover and a web link do, the url meta data, and the detour
// link's click, printing and end after the last try.
#include "engine/FlowTestSupport.h"

#include "engine/ZynControlInfo.h"
#include "objects/ZynDetourLink.h"
#include "engine/ZynMessage.h"
#include "engine/ZynObjectManager.h"
#include "engine/ZynPictureButton.h"
#include "engine/frmPopupMsg.h"
#include "objects/ZynPopupStep.h"
#include "engine/ZynStep.h"
#include "engine/ZynStepsRollover.h"
#include "platform/RichControlItem.h"
#include "platform/RichDocument.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Step S shows popup steps P1 (icon 3, tooltip, message M1 M2), P2 (a
// hyperlink shown in tests only as plain text when invisibletest), P3 (a
// web link), P4 (rollover, cw 10, message naming a missing step) and P5
// (nothing to show); detour link D sits in step G of window W.
const QByteArray popupDocument = R"(<zyn>
<meta name="problemtype" value="guided"/>
<meta name="url.OLD" value="http://old"/>
<objects>
 <popupstep name="P1" iconindex="3" tooltiptext="Look here"><message><display step="M1"/><display step="M2"/></message></popupstep>
 <popupstep name="P2" ishyperlink="1" hyperlinktext="More data" invisibletest="1"><message><display step="M1"/></message></popupstep>
 <popupstep name="P3" ishyperlink="yes" hyperlinktext="Data" isweblink="1" url="www.x.org/t"/>
 <popupstep name="P4" rollover="1" iconindex="7"><message cw="10"><display step="M1"/><display step="Gone"/></message></popupstep>
 <popupstep name="P5" invisibletest="1"/>
 <detourlink name="D"/>
</objects>
<windows><window name="W">
 <step name="S" newline="nextline"><rvxml><document><text>See </text><control br="0">P1</control><control br="0">P2</control><control br="0">P3</control><control br="0">P4</control><control br="0">P5</control></document></rvxml></step>
 <step name="G" pause="1"><detour><step name="DS"/></detour><rvxml><document><text>Help? </text><control br="0">D</control></document></rvxml></step>
 <step name="DS"><rvxml><document><text>Detour step</text></document></rvxml></step>
</window><window name="Pages">
 <step name="M1"><rvxml><document><text>First page</text></document></rvxml></step>
 <step name="M2"><rvxml><document><text>Second page</text></document></rvxml></step>
</window></windows>
<layout type="full"><frame window="W"/></layout>
<controller><display step="S"/><display step="G"/></controller>
</zyn>)";

class PopupStepTest : public ::testing::Test {
protected:
    void show(bool testMode = false)
    {
        shown.problem.TestMode = testMode;
        shown.load(popupDocument);
        shown.problem.ShowStep(QStringLiteral("S"), QString(), true);
    }
    TZynProblem &p() { return shown.problem; }
    TZynPopupStep *step(const char *name)
    {
        return dynamic_cast<TZynPopupStep *>(p().ObjectManager->FindObject(QLatin1String(name)));
    }
    // The placed control of an object.
    QWidget *control(const char *name)
    {
        for (int i = 0; i < p().ObjectManager->GetControlInfoCount(); ++i) {
            TZynControlInfo *info = p().ObjectManager->GetControlInfo(i);
            if (info->Object && info->Object->Name() == QLatin1String(name))
                return info->Control.data();
        }
        return nullptr;
    }
    TZynPopupStepPanel *panel(const char *name) { return qobject_cast<TZynPopupStepPanel *>(control(name)); }

    ShownProblem shown;
};

} // namespace

TEST(PopupStepElement, ReadAndWritten)
{
    TZynProblem p;
    loadProblem(p, popupDocument);
    // The step P4's message names that is not there is told, and so is P5's
    // message, which names none.
    EXPECT_EQ(p.Messages, (QStringList{QStringLiteral("[Error] P4 message: \"Gone\" names no step of the problem"),
                                       QStringLiteral("[Error] P5 message: names no step to show: the popup step "
                                                      "opens nothing")}));
    auto *p1 = dynamic_cast<TZynPopupStep *>(p.ObjectManager->FindObject(QStringLiteral("P1")));
    auto *p3 = dynamic_cast<TZynPopupStep *>(p.ObjectManager->FindObject(QStringLiteral("P3")));
    ASSERT_TRUE(p1 && p3);
    // Missing attributes read as false and icon 0.
    EXPECT_FALSE(p1->InvisibleTest);
    EXPECT_EQ(p1->IconIndex, 3);
    EXPECT_EQ(p1->GetMessage()->Steps(), QStringList({QStringLiteral("M1"), QStringLiteral("M2")}));
    EXPECT_FALSE(p1->IsGraded(*std::make_unique<TZynControlInfo>(nullptr, p1, nullptr, QString(), 0, 0)));
    EXPECT_TRUE(p3->IsHyperlink);
    EXPECT_TRUE(p3->IsWeblink);

    const QString written = QString::fromUtf8(saveProblem(p));
    EXPECT_TRUE(written.contains(QStringLiteral(
        "<popupstep name=\"P1\" iconindex=\"3\" tooltiptext=\"Look here\" url=\"\"><message cw=\"70\" ch=\"0\">"
        "<display step=\"M1\"/><display step=\"M2\"/></message></popupstep>")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<popupstep name=\"P3\" ishyperlink=\"1\" hyperlinktext=\"Data\" "
                                                "tooltiptext=\"\" url=\"www.x.org/t\" isweblink=\"1\"/>")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<popupstep name=\"P5\" iconindex=\"0\" tooltiptext=\"\" url=\"\" "
                                                "invisibletest=\"1\"/>")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<detourlink name=\"D\"/>"))) << written.toStdString();

    // The url meta: old "url." lines go, web links write theirs.
    EXPECT_FALSE(written.contains(QStringLiteral("url.OLD")));
    EXPECT_TRUE(written.contains(QStringLiteral("<meta name=\"url.P3\" value=\"http://www.x.org/t\"/>")));
    EXPECT_TRUE(written.contains(QStringLiteral("<meta name=\"url.P3.title\" value=\"Data\"/>")));
    EXPECT_EQ(p.MetaValue(QStringLiteral("url.P1")), QString());

    // What is written reads back as the same.
    TZynProblem again;
    loadProblem(again, saveProblem(p));
    auto objects = [](const QString &text) { return text.mid(text.indexOf(QStringLiteral("<objects>"))); };
    EXPECT_EQ(objects(QString::fromUtf8(saveProblem(again))), objects(written));
}

TEST(PopupStepElement, NewOnesAreHiddenInTestsAndHaveNoIcon)
{
    TZynProblem p;
    auto *made = dynamic_cast<TZynPopupStep *>(p.ObjectManager->CreateObjectByKind(QStringLiteral("popupstep")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), QStringLiteral("PS1"));
    EXPECT_TRUE(made->InvisibleTest);
    EXPECT_EQ(made->IconIndex, -1);
    EXPECT_EQ(p.ObjectManager->CreateObjectByKind(QStringLiteral("detourlink"))->Name(), QStringLiteral("DL1"));
    // A hyperlink keeps no icon index; a message child of another case is not read.
    loadProblem(p, R"(<zyn><objects><popupstep name="H" ishyperlink="1" iconindex="2"><Message><display step="A"/></Message></popupstep></objects></zyn>)");
    auto *h = dynamic_cast<TZynPopupStep *>(p.ObjectManager->FindObject(QStringLiteral("H")));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->IconIndex, -1);
    EXPECT_TRUE(h->GetMessage()->IsEmpty());
}

TEST(PopupStepUrl, SchemeKeptOrHttpAdded)
{
    struct Case {
        const char *url;
        const char *opened;
    };
    const Case cases[] = {
        {"www.x.org", "http://www.x.org"},
        {"HTTP://X.org/a", "HTTP://X.org/a"},
        {"http://x", "http://x"},
        {"https://x", "https://x"},
        {"ftp://files.x.org", "ftp://files.x.org"},
        {"x.org/a://b", "http://x.org/a://b"}, // not a scheme: "/" before "://"
        {"", "http://"},
    };
    TZynPopupStep s(nullptr);
    for (const Case &c : cases) {
        s.Url = QLatin1String(c.url);
        EXPECT_EQ(s.GetUrl(), QLatin1String(c.opened)) << c.url;
    }
}

TEST_F(PopupStepTest, IconPicturesAndTooltips)
{
    show();
    TZynPopupStepPanel *p1 = panel("P1");
    TZynPopupStepPanel *p4 = panel("P4");
    ASSERT_TRUE(p1 && p4);
    EXPECT_EQ(p1->Picture(), 3);
    EXPECT_EQ(p1->size(), TZynResources::PopupIconSize());
    EXPECT_EQ(p1->toolTip(), QStringLiteral("Look here"));
    EXPECT_EQ(p1->baselineDescent(), 7);
    EXPECT_EQ(p1->cursor().shape(), Qt::PointingHandCursor);
    // Icon 7 shows picture 0 and stays so on update; 0 to 4 are taken.
    EXPECT_EQ(p4->Picture(), 0);
    int shift = 1;
    step("P4")->UpdateControl(nullptr, p4, shift);
    EXPECT_EQ(p4->Picture(), 0);
    EXPECT_EQ(shift, 0);
    step("P4")->IconIndex = 2;
    step("P4")->UpdateControl(nullptr, p4, shift);
    EXPECT_EQ(p4->Picture(), 2);
    // A rollover popup step shows no tooltip.
    EXPECT_TRUE(p4->toolTip().isEmpty());
    // Becoming a hyperlink exchanges the button for a label.
    step("P1")->IsHyperlink = true;
    step("P1")->HyperlinkText = QStringLiteral("Now a link");
    step("P1")->UpdateControl(nullptr, p1, shift);
    ASSERT_TRUE(p1->Label());
    EXPECT_EQ(p1->Button(), nullptr);
    EXPECT_EQ(p1->Label()->text(), QStringLiteral("Now a link"));
    EXPECT_EQ(p1->size(), p1->Label()->size());
}

TEST_F(PopupStepTest, ClickOpensTheMessageTitledByTheTooltip)
{
    show();
    panel("P1")->Click();
    ASSERT_TRUE(panel("P1")->ClickPopup());
    auto *popup = qobject_cast<TfrmPopupMsg *>(panel("P1")->ClickPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Look here"));
    EXPECT_EQ(popup->PageCount(), 2);
    EXPECT_FALSE(popup->isModal());
    EXPECT_EQ(shown.prompt.windows.last(), QStringLiteral("feedback modeless"));
    // The student asked for it: it takes the keys, and Esc closes it.
    EXPECT_TRUE(popup->TakesKeys());
    QPointer<TfrmPopupMsg> closing = popup;
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(closing && closing->IsOpen());
    ShownProblem::flush();
    EXPECT_EQ(panel("P1")->ClickPopup(), nullptr);
    panel("P1")->Click();
    // A second click replaces the open popup.
    panel("P1")->Click();
    ShownProblem::flush();
    EXPECT_NE(panel("P1")->ClickPopup(), nullptr);

    // Without tooltip text the popup says "More Info".
    panel("P2")->Click();
    ASSERT_TRUE(panel("P2")->ClickPopup());
    EXPECT_EQ(panel("P2")->ClickPopup()->windowTitle(), QStringLiteral("More Info"));
    EXPECT_EQ(step("P2")->GetPopupStepTooltip(), QStringLiteral("More Info"));
    EXPECT_TRUE(panel("P2")->Label()->LinkLook());

    // Nothing to show: nothing opens, and the player says nothing of its own.
    const qsizetype said = shown.prompt.texts.size();
    panel("P5")->Click();
    EXPECT_EQ(panel("P5")->ClickPopup(), nullptr);
    EXPECT_EQ(shown.prompt.texts.size(), said);

    // The problem closes every popup step's windows when it is displayed.
    p().ObjectManager->CloseObjectPopups();
    EXPECT_EQ(panel("P1")->ClickPopup(), nullptr);
    EXPECT_EQ(panel("P2")->ClickPopup(), nullptr);
}

TEST_F(PopupStepTest, WebLinkGoesToTheHost)
{
    QStringList links;
    p().OnLinkClicked = [&](TZynProblem *, const QString &link, const QString &title) { links << link << title; };
    show();
    panel("P3")->Click();
    EXPECT_EQ(links, QStringList({QStringLiteral("http://www.x.org/t"), QStringLiteral("Data")}));
    EXPECT_EQ(panel("P3")->ClickPopup(), nullptr);
}

TEST_F(PopupStepTest, InvisibleInTestMode)
{
    show(true);
    // An icon shrinks to nothing.
    ASSERT_TRUE(panel("P5"));
    EXPECT_EQ(panel("P5")->size(), QSize(0, 0));
    // A label shows plain text with the default cursor and does nothing.
    TZynPopupStepPanel *p2 = panel("P2");
    ASSERT_TRUE(p2 && p2->Label());
    EXPECT_FALSE(p2->Label()->LinkLook());
    EXPECT_EQ(p2->Label()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(p2->toolTip().isEmpty());
    p2->Click();
    EXPECT_EQ(p2->ClickPopup(), nullptr);
    EXPECT_TRUE(shown.prompt.windows.isEmpty());
    // Popup steps without invisibletest stay active.
    EXPECT_EQ(panel("P1")->size(), TZynResources::PopupIconSize());
    panel("P1")->Click();
    EXPECT_NE(panel("P1")->ClickPopup(), nullptr);
}

TEST_F(PopupStepTest, RolloverShowsTheStepsWhileTheMouseRests)
{
    show();
    TZynPopupStepPanel *p4 = panel("P4");
    ASSERT_TRUE(p4);
    p4->Click(); // a click on a rollover popup step opens the rollover window too
    p4->ClosePopups();
    p4->MouseEnter();
    TfrmStepsRollover *rollover = p4->RolloverWindow();
    ASSERT_TRUE(rollover);
    ASSERT_TRUE(p4->RolloverTimer());
    EXPECT_EQ(p4->RolloverTimer()->interval(), 100);
    // cw 10 gives 20 characters.
    const int cw = p().MeasureCharacter().width();
    EXPECT_EQ(rollover->WidthChars(), 20);
    EXPECT_EQ(rollover->width(), 20 * cw + 10);
    EXPECT_EQ(rollover->FramePanel->geometry().topLeft(), QPoint(5, 5));
    EXPECT_EQ(rollover->height(), rollover->FramePanel->height() + 10);
    // The step the load told missing is taken out of the message: the
    // author's help holds no words of the player's.
    EXPECT_EQ(rollover->PageIndex(), 0);
    const QString text = DocumentPlainText(rollover->FramePanel->View().document());
    EXPECT_TRUE(text.contains(QStringLiteral("First page"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("can not be found"))) << text.toStdString();
    EXPECT_TRUE(rollover->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(shown.prompt.windows.isEmpty()); // not a window that waits for anyone

    p4->MouseLeave();
    EXPECT_EQ(p4->RolloverWindow(), nullptr);
    EXPECT_EQ(p4->RolloverTimer(), nullptr);
    ShownProblem::flush();

    // The timer closes the window once the mouse is elsewhere.
    p4->MouseEnter();
    ASSERT_TRUE(p4->RolloverWindow());
    QCursor::setPos(QPoint(5000, 5000));
    p4->RolloverTick();
    EXPECT_EQ(p4->RolloverWindow(), nullptr);
    ShownProblem::flush();
}

TEST_F(PopupStepTest, RolloverNamesAMissingStepVerbatim)
{
    show();
    TZynMessage message(&p());
    message.AddStep(QStringLiteral("A<b>&c"));
    const TfrmStepsRollover rollover(nullptr, &p(), &message);
    const QString text = DocumentPlainText(rollover.FramePanel->View().document());
    EXPECT_TRUE(text.contains(QStringLiteral("Step with the name A<b>&c can not be found."))) << text.toStdString();
}

TEST(PopupStepRollover, PlacedBelowOrAboveTheControl)
{
    struct Case {
        QRect control;
        QSize window;
        QPoint at;
    };
    const Case cases[] = {
        {QRect(100, 100, 25, 25), QSize(300, 200), QPoint(100, 145)}, // fits below
        {QRect(100, 500, 25, 25), QSize(300, 200), QPoint(100, 300)}, // above: ends at the control's top
        {QRect(100, 150, 25, 25), QSize(300, 500), QPoint(100, 195)}, // too tall for above: stays below
    };
    for (const Case &c : cases)
        EXPECT_EQ(RolloverPosition(c.control, c.window, 600), c.at) << c.control.top();
}

TEST_F(PopupStepTest, DetourLinkAsksForTheDetourOfItsStep)
{
    QStringList asked;
    p().OnDetourRequest = [&](TZynProblem *, const QString &name) { asked << name; };
    show();
    p().ShowStep(QStringLiteral("G"), QString(), false);
    auto *button = qobject_cast<TZynDetourLinkControl *>(control("D"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Click here to get more detailed help on answering this."));
    EXPECT_EQ(button->size(), TZynResources::DetourLinkSize());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    button->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("G")});

    // A button the manager keeps no record of does nothing.
    auto *link = dynamic_cast<TZynDetourLink *>(p().ObjectManager->FindObject(QStringLiteral("D")));
    TZynDetourLinkControl stray;
    link->Click(&stray);
    link->Click(nullptr);
    EXPECT_EQ(asked.size(), 1);

    // After the last try the button is gone from the text.
    TZynControlInfo *info = p().ObjectManager->FindControlInfo(button);
    ASSERT_TRUE(info);
    link->Finish(*info);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->size(), QSize(0, 0));
}

TEST_F(PopupStepTest, DetourLinkOutsideGuidedSolutionsOpensNothing)
{
    QStringList asked;
    p().OnDetourRequest = [&](TZynProblem *, const QString &name) { asked << name; };
    QByteArray exercise = popupDocument;
    exercise.replace("value=\"guided\"", "value=\"exercise\"");
    shown.load(exercise);
    p().ShowStep(QStringLiteral("G"), QString(), true);
    auto *button = qobject_cast<TZynDetourLinkControl *>(control("D"));
    ASSERT_TRUE(button);
    button->click();
    ASSERT_EQ(asked, QStringList{QStringLiteral("G")});
    const QString before = shown.frameText(0);
    EXPECT_TRUE(p().StartDetour(asked.first()));
    EXPECT_EQ(shown.frameText(0), before);
    EXPECT_FALSE(p().FindStep(QStringLiteral("G"))->DetourOpened);
}

TEST_F(PopupStepTest, DetourLinkIsNotPrinted)
{
    shown.load(popupDocument);
    p().Printing = true;
    RichView view(p().SharedStyleSheet());
    p().LoadStepText(view, p().FindStep(QStringLiteral("G"))->Content, true, nextline);
    auto *button = qobject_cast<TZynDetourLinkControl *>(control("D"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->size(), QSize(0, 0));
    view.resize(300, 100);
    view.show();
    view.format();
    EXPECT_TRUE(button->isHidden());
    // The item sits in the middle of its line, 4 pixels lower.
    RichControlItem *item = nullptr;
    for (int i = 0; i < view.document().count(); ++i)
        if (auto *c = dynamic_cast<RichControlItem *>(view.document().item(i)))
            item = c;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->VAlign, RichVAlign::Middle);
    EXPECT_EQ(item->VShift, 4);
    EXPECT_TRUE(item->VShiftAbs);
}
