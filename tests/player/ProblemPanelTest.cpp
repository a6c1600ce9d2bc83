// The problem panel as the student meets it: problems and packages opened
// through the same composition root as the player, the buttons that follow
// the mode and the state, the status line, Enter, the flows behind the
// buttons, the learning aids of a package (guided solution in place, the
// sample window, media), the socratic hint choice with its confirmations and
// the restart, and the palette following the focus. Boxes and windows are
// answered through the prompt; nothing stands in for an engine seam.
#include "engine/RunTestSupport.h"

#include "engine/ZynObjectManager.h"
#include "engine/ZynSocraticHint.h"
#include "engine/ZynStep.h"
#include "graphframe/frmGraphPalette.h"
#include "graphobjects/ZynGraphManagerAdapter.h"
#include "graphobjects/ZynXYGraph.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynVariable.h"
#include "platform/RichStyleSheet.h"
#include "platform/ZipArchive.h"
#include "player/ActiveControlManager.h"
#include "player/LearningAidPictures.h"
#include "player/ZynFactory.h"
#include "player/ZynProblemPanel.h"
#include "graphobjects/ZynXYGraphControl.h"
#include "graphframe/frmGraphPalette.h"
#include "platform/KivImageButton.h"
#include "player/frmZynSample.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"
#include "player/TestZip.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <cmath>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// readFile's whole result is returned by value, so the tests can place the same example in several
// archives without touching the example file.
QByteArray exampleBytes(const QString &Name)
{
    return readFile(examplePath(Name));
}

// Body goes in unescaped, so it must already be well-formed XML. The closing tag is built from the
// first word of Root, because attributes may not appear there: the Root `package type="kivx"`
// opens with its attribute and closes as `</package>`.
QByteArray manifest(const QByteArray &Body, const QByteArray &Root = "syrxpackage type=\"kivx\"")
{
    return "<?xml version=\"1.0\"?><" + Root + ">" + Body + "</" + Root.split(' ').first() + ">";
}

// A panel that numbers the problems it makes. Problems are told apart by
// their numbers, never by their addresses: a new problem may well take the
// address of one freed just before it.
class NumberedPanel : public TZynProblemPanel {
public:
    // The number of the problem made at P and not made over since (0: none).
    int NumberOf(const TZynProblem *P) const
    {
        // P serves as a key and is not dereferenced, so a test may ask for the number of a problem
        // that is being let go. A null P and an address that was not recorded both give 0, which
        // the counter leaves free by starting its numbers at 1.
        const auto it = FNumbers.find(P);
        return P && it != FNumbers.end() ? it->second : 0;
    }
    // Gives 0 while no problem is loaded. Tests keep this number before an action and compare it
    // afterwards: a larger number proves that a new problem was made, which an address could not
    // prove.
    int ProblemNumber() const { return NumberOf(Problem()); }

protected:
    // Lets the base class make the problem and records it before ownership passes to the caller.
    // This is the one place where numbers are given out, so a problem that came into being another
    // way would have the number 0.
    std::unique_ptr<TZynProblem> CreateProblem() override
    {
        std::unique_ptr<TZynProblem> problem = TZynProblemPanel::CreateProblem();
        // Assignment through the subscript replaces an entry left by a freed problem at the same
        // address. If problem 1 is freed and problem 2 lands on its address, the entry then reads
        // 2. Inserting only when the key is absent would keep the stale 1.
        FNumbers[problem.get()] = ++FMade;
        return problem;
    }

private:
    // Entries are not removed when a problem goes away; they are overwritten when the address is
    // used again. A subclass can therefore still look up the number of a problem that is being
    // released.
    std::map<const TZynProblem *, int> FNumbers;
    int FMade = 0;
};

// A panel on a shown window whose boxes and windows the test answers.
class PanelPlay {
public:
    // Installs the answering handler before the panel gets the prompt and before it is shown, so a
    // box raised later finds its answer ready. The handler captures this, so the object has to
    // stay where it was constructed.
    PanelPlay()
    {
        // Answers a window in place of the student. A hint confirmation has its text recorded and
        // takes the next scripted answer, if one is left; a window of another kind gets its
        // default button and uses up no scripted answer.
        prompt.AnswerModal = [this](PromptWindow &w) {
            const bool confirmation = w.Kind() == QLatin1String("hint confirmation");
            if (confirmation)
                windows.append(w.Text());
            // With modalAnswers holding just "Cancel", the first hint confirmation is cancelled
            // and a second one, finding the list empty, gets its default action. The tests that
            // refuse a charge and then accept it rely on this.
            const QString action = confirmation && !modalAnswers.isEmpty() ? modalAnswers.takeFirst() : w.Default();
            // The action is triggered again while the window stays open, for windows that need
            // more than one press. The limit of 100 makes a window that does not close on it end
            // in a failing test and not in an endless loop.
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(action);
            return w.Result();
        };
        panel.SetPrompt(&prompt);
        panel.resize(900, 640);
        panel.show();
    }
    // Delivers the pending deleteLater requests while the members still exist, since they are
    // destroyed after this body has run. Widgets closed during the test are thereby gone before
    // the next test begins.
    ~PanelPlay() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Dereferences without a check, so a test whose load may fail has to assert that
    // panel.Problem() is not null before it calls this or the helpers built on it, type and
    // variable.
    TZynProblem &p() { return *panel.Problem(); }
    // Types into the field's present control, which it looks up at each call because controls can
    // be replaced as the problem moves on. The field is not cleared first. A failed assertion here
    // returns from this helper alone; the calling test goes on.
    void type(const QString &Field, const QString &Keys)
    {
        auto *e = liveControl<TZynEqEditorField>(p(), Field);
        ASSERT_NE(e, nullptr) << Field.toStdString() << " is not on the page";
        e->setFocus();
        QTest::keyClicks(e, Keys);
    }
    // The names of the bar buttons shown, right to left.
    QStringList shown()
    {
        // Keeps the order ChosenButtons gives, so comparing the list checks the placing of the
        // buttons as well as the choice.
        QStringList names;
        for (QPushButton *b : panel.ChosenButtons())
            names.append(b->objectName());
        return names;
    }
    // The same for the learning aids: object names in the order the panel gives them, so an
    // expected list fixes their sequence too.
    QStringList aids()
    {
        QStringList names;
        for (QPushButton *b : panel.ShownLearningAids())
            names.append(b->objectName());
        return names;
    }
    // Lets queued actions (deferred clicks, checks) run.
    static void settle()
    {
        // Several passes are made because a queued action may queue another. processEvents does
        // not carry out deleteLater requests when no event loop is running, so tests that expect a
        // window to be freed also call sendPostedEvents with DeferredDelete.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Suits variables that hold whole numbers. toInt gives 0 for text that is not an integer, so a
    // value such as 102.50 would read as 0 and two different fractions would compare equal.
    int variable(const char *Name) { return p().GetVariableValue(QLatin1String(Name)).ToString().toInt(); }

    // Declared before the panel, and so destroyed after it: the panel holds the address of this
    // prompt until it is gone itself.
    RecordingPrompt prompt;
    // The hint confirmations shown.
    QStringList windows;
    // Taken from the front, one for each hint confirmation. An answer left over would be used by a
    // later confirmation, so a test sets as many as it expects to be asked for.
    QStringList modalAnswers;
    // Declared last so that it is destroyed first, while the prompt and the lists its handler
    // writes to are still there.
    NumberedPanel panel;
};

// The archive lies in Dir and disappears with it, so Dir has to outlive the panel's use of the
// path. Entries maps names inside the archive to their contents.
QString fixtureZip(QTemporaryDir &Dir, const char *Name, const std::map<QString, QByteArray> &Entries)
{
    const QString path = Dir.filePath(QLatin1String(Name));
    writeZip(path, Entries);
    return path;
}

// A file in Dir that is no problem document, for loads that fail.
QString notAProblem(QTemporaryDir &Dir, const char *Name)
{
    const QString path = Dir.filePath(QLatin1String(Name));
    QFile f(path);
    // The function returns a value, so a fatal gtest assertion cannot be used here; the failure is
    // noted and the path returned all the same. The file is closed, and its text written out, when
    // f goes out of scope before the caller loads it.
    if (!f.open(QIODevice::WriteOnly) || f.write("not a problem") < 0)
        ADD_FAILURE() << "could not write " << path.toStdString();
    return path;
}

} // namespace

// --- Style factory ---------------------------------------------------------------------

TEST(ZynFactory, MakesTheNamedStylesOfKinds1And3)
{
    // One row per kind: the main font and the sizes that depend on the kind. What both kinds share
    // is checked with fixed values in the loop.
    struct Case {
        uint8_t kind;
        const char *font;
        int normal, mono, small;
    };
    for (const Case &c : {Case{1, "Times New Roman", 11, 9, 8}, Case{3, "Arial", 10, 8, 8}}) {
        // The factory is a temporary that is gone after this line. The sheet belongs to the
        // unique_ptr and must not refer back to the factory.
        const std::unique_ptr<RichStyleSheet> sheet = TZynFactory(c.kind).CreateStyle();
        // Fatal, because the checks that follow index up to 8 and would read past the end of a
        // shorter list.
        ASSERT_EQ(sheet->TextStyles.size(), 9u);
        // The order matters as much as the names: the position is the index by which the checks
        // below pick a style, so 2 is Superscript, 3 is Subscript and 7 is the hyperlink.
        const QStringList names{"Normal", "Monospaced", "Superscript", "Subscript", "Symbol",
                                "HintHeader", "Instructions", "_Hyperlink", "Bold"};
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(sheet->TextStyles[std::size_t(i)].StyleName, names[i]);
        const auto &t = sheet->TextStyles;
        EXPECT_EQ(t[0].FontName, QLatin1String(c.font));
        EXPECT_EQ(t[0].Size, c.normal);
        EXPECT_EQ(t[1].FontName, QStringLiteral("Courier New"));
        EXPECT_EQ(t[1].Size, c.mono) << int(c.kind);
        // 7.5 and 8.25 both round to 8 (halves to even).
        EXPECT_EQ(t[2].Size, c.small);
        EXPECT_EQ(t[3].Size, c.small);
        EXPECT_EQ(t[5].Size, c.small);
        EXPECT_EQ(t[2].VShift, 50);
        EXPECT_EQ(t[3].VShift, -33);
        EXPECT_EQ(t[4].Size, 10);
        // The hyperlink style: underlined navy, blue under the mouse, a jump.
        EXPECT_TRUE(t[7].Jump);
        EXPECT_TRUE(t[7].Underline);
        // A TColor holds blue in its high byte, then green, then red. 0x800000 is thus
        // half-strength blue, not a dark red, and 0xFF0000 below is full blue.
        EXPECT_EQ(t[7].Color, TColor(0x800000));
        EXPECT_EQ(t[7].HoverColor, TColor(0xFF0000));
        EXPECT_TRUE(t[8].Bold);
        ASSERT_EQ(sheet->ParaStyles.size(), 3u);
        EXPECT_EQ(sheet->ParaStyles[1].StyleName, QStringLiteral("HintHeader"));
        EXPECT_EQ(sheet->ParaStyles[1].SpaceAfter, 6);
        EXPECT_EQ(sheet->ParaStyles[2].Alignment, RichAlignment::Center);
        EXPECT_EQ(sheet->InactiveSelColor, clNone);
    }
}

// --- Packages ------------------------------------------------------------------------------

TEST(ProblemPanel, ReadsTheManifestOfAPackage)
{
    QTemporaryDir dir;
    const QByteArray exercise = exampleBytes(QStringLiteral("expand-product.xml"));
    // A row with package false leaves the four strings empty, as they are compared only for
    // packages that load.
    struct Case {
        const char *name;
        QByteArray manifest;
        bool package;
        QString exerciseEntry, guided, sample, bookRef;
    };
    // The expected book reference joins book, chapter, section, objective and exercise with dots.
    // With objectiveId 7 the row gives B.3.2.7.14; without one that part drops out, dot included,
    // and B.3.2.14 remains.
    const Case cases[] = {
        {"the first zynex wins, types ignore case",
         manifest("<file type=\"ZYNEX\" name=\"a.xml\"/><file type=\"zynex\" name=\"b.xml\"/>"
                  "<file type=\"ZynGS\" name=\"g.xml\"/><file type=\"zynsp\" name=\"s.xml\"/><other/>"),
         true, "a.xml", "g.xml", "s.xml", ""},
        {"bookref without objectiveId",
         manifest("<file type=\"zynex\" name=\"a.xml\"/><bookref correlation=\"c\" bookId=\"B\" chapterId=\"3\" "
                  "sectionId=\"2\" exerciseId=\"14\"/>"),
         true, "a.xml", "", "", "B.3.2.14"},
        {"bookref with objectiveId, the last one wins",
         manifest("<bookref bookId=\"X\" chapterId=\"1\" sectionId=\"1\" exerciseId=\"1\"/>"
                  "<file type=\"zynex\" name=\"a.xml\"/><bookref correlation=\"c\" bookId=\"B\" chapterId=\"3\" "
                  "sectionId=\"2\" objectiveId=\"7\" exerciseId=\"14\"/>"),
         true, "a.xml", "", "", "B.3.2.7.14"},
        {"a root of another name", manifest("<file type=\"zynex\" name=\"a.xml\"/>", "package type=\"kivx\""), false},
        {"a package of another type", manifest("<file type=\"zynex\" name=\"a.xml\"/>", "SyrxPackage type=\"zip\""),
         false},
        {"no exercise entry", manifest("<file type=\"zyngs\" name=\"a.xml\"/>"), false},
        {"an exercise entry the archive lacks", manifest("<file type=\"zynex\" name=\"missing.xml\"/>"), false},
        {"a manifest that is not XML", QByteArray("<syrxpackage type=\"kivx\""), false},
    };
    for (const Case &c : cases) {
        // Each case gets a panel of its own, so that entries read from one manifest, or a load
        // error, cannot pass for the result of the next.
        PanelPlay play;
        // The archive holds the manifest and a.xml and nothing else. The first case names g.xml
        // and s.xml and still loads, so a guided solution or sample that is absent does not fail a
        // package. The exercise entry must be there, as the missing.xml case shows.
        const QString path = fixtureZip(dir, "case.zpk", {{"_manifest.xml", c.manifest}, {"a.xml", exercise}});
        play.panel.LoadFile(path);
        if (c.package) {
            ASSERT_NE(play.panel.Problem(), nullptr) << c.name << ": " << play.panel.LoadErrorText().toStdString();
            EXPECT_EQ(play.panel.ExerciseEntry(), c.exerciseEntry) << c.name;
            EXPECT_EQ(play.panel.GuidedSolutionEntry(), c.guided) << c.name;
            EXPECT_EQ(play.panel.SampleProblemEntry(), c.sample) << c.name;
            EXPECT_EQ(play.p().BookRef, c.bookRef) << c.name;
            // SourceId is the entry's name inside the archive, not the path of the archive on
            // disk.
            EXPECT_EQ(play.p().SourceId, c.exerciseEntry) << c.name;
            EXPECT_EQ(play.p().Run().State, waitinginput) << c.name;
        } else {
            // Taken as a plain document, which a zip archive is not: the
            // load-error page, and no box.
            EXPECT_EQ(play.panel.Problem(), nullptr) << c.name;
            EXPECT_NE(play.panel.findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr) << c.name;
            EXPECT_TRUE(play.prompt.texts.isEmpty()) << c.name << ": " << play.prompt.texts.join('\n').toStdString();
        }
    }
    // A zip archive without a manifest is no package either.
    PanelPlay play;
    play.panel.LoadFile(fixtureZip(dir, "plain.zip", {{"a.xml", exercise}}));
    EXPECT_EQ(play.panel.Problem(), nullptr);
    EXPECT_FALSE(play.panel.LoadErrorText().isEmpty());
}

TEST(ProblemPanel, KeepsMediaByTypeWithoutBlanks)
{
    QTemporaryDir dir;
    PanelPlay play;
    play.panel.LoadFile(fixtureZip(
        dir, "m.zpk",
        {{"_manifest.xml",
          manifest("<file type=\"zynex\" name=\"a.xml\"/><media content_type=\"text book\" server_name=\"s\" "
                   "url=\"/u1\" title=\"t\"/><media content_type=\"textbook\" server_name=\"s2\" url=\"/u2\"/>")},
         {"a.xml", exampleBytes(QStringLiteral("expand-product.xml"))}}));
    ASSERT_NE(play.panel.Problem(), nullptr);
    // Blanks are dropped both from the type in the manifest and from the type asked for. "text
    // book" and "textbook" are therefore one type with two entries, numbered in the order of the
    // manifest.
    EXPECT_EQ(play.panel.GetMediaCount(QStringLiteral("textbook")), 2);
    // An entry reads as server name, an at sign, then the url: server "s" with "/u1" gives
    // "s@/u1".
    EXPECT_EQ(play.panel.GetMedia(QStringLiteral("text book"), 0), QStringLiteral("s@/u1"));
    EXPECT_EQ(play.panel.GetMedia(QStringLiteral("textbook"), 1), QStringLiteral("s2@/u2"));
    EXPECT_EQ(play.panel.GetMediaCount(QStringLiteral("video")), 0);
    // A type with no media answers index 0 with an empty string. For a type that has media, an
    // index outside its range throws: with two entries, 2 and -1 both do.
    EXPECT_EQ(play.panel.GetMedia(QStringLiteral("video"), 0), QString());
    EXPECT_THROW(play.panel.GetMedia(QStringLiteral("textbook"), 2), TarnwellError);
    EXPECT_THROW(play.panel.GetMedia(QStringLiteral("textbook"), -1), TarnwellError);
}

TEST(ProblemPanel, AnEntryAboveTheCapFailsThePackage)
{
    QTemporaryDir dir;
    // Zeros compress well: the archive is small, the entry is not.
    const QByteArray huge(TZipArchive::MaxEntrySize + 1, ' ');
    const QString path = fixtureZip(dir, "big.zpk",
                                    {{"_manifest.xml", manifest("<file type=\"zynex\" name=\"a.xml\"/>")},
                                     {"a.xml", huge}});
    TZipArchive zip(path);
    // The archive itself throws on the read. The panel, given the same file below, must turn that
    // into a load without a problem and not let the exception out.
    EXPECT_THROW(zip.Read(QStringLiteral("a.xml")), TarnwellError);
    PanelPlay play;
    play.panel.LoadFile(path);
    EXPECT_EQ(play.panel.Problem(), nullptr);
}

// --- The button bar, the learning aids and the status line -----------------------------

TEST(ProblemPanel, LayoutButtonsFollowsModeAndState)
{
    // Each row loads an example in a given mode, plays it to a state through act, and names the
    // buttons expected from right to left. A null act leaves the problem as it was loaded.
    struct Case {
        const char *name;
        const char *example;
        bool test, homework, print;
        std::function<void(PanelPlay &)> act;
        QStringList buttons;
    };
    // The check between the two answers is needed: in an exercise the field P2 comes to the page
    // only once P1 has been accepted, and type would not find it before that.
    const auto typeAndCheck = [](PanelPlay &play) {
        play.type(QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
        play.panel.CheckAnswer();
        play.type(QStringLiteral("P2"), QStringLiteral("5x"));
        play.panel.CheckAnswer();
    };
    const Case cases[] = {
        {"exercise waiting for input", "expand-product.xml", false, false, true, nullptr,
         {"btnCheckAnswer", "btnStartOver"}},
        {"exercise complete, not algorithmic", "expand-product.xml", false, false, true, typeAndCheck, {}},
        {"homework complete, not algorithmic", "expand-product.xml", false, true, true, typeAndCheck,
         {"btnTryAgain"}},
        {"algorithmic exercise complete", "break-even-guided.xml", false, false, true,
         [](PanelPlay &play) {
             // Shows one answer after another until the problem is complete. The bound of 20 turns
             // a problem that does not advance into a failed comparison, not a hang.
             for (int i = 0; i < 20 && play.p().Run().State != complete; ++i)
                 play.panel.ShowAnswer();
         },
         {}},
        {"a previewed test item", "expand-product.xml", true, false, true, nullptr,
         {"btnCheckAnswerTest", "btnReload", "btnShowAnswer", "btnPrintQuestionPreview"}},
        {"a previewed test item without printing", "expand-product.xml", true, false, false, nullptr,
         {"btnCheckAnswerTest", "btnReload", "btnShowAnswer"}},
    };
    for (const Case &c : cases) {
        PanelPlay play;
        { TZynPanelOptions o = play.panel.Options(); o.ShowPrint = c.print; play.panel.SetOptions(o); }
        play.panel.LoadFile(examplePath(QLatin1String(c.example)), c.test, c.homework);
        ASSERT_NE(play.panel.Problem(), nullptr) << c.name;
        if (c.act)
            c.act(play);
        // Laid out once more after act, so the test also shows that choosing the buttons again
        // from an unchanged state gives the same result.
        play.panel.LayoutButtons();
        EXPECT_EQ(play.shown(), c.buttons) << c.name << ": " << play.shown().join(' ').toStdString();
        for (QPushButton *b : play.panel.ChosenButtons())
            EXPECT_TRUE(b->isVisible()) << c.name;
    }
    // The Continue of a paused step.
    PanelPlay play;
    // The two right answers lead to the paused state, where the bar holds Continue alone and the
    // status line names the same action for the Enter key.
    play.panel.LoadFile(examplePath(QStringLiteral("compound-interest.xml")));
    play.type(QStringLiteral("FV"), QStringLiteral("1102.50"));
    play.panel.CheckAnswer();
    play.type(QStringLiteral("INT"), QStringLiteral("$102.50"));
    play.panel.CheckAnswer();
    ASSERT_EQ(play.p().Run().State, paused);
    EXPECT_EQ(play.shown(), QStringList{QStringLiteral("btnContinue")});
    EXPECT_EQ(play.panel.lblStatus->text(), QStringLiteral("Click Continue to see more. (Enter: Continue)"));
}

TEST(ProblemPanel, LearningAidsOfAPackageAndPrintWithCtrl)
{
    PanelPlay play;
    QStringList aids;
    play.panel.OnLearningAid = [&aids](const QString &name) { aids.append(name); };
    play.panel.LoadFile(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE));
    ASSERT_NE(play.panel.Problem(), nullptr) << play.panel.LoadErrorText().toStdString();
    // eText shows with media of type "text" only: the package has "text book".
    EXPECT_EQ(play.aids(), (QStringList{"btnLAGuidedSoln", "btnLASample", "btnLAVideo", "btnLAMail", "btnLAPrint"}));
    { TZynPanelOptions o = play.panel.Options(); o.ShowVideo = false; play.panel.SetOptions(o); }
    { TZynPanelOptions o = play.panel.Options(); o.HideSampleProblem = true; play.panel.SetOptions(o); }
    play.panel.UpdateView();
    // Compared with the list before, the two options take away one aid each: ShowVideo off removes
    // the video button and HideSampleProblem on removes the sample. The order of those that stay
    // does not change.
    EXPECT_EQ(play.aids(), (QStringList{"btnLAGuidedSoln", "btnLAMail", "btnLAPrint"}));
    // With Ctrl held the print aid asks for "printpreview", while the plain click on the next line
    // asks for "print". The panel just passes the names to OnLearningAid, which here collects
    // them.
    play.panel.LearningAidClick(QStringLiteral("print"), Qt::ControlModifier);
    QTest::mouseClick(play.panel.btnLAPrint, Qt::LeftButton);
    QTest::mouseClick(play.panel.btnLAMail, Qt::LeftButton);
    EXPECT_EQ(aids, (QStringList{"printpreview", "print", "mail"}));
    // None in test mode.
    play.panel.LoadFile(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE), true, false);
    EXPECT_TRUE(play.aids().isEmpty());
}

// The learning aids show pictures of their own, one a kind, and keep their
// names as hints.
TEST(ProblemPanel, LearningAidsShowPicturesWithTheirHints)
{
    PanelPlay play;
    play.panel.LoadFile(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE));
    const QList<QPushButton *> shown = play.panel.ShownLearningAids();
    ASSERT_FALSE(shown.isEmpty());
    // The hints expected by button name. A shown aid that is not listed here fails the test, so an
    // aid added to the package needs its hint added as well.
    const std::map<QString, QString> hints = {{"btnLAGuidedSoln", "Guided Solution"}, {"btnLASample", "Teach Me"},
                                              {"btnLAVideo", "Video"},               {"btnLAMail", "Ask my instructor"},
                                              {"btnLAPrint", "Print"}};
    QList<QImage> pictures;
    for (QPushButton *b : shown) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
        ASSERT_TRUE(hints.count(b->objectName()));
        EXPECT_EQ(b->toolTip(), hints.at(b->objectName()));
        ASSERT_FALSE(b->icon().isNull());
        // Brought to one format so that the alpha test is meaningful and faces can be compared
        // with one another whatever format the icon engine delivers.
        const QImage face = b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
        // A picture: a good part of its pixels is drawn, in more than one colour.
        int drawn = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (qAlpha(face.pixel(x, y)) > 128) {
                    ++drawn;
                    // The alpha is forced to full before counting. The soft edge of a shape drawn
                    // in one colour differs in alpha, and would otherwise pass for several
                    // colours.
                    colours.insert(face.pixel(x, y) | 0xFF000000);
                }
        // More than a tenth of the face must be drawn: on a face of 20 by 20 pixels that is over
        // 40 of 400. An icon that is nearly blank fails although it is not null.
        EXPECT_GT(drawn, face.width() * face.height() / 10);
        EXPECT_GT(colours.size(), 1);
        // Each face is compared with those collected before it, so by the end each pair of aids
        // has been compared once.
        for (const QImage &other : pictures)
            EXPECT_NE(face, other) << "each aid has its own picture";
        pictures.append(face);
        // The face on screen carries the picture.
        EXPECT_LE(b->iconSize().width(), b->width());
        EXPECT_LE(b->iconSize().height(), b->height());
    }
}

// The aid buttons' icons are drawn when first shown; what they show, in
// every mode a button uses, is the picture itself.
TEST(ProblemPanel, LearningAidIconsShowTheirPictureInEveryMode)
{
    for (const char *aid : {"guidedsolution", "sampleproblem", "fasttrack", "animation", "video", "sagrapher", "text",
                            "mail", "print"}) {
        SCOPED_TRACE(aid);
        const QIcon lazy = LearningAidIcon(QLatin1String(aid), QSize(20, 20));
        // The yardstick: an icon built at once from the finished picture. Qt derives the disabled,
        // active and selected looks from such a pixmap, and the icon that draws late must give the
        // same pixels in each mode.
        const QIcon drawn(LearningAidPicture(QLatin1String(aid), QSize(20, 20)));
        ASSERT_FALSE(lazy.isNull());
        EXPECT_EQ(lazy.actualSize(QSize(20, 20)), QSize(20, 20));
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            EXPECT_EQ(lazy.pixmap(QSize(20, 20), mode).toImage(), drawn.pixmap(QSize(20, 20), mode).toImage())
                << "mode " << int(mode);
    }
    // An unknown name yields an icon that gives a null pixmap, so a caller can ask without first
    // knowing whether a picture exists.
    EXPECT_TRUE(LearningAidIcon(QStringLiteral("no such aid"), QSize(20, 20)).pixmap(QSize(20, 20)).isNull());
}

// The palette of a drawing graph is part of the panel's window: in the
// palette column right of the problem (and so of the graph it serves), where
// it stays whatever the window's size and place.
TEST(ProblemPanel, GraphPaletteSitsBesideItsGraphInTheWindow)
{
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("supply-demand-drawing.xml")));
    ASSERT_NE(play.panel.Problem(), nullptr) << play.panel.LoadErrorText().toStdString();
    PanelPlay::settle();
    QWidget *graph = play.p().GetActiveGraphControl();
    ASSERT_NE(graph, nullptr);
    // The palette the graph keeps.
    auto *control = dynamic_cast<TZynXYGraphControl *>(graph);
    ASSERT_NE(control, nullptr);
    // The graph knows its palette through an interface; the cast reaches the adapter that holds
    // the real widget. A null Palette gives a null result here too, so the assertion below covers
    // both failures.
    auto *view = dynamic_cast<TZynGraphPaletteAdapter *>(control->Palette);
    ASSERT_NE(view, nullptr);
    TfrmGraphPalette *palette = view->Palette();
    ASSERT_NE(palette, nullptr);
    // Events are run first, so that the layout after a resize is finished before anything is
    // measured. The widgets have different parents, so their positions are mapped to the panel
    // before they are compared.
    const auto beside = [&](const char *When) {
        SCOPED_TRACE(When);
        PanelPlay::settle();
        EXPECT_FALSE(palette->isWindow());
        EXPECT_EQ(palette->parentWidget(), play.panel.pnlRight);
        EXPECT_TRUE(palette->isVisible());
        const QRect p(palette->mapTo(&play.panel, QPoint()), palette->size());
        const QRect g(graph->mapTo(&play.panel, QPoint()), graph->size());
        const QRect problem(play.panel.pnlMain->mapTo(&play.panel, QPoint()), play.panel.pnlMain->size());
        EXPECT_TRUE(play.panel.rect().contains(p)) << p.x() << "," << p.y() << " " << p.width() << "x" << p.height();
        EXPECT_GT(p.left(), g.right());
        EXPECT_FALSE(p.intersects(problem));
        // The palette starts 10 pixels below the top of the right-hand column, at each of the
        // window sizes tried.
        EXPECT_EQ(p.top(), play.panel.pnlRight->y() + 10);
    };
    beside("shown");
    play.panel.resize(1200, 820);
    beside("larger");
    play.panel.resize(880, 560);
    beside("smaller");
    // The palette's place relative to the panel, taken from two screen positions. Moving the
    // window by (40, 30) shifts both alike, so the difference stays the same if the palette goes
    // along.
    const QPoint before = palette->mapToGlobal(QPoint()) - play.panel.mapToGlobal(QPoint());
    play.panel.move(play.panel.pos() + QPoint(40, 30));
    PanelPlay::settle();
    EXPECT_EQ(palette->mapToGlobal(QPoint()) - play.panel.mapToGlobal(QPoint()), before) << "it moves with the window";
}

// With two graphs to draw on, the palette serves the one the student
// focused last; it stays in the palette column.
TEST(ProblemPanel, GraphPaletteFollowsTheFocusedDrawingGraph)
{
    PanelPlay play;
    play.panel.window()->activateWindow();
    // Qt reports a focus widget only in the active window. Without this wait, setFocus below would
    // merely mark the graph inside its window and the panel would hear of no change.
    ASSERT_TRUE(QTest::qWaitForWindowActive(play.panel.window()));
    play.panel.LoadFile(fixturePath(QStringLiteral("player/two-drawings.xml")));
    ASSERT_NE(play.panel.Problem(), nullptr) << play.panel.LoadErrorText().toStdString();
    PanelPlay::settle();
    // Finds the graph by name and gives the control it has now. An unknown name, or an object that
    // is no graph, gives null, which the assertion after the lookups catches.
    const auto control = [&](const char *Name) {
        auto *g = dynamic_cast<TZynXYGraph *>(play.p().FindObject(QLatin1String(Name)));
        return g ? g->GetCurrentControl() : nullptr;
    };
    TZynXYGraphControl *first = control("FIRST"), *second = control("SECOND");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->DrawingEnabled() && second->DrawingEnabled());
    // Tells which graph the palette acts on. The palette may be held by either control, so the
    // first is asked and then the second. The return type is spelled out because the two branches
    // yield different pointer types.
    const auto bound = [&]() -> QWidget * {
        auto *view = dynamic_cast<TZynGraphPaletteAdapter *>(first->Palette ? first->Palette : second->Palette);
        return view ? view->Control() : nullptr;
    };
    EXPECT_EQ(bound(), first) << "at the start the problem's first drawing graph";
    second->setFocus();
    PanelPlay::settle();
    EXPECT_EQ(play.panel.ActiveGraph(), second);
    EXPECT_EQ(bound(), second);
    first->setFocus();
    PanelPlay::settle();
    EXPECT_EQ(bound(), first);
    auto *view = dynamic_cast<TZynGraphPaletteAdapter *>(first->Palette);
    ASSERT_TRUE(view && view->Palette());
    EXPECT_EQ(view->Palette()->parentWidget(), play.panel.pnlRight);
    EXPECT_TRUE(view->Palette()->isVisible());
}

TEST(ProblemPanel, StatusLineAndCompletionTexts)
{
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    // Right after loading, the status line repeats the problem's own instructions; the completion
    // text replaces them once both answers are right.
    EXPECT_EQ(play.panel.lblStatus->text(), play.p().GetInstructions());
    EXPECT_FALSE(play.panel.lblStatus->text().isEmpty());
    play.type(QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
    play.panel.CheckAnswer();
    play.type(QStringLiteral("P2"), QStringLiteral("5x"));
    play.panel.CheckAnswer();
    EXPECT_EQ(play.panel.lblStatus->text(), QStringLiteral("The exercise is complete."));
    // Answers shown after wrong tries: the red indicators, which the keys
    // reach too.
    PanelPlay wrong;
    wrong.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    // Wrong answers are given until the problem leaves the step "Product", with at most 5 rounds.
    // The step's allowance of tries is not written here, so the example may change it within that
    // bound.
    for (int i = 0; i < 5 && wrong.p().Run().CurrentStep->Name() == QLatin1String("Product"); ++i) {
        wrong.type(QStringLiteral("P1"), QStringLiteral("1"));
        wrong.panel.CheckAnswer();
    }
    wrong.panel.ShowAnswer();
    ASSERT_EQ(wrong.p().Run().State, complete);
    EXPECT_EQ(wrong.panel.lblStatus->text(),
              QStringLiteral("The exercise is complete. Roll your mouse over any red indicators to see incorrect answers. "
                             "(Ctrl+Tab: next incorrect answer)"));
    // ReviewMode is set on the problem directly, and StatusText is asked for the text it would
    // give now. The label is not read, as it holds what was written at the last update.
    wrong.p().ReviewMode = true;
    EXPECT_EQ(wrong.panel.StatusText(), QStringLiteral("Roll your mouse over any red indicators above to see incorrect "
                                                       "answers. (Ctrl+Tab: next incorrect answer)"));
}

// --- Flows -------------------------------------------------------------------------------

TEST(ProblemPanel, EnterPressesTheDefaultButton)
{
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    play.type(QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
    // The key goes to the panel itself, and the step is checked straight afterwards with no events
    // run between. Enter in an editor takes the other way, tested below, and needs settle first.
    QTest::keyClick(&play.panel, Qt::Key_Return);
    EXPECT_EQ(play.p().Run().CurrentStep->Name(), QStringLiteral("Sum"));
    // Enter in the answer's editor checks too, once the key has been handled.
    play.type(QStringLiteral("P2"), QStringLiteral("5x"));
    QTest::keyClick(liveControl<TZynEqEditorField>(play.p(), QStringLiteral("P2")), Qt::Key_Return);
    PanelPlay::settle();
    EXPECT_EQ(play.p().Run().State, complete);
    // Both flags have to be down again after the deferred check; one left standing would mean that
    // the check had not been finished properly.
    EXPECT_FALSE(play.p().Busy);
    EXPECT_FALSE(play.p().Checking);
}

TEST(ProblemPanel, CheckAnswerChecksNothingInTestModeAndCheckAnswerTestTells)
{
    PanelPlay play;
    play.panel.SetPreviewTestItem(true);
    play.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")), true, false);
    // A test shows every question at once.
    play.type(QStringLiteral("P1"), QStringLiteral("x*x+x-6"));
    play.type(QStringLiteral("P2"), QStringLiteral("5x"));
    // In test mode this call must do nothing at all: no try counted and the problem not marked as
    // attempted. Only the test check on the button reports, and it does so through a box.
    play.panel.CheckAnswer();
    EXPECT_EQ(play.p().Run().Tries, 0);
    EXPECT_FALSE(play.p().Run().Attempted);
    QTest::mouseClick(play.panel.btnCheckAnswerTest, Qt::LeftButton);
    ASSERT_EQ(play.prompt.texts.size(), 1);
    EXPECT_EQ(play.prompt.kinds.last(), PromptKind::Information);
    EXPECT_TRUE(play.prompt.texts.last().startsWith(QStringLiteral("Your input is correct.\r\nScore: ")))
        << play.prompt.texts.last().toStdString();
    // A socratic problem: no score line.
    PanelPlay soc;
    soc.panel.LoadFile(examplePath(QStringLiteral("socratic-restart.xml")));
    soc.type(QStringLiteral("A1"), QStringLiteral("1"));
    // Called directly, without loading the problem in test mode, to reach the wording for a
    // socratic problem: the verdict stands alone and the box is of the error kind.
    soc.panel.CheckAnswerTest();
    ASSERT_EQ(soc.prompt.texts.size(), 1);
    EXPECT_EQ(soc.prompt.texts.last(), QStringLiteral("Your input is incorrect."));
    EXPECT_EQ(soc.prompt.kinds.last(), PromptKind::Error);
}

TEST(ProblemPanel, ShowAnswerSimilarExerciseAndStartOver)
{
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("break-even-guided.xml")));
    ASSERT_NE(play.panel.Problem(), nullptr);
    QList<int> fixed;
    for (int i = 0; i < 20; ++i) {
        play.panel.ShowAnswer();
        if (play.p().Run().State == complete)
            break;
    }
    ASSERT_EQ(play.p().Run().State, complete);
    EXPECT_TRUE(play.p().Run().AnswersShown);
    // Similar Exercise: a new problem with its own values, from the start.
    const int before = play.panel.ProblemNumber();
    ASSERT_NE(before, 0);
    QTest::mouseClick(play.panel.btnSimilarExercise, Qt::LeftButton);
    PanelPlay::settle();
    ASSERT_NE(play.panel.Problem(), nullptr);
    EXPECT_GT(play.panel.ProblemNumber(), before);
    EXPECT_EQ(play.p().Run().State, waitinginput);
    // The similar exercise counts as attempted from the start, although nothing has been typed in
    // it yet.
    EXPECT_TRUE(play.p().Run().Attempted);
    // Start Over of the bar and the page's StartOver alike reset the whole
    // problem to its start.
    play.type(QStringLiteral("BE"), QStringLiteral("12"));
    EXPECT_TRUE(play.panel.CanStartOver());
    QTest::mouseClick(play.panel.btnStartOver, Qt::LeftButton);
    // CanStartOver follows what has been done since the start: typing an answer makes it true and
    // the reset makes it false. StartOver is then called once more to show that resetting a
    // problem already at its start does no harm.
    EXPECT_FALSE(play.panel.CanStartOver());
    play.panel.StartOver();
    EXPECT_EQ(play.p().Run().State, waitinginput);
    EXPECT_EQ(play.p().Run().Tries, 0);
}

TEST(ProblemPanel, GuidedSolutionInPlaceAndBackToExercise)
{
    // Declared before the panel so that it is still there while the panel, which takes its
    // MathServer below, is being destroyed.
    TestServer server;
    PanelPlay play;
    play.panel.MathServer = server.MathServer();
    play.panel.LoadFile(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE));
    ASSERT_NE(play.panel.Problem(), nullptr) << play.panel.LoadErrorText().toStdString();
    // Read before the guided solution opens, because it replaces the exercise in the panel and
    // play.p() then means another problem.
    const int cost = play.variable("COST");
    const int markup = play.variable("MARKUP");
    QTest::mouseClick(play.panel.btnLAGuidedSoln, Qt::LeftButton);
    ASSERT_TRUE(play.panel.GuidedInPlace());
    EXPECT_EQ(play.p().ProblemType, zynGuidedSolution);
    EXPECT_EQ(play.p().SourceId, QStringLiteral("guided.xml"));
    EXPECT_EQ(play.p().BookRef, QStringLiteral("RM1.3.2.14"));
    // The guided solution works with the exercise's numbers.
    EXPECT_EQ(play.variable("COST"), cost);
    EXPECT_EQ(play.variable("MARKUP"), markup);
    // The expected list names the check button first and the way back second, which is their order
    // from the right edge.
    EXPECT_EQ(play.shown(), QStringList{QStringLiteral("btnCheckAnswer")} << QStringLiteral("btnBackToEx"));
    // No second guided solution while one is shown.
    TZynProblem *guided = play.panel.Problem();
    play.panel.OpenGuidedSolution();
    EXPECT_EQ(play.panel.Problem(), guided);
    // Going back loads the exercise entry again and starts it at its beginning; the test checks
    // its type, its entry name and that it waits for input.
    QTest::mouseClick(play.panel.btnBackToEx, Qt::LeftButton);
    PanelPlay::settle();
    EXPECT_FALSE(play.panel.GuidedInPlace());
    ASSERT_NE(play.panel.Problem(), nullptr);
    EXPECT_EQ(play.p().ProblemType, zynExercise);
    EXPECT_EQ(play.p().SourceId, QStringLiteral("exercise.xml"));
    EXPECT_EQ(play.p().Run().State, waitinginput);
}

TEST(ProblemPanel, TheSampleWindowIsReusedAndClosedByDone)
{
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    const QByteArray sample = readFile(QStringLiteral(TARNWELL_SOURCE_DIR "/examples/markup-package/sample.xml"));
    // QBuffer wants a pointer it could write through. It is opened for reading only, so the
    // constant bytes are not changed and the second buffer can read the same array.
    QBuffer first(const_cast<QByteArray *>(&sample));
    first.open(QIODevice::ReadOnly);
    play.panel.ShowSampleWindow(first, QStringLiteral("First"));
    // A QPointer turns null when the window is deleted, which is what the test needs to observe at
    // the end; a plain pointer would be left dangling.
    QPointer<TfrmZynSample> window = play.panel.SampleWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->size(), QSize(865, 583));
    EXPECT_EQ(window->parentWidget(), play.panel.window());
    EXPECT_EQ(window->Title(), QStringLiteral("First"));
    // A reference into the window, good while the window lives. It may be used across the second
    // ShowSampleWindow because that call keeps the window, and must not be used once Done has
    // closed it.
    TZynProblemPanel &inner = *window->Panel();
    ASSERT_NE(inner.Problem(), nullptr);
    EXPECT_EQ(inner.Problem()->ProblemType, zynSampleProblem);
    // A sample shows no learning aids; it is read with Continue, then Done.
    EXPECT_TRUE(inner.ShownLearningAids().isEmpty());
    EXPECT_EQ(inner.ChosenButtons(), (QList<QPushButton *>{inner.btnContinue, inner.btnDone}));
    QBuffer second(const_cast<QByteArray *>(&sample));
    second.open(QIODevice::ReadOnly);
    play.panel.ShowSampleWindow(second, QStringLiteral("Second"));
    // The same window now carries the second title: a further sample fills the open window and
    // does not add another one.
    EXPECT_EQ(play.panel.SampleWindow(), window.data());
    EXPECT_EQ(window->Title(), QStringLiteral("Second"));
    QTest::mouseClick(inner.btnContinue, Qt::LeftButton);
    EXPECT_EQ(inner.Problem()->Run().State, complete);
    EXPECT_EQ(inner.ChosenButtons(), QList<QPushButton *>{inner.btnDone});
    QTest::mouseClick(inner.btnDone, Qt::LeftButton);
    PanelPlay::settle();
    // Closing requests deletion through deleteLater, and processing events alone does not carry
    // that out here. Without this line the window would be closed but still exist, and the null
    // check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closing frees the window";
    EXPECT_EQ(play.panel.SampleWindow(), nullptr);
}

TEST(ProblemPanel, TeachMeOpensThePackagesSample)
{
    TestServer server;
    PanelPlay play;
    play.panel.MathServer = server.MathServer();
    play.panel.LoadFile(QStringLiteral(TARNWELL_EXAMPLE_PACKAGE));
    QTest::mouseClick(play.panel.btnLASample, Qt::LeftButton);
    ASSERT_NE(play.panel.SampleWindow(), nullptr);
    TZynProblem *sample = play.panel.SampleWindow()->Panel()->Problem();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->SourceId, QStringLiteral("sample.xml"));
    // The sample carries the book reference of its package although it was read from another entry
    // than the exercise.
    EXPECT_EQ(sample->BookRef, QStringLiteral("RM1.3.2.14"));
    // Opened without a title, neither the window nor its panel keeps an
    // empty band above the sample.
    TfrmZynSample &window = *play.panel.SampleWindow();
    EXPECT_TRUE(window.Title().isEmpty());
    // Direct children only, because the panel inside the window has a pnlTop as well; the window's
    // own band and the panel's are checked separately.
    auto *band = window.findChild<QWidget *>(QStringLiteral("pnlTop"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(band, nullptr);
    // isHidden is true when the widget itself has been hidden, while isVisible also depends on its
    // parents. Asking for isHidden shows that the band was hidden on purpose.
    EXPECT_TRUE(band->isHidden());
    EXPECT_TRUE(window.Panel()->pnlTop->isHidden());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sample Problem"));
    // Loading another problem closes it.
    play.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    PanelPlay::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(play.panel.SampleWindow(), nullptr);
}

TEST(ProblemPanel, TryAgainOnTheLoadErrorPageRunsAfterTheClick)
{
    QTemporaryDir dir;
    const QString path = notAProblem(dir, "later.xml");
    PanelPlay play;
    int tries = 0;
    // The handler reloads from inside the try, and the reload removes the page whose button was
    // clicked. That is why the call has to come after the click has been fully handled.
    play.panel.OnTryAgain = [&] {
        ++tries;
        play.panel.Reload();
    };
    play.panel.LoadFile(path);
    ASSERT_EQ(play.panel.Problem(), nullptr);
    EXPECT_TRUE(play.prompt.texts.isEmpty()) << "a failing load shows no box";
    EXPECT_EQ(play.panel.lblStatus->text(), QString());
    EXPECT_TRUE(play.panel.ChosenButtons().isEmpty());
    // The file is there now; the button that asks goes away with the page.
    QFile::remove(path);
    QFile::copy(examplePath(QStringLiteral("expand-product.xml")), path);
    auto *button = play.panel.findChild<QPushButton *>(QStringLiteral("btnTryAgainLoad"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->pos(), QPoint(10, 100));
    QTest::mouseClick(button, Qt::LeftButton);
    // Still 0 directly after the click: the request is queued and runs once events are processed.
    EXPECT_EQ(tries, 0) << "deferred";
    PanelPlay::settle();
    EXPECT_EQ(tries, 1);
    ASSERT_NE(play.panel.Problem(), nullptr);
    EXPECT_EQ(play.panel.findChild<QWidget *>(QStringLiteral("pnlLoadError")), nullptr);
}

// Loads that fail and loads that succeed, in turn: after each, the
// load-error page is up exactly when the load failed, laid out over the whole
// area as on the first failure, above everything, its button last in the
// window's tab order, and findable by its names only while it is up.
// Whatever the turns, one click on Try Again asks for one try.
TEST(ProblemPanel, TheLoadErrorPageFollowsEveryLoad)
{
    QTemporaryDir dir;
    const QString bad = notAProblem(dir, "bad.xml");
    const QString good = examplePath(QStringLiteral("expand-product.xml"));
    // One load and what happens before it. An empty QSize is invalid and means that the size stays
    // as it is.
    struct Step {
        bool fails;
        // The area is given another size first.
        QSize resize;
        // A control is added to the window first (after any page was made).
        bool addControl;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"fail, display, fail", {{true, {}, false}, {false, {}, false}, {true, {}, false}}},
        {"display, fail, display", {{false, {}, false}, {true, {}, false}, {false, {}, false}}},
        {"fail twice, resized between", {{true, {}, false}, {true, QSize(500, 300), false}}},
        {"fail, display, resized, fail", {{true, {}, false}, {false, QSize(700, 500), false}, {true, {}, false}}},
        {"fail, a control added, fail", {{true, {}, false}, {true, {}, true}}},
        {"fail three times", {{true, {}, false}, {true, {}, false}, {true, {}, false}}},
    };
    for (const Case &c : cases) {
        PanelPlay play;
        int tries = 0;
        play.panel.OnTryAgain = [&] { ++tries; };
        // -1 means that no load has failed yet in this case. From the first failure on it holds
        // the number of widgets directly in the problem area.
        int areaChildren = -1;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            const std::string at = std::string(c.name) + ", step " + std::to_string(i + 1);
            if (step.resize.isValid()) {
                play.panel.resize(step.resize);
                PanelPlay::settle();
            }
            // Widgets made later come after earlier ones in the tab order, so this button would
            // follow a page made before it. The next failure must put Try Again last again.
            if (step.addControl)
                (new QPushButton(QStringLiteral("Later"), &play.panel))->show();
            play.panel.LoadFile(step.fails ? bad : good);
            QWidget *area = play.panel.ProblemArea();
            ASSERT_NE(area, nullptr);
            auto *page = play.panel.findChild<QWidget *>(QStringLiteral("pnlLoadError"));
            auto *label = play.panel.findChild<QLabel *>(QStringLiteral("lblLoadError"));
            auto *button = play.panel.findChild<QPushButton *>(QStringLiteral("btnTryAgainLoad"));
            EXPECT_EQ(play.panel.Problem() == nullptr, step.fails) << at;
            EXPECT_EQ(play.panel.LoadErrorShown(), step.fails) << at;
            if (!step.fails) {
                EXPECT_EQ(page, nullptr) << at;
                EXPECT_EQ(label, nullptr) << at;
                EXPECT_EQ(button, nullptr) << at;
                continue;
            }
            ASSERT_NE(page, nullptr) << at;
            ASSERT_NE(label, nullptr) << at;
            ASSERT_NE(button, nullptr) << at;
            EXPECT_EQ(page->parentWidget(), area) << at;
            EXPECT_TRUE(page->isVisible()) << at;
            EXPECT_EQ(page->geometry(), area->rect()) << at;
            // Qt keeps a widget's children in stacking order, so the last child lies on top of the
            // others.
            EXPECT_EQ(area->children().last(), page) << at << ": not above the rest of the area";
            EXPECT_TRUE(label->text().startsWith(QLatin1String("An error occurred while loading this exercise."))) << at;
            EXPECT_TRUE(label->wordWrap()) << at;
            // The label leaves 10 pixels on either side, but is at least 100 wide: an area of 700
            // gives 680, and an area of 90 gives 100, not 70.
            EXPECT_EQ(label->geometry(), QRect(10, 10, std::max(100, area->width() - 20), 85)) << at;
            EXPECT_EQ(button->text(), QStringLiteral("Try Again")) << at;
            EXPECT_EQ(button->geometry(), QRect(QPoint(10, 100), button->sizeHint())) << at;
            // The focus chain is a ring that begins at the window, so the widget before the window
            // is the last one the Tab key reaches.
            EXPECT_EQ(play.panel.window()->previousInFocusChain(), button) << at << ": not last in the tab order";
            // One page, whatever the number of failures.
            const int children = int(area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size());
            if (areaChildren >= 0)
                EXPECT_EQ(children, areaChildren) << at;
            areaChildren = children;
        }
        // A case that ends with a good load has no button and is passed over. In the others the
        // single click must give one try, which fails if each failure had connected the button
        // once more.
        if (auto *button = play.panel.findChild<QPushButton *>(QStringLiteral("btnTryAgainLoad"))) {
            QTest::mouseClick(button, Qt::LeftButton);
            PanelPlay::settle();
            EXPECT_EQ(tries, 1) << c.name;
        }
    }
}

TEST(ProblemPanel, ALinkWithoutAHandlerShowsWhatWasAsked)
{
    PanelPlay play;
    // With no handler set, the request goes to the prompt: the link's name in quotes, then its
    // text on a second line. Once a handler is set it takes over, and the count of prompts stays
    // at 1.
    play.panel.DoLinkClicked(QStringLiteral("table.html"), QStringLiteral("Times table"));
    ASSERT_EQ(play.prompt.texts.size(), 1);
    EXPECT_EQ(play.prompt.texts[0], QStringLiteral("External link \"table.html\" requested\r\nTimes table"));
    QStringList links;
    play.panel.OnLinkClicked = [&](const QString &n, const QString &t) { links << n << t; };
    play.panel.DoLinkClicked(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(links, (QStringList{"a", "b"}));
    EXPECT_EQ(play.prompt.texts.size(), 1);
}

// --- Socratic hints ------------------------------------------------------------------------------

namespace {

// The socratic example waiting for a hint after wrong tries.
void toHints(PanelPlay &play)
{
    // Loaded as homework and answered wrongly until the problem stops asking for input, with at
    // most 10 rounds. An assertion that fails in here returns to the caller and does not stop the
    // test, so callers check the state they depend on.
    play.panel.LoadFile(examplePath(QStringLiteral("socratic-restart.xml")), false, true);
    ASSERT_NE(play.panel.Problem(), nullptr);
    for (int i = 0; i < 10 && play.p().Run().State == waitinginput; ++i) {
        auto *e = liveControl<TZynEqEditorField>(play.p(), QStringLiteral("A1"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        // The field is selected whole and cleared before each try, so the answer is "1" each time
        // and does not grow to "11" and "111".
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QStringLiteral("1"));
        // The control is looked up anew in each round, since a check may change the page.
        play.panel.CheckAnswer();
    }
    ASSERT_EQ(play.p().Run().State, waitinghint);
}

QStringList hintCaptions(PanelPlay &play)
{
    QStringList captions;
    for (QPushButton *b : play.panel.HintButtons())
        captions.append(b->text());
    return captions;
}

// Clicks the hint at Index and then runs the queued actions, as the choice is carried out after
// the click. When a confirmation appears, it is answered from modalAnswers within this call.
void pressHint(PanelPlay &play, int Index)
{
    ASSERT_LT(Index, play.panel.HintButtons().size());
    QTest::mouseClick(play.panel.HintButtons()[Index], Qt::LeftButton);
    PanelPlay::settle();
}

} // namespace

TEST(ProblemPanelSocratic, TheHintListWaitsForAChoice)
{
    PanelPlay play;
    toHints(play);
    EXPECT_EQ(play.panel.lblStatus->text(), QStringLiteral("Please select a hint to continue."));
    EXPECT_TRUE(play.panel.pnlHints->isVisible());
    // The order gives the indexes used by the other tests: 0 costs 20 points, 1 is the link for 5,
    // 2 is free, 3 restarts and 4 shows the solution. A price is added to the caption only where
    // points are deducted; the restart shows none.
    EXPECT_EQ(hintCaptions(play), (QStringList{"Break the first number into tens and ones (20 points)",
                                               "Look at a times table (5 points)", "Read the question again",
                                               "Start over with new numbers", "Show the complete solution (100 points)"}));
    EXPECT_EQ(play.panel.HintButtons()[0]->objectName(), QStringLiteral("btnHint0"));
}

TEST(ProblemPanelSocratic, AChargeIsConfirmedOrCancelled)
{
    PanelPlay play;
    toHints(play);
    // Cancelled: nothing charged, the list stays.
    play.modalAnswers = {QStringLiteral("Cancel")};
    // The scripted Cancel is used up by this press. The second press further down finds no script
    // and takes the window's default, which confirms.
    pressHint(play, 0);
    ASSERT_EQ(play.windows.size(), 1);
    EXPECT_TRUE(play.windows[0].contains(QStringLiteral("Are you sure you want to choose the following hint?")));
    EXPECT_TRUE(play.windows[0].contains(QStringLiteral("Break the first number into tens and ones")));
    EXPECT_TRUE(play.windows[0].contains(QStringLiteral("20 points will be deducted from your remaining points.")));
    EXPECT_EQ(play.p().Run().State, waitinghint);
    EXPECT_TRUE(play.p().ShownHints.empty());
    EXPECT_EQ(play.panel.GetPointsRemaining(), 100);
    // Confirmed: charged, and the hint's steps follow.
    pressHint(play, 0);
    ASSERT_EQ(play.windows.size(), 2);
    EXPECT_EQ(play.p().Run().State, waitinginput);
    EXPECT_EQ(play.p().Run().CurrentStep->Name(), QStringLiteral("Tens"));
    // 100 points less the 20 of the chosen hint. After the cancelled press above, the full 100
    // were still there.
    EXPECT_EQ(play.panel.GetPointsRemaining(), 80);
    EXPECT_FALSE(play.panel.pnlHints->isVisible());
    // The hint's step already stands in the review data when it begins, before its question has
    // been answered.
    EXPECT_TRUE(play.p().SaveReviewDataToString().contains(QStringLiteral("Tens")));
}

TEST(ProblemPanelSocratic, AFreeHintAsksNothingAndALinkHintAsksForTheLink)
{
    PanelPlay play;
    QStringList links;
    play.panel.OnLinkClicked = [&](const QString &n, const QString &t) { links << n << t; };
    toHints(play);
    // The free hint goes straight to its step: no window is recorded and the 100 points stay
    // untouched.
    pressHint(play, 2);
    EXPECT_TRUE(play.windows.isEmpty()) << play.windows.join('\n').toStdString();
    EXPECT_EQ(play.p().Run().CurrentStep->Name(), QStringLiteral("Again"));
    EXPECT_EQ(play.panel.GetPointsRemaining(), 100);

    PanelPlay link;
    link.panel.OnLinkClicked = [&](const QString &n, const QString &t) { links << n << t; };
    toHints(link);
    pressHint(link, 1);
    EXPECT_EQ(link.windows.size(), 1);
    // The link's text is the hint's summary as the author wrote it.
    EXPECT_EQ(links, (QStringList{"times-table.html", "Times table"}));
    EXPECT_EQ(link.panel.GetPointsRemaining(), 95);
}

TEST(ProblemPanelSocratic, RestartWithNewNumbers)
{
    PanelPlay play;
    QStringList reviews;
    play.panel.OnRecord = [&](TZynProblem *p, int) {
        reviews.append(p->SaveReviewDataToString());
        return true;
    };
    toHints(play);
    // A charged hint first: the restart forgets it.
    pressHint(play, 1);
    // The numbers before the restart, kept so that the loop can tell whether a restart drew
    // different ones.
    const int a = play.variable("A"), b = play.variable("B");
    ASSERT_EQ(play.windows.size(), 1);
    // The restart is asked for too, and refused once.
    bool newNumbers = false;
    for (int attempt = 0; attempt < 20 && !newNumbers; ++attempt) {
        // The example is loaded again in each round, so the multiplier begins afresh. That is why
        // 0.5 and 50 points are expected in each round and not 0.25 and 25 in the second.
        toHints(play);
        const int before = int(play.windows.size());
        // One refusal is scripted: the first press below must leave the problem waiting for a
        // hint, and the second, with no answer left, is confirmed by default.
        play.modalAnswers = {QStringLiteral("Cancel")};
        pressHint(play, 3);
        ASSERT_EQ(play.windows.size(), before + 1);
        EXPECT_TRUE(play.windows.last().contains(QStringLiteral("Restart with new numbers for a maximum of 50 points")));
        EXPECT_EQ(play.p().Run().State, waitinghint);
        pressHint(play, 3);
        EXPECT_EQ(play.p().PointMultiplier, 0.5);
        EXPECT_EQ(play.p().Run().State, waitinginput);
        EXPECT_EQ(play.p().Run().CurrentStep->Name(), QStringLiteral("Question"));
        // The multiplier of 0.5 applied to 100 points. The 5 points paid for the link hint are not
        // taken off as well, since the restart clears the shown hints.
        EXPECT_EQ(play.panel.GetPointsRemaining(), 50);
        EXPECT_TRUE(play.p().ShownHints.empty());
        const QString review = play.p().SaveReviewDataToString();
        EXPECT_TRUE(review.contains(QStringLiteral("socpointmult=\"0.5\""))) << review.toStdString();
        EXPECT_FALSE(review.contains(QStringLiteral("times-table"))) << review.toStdString();
        // The page shows the values drawn now (three times three sets: a
        // repeat of both is possible, so the test tries again).
        newNumbers = play.variable("A") != a || play.variable("B") != b;
    }
    EXPECT_TRUE(newNumbers);
    // The new question is answered with the new numbers.
    play.type(QStringLiteral("A1"), QString::number(play.variable("A") * play.variable("B")));
    play.panel.CheckAnswer();
    EXPECT_EQ(play.p().Run().State, complete);
    EXPECT_EQ(play.panel.GetPointsRemaining(), 50);
}

// --- Focus tracking --------------------------------------------------------------------------

TEST(ActiveControlManager, TellsShownPanelsOfFocusChanges)
{
    auto &manager = TActiveControlManager::Instance();
    QWidget top;
    top.resize(400, 300);
    auto *a = new TZynProblemPanel(&top);
    auto *editA = new QLineEdit(a);
    QPointer<TZynProblemPanel> b = new TZynProblemPanel(&top);
    auto *editB = new QLineEdit(b);
    // Not shown yet: a panel without a window gets nothing.
    TZynProblemPanel hidden;
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    PanelPlay::settle();
    // The counts are taken after the window has become active and its events have run, because
    // showing and activating move the focus too.
    const int a0 = a->FocusChanges(), b0 = b->FocusChanges();
    editA->setFocus();
    EXPECT_EQ(a->FocusChanges(), a0) << "posted, not sent";
    PanelPlay::settle();
    // Both shown panels hear of the change, not just the one that received the focus, so a panel
    // can also notice that the focus has gone elsewhere.
    EXPECT_EQ(a->FocusChanges(), a0 + 1);
    EXPECT_EQ(b->FocusChanges(), b0 + 1);
    EXPECT_EQ(hidden.FocusChanges(), 0);
    // A destroyed panel is removed and hears nothing more.
    const int count = manager.PanelCount();
    // The focus change posts a notice, and the panel is deleted before the notice is delivered.
    // Running the events afterwards must not call into the deleted panel.
    editB->setFocus();
    delete b.data();
    // The count falls at once with the deletion, without events having been processed.
    EXPECT_EQ(manager.PanelCount(), count - 1);
    PanelPlay::settle();
    editA->setFocus();
    PanelPlay::settle();
    // Compared with "greater than", since deleting the panel that had the focus can cause changes
    // of its own besides the two made here.
    EXPECT_GT(a->FocusChanges(), a0 + 1);
}

TEST(ProblemPanel, ThePaletteFollowsTheFocusedEssayEditor)
{
    QWidget top;
    top.resize(1000, 700);
    auto *layout = new QHBoxLayout(&top);
    PanelPlay *unused = nullptr;
    (void)unused;
    RecordingPrompt prompt;
    auto *first = new TZynProblemPanel(&top);
    auto *second = new TZynProblemPanel(&top);
    layout->addWidget(first);
    layout->addWidget(second);
    first->SetPrompt(&prompt);
    second->SetPrompt(&prompt);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    first->LoadFile(examplePath(QStringLiteral("shutdown-essay.xml")));
    second->LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    ASSERT_NE(first->Problem(), nullptr);
    ASSERT_NE(first->ToolPalette(), nullptr);
    EXPECT_FALSE(first->ToolPalette()->isHidden()) << "a problem with an essay shows the palette";
    // Inside the right-hand panel, whole.
    EXPECT_EQ(first->ToolPalette()->parentWidget(), first->pnlRight);
    EXPECT_EQ(first->ToolPalette()->pos(), QPoint(0, 10));
    EXPECT_LE(first->ToolPalette()->width(), first->pnlRight->width());
    EXPECT_TRUE(second->ToolPalette()->isHidden());
    // An answer field of the other panel has the focus: the essay panel's
    // palette acts on nothing.
    auto *field = liveControl<TZynEqEditorField>(*second->Problem(), QStringLiteral("P1"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    PanelPlay::settle();
    EXPECT_EQ(first->ToolPalette()->Editor(), nullptr);
}

TEST(ProblemPanel, TheGraphPaletteFollowsTheGraphDrawnOnAndTheToolPaletteGivesUpItsHelp)
{
    QWidget top;
    top.resize(1000, 900);
    auto *layout = new QHBoxLayout(&top);
    RecordingPrompt prompt;
    auto *panel = new TZynProblemPanel(&top);
    layout->addWidget(panel);
    panel->SetPrompt(&prompt);
    top.show();
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    panel->LoadFile(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/two-graphers.xml"));
    ASSERT_NE(panel->Problem(), nullptr) << panel->LoadErrorText().toStdString();
    PanelPlay::settle();
    QList<TZynXYGraphControl *> graphs;
    // Keeps those graphs that can be drawn on, since a graph shown merely for reading gets no
    // palette.
    for (QWidget *w : panel->findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TZynXYGraphControl *>(w); g && g->DrawingEnabled())
            graphs.append(g);
    ASSERT_EQ(graphs.size(), 2);
    // Before any graph had the focus the palette serves the problem's graph.
    ASSERT_NE(panel->GraphPalette(), nullptr);
    EXPECT_TRUE(panel->GraphPalette()->isVisible());
    ASSERT_NE(panel->ToolPalette(), nullptr);
    // The second graph comes first, so the palette has to leave the one it serves at the start,
    // and it comes round again at the end. Each step is thus a real change of focus.
    for (TZynXYGraphControl *g : {graphs[1], graphs[0], graphs[1]}) {
        // The palette is a window of its own: the page is made active again.
        top.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
        g->setFocus();
        PanelPlay::settle();
        ASSERT_EQ(QApplication::focusWidget(), g);
        EXPECT_EQ(panel->ActiveGraph(), g);
        // The palette must act on the graph manager of the focused graph; being visible would not
        // prove that it was bound to the right one.
        EXPECT_EQ(panel->GraphPalette()->Manager(), g->Manager()->GraphManager());
        EXPECT_FALSE(panel->ToolPalette()->btnHelp()->isEnabled()) << "a graph is being drawn on";
    }
    // The graph palette's Help asks for the graph's help.
    int graphHelp = 0;
    panel->OnGraphHelp = [&] { ++graphHelp; };
    // Fatal, because calling an empty std::function in the next line would throw.
    ASSERT_TRUE(panel->GraphPalette()->OnHelp);
    panel->GraphPalette()->OnHelp();
    EXPECT_EQ(graphHelp, 1);
    // The graph whose drawing goes off is let go.
    graphs[1]->SetDrawingEnabled(false);
    top.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    // The second graph was focused last, so the focus goes to the other one first. Otherwise
    // focusing the second again would be no change and would test nothing.
    graphs[0]->setFocus();
    PanelPlay::settle();
    graphs[1]->setFocus();
    PanelPlay::settle();
    EXPECT_NE(panel->ActiveGraph(), graphs[1]);
    // Another problem forgets the graph.
    panel->LoadFile(examplePath(QStringLiteral("shutdown-essay.xml")));
    PanelPlay::settle();
    // Loading another problem has to drop the remembered graph, which goes away with the old
    // problem; a pointer kept here would refer to a deleted control.
    EXPECT_EQ(panel->ActiveGraph(), nullptr);
    EXPECT_FALSE(panel->GraphPalette()->isVisible());
    EXPECT_TRUE(panel->ToolPalette()->btnHelp()->isEnabled()) << "no graph: help is the tool palette's";
}

TEST(ProblemPanel, AStepLinkStartsItsDetourAfterTheClick)
{
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("break-even-guided.xml")));
    ASSERT_NE(play.panel.Problem(), nullptr);
    ASSERT_EQ(play.p().Run().CurrentStep->Name(), QStringLiteral("Quantity"));
    // The problem's step-link callback is the panel's queue.
    play.p().DoDetour(QStringLiteral("Quantity"));
    EXPECT_TRUE(play.p().Run().OpenedDetours.isEmpty()) << "deferred";
    PanelPlay::settle();
    EXPECT_EQ(play.p().Run().OpenedDetours, QStringList{QStringLiteral("Quantity")});
}

namespace {

// A panel that notes the problems it lets go of, as the inspector does, by
// their numbers.
class NotingPanel : public NumberedPanel {
public:
    // The number is looked up by address at the moment of release, which works because the panel
    // keeps the entries of problems it lets go of.
    void ProblemReleased(TZynProblem *Problem) override { released.append(NumberOf(Problem)); }
    // Counts the requests in place of showing anything, so the test can trigger the menu item
    // without a window coming up.
    void ShowVariables() override { ++variablesShown; }
    QList<int> released;
    int variablesShown = 0;
};

} // namespace

TEST(ProblemPanel, SeamsOfTheInspectorAndPreferences)
{
    RecordingPrompt prompt;
    NotingPanel panel;
    panel.SetPrompt(&prompt);
    panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    const int first = panel.ProblemNumber();
    ASSERT_NE(first, 0);
    // A failed load lets go of the problem once, and nothing refers to it.
    panel.LoadFile(QStringLiteral(TARNWELL_SOURCE_DIR "/tests/fixtures/player/not-xml.xml"));
    EXPECT_EQ(panel.Problem(), nullptr);
    ASSERT_FALSE(panel.released.isEmpty());
    EXPECT_EQ(panel.released.first(), first);
    // Exactly one notice for the problem. A second would make an inspector let go of something it
    // had already dropped.
    EXPECT_EQ(panel.released.count(first), 1);
    // The diagnostics menu items show only with diagnostics on.
    EXPECT_FALSE(panel.mniPopupPrefs->isVisible());
    EXPECT_FALSE(panel.mniShowVariables->isVisible());
    EXPECT_TRUE(panel.mniAbout->isVisible());
    panel.SetEnableDiag(true);
    EXPECT_TRUE(panel.mniPopupPrefs->isVisible());
    EXPECT_TRUE(panel.mniShowVariables->isVisible());
    panel.mniShowVariables->trigger();
    EXPECT_EQ(panel.variablesShown, 1);
    panel.SetVersionText(QStringLiteral("1.2"));
    panel.About1Click(Qt::NoModifier, false);
    ASSERT_FALSE(prompt.texts.isEmpty());
    EXPECT_TRUE(prompt.texts.last().contains(QStringLiteral("1.2")));
    // With Ctrl and the second argument true, the call shows the variables, which raises the count
    // from 1 to 2; the plain call above shows the version text.
    panel.About1Click(Qt::ControlModifier, true);
    EXPECT_EQ(panel.variablesShown, 2);
}

namespace {

// A reviewed essay item worth 5 points, as the item modes will give it.
class GradingPanel : public TZynProblemPanel {
public:
    // The upper limit of the grade check comes from here: 5 is accepted, 6 is refused, and the
    // error text names the 5.
    int CurrentItemPoints() const override { return 5; }
    bool CurrentItemIsEssay() const override { return true; }
};

} // namespace

TEST(ProblemPanel, EssayGradesAreCheckedBeforeTheyAreSubmitted)
{
    // A row either expects an error text and no grade, or a grade and no text. Which of the two
    // applies is decided by whether the error is empty.
    struct Case {
        const char *text;
        QString error;
        double submitted; // NaN: nothing submitted
    };
    // A marker for the reader of the table. It is not compared with anything, which a NaN would
    // not survive, being unequal even to itself.
    const double none = std::nan("");
    // The cases touch both ends of the range, 0 and 5, and blanks around a number. "nan" has a row
    // of its own because QString's conversion accepts it as a number, so a check of the conversion
    // alone would let it through.
    const Case cases[] = {
        {"0", {}, 0},
        {" 4.5 ", {}, 4.5},
        {"5", {}, 5},
        {"", {}, -1}, // the grade is withdrawn
        {"-1", QStringLiteral("Value entered must be greater than zero."), none},
        {"6", QStringLiteral("Value entered can not be greater than 5."), none},
        {"five", QStringLiteral("Value entered is not a valid number."), none},
        {"nan", QStringLiteral("Value entered is not a valid number."), none},
    };
    for (const Case &c : cases) {
        RecordingPrompt prompt;
        GradingPanel panel;
        panel.SetPrompt(&prompt);
        QList<double> grades;
        panel.OnEssayGrade = [&](double g) {
            grades.append(g);
            return true;
        };
        panel.edtGradePoints->setText(QLatin1String(c.text));
        const bool taken = panel.SubmitGradeClick();
        EXPECT_EQ(taken, c.error.isEmpty()) << c.text;
        if (c.error.isEmpty()) {
            EXPECT_EQ(grades, QList<double>{c.submitted}) << c.text;
            EXPECT_TRUE(prompt.texts.isEmpty()) << c.text;
        } else {
            EXPECT_TRUE(grades.isEmpty()) << c.text;
            EXPECT_EQ(prompt.texts, QStringList{c.error}) << c.text;
            // A refused entry stays in the box so that it can be corrected, and it is not replaced
            // by a cleaned-up value.
            EXPECT_EQ(panel.edtGradePoints->text(), QLatin1String(c.text)) << "the entry keeps its text";
        }
    }
    // Leaving the item with a grade typed but not submitted asks; Yes submits.
    RecordingPrompt prompt;
    GradingPanel panel;
    { TZynPanelOptions o = panel.Options(); o.GradeEssay = true; panel.SetOptions(o); }
    panel.SetPrompt(&prompt);
    QList<double> grades;
    panel.OnEssayGrade = [&](double g) {
        grades.append(g);
        return true;
    };
    panel.edtGradePoints->setText(QStringLiteral("3"));
    // One Yes is enough: the first StoreQuestion asks and submits the 3. The second finds the
    // grade submitted and raises no further box.
    prompt.answers = {PromptAnswer::Yes};
    panel.StoreQuestion();
    EXPECT_EQ(grades, QList<double>{3});
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith(QStringLiteral("The grade you entered has not been submitted.")));
    // Submitted: nothing more is asked.
    panel.StoreQuestion();
    EXPECT_EQ(prompt.texts.size(), 1);
}

TEST(ProblemPanel, TheArrowsAskForTheNextAndPreviousExercise)
{
    RecordingPrompt prompt;
    TZynProblemPanel panel;
    panel.SetPrompt(&prompt);
    QStringList asked;
    panel.OnNextExercise = [&] { asked << "next"; };
    panel.OnPreviousExercise = [&] { asked << "previous"; };
    { TZynPanelOptions o = panel.Options(); o.ArrowNavigation = true; panel.SetOptions(o); }
    panel.resize(900, 600);
    panel.show();
    panel.UpdateView();
    EXPECT_FALSE(panel.pnlArrowNav->isHidden());
    QTest::mouseClick(panel.btnExArrowRight, Qt::LeftButton);
    QTest::mouseClick(panel.btnExArrowLeft, Qt::LeftButton);
    EXPECT_EQ(asked, (QStringList{"next", "previous"}));
}

TEST(ProblemPanel, TheTestSummaryBarAndTheReviewMark)
{
    // The four rows cover each combination of the two flags. Review Test depends on allowReview
    // alone, and Print Summary appears when the test was not handed in elsewhere.
    struct Case {
        bool allowReview, handedInElsewhere;
        QStringList buttons;
    };
    for (const Case &c : {Case{false, true, {}}, Case{true, true, {"btnReviewTest"}},
                          Case{true, false, {"btnReviewTest", "btnPrintSummary"}},
                          Case{false, false, {"btnPrintSummary"}}}) {
        PanelPlay play;
        { TZynPanelOptions o = play.panel.Options(); o.AllowReview = c.allowReview; play.panel.SetOptions(o); }
        // A test of one item, which cannot be fetched here: before the
        // hand-in it keeps Submit Test; handed in, the summary page's bar.
        play.panel.Assignment().ReadList(ReadNavigationList("<testresults><ex points='1'/></testresults>"));
        play.panel.LoadTest(0);
        ASSERT_EQ(play.panel.Problem(), nullptr);
        EXPECT_EQ(play.shown(), QStringList{QStringLiteral("btnSubmitTest")});
        // The hand-in has to come before the summary is shown: the same ShowTestItem would
        // otherwise still deal with an open test.
        ASSERT_TRUE(play.panel.HandInTest(false));
        play.panel.Assignment().SetHandedInElsewhere(c.handedInElsewhere);
        play.panel.ShowTestItem();
        ASSERT_NE(play.panel.SummaryPage(), nullptr);
        EXPECT_EQ(play.shown(), c.buttons) << c.allowReview << c.handedInElsewhere;
    }
    // A problem shown for review carries its mark.
    PanelPlay play;
    play.panel.LoadFile(examplePath(QStringLiteral("expand-product.xml")));
    for (int i = 0; i < 5 && play.p().Run().State != complete; ++i)
        play.panel.ShowAnswer();
    ASSERT_EQ(play.p().Run().State, complete);
    play.p().ReviewMode = true;
    // ReviewMode is a plain field of the problem, so setting it redraws nothing. The mark appears,
    // and goes again below, when the view is updated.
    play.panel.UpdateView();
    EXPECT_FALSE(play.panel.imgCorrect->isHidden());
    EXPECT_EQ(play.panel.imgCorrect->property("imageIndex").toInt(), 0);
    play.p().ReviewMode = false;
    play.panel.UpdateView();
    EXPECT_TRUE(play.panel.imgCorrect->isHidden());
}

TEST(ProblemPanelSocratic, TheRestartIsKeptInTheReviewData)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("review.xml"));
    // Declared outside the block so that the drawn numbers outlive the first panel and can be
    // compared with those of the second.
    int a = 0, b = 0;
    {
        // The first panel lives in a block of its own and is gone before the second opens. The
        // kept file is then all that carries the state over.
        PanelPlay play;
        play.panel.OnRecord = [&](TZynProblem *p, int) {
            // Opening for writing empties the file, so each record replaces the one before. At the
            // end it holds the state after the completed answer.
            QFile f(kept);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            p->SaveReviewData(f);
            return true;
        };
        toHints(play);
        // No answer is scripted, so the confirmation of the restart takes its default and goes
        // through at the first press.
        pressHint(play, 3);
        ASSERT_EQ(play.p().PointMultiplier, 0.5);
        a = play.variable("A");
        b = play.variable("B");
        play.type(QStringLiteral("A1"), QString::number(a * b));
        play.panel.CheckAnswer();
        ASSERT_EQ(play.p().Run().State, complete);
    }
    ASSERT_TRUE(QFileInfo::exists(kept));
    // Opened again as homework, the problem stands where it was left, with
    // the numbers of the restart and half the points.
    PanelPlay again;
    // Hands out a copy, because the panel deletes the results file after reading it. The kept file
    // stays for another request, and an old copy is removed first since QFile::copy does not
    // overwrite.
    again.panel.OnGetResults = [&](int) {
        const QString copy = dir.filePath(QStringLiteral("copy.xml"));
        QFile::remove(copy);
        QFile::copy(kept, copy);
        return copy;
    };
    again.panel.LoadFile(examplePath(QStringLiteral("socratic-restart.xml")), false, true);
    ASSERT_NE(again.panel.Problem(), nullptr) << again.panel.LoadErrorText().toStdString();
    EXPECT_EQ(again.p().PointMultiplier, 0.5);
    EXPECT_EQ(again.p().Run().State, complete);
    // The example draws its numbers when it is loaded. Finding the earlier pair shows that the
    // stored values replaced the draw.
    EXPECT_EQ(again.variable("A"), a);
    EXPECT_EQ(again.variable("B"), b);
    EXPECT_EQ(again.panel.GetPointsRemaining(), 50);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("copy.xml")))) << "the panel deletes what it read";
}
