#include "lib/base/CLog.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "lib/base/LangLibrary.h"
#include "tests/log/SinkRecorder.h"

namespace {

// Worker threads trace and report codes while another changes the filter; every line arrives whole and
// the last error is one of the codes written.
TEST(CLogThreads, PrintAndLastErrorFromManyThreads) {
    CLangLibrary language;
    CLog log(CLog::ProgramKind::Main, language);
    SinkRecorder sink;
    log.setSink(&sink);
    constexpr int kThreads = 4;
    constexpr int kLines = 500;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                log.print("f", i, "%z4thread %d line %d\n", t, i);
                log.fnOutputDbg(t + 1, "%s(%d) : *** TRACE *** code = 0x%x!\n", "f", i, t + 1);
            }
        });
    }
    threads.emplace_back([&log] {
        for (int i = 0; i < kLines; ++i) log.setFilter(i % 2 == 0 ? 4 : 7);
    });
    for (std::thread& thread : threads) thread.join();

    const auto lines = sink.lines();
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
    EXPECT_GE(log.GetLastError(), 1);
    EXPECT_LE(log.GetLastError(), kThreads);
}

}  // namespace
