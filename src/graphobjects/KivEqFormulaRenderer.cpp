/*
 * Measures and paints formula labels through an equation document built anew for each call.
 * Nothing is kept in between, so a measured size fits the painting only if the spec and metrics
 * are the same.
 */
#include "graphobjects/KivEqFormulaRenderer.h"

#include "equation/KivEqDocument.h"
#include "platform/Canvas.h"

namespace {

// A document for the spec; raises when the markup does not parse.
std::unique_ptr<TKivEqDocument> documentFor(const TKivFormulaSpec &Spec, FontMetrics *Metrics)
{
    auto doc = std::make_unique<TKivEqDocument>();
    if (Metrics)
        doc->SetFontMetricsSource(Metrics);
    doc->SetFont(Spec.TextFont);
    doc->SetInterpretFunctions(Spec.InterpretFunctions);
    doc->SetSIComma(Spec.SIComma);
    doc->SetSICommaChar(Spec.SICommaChar);
    doc->SetSICommaDecimal(Spec.SICommaDecimal);
    // The markup goes in after the font and number settings, so that they are in place when it is
    // read.
    doc->SetText(Spec.Markup);
    return doc;
}

} // namespace

QSize TKivEqFormulaRenderer::Measure(const TKivFormulaSpec &Spec)
{
    const std::unique_ptr<TKivEqDocument> doc = documentFor(Spec, FMetrics);
    return QSize(doc->GetWidth(), doc->GetHeight());
}

void TKivEqFormulaRenderer::Paint(const TKivFormulaSpec &Spec, Canvas &Canvas, QPoint Origin)
{
    const std::unique_ptr<TKivEqDocument> doc = documentFor(Spec, FMetrics);
    const CanvasOriginMove move(Canvas, Origin.x(), Origin.y());
    doc->Paint(Canvas);
}
