#include "answer/ZynExprParserX.h"
