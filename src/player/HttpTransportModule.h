// The player's network module (libtarnwell_network.so): Qt Network and what
// it brings are loaded with the first transfer, not with the program.
#pragma once

#include "player/HttpTransport.h"

#include <memory>

class LazyLibrary;

// The module as the player looks for it: beside the program, then in the
// build's modules folder.
LazyLibrary &NetworkModule();

// A new transport of Module; none when the module cannot be loaded, which
// is then what NetworkModuleFailure says.
std::unique_ptr<THttpTransport> CreateHttpTransport(LazyLibrary &Module);

// Why the network module could not be loaded, the last time it could not
// ("" while it always could).
QString NetworkModuleFailure();
