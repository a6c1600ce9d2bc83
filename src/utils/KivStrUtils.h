// Number masks and small text utilities shared by the whole program.
#pragma once

#include <QString>

// Fixes the process-wide number and date conventions to the US ones ("." as
// decimal point, "," for thousands, "M/d/yyyy"), whatever the user's locale.
// Called once at start-up, before anything is formatted.
void UseUSFormatSettings();
