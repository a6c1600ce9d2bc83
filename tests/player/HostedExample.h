// An example problem on a host panel, built through the player's
// composition root and checked as the host checks: Enter asks for a check,
// which runs once the key is handled, with the checking flag set around the
// check and the advance. Every feedback window is recorded and answered
// with its default button.
#pragma once

#include "engine/RunTestSupport.h"
#include "engine/ZynFrame.h"
#include "engine/ZynFramePanel.h"
#include "engine/ZynLayoutManager.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEqEditorField.h"
#include "platform/RichDocument.h"
#include "platform/RichItem.h"
#include "platform/RichView.h"
#include "player/ZynPlayerSetup.h"
#include "utils/RandomSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

class HostedExample {
public:
    HostedExample(const QString &example, uint32_t seed) : random(seed)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetFontMetrics(&metrics);
        p.SetPrompt(&prompt);
        p.SetRandomSource(&random);
        p.HomeworkMode = true;
        p.OnRecord = [](TZynProblem *, int) { return true; };
        p.OnCheckAnswer = [this](QWidget *) { QTimer::singleShot(0, &host, [this] { hostCheck(); }); };
        prompt.AnswerModal = [this](PromptWindow &w) {
            feedback.append(w.Text());
            for (int i = 0; i < 100 && w.IsOpen(); ++i)
                w.Trigger(w.Default());
            return w.Result();
        };
        prompt.OnModeless = [this](PromptWindow &w) { feedback.append(w.Text()); };
        host.resize(700, 900);
        // An example by its name, or any problem by its full path.
        p.LoadFromFile(QFileInfo(example).isAbsolute() ? example : examplePath(example));
    }
    virtual ~HostedExample() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void hostCheck()
    {
        if (p.Run().State != waitinginput || p.Checking)
            return;
        p.Checking = true;
        if (p.CheckAnswers())
            p.NextStep();
        p.Checking = false;
    }
    QString current() const { return p.Run().CurrentStep ? p.Run().CurrentStep->Name() : QString(); }
    // Types Keys into the emptied equation editor of the answer field Field.
    void typeInto(const QString &Field, const QString &Keys)
    {
        TZynEqEditorField *e = liveControl<TZynEqEditorField>(p, Field);
        ASSERT_NE(e, nullptr) << Field.toStdString();
        e->SetText(QString());
        e->setFocus();
        QTest::keyClicks(e, Keys);
    }
    // What the page says: the texts of its frames, and the texts of the
    // labels shown in them (a variable shows its value in a label, also
    // through a collection), one a line.
    QString pageText()
    {
        QStringList lines;
        for (int f = 0; f < p.LayoutManager->GetFrameCount(); ++f)
            if (TZynFramePanel *panel = p.LayoutManager->GetFrame(f)->FramePanel()) {
                const RichDocument &doc = panel->View().document();
                for (int i = 0; i < doc.count(); ++i)
                    if (!doc.item(i)->Text.isEmpty())
                        lines.append(doc.item(i)->Text);
            }
        for (QWidget *w : host.findChildren<QWidget *>())
            if (auto *label = dynamic_cast<TZynEqLabel *>(w); label && label->isVisibleTo(&host) && !label->GetText().isEmpty())
                lines.append(label->GetText());
        return lines.join(QLatin1Char('\n'));
    }
    // Checks the answers, moving on when they are done.
    bool check()
    {
        const bool done = p.CheckAnswers();
        if (done)
            p.NextStep();
        return done;
    }
    // The control of type C of an object on the page (earlier steps keep
    // theirs, without records, after the flow moved on).
    template <class C>
    C *control(const char *name)
    {
        for (QWidget *w : host.findChildren<QWidget *>())
            if (auto *c = dynamic_cast<C *>(w); c && ownerName(*c) == QLatin1String(name))
                return c;
        return nullptr;
    }

    // The page's only widget of type C, or null when there is none or more
    // than one (the widgets have no meta-object of their own: findChildren<C *>
    // would take any widget).
    template <class C>
    C *one()
    {
        QList<C *> all;
        for (QWidget *w : host.findChildren<QWidget *>())
            if (auto *c = dynamic_cast<C *>(w))
                all.append(c);
        return all.size() == 1 ? all.first() : nullptr;
    }

    TMersenneRandomSource random;
    FakeFontMetrics metrics;
    RecordingPrompt prompt;
    QWidget host;
    TZynProblem p;
    QStringList feedback;

private:
    template <class C>
    static QString ownerName(C &c)
    {
        if constexpr (requires { c.Choice(); })
            return c.Choice() ? c.Choice()->Name() : QString();
        else
            return c.FillIn() ? c.FillIn()->Name() : QString();
    }
};

// How well the darkest ink of a widget, as it paints itself, stands out of
// its most common colour (its paper): the contrast ratio of the two
// luminances, 1 (none) to 21 (black on white).
inline double inkContrast(QWidget &w)
{
    const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.isEmpty())
        return 1;
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    QRgb paper = counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts[paper])
            paper = it.key();
    double darkest = luminance(paper);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        darkest = std::min(darkest, luminance(it.key()));
    return (luminance(paper) + 0.05) / (darkest + 0.05);
}

// Types Typed into the answer field S1 of a one-step exercise that holds
// the field FieldXml (its element) and checks it as the host checks:
// whether the field took the answer. What the check showed goes to
// Feedback.
inline bool FieldTakes(const QString &FieldXml, const QString &Typed, QString *Feedback = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("field.xml"));
    QFile doc(path);
    if (!doc.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return false;
    }
    doc.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE zyn SYSTEM \"zyn.dtd\">\n"
                             "<zyn version=\"1.0\"><meta name=\"problemtype\" value=\"exercise\"/><objects>%1"
                             "</objects><windows><window name=\"Main\"><step name=\"Q\"><rvxml><document><text>"
                             "Answer: </text><control br=\"0\">S1</control></document></rvxml></step></window>"
                             "</windows><layout type=\"full\"><frame window=\"Main\"/></layout><controller>"
                             "<display step=\"Q\"/></controller></zyn>\n")
                  .arg(FieldXml)
                  .toUtf8());
    doc.close();
    HostedExample g(path, 1);
    EXPECT_TRUE(g.p.Messages.isEmpty()) << g.p.Messages.join('\n').toStdString();
    g.p.Display(&g.host);
    g.typeInto(QStringLiteral("S1"), Typed);
    g.hostCheck();
    if (Feedback)
        *Feedback = g.feedback.join(QLatin1Char('\n'));
    TZynNamedObject *field = g.p.FindObject(QStringLiteral("S1"));
    EXPECT_NE(field, nullptr);
    return field && field->IsCorrect();
}

// Review data without its time stamp.
inline QString reviewWithoutTime(TZynProblem &p)
{
    return withoutTime(p.SaveReviewDataToString());
}
