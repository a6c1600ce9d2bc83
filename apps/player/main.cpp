// Tarnwell player host: plays a problem, a package or a page in the control.
#include "player/PlayerProgram.h"

int main(int argc, char **argv)
{
    return RunPlayerProgram(argc, argv);
}
