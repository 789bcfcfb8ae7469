#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/sys/FakeClock.h"
#include "platform/sys/NamedLock.h"
#include "tests/settings/TempFolder.h"

namespace tw::sys {
namespace {

using namespace std::chrono_literals;

class NamedLockTest : public ::testing::Test {
  protected:
    std::string lockPath(const char* name = "dongle") const {
        return (m_folder.path() / name).string() + ".lock";
    }

    TempFolder m_folder;
};

TEST_F(NamedLockTest, TwoHoldersExcludeEachOtherEvenInOneProcess) {
    NamedLock first(lockPath());
    NamedLock second(lockPath());
    EXPECT_FALSE(NamedLock::isHeldElsewhere(lockPath()));
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock());  // already held
    EXPECT_TRUE(NamedLock::isHeldElsewhere(lockPath()));
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(second.wasBusy());

    first.unlock();
    EXPECT_FALSE(NamedLock::isHeldElsewhere(lockPath()));
    EXPECT_TRUE(second.tryLock());
    EXPECT_FALSE(first.tryLock());
    EXPECT_TRUE(std::filesystem::exists(lockPath()));  // the file stays for the next holder
}

TEST_F(NamedLockTest, BoundedWaitGivesUpAfterItsPatienceOnTheClock) {
    FakeClock clock;
    NamedLock holder(lockPath());
    NamedLock waiter(lockPath());
    ASSERT_TRUE(holder.tryLock());
    const auto start = clock.now();
    EXPECT_FALSE(waiter.lock(clock, 3s));
    EXPECT_GE(clock.now() - start, 3s);
    EXPECT_LT(clock.now() - start, 3s + 10ms);
}

// A clock on which the holder lets go once the waiter has slept a given number of times.
class ReleasingClock final : public IClock {
  public:
    ReleasingClock(NamedLock& holder, int sleepsBeforeRelease)
        : m_holder(holder), m_left(sleepsBeforeRelease) {}
    TimePoint now() const override { return m_clock.now(); }
    void sleepFor(Duration d) override {
        m_clock.sleepFor(d);
        if (--m_left == 0) m_holder.unlock();
    }
    void sleepUntil(TimePoint t) override { m_clock.sleepUntil(t); }
    std::uint32_t tickCount() const override { return m_clock.tickCount(); }
    void waitNextTick() override { m_clock.waitNextTick(); }

  private:
    FakeClock m_clock;
    NamedLock& m_holder;
    int m_left;
};

TEST_F(NamedLockTest, BoundedWaitTakesTheLockOnceItIsFree) {
    NamedLock holder(lockPath());
    NamedLock waiter(lockPath());
    ASSERT_TRUE(holder.tryLock());
    ReleasingClock clock(holder, 250);
    const auto start = clock.now();
    EXPECT_TRUE(waiter.lock(clock, 1s));
    EXPECT_EQ(clock.now() - start, 250ms);
    EXPECT_TRUE(NamedLock::isHeldElsewhere(lockPath()));
}

TEST_F(NamedLockTest, AnotherProcessHoldsTheLockUntilItDies) {
    NamedLock mine(lockPath());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        NamedLock theirs(lockPath());
        const char ok = theirs.tryLock() ? '1' : '0';
        theirs.recordOwner();
        [[maybe_unused]] const ssize_t n = write(ready[1], &ok, 1);
        pause();  // killed by the parent; the system drops the lock
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ok, '1');
    EXPECT_TRUE(NamedLock::isHeldElsewhere(lockPath()));
    EXPECT_FALSE(mine.tryLock());
    std::ifstream file(lockPath());
    pid_t recorded = 0;
    EXPECT_TRUE(file >> recorded);
    EXPECT_EQ(recorded, child);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(NamedLock::isHeldElsewhere(lockPath()));
    EXPECT_TRUE(mine.tryLock());
}

TEST_F(NamedLockTest, AMissingFileIsAFreeLockAndALookCreatesNothing) {
    EXPECT_FALSE(NamedLock::isHeldElsewhere(lockPath("never")));
    EXPECT_FALSE(std::filesystem::exists(lockPath("never")));
}

TEST_F(NamedLockTest, AFileThatCannotBeMadeIsNeverHeld) {
    FakeClock clock;
    NamedLock lock((m_folder.path() / "missing-folder" / "x.lock").string());
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.wasBusy());
    EXPECT_FALSE(lock.lock(clock, 1s));
    EXPECT_EQ(clock.now(), FakeClock::kDefaultStart);  // nothing to wait for
}

TEST(NamedLockPathTest, RuntimeFolderElseTemporaryFolderWithTheUserId) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    const std::string uid = std::to_string(getuid());

    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(NamedLock::runtimePath("VandroAir"), "/run/user/4242/VandroAir.lock");
    // Outside text never leaves the folder.
    EXPECT_EQ(NamedLock::runtimePath("pykehook-host:0.1"), "/run/user/4242/pykehook-host_0.1.lock");
    EXPECT_EQ(NamedLock::runtimePath("tw-/dev/hidraw3"), "/run/user/4242/tw-_dev_hidraw3.lock");
    EXPECT_EQ(NamedLock::runtimePath("../x y"), "/run/user/4242/.._x_y.lock");

    setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
    EXPECT_EQ(NamedLock::runtimePath("VandroAir"), "/tmp/VandroAir-" + uid + ".lock");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(NamedLock::runtimePath("VandroAir"), "/tmp/VandroAir-" + uid + ".lock");

    if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace tw::sys
