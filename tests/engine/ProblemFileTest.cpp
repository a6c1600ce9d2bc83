#include "platform/TextExcerpt.h"
#include "EngineTestSupport.h"
#include "engine/ZynObjectManager.h"
#include "platform/DataFolder.h"
#include "platform/XmlParser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray doc(const QByteArray &body, const QByteArray &root = "zyn", const QByteArray &rootAttributes = "")
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " SYSTEM \"zyn.dtd\">\n<" + root + rootAttributes + ">"
         + body + "</" + root + ">";
}

// The problem's "styles" section as written, or "" when there is none.
QString savedSection(TZynProblem &p, const char *name)
{
    XmlDocument out = XmlParser().parse(saveProblem(p));
    for (const XmlNode &e : out.documentElement().childElements())
        if (e.nameIs(name))
            return e.toXml();
    return {};
}

class ProblemFile : public ::testing::Test {
protected:
    ProblemFile()
    {
        problem.AssignStyleSheet(hostStyleSheet());
        problem.SetPrompt(&prompt);
    }
    TZynProblem problem;
    RecordingPrompt prompt;
};

} // namespace

TEST_F(ProblemFile, ExampleLoadsCleanlyAndRoundTrips)
{
    problem.LoadFromFile(examplePath(QStringLiteral("price-elasticity.xml")));
    EXPECT_TRUE(problem.Messages.isEmpty()) << problem.Messages.join('\n').toStdString();
    EXPECT_TRUE(prompt.texts.isEmpty());
    EXPECT_EQ(problem.Version, QStringLiteral("1.0"));
    EXPECT_EQ(problem.MetaValue(QStringLiteral("title")), QStringLiteral("Price elasticity of demand"));
    EXPECT_EQ(problem.AtVersion.Major, 4);
    EXPECT_EQ(problem.AtVersion.Minor, 1);
    EXPECT_TRUE(problem.NewMarkup);
    EXPECT_TRUE(problem.QuestionTypes.test(1));
    ASSERT_EQ(problem.StyleSheet().TextStyles.size(), 3u);
    EXPECT_TRUE(problem.StyleSheet().TextStyles[2].Bold);
    EXPECT_FALSE(problem.StyleSheet().TextStyles[2].Standard);
    EXPECT_EQ(problem.StyleSheet().ParaStyles[2].Alignment, RichAlignment::Center);
    EXPECT_EQ(problem.StyleSheet().ParaStyles[2].SpaceAfter, 6);
    EXPECT_EQ(problem.GetObjectKinds(), (QStringList{"field", "var"}));

    // Written, read and written again: the same document. ("problemtype" is
    // not kept when read, so it moves to the end of the meta data once.)
    const QByteArray first = saveProblem(problem);
    TZynProblem again;
    again.AssignStyleSheet(hostStyleSheet());
    loadProblem(again, first);
    EXPECT_TRUE(again.Messages.isEmpty()) << again.Messages.join('\n').toStdString();
    const QByteArray second = saveProblem(again);
    loadProblem(again, second);
    EXPECT_EQ(saveProblem(again), second);
    QStringList firstMeta = problem.MetaData(), secondMeta = again.MetaData();
    firstMeta.sort();
    secondMeta.sort();
    EXPECT_EQ(firstMeta, secondMeta);

    // Every section survives: the written document holds the same objects,
    // steps, layout and controller as the file (written without the blanks
    // that stood between their elements).
    const XmlDocument original = XmlParser().parse(readFile(examplePath(QStringLiteral("price-elasticity.xml"))));
    const XmlDocument written = XmlParser().parse(first);
    auto section = [](const XmlDocument &d, const char *name) {
        QStringList parts;
        for (const XmlNode &e : d.documentElement().childElements()) {
            if (!e.nameIs(name))
                continue;
            if (e.nameIs("objects"))
                for (const XmlNode &o : e.childElements())
                    parts.append(o.toXml().replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")));
            else
                parts.append(e.toXml().replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")));
        }
        return parts;
    };
    for (const char *name : {"objects", "windows", "layout", "controller"})
        EXPECT_EQ(section(original, name), section(written, name)) << name;
    EXPECT_EQ(section(written, "objects").size(), 5);
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zyn version=\"1.0\">"));
}

// A host that loads one document many times parses it once: a load from the
// parsed tree gives the problem the bytes give it, starts the problem over as
// every load does, and leaves the tree as it was for the next load.
TEST_F(ProblemFile, ADocumentParsedOnceLoadsAsItsBytes)
{
    const QByteArray bytes = readFile(examplePath(QStringLiteral("price-elasticity.xml")));
    loadProblem(problem, bytes);
    const QByteArray fromBytes = saveProblem(problem);

    XmlParser parser;
    parser.setValidating(true);
    const XmlDocument parsed = parser.parse(bytes);
    const QByteArray tree = parsed.toXml();

    TZynProblem fromTree;
    fromTree.AssignStyleSheet(hostStyleSheet());
    // What a load before left: a review read, messages, a document of its own.
    loadProblem(fromTree, doc("<meta name=\"useiv\" value=\"x\"/><objects><var name=\"v\"/></objects>"));
    QBuffer review;
    review.setData("<kivxreviewdata state=\"complete\"/>");
    review.open(QIODevice::ReadOnly);
    fromTree.LoadReviewData(review);
    ASSERT_TRUE(fromTree.Run().ReviewLoaded);
    ASSERT_FALSE(fromTree.Messages.isEmpty());

    for (int load = 0; load < 2; ++load) {
        fromTree.LoadFromDocument(parsed);
        EXPECT_TRUE(fromTree.Messages.isEmpty()) << load << fromTree.Messages.join('\n').toStdString();
        EXPECT_FALSE(fromTree.Run().ReviewLoaded) << load;
        EXPECT_EQ(saveProblem(fromTree), fromBytes) << load;
        EXPECT_EQ(parsed.toXml(), tree) << load;
    }

    // A tree whose root is not a problem is refused as its bytes are.
    const XmlDocument notAProblem = XmlParser().parse("<kivxreviewdata/>");
    try {
        fromTree.LoadFromDocument(notAProblem);
        FAIL();
    } catch (const TZynParseException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ZYN is not a valid format"));
    }
    EXPECT_EQ(fromTree.Messages, QStringList{QStringLiteral("[Error] ZYN is not a valid format")});
}

TEST_F(ProblemFile, RootElement)
{
    loadProblem(problem, "<ZYN version=\"2\"/>");
    EXPECT_EQ(problem.Version, QStringLiteral("2"));
    EXPECT_TRUE(problem.Messages.isEmpty());

    for (const QByteArray &text : {QByteArray("<zynx/>"), QByteArray("<?xml version=\"1.0\"?><!-- only --><kivxreviewdata/>")}) {
        try {
            loadProblem(problem, text);
            FAIL() << text.constData();
        } catch (const TZynParseException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("ZYN is not a valid format"));
        }
        EXPECT_EQ(problem.Messages, QStringList{QStringLiteral("[Error] ZYN is not a valid format")});
    }
}

TEST_F(ProblemFile, UnreadableDocumentsRaiseAfterReportingTheParsersMessages)
{
    EXPECT_THROW(loadProblem(problem, "<zyn><meta></zyn>"), XmlParseError);
    ASSERT_GE(problem.Messages.size(), 2);
    EXPECT_TRUE(problem.Messages[0].startsWith(QStringLiteral("[Validate Error] ")));
    EXPECT_EQ(problem.Messages[1], QStringLiteral("<zyn><meta></zyn>"));

    EXPECT_THROW(loadProblem(problem, ""), XmlParseError);
    EXPECT_THROW(problem.LoadFromFile(QStringLiteral("/nonexistent/problem.xml")), TarnwellError);
}

TEST_F(ProblemFile, RootAttributes)
{
    struct Case { const char *attributes; TCurrencyType currency; bool unroll; const char *written; };
    const Case cases[] = {
        {" currency=\"Euro\" unroll=\" yes\"", currEuro, true, "<zyn version=\"1.0\" currency=\"euro\" unroll=\"1\">"},
        {" currency=\"pesos\"", currDollar, false, "<zyn version=\"1.0\">"},
        {" currency=\"dollar\" unroll=\"0\"", currDollar, false, "<zyn version=\"1.0\">"},
        {" currency=\"YEN\"", currYen, false, "<zyn version=\"1.0\" currency=\"yen\">"},
    };
    for (const Case &c : cases) {
        loadProblem(problem, doc("", "zyn", c.attributes));
        EXPECT_EQ(problem.CurrencyType, c.currency) << c.attributes;
        EXPECT_EQ(problem.Unroll, c.unroll) << c.attributes;
        EXPECT_TRUE(saveProblem(problem).contains(c.written)) << c.attributes;
    }
}

TEST_F(ProblemFile, MetaData)
{
    loadProblem(problem, doc("<meta name=\"problemtype\" value=\"Socratic\"/>"
                             "<meta name=\"comment\" value=\"two&#13;&#10;lines\"/>"
                             "<meta name=\"empty\" value=\"\"/><meta value=\"nameless\"/>"
                             "<meta name=\"atversion\" value=\"3.9.9\"/>"
                             "<meta name=\"url.help\" value=\"http://example.invalid/\"/>"
                             "<meta name=\"qtype\" value=\"MC,Essay\"/>"));
    EXPECT_EQ(problem.ProblemType, zynSocraticEx);
    EXPECT_EQ(problem.MetaValue(QStringLiteral("problemtype")), QString()) << "not kept until the document is saved";
    EXPECT_EQ(problem.MetaData().size(), 4);
    EXPECT_FALSE(problem.NewMarkup);
    EXPECT_EQ(problem.AtVersion.Minor, 9);
    EXPECT_EQ(problem.GetQuestionTypeText(), QStringLiteral("MC,Essay"));

    const QString meta = QString::fromUtf8(saveProblem(problem));
    EXPECT_TRUE(meta.contains(QStringLiteral("<meta name=\"comment\" value=\"two&#10;lines\"/>"))) << "no carriage returns";
    EXPECT_TRUE(meta.contains(QStringLiteral("<meta name=\"problemtype\" value=\"socratic\"/>")));
    EXPECT_TRUE(meta.contains(QStringLiteral("<meta name=\"notest\" value=\"yes\"/>")));
    EXPECT_TRUE(meta.contains(QStringLiteral("<meta name=\"currency\" value=\"dollar\"/>")));
    EXPECT_TRUE(meta.contains(QStringLiteral("<meta name=\"qtype\" value=\"MC,Essay\"/>")));
    EXPECT_FALSE(meta.contains(QStringLiteral("url.help"))) << "url lines are written by their objects";
    EXPECT_FALSE(meta.contains(QStringLiteral("nameless")));
    EXPECT_FALSE(meta.contains(QStringLiteral("name=\"empty\"")));

    // A reused problem forgets the socratic type with the next document.
    loadProblem(problem, doc(""));
    EXPECT_EQ(problem.ProblemType, zynExercise);
    EXPECT_TRUE(problem.NewMarkup);
}

TEST_F(ProblemFile, InitialValueSetOfTheMetaData)
{
    struct Case { const char *value; int index; TZynUsingInitialValues using_; bool warned; };
    const Case cases[] = {
        {"2", 2, zynCustomInitialValues, false},
        {"two", -1, zynRandomValues, true},
        {"-3", -1, zynRandomValues, true},
    };
    for (const Case &c : cases) {
        loadProblem(problem, doc(QByteArray("<meta name=\"useiv\" value=\"") + c.value + "\"/><layout/>"));
        EXPECT_EQ(problem.StaticInitialValueIndex(), c.index) << c.value;
        EXPECT_EQ(problem.UsingInitialValues(), c.using_) << c.value;
        EXPECT_EQ(problem.Messages.size(), c.warned ? 1 : 0) << c.value;
        if (c.warned)
            EXPECT_TRUE(problem.Messages.value(0).startsWith(QStringLiteral("[Warning] "))) << c.value;
        EXPECT_EQ(problem.MetaValue(QStringLiteral("useiv")), QString::fromLatin1(c.value)) << "kept as written";
        EXPECT_TRUE(saveProblem(problem).contains("<layout type=\"topbottom\"/>")) << "the load went on";
    }
}

// A set that a variable lacks would fail every drawing of that variable: it
// is reported on load and the first sets are used instead.
TEST_F(ProblemFile, InitialValueSetThatTheVariablesLack)
{
    const QByteArray objects = "<objects><var name=\"a\" type=\"int\"><constraint><incl><expr>7</expr></incl>"
                               "</constraint><initvalues><expr>10</expr><expr>20</expr><expr>30</expr></initvalues></var>"
                               "<var name=\"b\" type=\"int\"><constraint><incl><expr>7</expr></incl></constraint>"
                               "<initvalues><expr>1</expr><expr>2</expr></initvalues></var>"
                               "<var name=\"free\" type=\"int\"><constraint><incl><expr>7</expr></incl></constraint>"
                               "</var></objects>";
    struct Case {
        const char *value;
        int index;
        TZynUsingInitialValues using_;
        const char *a, *b;
        const char *warning;
    };
    const Case cases[] = {
        {"1", 1, zynCustomInitialValues, "20", "2", nullptr},
        {"5", -1, zynDefaultInitialValues, "10", "1",
         "[Warning] Meta data \"useiv\" is not a set of initial values: 5 (variable <a> has 3). The first set is used."},
        {"2", -1, zynDefaultInitialValues, "10", "1",
         "[Warning] Meta data \"useiv\" is not a set of initial values: 2 (variable <b> has 2). The first set is used."},
    };
    for (const Case &c : cases) {
        // The meta line may come before or after the objects.
        for (const bool metaFirst : {true, false}) {
            const QByteArray meta = QByteArray("<meta name=\"useiv\" value=\"") + c.value + "\"/>";
            loadProblem(problem, doc(metaFirst ? meta + objects : objects + meta));
            EXPECT_EQ(problem.Messages, c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList())
                << c.value;
            EXPECT_EQ(problem.StaticInitialValueIndex(), c.index) << c.value;
            EXPECT_EQ(problem.UsingInitialValues(), c.using_) << c.value;
            EXPECT_EQ(problem.MetaValue(QStringLiteral("useiv")), QString::fromLatin1(c.value)) << "kept as written";
            problem.ObjectManager->EvaluateVariables();
            EXPECT_EQ(problem.GetVariableValue(QStringLiteral("a")).ToString(), QString::fromLatin1(c.a)) << c.value;
            EXPECT_EQ(problem.GetVariableValue(QStringLiteral("b")).ToString(), QString::fromLatin1(c.b)) << c.value;
            EXPECT_EQ(problem.GetVariableValue(QStringLiteral("free")).ToString(), QStringLiteral("7"));
            EXPECT_TRUE(problem.Log().isEmpty()) << problem.Log().join('|').toStdString();
        }
    }
}

TEST_F(ProblemFile, ToolButtons)
{
    loadProblem(problem, doc("<toolbuttons names=\"over, sqrt\" show=\"1\"/>"));
    EXPECT_EQ(problem.ToolButtonList(), (QStringList{"over", "sqrt"}));
    EXPECT_TRUE(saveProblem(problem).contains("<toolbuttons names=\"over,sqrt\"/>"));
    loadProblem(problem, doc("<toolbuttons show=\"1\"/>"));
    EXPECT_EQ(problem.ToolButtonList(), TZynProblem::DefaultToolButtons());
}

TEST_F(ProblemFile, StylesAreReadAsDifferencesFromTheirBase)
{
    // Without a DTD: the unknown child of "styles" is simply passed over.
    loadProblem(problem, QByteArray("<zyn><styles>"
                             "<font name=\"Normal\" base=\"Normal\" fontname=\"Arial\" bold=\"1\" color=\"clRed\" size=\"12\"/>"
                             "<font name=\"Normal\" base=\"normal\" italic=\" yes\" charset=\"SYMBOL_CHARSET\"/>"
                             "<font name=\"Orphan\" base=\"Nothing\"/>"
                             "<para name=\"Tabs\" base=\"Normal\" nowrap=\"1\"><tab position=\"10\" align=\"right\" leader=\".\"/>"
                             "<tab position=\"20\"/></para>"
                             "<para name=\"Wide\" base=\"Center\" leftindent=\"5\" keepwithnext=\"1\" linespacingtype=\"absolute\" "
                             "borderstyle=\"double\" borderleftvisible=\"0\"/>"
                             "<other/>"
                             "</styles></zyn>"));
    EXPECT_TRUE(problem.Messages.isEmpty()) << problem.Messages.join('\n').toStdString();
    const RichStyleSheet &sheet = problem.StyleSheet();
    ASSERT_EQ(sheet.TextStyles.size(), 5u);
    const RichTextStyle &bold = sheet.TextStyles[2];
    EXPECT_FALSE(bold.Standard);
    EXPECT_TRUE(bold.Bold);
    EXPECT_EQ(bold.Color, clRed);
    EXPECT_EQ(bold.Size, 12);
    EXPECT_TRUE(sheet.TextStyles[3].Italic);
    EXPECT_EQ(sheet.TextStyles[3].Charset, SYMBOL_CHARSET);
    EXPECT_TRUE(sheet.TextStyles[4].Standard) << "a style whose base names no style stays standard";

    ASSERT_EQ(sheet.ParaStyles.size(), 4u);
    ASSERT_EQ(sheet.ParaStyles[2].Tabs.size(), 2u) << "the last tab child is kept too";
    EXPECT_EQ(sheet.ParaStyles[2].Tabs[0].Align, RichTabAlign::Right);
    EXPECT_EQ(sheet.ParaStyles[2].Tabs[1].Position, 20);
    const RichParaStyle &wide = sheet.ParaStyles[3];
    EXPECT_EQ(wide.Alignment, RichAlignment::Center) << "copied from its base";
    EXPECT_EQ(wide.LeftIndent, 5);
    EXPECT_TRUE(wide.KeepWithNext);
    EXPECT_EQ(wide.LineSpacingType, RichLineSpacingType::SpaceBetween);
    EXPECT_EQ(wide.Border.Style, RichBorderStyle::Double);
    EXPECT_FALSE(wide.Border.VisibleBorders.Left);

    // Written back: duplicate names made unique, only the differences, no
    // standard styles.
    EXPECT_EQ(savedSection(problem, "styles"),
              QStringLiteral("<styles>"
                             "<font name=\"Normal.1\" base=\"Normal\" color=\"clRed\" size=\"12\" bold=\"1\"/>"
                             "<font name=\"Normal.2\" base=\"Normal\" charset=\"SYMBOL_CHARSET\" italic=\"1\"/>"
                             "<para name=\"Normal.1\" base=\"Normal\" nowrap=\"1\">"
                             "<tab position=\"10\" align=\"right\" leader=\".\"/><tab position=\"20\"/></para>"
                             "<para name=\"Normal.2\" base=\"Normal\" align=\"center\" borderstyle=\"double\" "
                             "borderleftvisible=\"0\" linespacingtype=\"absolute\" leftindent=\"5\" keepwithnext=\"1\"/>"
                             "</styles>"));

    // Styles of the previous document are gone before the next one adds its own.
    loadProblem(problem, doc("<styles><font name=\"Normal.1\" base=\"Normal\" underline=\"1\"/>"
                             "<font name=\"Sym\" base=\"Symbols\" size=\"14\"/>"
                             "<para name=\"Normal.1\" base=\"Normal\" nowrap=\"1\"/></styles>"));
    EXPECT_EQ(problem.StyleSheet().TextStyles.size(), 5u) << "the orphan stays: it is a standard style";
    EXPECT_EQ(savedSection(problem, "styles"),
              QStringLiteral("<styles><font name=\"Normal.1\" base=\"Normal\" underline=\"1\"/>"
                             "<font name=\"Symbols.1\" base=\"Symbols\" size=\"14\"/>"
                             "<para name=\"Normal.1\" base=\"Normal\" nowrap=\"1\"/></styles>"));
}

TEST_F(ProblemFile, ABadTabPositionIsReportedNotFatal)
{
    loadProblem(problem, doc("<styles><para name=\"P\" base=\"Normal\"><tab position=\"ten\"/></para></styles><layout/>"));
    ASSERT_EQ(problem.Messages.size(), 1);
    EXPECT_TRUE(problem.Messages[0].startsWith(QStringLiteral("[Warning] Tab position \"ten\"")));
    EXPECT_EQ(problem.StyleSheet().ParaStyles.back().Tabs.at(0).Position, 0);
    EXPECT_TRUE(saveProblem(problem).contains("<layout type=\"topbottom\"/>"));
}

TEST_F(ProblemFile, ImportedStylesGoAtTheNextLoad)
{
    RichStyleSheet sheet = hostStyleSheet();
    RichTextStyle imported;
    imported.StyleName = QStringLiteral("EX_Normal");
    sheet.TextStyles.push_back(imported);
    RichTextStyle ex;
    ex.StyleName = QStringLiteral("ex_kept");
    sheet.TextStyles.push_back(ex);
    problem.AssignStyleSheet(sheet);
    loadProblem(problem, doc(""));
    ASSERT_EQ(problem.StyleSheet().TextStyles.size(), 3u);
    EXPECT_EQ(problem.StyleSheet().TextStyles[2].StyleName, QStringLiteral("ex_kept")) << "the prefix is case-sensitive";
}

TEST_F(ProblemFile, MakeStyleNamesUnique)
{
    RichStyleSheet sheet = hostStyleSheet();
    auto add = [&sheet](const char *name, const char *font, bool standard) {
        RichTextStyle s;
        s.StyleName = QString::fromLatin1(name);
        s.FontName = QString::fromLatin1(font);
        s.Standard = standard;
        sheet.TextStyles.push_back(s);
    };
    add("Normal.1", "Arial", false);   // keeps its name: still free
    add("Normal", "Arial", false);     // becomes Normal.2
    add("dir\\Normal.7", "ARIAL", false); // stripped name is the base's: kept
    add("Greek", "symbol", false);     // based on the Symbol style
    add("Normal", "Arial", true);      // a second standard "Normal" is renamed too
    problem.MakeStyleNamesUnique(&sheet);
    QStringList names;
    QList<int> bases;
    for (const RichTextStyle &s : sheet.TextStyles) {
        names << s.StyleName;
        bases << s.BaseStyleNo;
    }
    EXPECT_EQ(names, (QStringList{"Normal", "Symbols", "Normal.1", "Normal.2", "dir\\Normal.7", "Symbols.1", "Normal.3"}));
    EXPECT_EQ(bases, (QList<int>{-1, -1, 0, 0, 0, 1, 0}));
}

TEST_F(ProblemFile, ValidationErrorsAreReportedAndTheLoadGoesOn)
{
    loadProblem(problem, doc("\n<meta name=\"a\" value=\"1\" colour=\"red\"/>\n<surprise/>\n<layout/>"));
    ASSERT_GE(problem.Messages.size(), 4);
    EXPECT_TRUE(problem.Messages[0].startsWith(QStringLiteral("[Validate Error] ")));
    EXPECT_EQ(problem.Messages[1], QStringLiteral("<meta name=\"a\" value=\"1\" colour=\"red\"/>"));
    // Each names the line it is about.
    EXPECT_TRUE(
        problem.Messages[0].contains(QRegularExpression(QStringLiteral("^\\[Validate Error\\] line \\d+: "))))
        << problem.Messages[0].toStdString();
    const qsizetype unknown =
        problem.Messages.indexOf(QRegularExpression(QStringLiteral("^\\[Unknown Element\\] line \\d+$")));
    ASSERT_GE(unknown, 0) << problem.Messages.join('\n').toStdString();
    EXPECT_EQ(problem.Messages.value(unknown + 1), QStringLiteral("<surprise/>"));
    EXPECT_EQ(problem.MetaValue(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ProblemFile, OnlyTheFirstValidationErrorsAreListed)
{
    // One bad attribute per element on a single line: the first issues are
    // listed with their excerpts, then one line says more were found.
    QByteArray metas;
    for (int i = 0; i < TZynProblem::MaxListedIssues + 50; ++i)
        metas += "<meta name=\"m" + QByteArray::number(i) + "\" value=\"1\" colour=\"red\"/>";
    loadProblem(problem, doc(metas));
    EXPECT_EQ(problem.Messages.filter(QStringLiteral("[Validate Error] ")).size(), TZynProblem::MaxListedIssues);
    EXPECT_EQ(problem.Messages.last(),
              QStringLiteral("[Warning] More problems of the document were found; only the first %1 are listed.")
                  .arg(TZynProblem::MaxListedIssues));
    for (const QString &line : problem.Messages)
        EXPECT_LE(line.size(), 2 * MaxErrorExcerpt) << line.left(80).toStdString();
    // The load went on: every meta line was read.
    EXPECT_EQ(problem.MetaValue(QStringLiteral("m249")), QStringLiteral("1"));
}

TEST_F(ProblemFile, UnknownNodesOfTheRoot)
{
    loadProblem(problem, "<zyn><!-- a comment -->text<?app data?><odd a=\"1\"><x/></odd></zyn>");
    EXPECT_EQ(problem.Messages,
              (QStringList{"[Unknown Node] line 1: <?app data?>", "[Unknown Element] line 1", "<odd a=\"1\"><x/></odd>"}));
}

TEST_F(ProblemFile, AMissingDtdIsALoadLineOnceAndTheLoadGoesOn)
{
    // Said as a load line, never as a box a student would meet.
    loadProblem(problem, "<?xml version=\"1.0\"?><!DOCTYPE zyn SYSTEM \"http://example.invalid/x/nothere.dtd\">"
                         "<zyn><anything/><meta name=\"a\" value=\"b\"/></zyn>");
    EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('\n').toStdString();
    ASSERT_EQ(problem.Messages.size(), 3) << problem.Messages.join('\n').toStdString();
    EXPECT_TRUE(problem.Messages[0].startsWith(QStringLiteral("[Error] Error opening DTD file: ")));
    EXPECT_TRUE(problem.Messages[0].endsWith(QStringLiteral("/nothere.dtd: The file does not exist.")))
        << problem.Messages[0].toStdString();
    EXPECT_FALSE(problem.Messages[0].contains(QLatin1Char('\n')));
    EXPECT_EQ(problem.Messages.mid(1), (QStringList{"[Unknown Element] line 1", "<anything/>"}))
        << "no validation without the DTD";
    EXPECT_EQ(problem.MetaValue(QStringLiteral("a")), QStringLiteral("b"));
}

// A document's own DTD is found beside it (only its bare name, only in its
// folder and the data folder); a document read apart from its folder (a
// download) finds only the player's.
TEST_F(ProblemFile, ADocumentsOwnDtdIsFoundBesideItAndNowhereElse)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("doc"));
    const auto write = [&](const QString &Name, const QByteArray &Text) {
        QFile f(dir.filePath(Name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    };
    write(QStringLiteral("doc/own.dtd"),
          "<!ENTITY dv \"&#247;\"><!ELEMENT zyn (meta)*><!ELEMENT meta EMPTY>"
          "<!ATTLIST meta name CDATA #REQUIRED value CDATA #REQUIRED>");
    // A DTD one folder up is outside the document's folder.
    write(QStringLiteral("up.dtd"), "<!ENTITY dv \"up\">");
    const QByteArray body = "<zyn><meta name=\"a\" value=\"6 &dv; 4\"/></zyn>";
    const struct {
        QByteArray SystemId;
        bool Found;
    } cases[] = {{"own.dtd", true}, {"sub/own.dtd", true}, {"../up.dtd", false}, {"zyn.dtd", true}};
    for (const auto &c : cases) {
        const std::string what = c.SystemId.toStdString();
        write(QStringLiteral("doc/p.xml"), "<!DOCTYPE zyn SYSTEM \"" + c.SystemId + "\">" + body);
        TZynProblem p;
        p.SetPrompt(&prompt);
        bool loaded = true;
        try {
            p.LoadFromFile(dir.filePath(QStringLiteral("doc/p.xml")));
        } catch (const std::exception &) {
            loaded = false;
        }
        EXPECT_TRUE(prompt.texts.isEmpty()) << what;
        if (c.SystemId == "zyn.dtd") {
            // The player's own DTD, from the data folder, declares no "dv".
            EXPECT_TRUE(p.Messages.filter(QStringLiteral("DTD file")).isEmpty()) << what;
            continue;
        }
        EXPECT_EQ(loaded, c.Found) << what;
        if (c.Found) {
            EXPECT_EQ(p.MetaValue(QStringLiteral("a")), QStringLiteral("6 \u00F7 4")) << what;
            EXPECT_TRUE(p.Messages.isEmpty()) << p.Messages.join('\n').toStdString();
        } else {
            ASSERT_FALSE(p.Messages.isEmpty()) << what;
            EXPECT_EQ(p.Messages[0], QStringLiteral("[Error] Error opening DTD file: %1 or %2/up.dtd: The file does "
                                                    "not exist.")
                                         .arg(dir.filePath(QStringLiteral("doc/up.dtd")), DataFolder()));
        }
    }
    // Read apart from its folder, the document's own DTD is not looked for.
    write(QStringLiteral("doc/p.xml"), "<!DOCTYPE zyn SYSTEM \"own.dtd\"><zyn><meta name=\"a\" value=\"b\"/></zyn>");
    TZynProblem apart;
    apart.LoadFromFileApart(dir.filePath(QStringLiteral("doc/p.xml")));
    EXPECT_TRUE(apart.DocumentFolder().isEmpty());
    ASSERT_FALSE(apart.Messages.isEmpty());
    EXPECT_EQ(apart.Messages[0],
              QStringLiteral("[Error] Error opening DTD file: %1/own.dtd: The file does not exist.").arg(DataFolder()));
}

TEST_F(ProblemFile, CarriageReturnsInKeptTextSurviveSaveAndReload)
{
    loadProblem(problem, doc("<windows><window name=\"W\"><step name=\"S\"><rvxml><document>"
                             "<text>a&#13;&#10;b&#13;c</text></document></rvxml></step></window></windows>"));
    const QByteArray once = saveProblem(problem);
    TZynProblem again;
    loadProblem(again, once);
    const XmlDocument written = XmlParser().parse(saveProblem(again));
    XmlNode windows;
    for (const XmlNode &e : written.documentElement().childElements())
        if (e.nameIs("windows"))
            windows = e;
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows.text(), QStringLiteral("a\r\nb\rc"));
    EXPECT_FALSE(once.contains("\r\r\n"));
}

TEST_F(ProblemFile, SectionsOfAnotherDocumentAreCopied)
{
    {
        XmlDocument other = XmlParser().parse("<zyn><objects><var name=\"V1\" type=\"int\"/></objects>"
                                              "<controller><display step=\"S1\"/></controller></zyn>");
        problem.LoadFromXML(other.documentElement());
    }
    const QByteArray written = saveProblem(problem);
    EXPECT_TRUE(written.contains("<objects><var name=\"V1\" type=\"int\"/></objects>"));
    EXPECT_TRUE(written.contains("<controller><display step=\"S1\"/></controller>"));
    EXPECT_TRUE(written.contains("<meta name=\"objects\" value=\"var\"/>"));
}

TEST_F(ProblemFile, EntitiesOfTheDocumentAreWrittenAsTheirText)
{
    loadProblem(problem, "<?xml version=\"1.0\"?><!DOCTYPE zyn [<!ENTITY price \"<b>$5</b> &amp; more\">"
                         "<!ENTITY unit \"dollars &#38;amp; cents\"><!ENTITY outside SYSTEM \"elsewhere.txt\">]>"
                         "<zyn><meta name=\"m\" value=\"&unit;\"/><objects><" + QByteArray(KeptKind()) + " name=\"V\">&price;&outside;</keptkind>"
                         "</objects></zyn>");
    EXPECT_EQ(problem.MetaValue(QStringLiteral("m")), QStringLiteral("dollars & cents"));
    const QByteArray written = saveProblem(problem);
    EXPECT_TRUE(written.contains("<keptkind name=\"V\"><b>$5</b> &amp; more</keptkind>")) << written.constData();
    // The written document reads back as it is.
    TZynProblem again;
    loadProblem(again, written);
    const QByteArray second = saveProblem(again);
    loadProblem(again, second);
    EXPECT_EQ(saveProblem(again), second);
    EXPECT_TRUE(second.contains("<keptkind name=\"V\"><b>$5</b> &amp; more</keptkind>"));
}

TEST_F(ProblemFile, AStepTextReferringToAnUndeclaredEntityRefusesTheDocument)
{
    // The DTD that might declare it is not read: the text cannot be had, and
    // read without it the step would say another thing ("ab").
    try {
        loadProblem(problem, "<?xml version=\"1.0\"?><!DOCTYPE zyn SYSTEM \"unread.dtd\">"
                             "<zyn><windows><window name=\"W\"><step name=\"S\"><rvxml><document>"
                             "<text>a&undeclared;b</text></document></rvxml></step></window></windows></zyn>");
        ADD_FAILURE() << "the document was read: " << saveProblem(problem).constData();
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("Entity 'undeclared' not defined"))) << e.what();
    }
}

TEST_F(ProblemFile, AReferenceToNulIsLeftOutWithAWarningAndTheProblemLoads)
{
    loadProblem(problem, "<?xml version=\"1.0\"?>\n<zyn><meta name=\"m\" value=\"a&#0;b\"/>\n<windows><window name=\"W\">"
                         "<step name=\"S\"><rvxml><document><text>c&#0;d</text></document></rvxml></step></window>"
                         "</windows></zyn>");
    EXPECT_EQ(problem.MetaValue(QStringLiteral("m")), QStringLiteral("ab"));
    EXPECT_TRUE(saveProblem(problem).contains("<text>cd</text>"));
    ASSERT_EQ(problem.Messages.size(), 4) << problem.Messages.join('\n').toStdString();
    EXPECT_TRUE(problem.Messages[0].startsWith(QLatin1String("[Warning] line 2: A character reference to NUL")))
        << problem.Messages[0].toStdString();
    EXPECT_EQ(problem.Messages[1], QStringLiteral("<zyn><meta name=\"m\" value=\"ab\"/>"));
}
