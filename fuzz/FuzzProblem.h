#pragma once
// What the fuzz targets that read a whole problem share: one headless
// application for the run, and a problem set up as the player sets one up.
#include "engine/ZynProblem.h"
#include "platform/FontMetrics.h"
#include "player/ZynPlayerSetup.h"
#include "utils/Error.h"

#include <QApplication>
#include <QBuffer>

// Makes the headless application once. It is kept for the whole run and
// never destroyed: Qt's per-thread font caches must not outlive it at exit.
inline void FuzzStartApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
}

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
