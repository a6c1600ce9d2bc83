#include "utils/KivMath.h"

#include "platform/Error.h"
#include "utils/RandomSource.h"
