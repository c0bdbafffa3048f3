#include <gtest/gtest.h>

TEST(Suite, Passes) {}

TEST(Suite, AlsoPasses) {}
