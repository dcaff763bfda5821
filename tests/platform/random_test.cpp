/*
 * Checks msvc_srand and msvc_rand against known outputs for fixed seeds, the 0 to kMsvcRandMax
 * range, and separate state per thread.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MsvcRand, GivesTheRunTimeSequenceFromSeedOne) {
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    msvc_srand(1);
    for (int e : expected) EXPECT_EQ(msvc_rand(), e);
    msvc_srand(1);
    EXPECT_EQ(msvc_rand(), 41);
    msvc_srand(0);
    EXPECT_EQ(msvc_rand(), 38);
}

TEST(MsvcRand, StaysInRangeAndEachThreadStartsAtSeedOne) {
    msvc_srand(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = msvc_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kMsvcRandMax);
    }
    // This thread is 100000 draws past seed 12345, so a 41 shows the worker began with its own
    // state at seed one.
    int first = -1;
    std::thread worker([&] { first = msvc_rand(); });
    worker.join();
    EXPECT_EQ(first, 41);
}

}  // namespace
