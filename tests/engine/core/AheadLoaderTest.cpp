#include "engine/core/AheadLoader.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

using eng::AheadLoader;

namespace {

// A reader that holds on to "slow" until let go, so a test can change its
// wishes while the worker is on a file, without any timing.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false, open = false;

    std::string read(const AheadLoader<std::string>::Wanted& w) {
        if (w.name == "slow") {
            std::unique_lock<std::mutex> lock(mutex);
            reading = true;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
        }
        return "read " + w.path;
    }
    void waitUntilReading() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return reading; });
    }
    void letGo() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

class AheadLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AheadLoader<std::string>::kThreaded) GTEST_SKIP() << "nothing is read ahead without threads";
    }
    Gate gate;
    AheadLoader<std::string> loader{
        [this](const AheadLoader<std::string>::Wanted& w) { return gate.read(w); }};
};

} // namespace

// The child went elsewhere while a file was being read: the new wishes replace
// the old ones, and the file being read is not kept for a scene that never comes.
TEST_F(AheadLoaderTest, AFileReadForAWishGivenUpIsNotKept) {
    loader.want({{"slow", "/a/slow"}, {"queued", "/a/queued"}});
    gate.waitUntilReading();
    loader.want({{"other", "/b/other"}});
    gate.letGo();
    loader.finish();
    EXPECT_EQ(loader.readyCount(), 1u);
    EXPECT_FALSE(loader.take("slow", "/a/slow").has_value());
    EXPECT_FALSE(loader.take("queued", "/a/queued").has_value());
    auto other = loader.take("other", "/b/other");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->value, "read /b/other");
}

// Wished for again (or added) while it is read, the file is kept; a result
// read from another path is never handed out for this one.
TEST_F(AheadLoaderTest, AFileWishedForAgainWhileReadIsKept) {
    loader.want({{"slow", "/a/slow"}});
    gate.waitUntilReading();
    loader.want({{"other", "/b/other"}});
    loader.add({{"slow", "/a/slow"}});
    gate.letGo();
    loader.finish();
    EXPECT_EQ(loader.readyCount(), 2u);
    EXPECT_FALSE(loader.take("other", "/elsewhere/other").has_value());
    auto slow = loader.take("slow", "/a/slow");
    ASSERT_TRUE(slow.has_value());
    EXPECT_EQ(slow->value, "read /a/slow");
    EXPECT_EQ(loader.readyCount(), 0u);
}

// Asked for while it is being read, a file is waited for, not read twice;
// one still waiting its turn leaves the queue for the caller to read in place.
TEST_F(AheadLoaderTest, TakeWaitsForTheFileBeingReadAndSkipsTheQueue) {
    loader.want({{"slow", "/a/slow"}, {"queued", "/a/queued"}});
    gate.waitUntilReading();
    EXPECT_FALSE(loader.take("queued", "/a/queued").has_value());
    std::thread release([&] { gate.letGo(); });
    auto slow = loader.take("slow", "/a/slow");
    release.join();
    ASSERT_TRUE(slow.has_value());
    EXPECT_EQ(slow->value, "read /a/slow");
    loader.finish();
    EXPECT_EQ(loader.readyCount(), 0u);
}
