// The composition root installs the equation notation for graph formula labels.
#include "graphframe/KivGraphPart.h"
#include "player/ZynPlayerSetup.h"

#include <gtest/gtest.h>

TEST(GraphSeams, FormulaLabelsUseTheEquationNotation)
{
    ZynPlayerSetup::RegisterObjectKinds();
    TKivFormulaRenderer *renderer = DefaultFormulaRenderer();
    ASSERT_NE(renderer, nullptr);
    TKivFormulaSpec spec;
    spec.Markup = QStringLiteral("@DIV{1;2}");
    EXPECT_GT(renderer->Measure(spec).height(), 0);
}
