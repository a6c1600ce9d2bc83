// Tarnwell player host: plays a problem, a package or a page in the control.
#include "platform/ProcessHeap.h"
#include "player/PlayerProgram.h"

int main(int argc, char **argv)
{
    ConfigureProcessHeap();
    return RunPlayerProgram(argc, argv);
}
