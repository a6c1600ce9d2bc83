#include "ObjectTestSupport.h"
#include "answer/ZynSolution.h"
#include "engine/ZynControlInfo.h"
#include "engine/ZynInputObject.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A cursor-like kind: a response and an output of its own, right when they match.
class Cursor : public TZynInputObject {
public:
    explicit Cursor(TZynObjectHolder *Owner) : TZynInputObject(Owner) { TypeName = QStringLiteral("xycursor"); }
    Variant GetResponse() override { return Variant(response); }
    Variant GetOutput() override { return Variant(QStringLiteral("(3,4)")); }
    int CheckAnswer(TZynControlInfo &Info) override
    {
        TZynInputObject::CheckAnswer(Info);
        FCorrect = response == QLatin1String("(3,4)");
        return FCorrect ? zynRight : zynWrong;
    }
    QString response = QStringLiteral("(1,2)");
};

// A kind that shows neither a response nor an output (as the essay).
class Essay : public TZynInputObject {
public:
    explicit Essay(TZynObjectHolder *Owner) : TZynInputObject(Owner) { TypeName = QStringLiteral("essay"); }
};

TZynInputObject &input(TZynProblem &p, const char *name)
{
    return dynamic_cast<TZynInputObject &>(*p.FindObject(QLatin1String(name)));
}

QByteArray fillIn()
{
    return QByteArray("<zyn><objects><") + KeptKind() + " name='FL1' width='40' maxtries='2' comments='blank' case='no'>\n"
    "  <blank size='5'/>\n"
    "  <solution><expr>~a+1</expr><other/></solution>\n"
    "  <msgwrong><expr>1 &gt; 2</expr><display step='W1'/></msgwrong>\n"
    "  <MsgWrong cw='50' ch='4'><expr>2 &gt; 1</expr></MsgWrong>\n"
    "  <msgwrong cw='20'/>\n"
    "  <solution><expr>2</expr></solution>\n"
    "  <defmsgwrong><display step='D1'/><display step='D2'/></defmsgwrong>\n"
    "  <msgright cw='x'><display step='R1'/></msgright>\n"
    "  <!-- kept --><label>Total</label>\n"
    "</keptkind></objects></zyn>";
}

} // namespace

TEST(InputObject, SolutionsAndMessagesAreReadAndWrittenInTheirOrder)
{
    TZynProblem p;
    loadProblem(p, fillIn());
    TZynInputObject &f = input(p, "FL1");
    EXPECT_EQ(f.MaxTries(), 2);
    EXPECT_EQ(f.GetMaxTries(), 2);
    ASSERT_EQ(f.GetSolutionCount(), 2);
    EXPECT_EQ(f.GetSolution(0)->Text(), QStringLiteral("~a+1"));
    EXPECT_EQ(f.GetSolutionsText(), QStringLiteral("~a+1\r\n2"));
    // The empty "msgwrong" is dropped; one with a condition and no steps stays.
    ASSERT_EQ(f.GetMsgWrongCount(), 2);
    EXPECT_EQ(f.GetMsgWrong(0)->Steps(), QStringList{"W1"});
    EXPECT_EQ(f.GetMsgWrong(1)->GetConditionText(), QStringLiteral("2 > 1"));
    EXPECT_EQ(f.GetMsgWrong(1)->Cw, 50);
    EXPECT_EQ(f.GetMsgWrong(1)->Ch, 4);
    EXPECT_EQ(f.GetMsgRight()->Cw, 70);
    EXPECT_TRUE(f.GetMsgRight()->CorrectKind);
    EXPECT_FALSE(f.GetDefMsgWrong()->CorrectKind);
    EXPECT_EQ(f.GetDefMsgWrong()->GetStepsCommaText(), QStringLiteral("D1,D2"));

    // The kind's own content (attributes where they stood, children after the
    // input objects' content) comes back as read.
    const QString expected = QStringLiteral(
        "<keptkind name=\"FL1\" width=\"40\" maxtries=\"2\" comments=\"blank\" case=\"no\">"
        "<solution><expr>~a+1</expr></solution><solution><expr>2</expr></solution>"
        "<msgright cw=\"70\" ch=\"0\"><display step=\"R1\"/></msgright>"
        "<defmsgwrong cw=\"70\" ch=\"0\"><display step=\"D1\"/><display step=\"D2\"/></defmsgwrong>"
        "<msgwrong cw=\"70\" ch=\"0\"><expr>1 &gt; 2</expr><display step=\"W1\"/></msgwrong>"
        "<msgwrong cw=\"50\" ch=\"4\"><expr>2 &gt; 1</expr></msgwrong>"
        "<blank size=\"5\"/><!-- kept --><label>Total</label></keptkind>");
    EXPECT_EQ(writtenElement(f), expected);

    TZynProblem again;
    loadProblem(again, saveProblem(p));
    EXPECT_EQ(writtenElement(input(again, "FL1")), expected);
}

TEST(InputObject, MessagesThatWereNotReadAreNotWritten)
{
    TZynProblem p;
    loadProblem(p, "<zyn><objects><essay name='ES1' maxtries='0'/></objects></zyn>");
    TZynInputObject &e = input(p, "ES1");
    EXPECT_FALSE(e.HasMsgRight());
    EXPECT_EQ(e.GetMsgRight()->GetStepCount(), 0); // made by the query
    EXPECT_TRUE(e.HasMsgRight());
    EXPECT_EQ(writtenElement(e), QStringLiteral("<essay name=\"ES1\"/>"));
}

TEST(InputObject, MaxTriesFallsBackToTheProblemType)
{
    const std::pair<const char *, int> cases[] = {
        {"", 0}, {" maxtries='0'", 0}, {" maxtries='1'", 1}, {" maxtries='4%'", 4}, {" maxtries='x'", 0}, {" maxtries='-2'", -2}};
    for (const auto &[attribute, maxTries] : cases) {
        TZynProblem p;
        p.ProblemType = zynGuidedSolution;
        loadProblem(p, QByteArray("<zyn><objects><xycursor name='XC1'") + attribute + "/></objects></zyn>");
        p.ProblemType = zynGuidedSolution; // the load starts from an exercise
        TZynInputObject &c = input(p, "XC1");
        EXPECT_EQ(c.MaxTries(), maxTries) << attribute;
        EXPECT_EQ(c.GetMaxTries(), maxTries > 0 ? maxTries : 2) << attribute;
        EXPECT_EQ(writtenElement(c).contains(QStringLiteral("maxtries")), maxTries > 0) << attribute;
    }
}

TEST(InputObject, Properties)
{
    TZynProblem p;
    Cursor *c = addObject<Cursor>(p, QStringLiteral("XC1"));
    for (const char *name : {"", "response", "Output", "CORRECT", "incorrect"})
        EXPECT_TRUE(c->HasProperty(QLatin1String(name))) << name;
    EXPECT_FALSE(c->HasProperty(QStringLiteral("value")));

    EXPECT_EQ(c->GetProperty(QString()).ToString(), QStringLiteral("(1,2)"));
    EXPECT_EQ(c->GetProperty(QStringLiteral("Response")).ToString(), QStringLiteral("(1,2)"));
    EXPECT_EQ(c->GetPropertyText(QString()), QStringLiteral("(3,4)"));
    EXPECT_EQ(c->GetPropertyText(QStringLiteral("response")), QStringLiteral("(1,2)"));
    EXPECT_FALSE(c->GetProperty(QStringLiteral("Correct")).ToBool());
    TZynControlInfo live(nullptr, c, nullptr, QString(), 0, 0);
    c->response = QStringLiteral("(3,4)");
    c->CheckAnswer(live);
    EXPECT_TRUE(c->GetProperty(QStringLiteral("Correct")).ToBool());
    EXPECT_FALSE(c->GetProperty(QStringLiteral("incorrect")).ToBool());
    try {
        c->GetProperty(QStringLiteral("value"));
        FAIL();
    } catch (const TarnwellError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("value is not a property of object XC1."));
    }

    // A kind without a response of its own has no such value.
    Essay *e = addObject<Essay>(p, QStringLiteral("ES1"));
    try {
        e->GetProperty(QStringLiteral("response"));
        FAIL();
    } catch (const TarnwellError &err) {
        EXPECT_EQ(err.message(), QStringLiteral("response is not a property of object ES1."));
    }
    EXPECT_EQ(e->GetOutputMarkup(), QStringLiteral("<control br=\"0\" data=\"name='ES1.output'\"/>"));
    EXPECT_EQ(e->GetResponseMarkup(), QStringLiteral("<control br=\"0\" data=\"name='ES1.response'\"/>"));

    // Kinds not built yet stand for their reference.
    loadProblem(p, QByteArray("<zyn><objects><") + KeptKind() + " name='KK1'/></objects></zyn>");
    EXPECT_EQ(p.ExpandText(QStringLiteral("at ~KK1.output")), QStringLiteral("at ~KK1"));
}

TEST(InputObject, StateThroughAnAttempt)
{
    TZynProblem p;
    int changes = 0;
    p.OnChange = [&](TZynProblem *) { ++changes; };
    Cursor *c = addObject<Cursor>(p, QStringLiteral("XC1"));
    TZynControlInfo live(nullptr, c, nullptr, QString(), 0, 0);
    TZynControlInfo output(nullptr, c, nullptr, QStringLiteral("output"), 0, 0);
    auto state = [&] {
        return QString::fromLatin1("%1%2%3%4")
            .arg(c->IsFinished() ? 'F' : '-')
            .arg(c->IsCorrect() ? 'C' : '-')
            .arg(c->Checked() ? 'K' : '-')
            .arg(c->Empty() ? 'E' : '-');
    };
    EXPECT_EQ(state(), QStringLiteral("---E"));
    EXPECT_TRUE(c->IsGraded(live));
    EXPECT_FALSE(c->IsGraded(output));

    c->SetEmpty(false);
    EXPECT_EQ(changes, 1);
    c->SetEmpty(false);
    EXPECT_EQ(changes, 1) << "only a change is announced";
    c->response = QStringLiteral("(3,4)");
    c->CheckAnswer(live);
    EXPECT_EQ(state(), QStringLiteral("-CK-"));
    c->Finish(live);
    EXPECT_EQ(state(), QStringLiteral("FCK-"));
    EXPECT_FALSE(c->IsGraded(live));
    c->ResetAttempt();
    EXPECT_EQ(state(), QStringLiteral("-C--"));
    c->ShowCorrectAnswer(live);
    EXPECT_EQ(state(), QStringLiteral("F-K-"));
    c->ClearMarks(live);
    EXPECT_EQ(state(), QStringLiteral("----"));
    c->Finish(live);
    c->ClearResponse(live);
    EXPECT_EQ(state(), QStringLiteral("----"));

    // Reset empties without a notice; Clear (before a load) with one.
    c->Reset();
    EXPECT_EQ(state(), QStringLiteral("---E"));
    EXPECT_EQ(changes, 1);
    c->SetEmpty(false);
    c->Clear();
    EXPECT_TRUE(c->Empty());
    EXPECT_EQ(changes, 3);
}

TEST(InputObject, AnsweredQuestionsFollowTheGradedRecords)
{
    TZynProblem p;
    Cursor *a = addObject<Cursor>(p, QStringLiteral("A"));
    Cursor *b = addObject<Cursor>(p, QStringLiteral("B"));
    TZynObjectManager &m = *p.ObjectManager;
    QWidget wa, wb, wo;
    m.AddControlInfo(std::make_unique<TZynControlInfo>(&wa, a, nullptr, QString(), 0, 0));
    m.AddControlInfo(std::make_unique<TZynControlInfo>(&wb, b, nullptr, QString(), 0, 0));
    m.AddControlInfo(std::make_unique<TZynControlInfo>(&wo, a, nullptr, QStringLiteral("response"), 0, 0));
    EXPECT_FALSE(m.AnyAnswered());
    EXPECT_FALSE(m.AllAnswered());
    a->SetEmpty(false);
    EXPECT_TRUE(p.Run().Answered);
    EXPECT_TRUE(m.AnyAnswered());
    EXPECT_FALSE(m.AllAnswered());
    // A finished input takes no part.
    TZynControlInfo &live = *m.GetControlInfo(1);
    b->Finish(live);
    EXPECT_TRUE(m.AllAnswered());
}

TEST(InputObject, WrongAndRightMessagesAreShownByTheirConditions)
{
    TZynProblem p;
    RecordingPopups popups;
    popups.result = 123;
    loadProblem(p, fillIn());
    TZynInputObject &f = input(p, "FL1");
    TZynControlInfo live(nullptr, &f, nullptr, QString(), 0, 0);

    // Without a prompt to show it through, showing fails clearly.
    int result = -1;
    EXPECT_THROW(f.ShowWrongMessage(live, true, result), TarnwellError);
    p.SetPrompt(&popups);

    // The first message that applies: 1 > 2 does not hold; 2 > 1 does, but
    // its message has no steps to show, so the default message is shown.
    EXPECT_TRUE(f.ShowWrongMessage(live, true, result));
    EXPECT_EQ(result, 123);
    EXPECT_EQ(popups.shown, QStringList{"D1,D2 modal"});
    EXPECT_TRUE(f.ShowWrongMessage(live, false, result));
    EXPECT_EQ(result, 0) << "a popup that is not waited for gives no result";

    // No condition holds (one that cannot be read counts as false): the
    // default message.
    f.GetMsgWrong(1)->SetConditionText(QStringLiteral("2 >"));
    popups.shown.clear();
    EXPECT_TRUE(f.ShowWrongMessage(live, false, result));
    EXPECT_TRUE(f.ShowDefaultWrongMessage(live, true, result));
    EXPECT_TRUE(f.ShowRightMessage(live));
    EXPECT_EQ(popups.shown, (QStringList{"D1,D2 modeless", "D1,D2 modal", "R1 modal"}));

    // Nothing to show: a condition of blanks reads as 0.
    Cursor *c = addObject<Cursor>(p, QStringLiteral("XC1"));
    c->AddMsgWrong(std::make_unique<TZynMessage>(&p));
    c->GetMsgWrong(0)->SetConditionText(QStringLiteral("   "));
    EXPECT_FALSE(c->GetMsgWrong(0)->ConditionHolds());
    EXPECT_FALSE(c->ShowWrongMessage(live, true, result));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(c->ShowDefaultWrongMessage(live, true, result));
    EXPECT_FALSE(c->ShowRightMessage(live));
}

TEST(InputObject, StepRenamesReachEveryMessage)
{
    TZynProblem p;
    loadProblem(p, "<zyn><objects><acctable name='AT1'>"
                   "<msgright><display step='s1'/></msgright><defmsgwrong><display step='S1'/></defmsgwrong>"
                   "<msgwrong><display step='S2'/><display step='S1'/></msgwrong></acctable></objects></zyn>");
    p.ObjectManager->RenameReferences(QStringLiteral("S1"), QStringLiteral("Intro"));
    TZynInputObject &t = input(p, "AT1");
    EXPECT_EQ(t.GetMsgRight()->Steps(), QStringList{"Intro"});
    EXPECT_EQ(t.GetDefMsgWrong()->Steps(), QStringList{"Intro"});
    EXPECT_EQ(t.GetMsgWrong(0)->Steps(), (QStringList{"S2", "Intro"}));
}

TEST(InputObject, SolutionValuesAreEvaluatedInTheProblem)
{
    TZynProblem p;
    loadProblem(p, "<zyn><objects><xycursor name='XC1'><solution><expr>2*3</expr></solution>"
                   "<solution><expr>5/2</expr></solution></xycursor>"
                   "<nlcursor name='NC1'><solution><expr>1/0</expr></solution></nlcursor></objects></zyn>");
    EXPECT_EQ(input(p, "XC1").GetSolutionsText(), QStringLiteral("2*3\r\n5/2"));
    EXPECT_EQ(input(p, "XC1").GetSolutionValuesText(), QStringLiteral("6\r\n2.5"));
    EXPECT_THROW(input(p, "NC1").GetSolutionValuesText(), TarnwellError);
}

TEST(Message, ElementAndSteps)
{
    TZynProblem p;
    TZynMessage m(&p);
    const XmlDocument doc = parseXml("<msgwrong cw=' ' ch='abc'><display step='A'/><?pi x?><display step='b'/>"
                                     "<expr>x &gt; 1</expr><other/></msgwrong>");
    m.LoadFromXML(doc.documentElement());
    EXPECT_EQ(m.Cw, 70);
    EXPECT_EQ(m.Ch, 0);
    EXPECT_EQ(m.Steps(), (QStringList{"A", "b"}));
    EXPECT_EQ(m.GetConditionText(), QStringLiteral("x > 1"));
    EXPECT_EQ(p.Messages, QStringList{"[Unknown Node] line 1: <?pi x?>"});

    m.RenameStep(QStringLiteral("B"), QStringLiteral("C"));
    XmlDocument out;
    XmlNode e = out.createDocumentElement(QStringLiteral("msgwrong"));
    m.SaveToXML(e);
    EXPECT_EQ(e.toXml(), QStringLiteral("<msgwrong cw=\"70\" ch=\"0\"><expr>x &gt; 1</expr>"
                                        "<display step=\"A\"/><display step=\"C\"/></msgwrong>"));

    // A copy takes everything but the correct-answer kind.
    TZynMessage right(nullptr);
    right.CorrectKind = true;
    m.Cw = 20;
    right.Assign(m);
    EXPECT_TRUE(right.CorrectKind);
    EXPECT_EQ(right.GetProblem(), &p);
    EXPECT_EQ(right.Cw, 20);
    EXPECT_EQ(right.Steps(), m.Steps());
    right.ClearSteps();
    right.SetConditionText(QString());
    EXPECT_TRUE(right.IsEmpty());
    EXPECT_TRUE(right.ConditionHolds());
    XmlNode bare = out.documentElement().appendElement(QStringLiteral("msgright"));
    right.SaveToXML(bare);
    EXPECT_EQ(bare.toXml(), QStringLiteral("<msgright cw=\"20\" ch=\"0\"/>"));
}
