/*
 * Checks that a warning reaches the installed sink, or stderr without one, with its percent signs
 * left as plain text.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, WarningsGoToTheInstalledSink) {
    std::vector<std::string> seen;
    set_warning_sink([&](std::string_view m) { seen.emplace_back(m); });
    log_warning("disk full: 100%s %d");
    // The sink refers to the local vector, so it is removed before that vector goes away.
    set_warning_sink(nullptr);
    EXPECT_EQ(seen, std::vector<std::string>{"disk full: 100%s %d"});
    testing::internal::CaptureStderr();
    log_warning("to stderr %s");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("to stderr %s"), std::string::npos);
    EXPECT_EQ(seen.size(), 1u);
}
