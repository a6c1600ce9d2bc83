// The tests' clock is the player's own manual clock.
#pragma once

#include "platform/ManualClock.h"
