#pragma once
// The one headless application of a fuzz target that draws or lays out.
#include <QApplication>

// Makes the headless application once. It is kept for the whole run and
// never destroyed: Qt's per-thread font caches must not outlive it at exit.
inline void FuzzStartApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    (void)app;
}
