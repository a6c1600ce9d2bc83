// Tarnwell player host: opens a problem document or page in a window.
#include "player/PlayerHost.h"

int main(int argc, char **argv)
{
    return RunPlayerHost(argc, argv);
}
