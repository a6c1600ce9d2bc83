#pragma once
// What the fuzz targets that read a whole problem share: a problem set up as
// the player sets one up.
#include "FuzzApplication.h"
#include "engine/ZynProblem.h"
#include "platform/FontMetrics.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QBuffer>

// Reads Document into Problem, measured with Metrics (which must outlive
// it); false when the document does not load.
inline bool FuzzLoadProblem(TZynProblem &Problem, FakeFontMetrics &Metrics, QByteArray Document)
{
    ZynPlayerSetup::SetupProblem(Problem);
    Problem.SetFontMetrics(&Metrics);
    QBuffer buffer(&Document);
    buffer.open(QIODevice::ReadOnly);
    try {
        Problem.LoadFromStream(buffer);
    } catch (const TarnwellError &) {
        return false;
    }
    return true;
}
