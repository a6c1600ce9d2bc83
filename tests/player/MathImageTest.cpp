// The math image against the local test server: its XML, the text the server
// writes shown as an equation, the picture when the text cannot be shown or
// is not wanted, the error text and log lines without either, and the
// picture on the baseline.
#include "engine/FlowTestSupport.h"
#include "engine/RunTestSupport.h"
#include "engine/ZynAnswerLanguage.h"
#include "objects/MathImageControl.h"
#include "objects/ZynMathImage.h"
#include "support/TestServer.h"
#include "utils/Error.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// The markup writer of the unit under test's problem: braces around the
// text, or an error for a text holding "BAD".
class BracesLanguage : public TZynAnswerLanguage {
public:
    QString MathTextToMarkup(TZynProblem &, const QString &Text) override
    {
        if (Text.contains(QLatin1String("BAD")))
            throw TarnwellError(QStringLiteral("Error unexpected near column 1"));
        return QLatin1Char('{') + Text + QLatin1Char('}');
    }
    QString ExpressionToMarkup(TZynProblem &p, const QString &Text) override { return MathTextToMarkup(p, Text); }
};

QByteArray document(const QByteArray &objects)
{
    return "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>" + objects
           + "<var name=\"a\" type=\"int\"><constraint><incl><expr>3</expr></incl></constraint></var></objects>"
             "<windows><window name=\"Main\"><step name=\"S\"><rvxml><document><text>Shown: </text>"
             "<control br=\"0\">M1</control></document></rvxml></step></window></windows>"
             "<layout type=\"full\"><frame window=\"Main\"/></layout><controller><display step=\"S\"/></controller></zyn>";
}

const QString MathPath = QStringLiteral("/mathserver/MathServ");

class MathImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        shown.problem.MathServer = server.MathServer();
        shown.problem.SetAnswerLanguage(&language);
    }
    TMathImageControl *show(const QByteArray &mathImage)
    {
        loadProblem(shown.problem, document(mathImage));
        shown.problem.Display(&shown.host);
        return liveControl<TMathImageControl>(shown.problem, QStringLiteral("M1"));
    }
    QStringList queries() const
    {
        QStringList q;
        for (const QJsonObject &r : server.Requests(MathPath))
            q << r.value("query").toString();
        return q;
    }

    TestServer server;
    BracesLanguage language;
    ShownProblem shown;
};

} // namespace

TEST_F(MathImageTest, WritesItsAttributesInOrderAndReadsThemBack)
{
    loadProblem(shown.problem,
                document("<mathimage name=\"M1\" expr=\"x^2\" forceimage=\"yes\" plotheight=\"50\" offset=\"-3\" "
                         "eval=\"1\" plot=\"true\" plotwidth=\"7\"/>"
                         "<mathimage name=\"M2\" plotheight=\"40\" expr=\"\"/>"));
    const QByteArray saved = saveProblem(shown.problem);
    EXPECT_TRUE(saved.contains("<mathimage name=\"M1\" eval=\"1\" plot=\"1\" offset=\"-3\" plotwidth=\"7\" "
                               "plotheight=\"50\" forceimage=\"1\" expr=\"x^2\"/>"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("<mathimage name=\"M2\" plotheight=\"40\" expr=\"\"/>")) << saved.toStdString();

    TZynProblem again;
    ZynPlayerSetup::SetupProblem(again);
    loadProblem(again, saved);
    auto *m2 = dynamic_cast<TZynMathImage *>(again.FindObject(QStringLiteral("M2")));
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->PlotHeight, 40);
    EXPECT_EQ(m2->PlotWidth, 0);
    EXPECT_FALSE(m2->Plot);
    EXPECT_EQ(m2->GetProperty(QString()).ToString(), QString());
    EXPECT_TRUE(m2->IsOutputObject());
}

TEST_F(MathImageTest, ShowsTheServersTextAsAnEquation)
{
    // The server answers a held expression with the expression itself.
    TMathImageControl *control = show("<mathimage name=\"M1\" expr=\"~a*x+1\"/>");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Image(), nullptr);
    // The markup writer's group, as the label reads it back.
    EXPECT_FALSE(control->EqError());
    EXPECT_EQ(control->GetText(), QStringLiteral("((3)*x+1)"));
    EXPECT_FALSE(control->isEnabled());
    EXPECT_TRUE(control->GetTransparent());
    ASSERT_EQ(queries().size(), 1);
    EXPECT_EQ(queries()[0], QStringLiteral("expr=HoldForm%5B%283%29%2Ax%2B1%5D&form=input"));
}

TEST_F(MathImageTest, EvaluatedTextIsAskedForAsItIs)
{
    TMathImageControl *control = show("<mathimage name=\"M1\" eval=\"1\" expr=\"Factor[x^2 - 1]\"/>");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetText(), QStringLiteral("(-1 + x)*(1 + x)"));
    EXPECT_EQ(queries(), QStringList{QStringLiteral("expr=Factor%5Bx%5E2%20-%201%5D&evaluate=yes&form=input")});
}

TEST_F(MathImageTest, APictureStandsInForTextThatCannotBeShown)
{
    // The answer holds "BAD", which the markup writer refuses.
    server.Route(MathPath, QJsonArray{QJsonObject{{"status", 200}, {"body", "BAD"}, {"content_type", "text/plain"}},
                                      QJsonObject{{"status", 200}, {"body_file", "fraction.gif"}, {"content_type", "image/gif"}}});
    TMathImageControl *control = show("<mathimage name=\"M1\" expr=\"a/b\" offset=\"4\"/>");
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->Image(), nullptr);
    EXPECT_EQ(control->size(), QSize(30, 16));
    EXPECT_EQ(control->baselineDescent(), std::optional<int>(-4));
    EXPECT_EQ(queries().size(), 2);
    EXPECT_TRUE(queries()[1].startsWith(QStringLiteral("expr=a%2Fb&fontsize=14&ivar=no")));
    // The picture is painted at the top left, white left out.
    const QImage shot = control->grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 8), QColor(200, 0, 0));
}

TEST_F(MathImageTest, PlotsAndForcedPicturesNeverAskForText)
{
    for (const QByteArray &object : {QByteArray("<mathimage name=\"M1\" plot=\"1\" plotwidth=\"60\" expr=\"Sin[x]\"/>"),
                                     QByteArray("<mathimage name=\"M1\" forceimage=\"1\" expr=\"a/b\"/>")}) {
        server.Clear();
        TMathImageControl *control = show(object);
        ASSERT_NE(control, nullptr);
        EXPECT_NE(control->Image(), nullptr) << object.toStdString();
        ASSERT_FALSE(queries().isEmpty());
        for (const QString &q : queries())
            EXPECT_FALSE(q.contains(QLatin1String("form=input"))) << q.toStdString();
        if (object.contains("plot"))
            EXPECT_TRUE(queries().last().startsWith(QStringLiteral("plot=Sin%5Bx%5D&width=60&fontsize=14&ivar=no")));
    }
}

TEST_F(MathImageTest, WithoutTextOrPictureItSaysSoAndLogsTheExpression)
{
    const QJsonObject failures[] = {
        QJsonObject{{"status", 500}, {"body", "down"}, {"content_type", "text/html"}},
        QJsonObject{{"status", 200}, {"body", "x"}, {"reset", true}, {"partial", 0}},
    };
    for (const QJsonObject &failure : failures) {
        server.Route(MathPath, QJsonArray{failure});
        TMathImageControl *control = show("<mathimage name=\"M1\" expr=\"~a+y\"/>");
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Image(), nullptr);
        const QString shownText = control->EqError() ? control->ErrorText() : control->GetText();
        EXPECT_EQ(shownText, QStringLiteral("!!Error getting image from MathServer"));
        const QStringList log = shown.problem.Log();
        ASSERT_GE(log.size(), 2);
        EXPECT_TRUE(log[log.size() - 2].endsWith(QStringLiteral("MathImage M1 received an error sending the following syntax:")))
            << log.join('\n').toStdString();
        EXPECT_TRUE(log.last().endsWith(QStringLiteral("\t(3)+y"))) << log.last().toStdString();
    }
}

TEST_F(MathImageTest, AMathVariableThatCannotBeComputedShowsAnErrorWithItsReason)
{
    const QByteArray doc =
        "<zyn><meta name=\"problemtype\" value=\"exercise\"/><objects>"
        "<var name=\"G\" type=\"math\" usemma=\"1\"><constraint><incl/></constraint></var>"
        "<var name=\"H\" type=\"math\"><constraint><incl><expr>\"Sqrt[x]\"</expr></incl></constraint></var>"
        "</objects><windows><window name=\"Main\"><step name=\"S\"><rvxml><document><text>G: </text>"
        "<control br=\"0\">G</control><text br=\"0\"> H: </text><control br=\"0\">H</control></document></rvxml>"
        "</step></window></windows><layout type=\"full\"><frame window=\"Main\"/></layout>"
        "<controller><display step=\"S\"/></controller></zyn>";
    loadProblem(shown.problem, doc);
    shown.problem.Display(&shown.host);
    TMathImageControl *g = liveControl<TMathImageControl>(shown.problem, QStringLiteral("G"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->EqError() ? g->ErrorText() : g->GetText(), QStringLiteral("!ERROR"));
    EXPECT_TRUE(g->toolTip().contains(QStringLiteral("G"))) << g->toolTip().toStdString();
    // A math variable that does not use the server is written here, without
    // a request.
    TMathImageControl *h = liveControl<TMathImageControl>(shown.problem, QStringLiteral("H"));
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->GetText().isEmpty());
    EXPECT_FALSE(h->EqError());
    EXPECT_TRUE(queries().isEmpty()) << queries().join('\n').toStdString();
}
