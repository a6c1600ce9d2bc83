// The status line of a page without answer fields names the keys its answers
// take, as a field's line names the keys that move on from it: a choice's
// arrows or tick box keys, a fill-in's, an essay's, Ctrl+Tab between
// several answers; a page with a field keeps the field's words. Pages built
// through the player's composition root.
#include "HostedExample.h"

namespace {

const char *const OnePick = "<multchoice name=\"%1\"><answer correct=\"1\"><rvxml><document><text>yes</text></document>"
                            "</rvxml></answer><answer><rvxml><document><text>no</text></document></rvxml></answer>"
                            "<answer><rvxml><document><text>maybe</text></document></rvxml></answer></multchoice>";
const char *const Ticks = "<multchoice name=\"%1\" multianswers=\"1\"><answer correct=\"1\"><rvxml><document><text>a"
                          "</text></document></rvxml></answer><answer><rvxml><document><text>b</text></document>"
                          "</rvxml></answer><answer correct=\"1\"><rvxml><document><text>c</text></document></rvxml>"
                          "</answer></multchoice>";
const char *const FillIn = "<fillin name=\"%1\" correct=\"0\"><choice value=\"up\"/><choice value=\"down\"/></fillin>";
const char *const Essay = "<essay name=\"%1\"/>";
const char *const Field = "<field name=\"%1\" rule=\"numeric\"><solution><expr>1</expr></solution></field>";

// The instruction of a one-step page holding Objects (each made by its
// element, named A1, A2, ...), in test mode or not.
QString instruction(const QList<const char *> &Objects, bool TestMode)
{
    QString objects, controls;
    for (int i = 0; i < Objects.size(); ++i) {
        const QString name = QStringLiteral("A%1").arg(i + 1);
        objects += QString::fromLatin1(Objects[i]).arg(name);
        controls += QStringLiteral("<control>%1</control>").arg(name);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.xml"));
    QFile doc(path);
    if (!doc.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return {};
    }
    doc.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n"
                             "<zyn version=\"1.0\"><meta name=\"problemtype\" value=\"exercise\"/><objects>%1"
                             "</objects><windows><window name=\"Main\"><step name=\"Q\"><rvxml><document><text>"
                             "Answer: </text>%2</document></rvxml></step></window></windows><layout type=\"full\">"
                             "<frame window=\"Main\"/></layout><controller><display step=\"Q\"/></controller></zyn>\n")
                  .arg(objects, controls)
                  .toUtf8());
    doc.close();
    HostedExample g(path, 1);
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.TestMode = TestMode;
    g.p.Display(&g.host);
    return g.p.GetInstructions();
}

} // namespace

TEST(StatusKeys, ThePageNamesTheKeysOfItsAnswers)
{
    const struct {
        QList<const char *> Objects;
        bool TestMode;
        const char *Line;
    } cases[] = {
        // One choice alone is checked by Enter, as one field alone is.
        {{OnePick}, false, "Click to select your answer (arrow keys: pick), then press Enter or click Check Answer."},
        {{OnePick}, true, "Click to select your answer (arrow keys: pick)."},
        {{Ticks},
         false,
         "Click to select your answer (Space: tick, arrow keys: next box), then press Enter or click Check Answer."},
        {{OnePick, OnePick},
         false,
         "Click to select your answer (arrow keys: pick; Ctrl+Tab: next answer), then click Check Answer."},
        // Answers of several kinds: only the key between them.
        {{OnePick, Ticks}, false, "Click to select your answer (Ctrl+Tab: next answer), then click Check Answer."},
        {{OnePick, FillIn}, true, "Click to select your answer (Ctrl+Tab: next answer)."},
        {{FillIn}, false, "Enter your answers (Up or Down: choice, F4: list), then click Check Answer."},
        {{Essay}, false, "Enter your answers (Ctrl+E: equation; Tab, then Enter: check), then click Check Answer."},
        {{Essay}, true, "Enter your answer in the form of an essay (Ctrl+E: equation)."},
        // A field's line keeps its own words.
        {{Field, OnePick}, false, "Enter your answers (Enter or Ctrl+Tab: next answer), then click Check Answer."},
        {{Field, FillIn}, true, "Enter any number or expression in the edit field (Ctrl+Tab: next answer)."},
    };
    for (const auto &c : cases) {
        QStringList kinds;
        for (const char *o : c.Objects)
            kinds.append(QString::fromLatin1(o).section(QLatin1Char(' '), 0, 0));
        SCOPED_TRACE(kinds.join(QLatin1Char(',')).toStdString() + (c.TestMode ? " test" : ""));
        EXPECT_EQ(instruction(c.Objects, c.TestMode), QLatin1String(c.Line));
    }
}
