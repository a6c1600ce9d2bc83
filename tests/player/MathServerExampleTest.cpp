// The math-server example played through the composition root against the
// local test server: what the student sees of the server's answers, and the
// review data of a math variable saved and restored, with the server up and
// with the server failing.
#include "engine/RunTestSupport.h"

#include "objects/MathImageControl.h"
#include "objects/ZynEqEditorField.h"
#include "player/ZynPlayerSetup.h"
#include "support/TestServer.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString MathPath = QStringLiteral("/mathserver/MathServ");

// The example on a host panel, asking the given server.
class MathExample {
public:
    explicit MathExample(const QString &server, const QByteArray &review = {})
    {
        ZynPlayerSetup::SetupProblem(p);
        p.MathServer = server;
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&metrics);
        p.SetPrompt(&prompt);
        p.HomeworkMode = true;
        p.OnRecord = [](TZynProblem *, int) { return true; };
        host.resize(800, 600);
        p.LoadFromFile(examplePath(QStringLiteral("math-server.xml")));
        if (!review.isEmpty())
            loadReview(p, review);
        p.Display(&host);
    }
    ~MathExample() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString value(const QString &name) { return p.GetVariableValue(name, true).ToString(); }
    // Types the right factors and checks: the last step comes.
    bool answerRight()
    {
        TZynEqEditorField *answer = liveControl<TZynEqEditorField>(p, QStringLiteral("P1"));
        if (!answer)
            return false;
        answer->setFocus();
        QTest::keyClicks(answer, QStringLiteral("(x-1)(x+1)"));
        if (!p.CheckAnswers())
            return false;
        p.NextStep();
        return true;
    }

    FakeFontMetrics metrics;
    RecordingPrompt prompt;
    QWidget host;
    TZynProblem p;
};

qsizetype textRequests(const TestServer &server, const QString &expr)
{
    qsizetype n = 0;
    for (const QJsonObject &r : server.Requests(MathPath))
        if (r.value("query").toString().startsWith(QStringLiteral("expr=") + expr + QStringLiteral("&form=input")))
            ++n;
    return n;
}

const QString Factor = QStringLiteral("Factor%5Bx%5E2%20-%201%5D");

} // namespace

TEST(MathServerExample, ShowsTheServersAnswersAndKeepsThem)
{
    TestServer server;
    QByteArray saved;
    {
        MathExample g(server.MathServer());
        ASSERT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
        EXPECT_EQ(g.value(QStringLiteral("F")), QStringLiteral("(-1 + x)*(1 + x)"));
        EXPECT_EQ(textRequests(server, Factor), 1);

        // The held expression is shown: as the server's text when it reads
        // as an equation, else as the server's picture; never the error.
        TMathImageControl *m1 = liveControl<TMathImageControl>(g.p, QStringLiteral("M1"));
        ASSERT_NE(m1, nullptr);
        EXPECT_TRUE(m1->Image() || !m1->EqError()) << m1->GetText().toStdString();
        EXPECT_NE(m1->GetText(), QStringLiteral("!!Error getting image from MathServer"));
        EXPECT_EQ(textRequests(server, QStringLiteral("HoldForm%5Bx%5E2%20-%201%5D")), 1);

        ASSERT_TRUE(g.answerRight());
        // The variable that uses the math server shows the server's input
        // form of its value.
        TMathImageControl *f = liveControl<TMathImageControl>(g.p, QStringLiteral("F"));
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->EqError()) << f->GetText().toStdString();
        EXPECT_EQ(f->Image(), nullptr);
        EXPECT_EQ(f->GetText(), QStringLiteral("(-1+x)(1+x)"));
        EXPECT_TRUE(f->AutoSize());
        EXPECT_GT(f->width(), 1);
        EXPECT_EQ(textRequests(server, QStringLiteral("HoldForm%5B%28-1%20%2B%20x%29%2A%281%20%2B%20x%29%5D")), 1);
        // The plot on the last step: the server's picture, 4 pixels up.
        TMathImageControl *m2 = liveControl<TMathImageControl>(g.p, QStringLiteral("M2"));
        ASSERT_NE(m2, nullptr);
        ASSERT_NE(m2->Image(), nullptr);
        EXPECT_EQ(m2->size(), QSize(60, 40));
        EXPECT_EQ(m2->baselineDescent(), std::optional<int>(-4));
        bool plotted = false;
        for (const QJsonObject &r : server.Requests(MathPath))
            plotted |= r.value("query").toString() == QStringLiteral("plot=Sin%5Bx%5D&width=60&height=40&fontsize=14&ivar=no");
        EXPECT_TRUE(plotted);

        saved = g.p.SaveReviewDataToString().toUtf8();
        EXPECT_TRUE(saved.contains("value=\"(-1 + x)*(1 + x)\"")) << saved.toStdString();
        EXPECT_FALSE(saved.contains("mmaerror"));
    }
    // Restored, the variable keeps its value without asking again.
    MathExample restored(server.MathServer(), saved);
    EXPECT_EQ(restored.value(QStringLiteral("F")), QStringLiteral("(-1 + x)*(1 + x)"));
    EXPECT_EQ(textRequests(server, Factor), 1);
}

TEST(MathServerExample, AFailingServerIsAskedAgainWhenRestored)
{
    TestServer server;
    server.Route(MathPath, QJsonArray{QJsonObject{{"status", 500}, {"body", "down"}, {"content_type", "text/plain"}}});
    QByteArray saved;
    {
        MathExample g(server.MathServer());
        EXPECT_EQ(g.value(QStringLiteral("F")), QStringLiteral("Error: Math Server did not return text."));
        TMathImageControl *m1 = liveControl<TMathImageControl>(g.p, QStringLiteral("M1"));
        ASSERT_NE(m1, nullptr);
        EXPECT_EQ(m1->EqError() ? m1->ErrorText() : m1->GetText(), QStringLiteral("!!Error getting image from MathServer"));
        EXPECT_TRUE(g.p.Log().join('\n').contains(QStringLiteral("MathImage M1 received an error sending the following syntax:")));
        // On the last step the variable's control says the same of its value.
        ASSERT_TRUE(g.answerRight());
        TMathImageControl *f = liveControl<TMathImageControl>(g.p, QStringLiteral("F"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->EqError() ? f->ErrorText() : f->GetText(), QStringLiteral("!!Error getting image from MathServer"));
        saved = g.p.SaveReviewDataToString().toUtf8();
        EXPECT_TRUE(saved.contains("mmaerror=\"1\"")) << saved.toStdString();
    }
    server.Clear();
    MathExample restored(server.MathServer(), saved);
    EXPECT_EQ(restored.value(QStringLiteral("F")), QStringLiteral("(-1 + x)*(1 + x)"));
    EXPECT_EQ(textRequests(server, Factor), 2);
}
