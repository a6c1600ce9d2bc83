/*
 * Checks that a newly built grid starts with five columns.
 */
#include "objects/grid/KivDrawGrid.h"
#include <gtest/gtest.h>
TEST(GridSmoke, Builds) { TKivDrawGrid g; EXPECT_EQ(g.ColCount(), 5); }
