// The trace's own failures: a trace that cannot be written makes the run fail, with a message.
#include "engine/diag/trace.h"

#include <gtest/gtest.h>

#include "engine/diag/log.h"

namespace {

// The program name the game's AppConfig would give; the messages begin with it.
class Trace : public ::testing::Test {
protected:
    void SetUp() override { eng::setProgramName("pizza"); }
    void TearDown() override { eng::setProgramName(""); }
};

TEST_F(Trace, AWriteToAFullDiskIsReportedOnceAndFailsTheRun) {
    auto& trace = eng::Trace::instance();
    ASSERT_TRUE(trace.open("/dev/full"));
    ::testing::internal::CaptureStderr();
    // More than a buffer's worth, so that writes fail during the run and not only at the end.
    for (int i = 0; i < 5000; ++i) trace.emit("tick", {{"n", i}});
    bool closed = trace.close();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(closed);
    EXPECT_EQ(err, "pizza: cannot write the trace to /dev/full: No space left on device\n");
    // A fresh trace starts with a clean record.
    ASSERT_TRUE(trace.open(""));
    EXPECT_TRUE(trace.close());
}

TEST_F(Trace, AFailedScreenshotFailsTheRunButKeepsTheTrace) {
    auto& trace = eng::Trace::instance();
    std::string path = ::testing::TempDir() + "/trace_test.jsonl";
    ASSERT_TRUE(trace.open(path));
    ::testing::internal::CaptureStderr();
    trace.failedWrite("the screenshot x.png", "No space left on device");
    trace.emit("after");
    EXPECT_TRUE(trace.enabled());
    EXPECT_FALSE(trace.close());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "pizza: cannot write the screenshot x.png: No space left on device\n");
    ASSERT_TRUE(trace.open(""));
    EXPECT_TRUE(trace.close());
}

}  // namespace
