// Where the files the player ships (the problem DTD, pictures, style sheets)
// are found.
#pragma once

#include <QString>

// The data folder: the TARNWELL_DATA environment variable when it is set (test
// runs set it), else a "data" folder beside the running executable, else the
// source tree's data folder (development builds). The result has no trailing
// separator; it need not exist.
QString DataFolder();
