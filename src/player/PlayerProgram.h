// The player program: the host that stands in for the web page. It reads
// the command line, makes the control in a window, gives it the properties
// of a page (--page, or a bare path ending in .html or .htm) and of the
// command line (--param, any other bare path as Source), starts it as a page would (InitPlayer) and, with --script, lets a
// script drive it over stdin and stdout.
//
//   player [--page FILE|URL] [--param Name=Value]... [PATH]
//          [--script] [--manual-clock] [--homework] [--review-data FILE]
//          [--quit-after MS] [--debug-log]
#pragma once

#include "player/TarnwellInterface.h"

#include <QPointer>

class TTarnwellX;

// While no script listens, the program's own answer to the control's
// events: it does for the print learning aids what the pages did ("print"
// prints the current problem, "printpreview" previews it), and tells the
// student what any other learning aid asked for (with its media's
// addresses), after the click that asked has returned. Every other request
// the control does itself, as it does without a page that listens.
class HostPageEvents : public ITarnwellEvents {
public:
    void SetControl(TTarnwellX &Control);
    void Invoke(int DispId, QVariantList &Args) override;
    bool TakesRequest(int DispId) const override;

private:
    QPointer<TTarnwellX> FControl;
};

// Everything the player program does; its exit code: 0 when it played (or
// had nothing to play), 1 when the content it was given could not be shown
// or there is no display to show anything on, 2 for a command line it cannot
// follow. The command line is read (--help answered) without a display. The
// heap's settings for the whole program are made first
// (ConfigureProcessHeap).
int RunPlayerProgram(int argc, char **argv);
