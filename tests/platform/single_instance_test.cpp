/*
 * Tests that a named lock has one holder at a time, across processes and within one. Other holders
 * are LOCK_HOLDER children, whose "held" or "busy" line tells the test how far they have got. Each
 * test uses its own lock name, so they do not disturb one another.
 */
#include "platform/single_instance.h"

#include "child_process.h"
#include "platform/runtime_dir.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using qy::platform::SingleInstanceLock;

namespace {

TEST(SingleInstanceLock, SecondProcessSeesItTaken) {
    const std::string name = "OneCopyTaken";
    ChildProcess first(std::vector<std::string>{LOCK_HOLDER, name});
    // The child prints this only after taking the lock, so reading it first settles who holds it
    // before the second process starts.
    ASSERT_EQ(first.readLine(), "held");
    EXPECT_TRUE(std::filesystem::exists(qy::platform::runtimeDir() + "/" + name));

    ChildProcess second(std::vector<std::string>{LOCK_HOLDER, name});
    EXPECT_EQ(second.readLine(), "busy");
    EXPECT_EQ(second.wait(), 3);
    EXPECT_FALSE(SingleInstanceLock(name).held());

    // The holder ends normally: the lock is free again.
    first.closeInput();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_TRUE(SingleInstanceLock(name).held());
}

TEST(SingleInstanceLock, KilledHolderDoesNotLeaveItTaken) {
    const std::string name = "OneCopyKilled";
    ChildProcess holder(std::vector<std::string>{LOCK_HOLDER, name});
    ASSERT_EQ(holder.readLine(), "held");
    holder.kill(SIGKILL);
    // Waiting also makes sure the killed process is gone before the lock is tried again.
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);

    SingleInstanceLock lock(name);
    EXPECT_TRUE(lock.held());
    ChildProcess late(std::vector<std::string>{LOCK_HOLDER, name});
    EXPECT_EQ(late.readLine(), "busy");
}

TEST(SingleInstanceLock, SecondLockInTheSameProcessIsRefused) {
    SingleInstanceLock first("OneCopySameProcess");
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(SingleInstanceLock("OneCopySameProcess").held());
}

TEST(SingleInstanceLock, ProgramsStartedByTheHolderDoNotKeepIt) {
    const std::string name = "OneCopyInherited";
    auto lock = std::make_unique<SingleInstanceLock>(name);
    ASSERT_TRUE(lock->held());
    // A program started while the lock is held outlives the holder's lock.
    ChildProcess started(std::vector<std::string>{"/bin/sleep", "60"});
    lock.reset();
    ChildProcess next(std::vector<std::string>{LOCK_HOLDER, name});
    EXPECT_EQ(next.readLine(), "held");
}

TEST(SingleInstanceLock, NamesThatAreNotPlainFileNamesAreRefused) {
    // An empty name or a dot name denotes a folder, and a slash would lead out of the runtime
    // folder.
    for (const char* bad : {"", ".", "..", "a/b", "../OneCopy", "/tmp/OneCopy"})
        EXPECT_THROW(SingleInstanceLock{bad}, std::invalid_argument) << bad;
}

} // namespace
