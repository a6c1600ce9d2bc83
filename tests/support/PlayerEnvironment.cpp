// For test programs whose tests play documents: the object kinds are
// registered through the player's composition root before the first test, as
// the player registers them.
#include "player/ZynPlayerSetup.h"

#include <gtest/gtest.h>

namespace {

class PlayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ZynPlayerSetup::RegisterObjectKinds(); }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);

} // namespace
