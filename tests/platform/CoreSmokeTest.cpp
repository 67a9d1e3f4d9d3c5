/*
 * Checks that a fresh engine can be constructed and starts at frame zero.
 */
#include <gtest/gtest.h>
#include "platform/core/Engine.h"
TEST(Smoke, Builds) { contrail::Engine e; EXPECT_EQ(e.frameCount(), 0); }
