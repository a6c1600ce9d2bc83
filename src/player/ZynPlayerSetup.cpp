#include "player/ZynPlayerSetup.h"

#include "engine/ZynAnswerLanguageAdapter.h"
#include "engine/ZynObjectRegistry.h"
#include "engine/ZynProblem.h"
#include "graphframe/KivGraphPart.h"
#include "graphobjects/KivEqFormulaRenderer.h"
#include "graphobjects/ZynBarChart.h"
#include "graphobjects/ZynGraphManagerAdapter.h"
#include "graphobjects/ZynNumberLine.h"
#include "graphobjects/ZynNumberLineCursor.h"
#include "graphobjects/ZynPieChart.h"
#include "graphobjects/ZynGraphToolWindowMaker.h"
#include "graphobjects/ZynSDGrapher.h"
#include "graphobjects/ZynXYCursor.h"
#include "graphobjects/ZynXYGraph.h"
#include "objects/ZynAccountingTable.h"
#include "objects/ZynArray.h"
#include "objects/ZynCollection.h"
#include "objects/ZynDetourLink.h"
#include "objects/ZynEssay.h"
#include "objects/figure/ZynFigure.h"
#include "objects/ZynFormula.h"
#include "objects/ZynFillIn.h"
#include "objects/ZynInputField.h"
#include "objects/ZynMathImage.h"
#include "objects/ZynMultChoice.h"
#include "objects/ZynPopupStep.h"
#include "objects/ZynTimeline.h"
#include "objects/ZynVariable.h"
#include "player/MathClient.h"
#include "player/PlayerSettings.h"
#include "player/TarnwellX.h"

namespace {

template <class T> TZynObjectKind::Creator make()
{
    return [](TZynObjectHolder *owner) { return std::make_unique<T>(owner); };
}

void registerKinds()
{
    using R = TZynAnswerRole;
    // The traits say what the engine needs to know of a kind beyond its class.
    const TZynKindTraits cursor{.Role = R::XYCursor, .RebindsAfterLayout = true};
    const TZynKindTraits lineCursor{.Role = R::LineCursor, .RebindsAfterLayout = true};
    const TZynObjectKind kinds[] = {
        //  element       type          prefix  copy   import input  class, traits
        {"field",      "field",      "S",   true,  true,  false, make<TZynInputField>()},
        {"multchoice", "multchoice", "M",   true,  true,  false, make<TZynMultChoice>(), {.Role = R::Choice}},
        {"var",        "var",        "V",   true,  true,  false, make<TZynVariable>()},
        {"formula",    "formula",    "F",   true,  true,  false, make<TZynFormula>()},
        {"mathimage",  "mathimage",  "M",   true,  true,  false, make<TZynMathImage>()},
        {"figure",     "",           "FIG", true,  true,  false, make<TZynFigure>()},
        {"fillin",     "fillin",     "FL",  true,  true,  true,  make<TZynFillIn>()},
        {"acctable",   "acctable",   "AT",  true,  true,  true,  make<TZynAccountingTable>()},
        {"collection", "collection", "COL", true,  true,  false, make<TZynCollection>()},
        {"sdgrapher",  "sdgrapher",  "SDG", false, true,  true,  make<TZynSDGrapher>()},
        {"xygraph",    "xygraph",    "X",   true,  true,  false, make<TZynXYGraph>()},
        {"numberline", "NumberLine", "X",   true,  true,  false, make<TZynNumberLine>()},
        {"timeline",   "Timeline",   nullptr, false, false, false, make<TZynTimeline>()},
        {"barchart",   "BarChart",   "B",   true,  true,  false, make<TZynBarChart>()},
        {"piechart",   "piechart",   "P",   true,  true,  false, make<TZynPieChart>()},
        {"xycursor",   "xycursor",   "XC",  true,  true,  true,  make<TZynXYCursor>(), cursor},
        {"array",      "array",      "A",   true,  true,  false, make<TZynArray>()},
        {"nlcursor",   "nlcursor",   "NC",  true,  true,  true,  make<TZynNumberLineCursor>(), lineCursor},
        {"essay",      "essay",      "ES",  true,  true,  true,  make<TZynEssay>()},
        {"popupstep",  "popupstep",  "PS",  true,  true,  false, make<TZynPopupStep>()},
        {"detourlink", "detourlink", "DL",  true,  true,  false, make<TZynDetourLink>()},
    };
    for (const TZynObjectKind &kind : kinds)
        TZynObjectRegistry::Register(kind);
}

} // namespace

void ZynPlayerSetup::RegisterObjectKinds()
{
    static const bool registered = (registerKinds(), true);
    (void)registered;
    // Formula labels on graphs are drawn by the equation notation.
    static TKivEqFormulaRenderer formulaRenderer;
    SetDefaultFormulaRenderer(&formulaRenderer);
    // XY graph controls draw with the drawing toolkit's manager and show
    // the author's drawn objects through it.
    InstallGraphDrawingToolkit();
}

void ZynPlayerSetup::SetupControl()
{
    // The stand-alone grapher that the control embeds and the panel's
    // Grapher button opens.
    if (!TTarnwellX::StandAloneGrapherMaker)
        TTarnwellX::StandAloneGrapherMaker = [](Prompt &Asks, QWidget *Owner) {
            return new TfrmSAGrapher(&Asks, Owner);
        };
}

std::unique_ptr<MathServerClient> ZynPlayerSetup::CreateMathClient(TZynProblem &Problem)
{
    auto client = std::make_unique<TMathClient>();
    if (!Problem.MathServer.isEmpty())
        client->SetServerURL(Problem.MathServer);
    client->AXControl = Problem.AXControl;
    client->SourceId = Problem.MathClientSource();
    client->TimeOut = PlayerSettings().TimeOut;
    // While the problem prints, the progress window stays usable.
    client->Modal = !Problem.Printing;
    return client;
}

void ZynPlayerSetup::SetupProblem(TZynProblem &Problem)
{
    RegisterObjectKinds();
    if (Problem.MathServer.isEmpty())
        Problem.MathServer = PlayerSettings().MathServer;
    Problem.SetMathClientMaker(&ZynPlayerSetup::CreateMathClient);
    // The answer language writes math values and references as equation
    // markup; the equation notation names its operators and symbols. Both
    // are stateless: one of each serves every problem, as does the maker of
    // the graph tool windows.
    static TZynAnswerLanguageAdapter answerLanguage;
    static TZynEquationNotationAdapter equationNotation;
    Problem.SetAnswerLanguage(&answerLanguage);
    Problem.SetEquationNotation(&equationNotation);
    Problem.SetGraphToolWindows(&GraphToolWindows());
}

TZynGraphToolWindowMaker &ZynPlayerSetup::GraphToolWindows()
{
    static TZynGraphToolWindowMaker maker;
    return maker;
}
