// Tarnwell player host: plays a problem, a package or a page in the control.
#include "player/PlayerProgram.h"

#include <malloc.h>

int main(int argc, char **argv)
{
    // Window-sized pictures are made and freed often while the player
    // starts; kept in the heap they are not handed back and forth to the
    // system (each return stops every processor the program runs on).
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return RunPlayerProgram(argc, argv);
}
