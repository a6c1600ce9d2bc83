// The player host program: reads the command line, opens the problem or page
// it names in the player's window (a problem panel) and runs until the window closes.
#pragma once

// Everything the player program does; its exit code.
int RunPlayerHost(int argc, char **argv);
