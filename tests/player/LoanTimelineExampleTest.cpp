// The loan example played through the player's composition root with the
// real answer language, equation notation and screen metrics, for both
// values of the drawn rate: which object each collection shows, the
// timeline's cells with the drawn values, the "!ERROR" place of the
// collection that names a missing schedule, the answer field's verdict, and
// the review data restored into a fresh problem that shows the same objects
// and cells and writes the same data again.
#include "engine/RunTestSupport.h"

#include "objects/ZynCollection.h"
#include "objects/ZynEqControls.h"
#include "objects/ZynEqEditorField.h"
#include "objects/ZynTimeline.h"
#include "player/ZynPlayerSetup.h"
#include "utils/RandomSource.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class LoanPlay {
public:
    explicit LoanPlay(uint32_t seed) : random(seed)
    {
        ZynPlayerSetup::SetupProblem(p);
        p.AssignStyleSheet(hostStyleSheet());
        p.SetPrompt(&prompt);
        p.SetRandomSource(&random);
        p.HomeworkMode = true;
        p.OnRecord = [](TZynProblem *, int) { return true; };
        host.resize(800, 600);
        host.show();
        p.LoadFromFile(examplePath(QStringLiteral("loan-timeline.xml")));
    }
    ~LoanPlay() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    int value(const char *name) { return int(p.GetVariableValue(QLatin1String(name)).ToInt32()); }
    TZynCollectionControl *place(const char *name)
    {
        for (QWidget *w : host.findChildren<QWidget *>())
            if (auto *c = dynamic_cast<TZynCollectionControl *>(w); c && c->Collection()->Name() == QLatin1String(name))
                return c;
        return nullptr;
    }
    QString shownName(const char *collection)
    {
        TZynCollectionControl *c = place(collection);
        return c && c->HostedObject() ? c->HostedObject()->Name() : QStringLiteral("<none>");
    }
    // What a place shows when it has no object: the label's text and hint.
    QString errorShown(const char *collection)
    {
        TZynCollectionControl *c = place(collection);
        auto *label = c ? dynamic_cast<TZynEqLabel *>(c->Hosted()) : nullptr;
        if (!label || c->HostedObject() != c->Collection())
            return QStringLiteral("<no error label>");
        return label->GetText() + QStringLiteral(" | ") + label->toolTip();
    }
    TZynTimelineCells timelineCells(const char *collection)
    {
        TZynCollectionControl *c = place(collection);
        auto *t = c ? dynamic_cast<TZynTimelineControl *>(c->Hosted()) : nullptr;
        return t ? t->Cells() : TZynTimelineCells();
    }

    TMersenneRandomSource random;
    RecordingPrompt prompt;
    QWidget host;
    TZynProblem p;
};

// The first seed from 1 on whose displayed problem draws the rate Rate.
uint32_t seedWithRate(int Rate)
{
    for (uint32_t seed = 1; seed < 200; ++seed) {
        LoanPlay probe(seed);
        probe.p.Display(&probe.host);
        if (probe.value("RATE") == Rate)
            return seed;
    }
    ADD_FAILURE() << "no seed draws rate " << Rate;
    return 1;
}

} // namespace

TEST(LoanTimelineExample, CollectionsShowByTheDrawnValuesAndRestore)
{
    for (const int rate : {8, 4}) {
        SCOPED_TRACE(rate);
        LoanPlay e(seedWithRate(rate));
        // The schedule left out on purpose is told at the load, and only it.
        EXPECT_EQ(e.p.Messages,
                  QStringList{QStringLiteral("[Error] TABLE object 1: \"SCHEDULE\" names no object of the problem")});
        e.p.Display(&e.host);
        const int loan = e.value("LOAN"), pmt = e.value("PMT"), way = e.value("WAY");
        ASSERT_EQ(pmt * 5, loan);

        // The form of the payment by the enumeration variable.
        EXPECT_EQ(e.shownName("FORM"), QStringLiteral("WAY%1").arg(way));
        // The timeline when the rate is high, the plain formula otherwise.
        const TZynTimelineCells cells = e.timelineCells("PICTURE");
        if (rate > 5) {
            EXPECT_EQ(e.shownName("PICTURE"), QStringLiteral("CASH"));
            ASSERT_EQ(cells.size(), 3u);
            EXPECT_EQ(cells[0], (QStringList{"Year", "0", "1", "2", "3", "4", "5", ""}));
            EXPECT_EQ(cells[1].mid(0, 3), (QStringList{"Loan", QString::number(loan), ""}));
            const QString p = QString::number(pmt);
            EXPECT_EQ(cells[2].mid(0, 8), (QStringList{"Payment", "", p, p, p, p, p, ""}))
                << "the array spread over periods 1 to 5";
            EXPECT_FALSE(e.place("PICTURE")->isEnabled());
            // The schedule it names is missing: the place says so.
            EXPECT_EQ(e.errorShown("TABLE"), QStringLiteral("!ERROR | No object named SCHEDULE."));
            EXPECT_EQ(e.shownName("TABLE"), QStringLiteral("TABLE"));
            const QSize label = e.place("TABLE")->Hosted()->size();
            EXPECT_EQ(e.place("TABLE")->size(), label);
            EXPECT_GT(label.width(), 10);
        } else {
            EXPECT_EQ(e.shownName("PICTURE"), QStringLiteral("FLAT"));
            EXPECT_TRUE(cells.empty());
            EXPECT_EQ(e.shownName("TABLE"), QStringLiteral("FLAT"));
            EXPECT_EQ(e.errorShown("TABLE"), QStringLiteral("<no error label>"));
        }

        // The answer field: empty is no answer, the payment is right.
        EXPECT_EQ(e.p.ObjectManager->GetCheckResult(), zynNothingEntered);
        TZynEqEditorField *pay = liveControl<TZynEqEditorField>(e.p, QStringLiteral("PAY"));
        ASSERT_NE(pay, nullptr);
        pay->setFocus();
        QTest::keyClicks(pay, QString::number(pmt));
        EXPECT_EQ(e.p.ObjectManager->GetCheckResult(), zynRight);
        if (e.p.CheckAnswers())
            e.p.NextStep();
        EXPECT_EQ(e.p.Run().State, complete);

        // Restored: the same values show the same objects and cells.
        const QString saved = withoutTime(e.p.SaveReviewDataToString());
        LoanPlay again(999);
        loadReview(again.p, e.p.SaveReviewDataToString().toUtf8());
        ASSERT_TRUE(again.p.Run().ReviewLoaded);
        again.p.Display(&again.host);
        EXPECT_EQ(again.value("RATE"), rate);
        EXPECT_EQ(again.shownName("FORM"), e.shownName("FORM"));
        EXPECT_EQ(again.shownName("PICTURE"), e.shownName("PICTURE"));
        EXPECT_EQ(again.shownName("TABLE"), e.shownName("TABLE"));
        EXPECT_EQ(again.errorShown("TABLE"), e.errorShown("TABLE"));
        EXPECT_EQ(again.timelineCells("PICTURE"), cells);
        EXPECT_EQ(withoutTime(again.p.SaveReviewDataToString()), saved);
    }
}
