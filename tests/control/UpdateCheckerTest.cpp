/*
 * Runs the update check against small HTTP servers on the loopback interface, so that no test
 * depends on the network. Each checker starts its request when it is constructed and works on its
 * own thread; the tests wait for its finished flag and then read the result. Further tests destroy
 * a checker while it is still busy, or give it an address it must refuse, where the server's
 * request count shows that nothing was sent. The version and address rules are also tested
 * directly, without a server.
 */
#include "support/TestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "control/UpdateChecker.h"

#include <gtest/gtest.h>

#include <string>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using LoopbackServer = vt::LoopbackHttpServer;

// Sleeps in 5 ms steps until the check ends or the time is up. The flag is loaded once more for
// the return value, so a check that ends right at the deadline still counts as finished.
bool waitForFinished (const UpdateChecker& checker, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! checker.finished.load() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    return checker.finished.load();
}

// The true allows plain http to the loopback address, which is refused without it. The tests
// declare the server before the checker, so the checker is destroyed first and the server outlives
// its requests.
UpdateChecker::Options loopback (const LoopbackServer& server)
{
    return { server.base(), true, 3000 };
}
} // namespace

TEST (UpdateCheckerVersionTest, NewerIsDecidedByTheFirstDifferingNumber)
{
    struct Case { const char* candidate; bool newer; };
    const Case cases[] {
        { "1.1.0", false }, { "1.1", false }, { "1.0.9", false }, { "0.9", false }, { "", false },
        { "v2.0.0", false }, { "1.1.0.0", false },
        { "1.1.1", true }, { "1.2", true }, { "1.1.0.1", true }, { "1.10.0", true }, { "2.0.0-beta", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::isVersionNewer (c.candidate, "1.1.0"), c.newer) << c.candidate;

    EXPECT_EQ (UpdateChecker::parseVersionNumbers ("1.10.2"), (std::vector<long> { 1, 10, 2 }));
    // An empty part becomes 0 and keeps its place. If it were dropped, "1..2" would read as 1.2
    // and compare as a much newer version.
    EXPECT_EQ (UpdateChecker::parseVersionNumbers ("1..2"), (std::vector<long> { 1, 0, 2 }));
    EXPECT_TRUE (UpdateChecker::parseVersionNumbers ("").empty());
}

TEST (UpdateCheckerReplyTest, RepliesFromTheServer)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        bool update;
        const char* version;
        const char* url;
        const char* notes;
    };
    // Nested far deeper than any reply: refused before JUCE's recursive parser sees it.
    static const std::string deep = R"({"success":true,"latest_version":"9.9.9","x":)" + std::string (100000, '[')
                                  + std::string (100000, ']') + "}";
    // The rows hold for a build from 1.1.0 up to, but not including, 1.2.0: the first must not
    // count as an update and the second must. Raising the application's version past that means
    // raising these numbers too. A download address that is refused leaves the URL empty, yet the
    // update itself is still reported.
    const Case cases[] {
        { "nested 100,000 deep", 200, deep.c_str(), false, "", "", "" },
        { "newer", 200, R"({"success":true,"latest_version":"1.2.0","download_url":"https://example.com/get?v=1.2.0","release_notes":"Faster."})",
          true, "1.2.0", "https://example.com/get?v=1.2.0", "Faster." },
        { "newer without notes", 200, R"({"success":true,"latest_version":"2.0","download_url":"https://example.com/d"})",
          true, "2.0", "https://example.com/d", "" },
        { "newer with an unsafe address", 200, R"j({"success":true,"latest_version":"1.3","download_url":"https://x.com/a;$(reboot)"})j",
          true, "1.3", "", "" },
        { "newer with a plain http address", 200, R"({"success":true,"latest_version":"1.3","download_url":"http://example.com/d"})",
          true, "1.3", "", "" },
        { "same version", 200, R"({"success":true,"latest_version":"1.1.0","download_url":"https://example.com/d"})", false, "", "", "" },
        { "not found", 404, R"({"success":true,"latest_version":"9.9.9","download_url":"https://example.com/d"})", false, "", "", "" },
        { "success false", 200, R"({"success":false,"latest_version":"9.9.9"})", false, "", "", "" },
        { "success missing", 200, R"({"latest_version":"9.9.9"})", false, "", "", "" },
        { "version missing", 200, R"({"success":true,"download_url":"https://example.com/d"})", false, "", "", "" },
        { "garbage", 200, "<html>oops</html>", false, "", "", "" },
        { "array", 200, R"([{"success":true,"latest_version":"9.9.9"}])", false, "", "", "" },
        { "empty", 200, "", false, "", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new server for each row starts the request count at zero. The handler refers to c,
        // which outlives both the server and the checker in the loop body.
        LoopbackServer server ([&] (const juce::String&) { return LoopbackServer::Reply { c.status, c.body, {}, false }; });
        UpdateChecker checker (loopback (server));
        // This has to be an ASSERT: the values read below are final only after the check has
        // finished.
        ASSERT_TRUE (waitForFinished (checker));
        EXPECT_EQ (server.requestCount(), 1);
        // The options hold just the server's base address; the checker adds this path itself.
        EXPECT_EQ (server.lastPath(), "/functions/v1/latest-version");
        EXPECT_EQ (checker.updateAvailable.load(), c.update);
        EXPECT_EQ (checker.getLatestVersion(), c.version);
        EXPECT_EQ (checker.getDownloadUrl(), c.url);
        EXPECT_EQ (checker.getReleaseNotes(), c.notes);
    }
}

TEST (UpdateCheckerReplyTest, RedirectsAreFollowedOnlyToAcceptedAddresses)
{
    const juce::String good = R"({"success":true,"latest_version":"1.5"})";
    {
        // The Location is relative, so it must be resolved against the address first asked. The
        // first request gets the 302 and the second, for /moved, gets the reply, which makes the
        // two requests counted below.
        LoopbackServer server ([&] (const juce::String& path)
        {
            if (path == "/moved")
                return LoopbackServer::Reply { 200, good, {}, false };
            return LoopbackServer::Reply { 302, "", "Location: /moved\r\n", false };
        });
        UpdateChecker checker (loopback (server));
        ASSERT_TRUE (waitForFinished (checker));
        EXPECT_TRUE (checker.updateAvailable.load());
        EXPECT_EQ (server.requestCount(), 2);
    }
    {
        // A redirect that leaves https (and the test's loopback exception) is refused.
        LoopbackServer target ([&] (const juce::String&) { return LoopbackServer::Reply { 200, good, {}, false }; });
        // Same machine and port, but by name instead of by number. The target would answer with a
        // newer version if it were asked, so a count of zero shows that the address was refused
        // and not that the connection failed.
        const auto away = target.base().replace ("127.0.0.1", "localhost") + "/moved";
        LoopbackServer server ([&] (const juce::String&) { return LoopbackServer::Reply { 301, "", "Location: " + away + "\r\n", false }; });
        UpdateChecker checker (loopback (server));
        ASSERT_TRUE (waitForFinished (checker));
        EXPECT_FALSE (checker.updateAvailable.load());
        EXPECT_EQ (target.requestCount(), 0);
    }
    // Plain http, another scheme, or a name that only starts like the loopback address:
    // each is refused before any connection is made.
    for (const char* location : { "http://example.com/moved", "ftp://example.com/moved",
                                  "http://127.0.0.1.example.com/moved", "https://updates.invalid/moved" })
    {
        SCOPED_TRACE (location);
        LoopbackServer server ([&] (const juce::String&)
                               { return LoopbackServer::Reply { 302, "", "Location: " + juce::String (location) + "\r\n", false }; });
        UpdateChecker checker (loopback (server));
        ASSERT_TRUE (waitForFinished (checker));
        EXPECT_FALSE (checker.updateAvailable.load());
        // One request means that the checker asked the first server, got the redirect and ended
        // there without trying again.
        EXPECT_EQ (server.requestCount(), 1);
    }
}

TEST (UpdateCheckerThreadingTest, DestroyingTheCheckerDuringASlowReplyCancelsIt)
{
    LoopbackServer server ([] (const juce::String&) { return LoopbackServer::Reply { 200, "", {}, true }; });
    // Held by pointer so that the test can pick the moment of destruction and time it.
    auto checker = std::make_unique<UpdateChecker> (UpdateChecker::Options { server.base(), true, 8000 });

    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (server.requestCount() == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    // The request must have arrived before the checker is destroyed; otherwise the test could pass
    // by cancelling a check that had not yet connected.
    ASSERT_EQ (server.requestCount(), 1);
    EXPECT_FALSE (checker->finished.load());

    const auto start = std::chrono::steady_clock::now();
    checker.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    // Well below the 8000 given in the options, so a destructor that sat out the whole wait would
    // fail here.
    EXPECT_LT (std::chrono::duration_cast<std::chrono::milliseconds> (took).count(), 2500);
}

// A server that takes the connection but never answers the TLS handshake (or any server that
// stalls before its first byte): quitting must not wait for the connection time-out.
TEST (UpdateCheckerThreadingTest, DestroyingTheCheckerDuringAStalledHandshakeReturnsAtOnce)
{
    // Port 0 lets the system pick a free port, which getBoundPort reports below, so parallel test
    // runs don't collide.
    juce::StreamingSocket listener;
    ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));
    std::atomic<bool> accepted { false };
    // Declared outside the thread so that the accepted socket stays open after the thread's
    // function returns. Closing it would end the handshake early, and there would be no stall left
    // to test.
    std::unique_ptr<juce::StreamingSocket> connection;
    // Accepting blocks, so it needs a thread of its own. The socket is stored before the flag is
    // set, so whoever sees accepted as true also finds the connection in place.
    std::thread acceptor ([&]
    {
        connection.reset (listener.waitForNextConnection()); // and never say a word
        accepted = true;
    });

    const auto address = "https://127.0.0.1:" + juce::String (listener.getBoundPort());
    auto checker = std::make_unique<UpdateChecker> (UpdateChecker::Options { address, false, 8000 });
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! accepted.load() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (5);
    // FAIL returns from the test, and destroying a std::thread that was not joined ends the whole
    // program. Closing the listener first releases the blocked wait, so that the join can return.
    if (! accepted.load())
    {
        listener.close();
        acceptor.join();
        FAIL() << "the checker never connected";
    }
    juce::Thread::sleep (300); // well inside the handshake
    EXPECT_FALSE (checker->finished.load());

    const auto start = std::chrono::steady_clock::now();
    checker.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
    // About a second at most, sanitizer builds included (they slow the library's clean-up).
    EXPECT_LT (took.count(), 1000);
    acceptor.join();
}

TEST (UpdateCheckerSettingTest, OnlyHttpsToARealHostIsEverAsked)
{
    vt::TempAppData appData;
    // Without a settings file the placeholder server comes back, which the table below shows is
    // refused.
    EXPECT_EQ (UpdateChecker::readUpdateServer(), "https://updates.invalid");

    struct Case { const char* url; bool loopbackAllowed; bool ok; };
    // The host is compared without regard to case or port, so the placeholder is recognised in
    // capitals and with :443 as well. The loopback exception covers the numeric address alone:
    // neither the name localhost nor a longer host name that begins with the same digits gets
    // through. A space anywhere makes the address unusable.
    const Case cases[] {
        { "https://updates.example.com/functions/v1/latest-version", false, true },
        { "https://updates.invalid/functions/v1/latest-version", false, false },
        { "https://UPDATES.INVALID:443/x", false, false },
        { "http://updates.example.com/x", false, false },
        { "http://127.0.0.1:8080/x", false, false },
        { "http://127.0.0.1:8080/x", true, true },
        { "http://127.0.0.1.evil.com/x", true, false },
        { "http://localhost:8080/x", true, false },
        { "ftp://updates.example.com/x", false, false },
        { "https://updates.example.com/x y", false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (UpdateChecker::isRequestableAddress (c.url, c.loopbackAllowed), c.ok) << c.url;

    appData.write ("updateServer.settings", "  https://updates.example.com/ \r\n");
    // Spaces and line ends around the address are dropped, but its final slash is kept.
    EXPECT_EQ (UpdateChecker::readUpdateServer(), "https://updates.example.com/");
}

TEST (UpdateCheckerSettingTest, ProcessorsInTestsAndPlainHttpAskNobody)
{
    vt::TempAppData appData;
    LoopbackServer server ([] (const juce::String&)
                           { return LoopbackServer::Reply { 200, R"({"success":true,"latest_version":"9.0"})", {}, false }; });

    // The default placeholder finishes at once, without a name lookup.
    auto p = vt::makeProcessor();
    ASSERT_TRUE (waitForFinished (p->getUpdateChecker(), 1000));
    EXPECT_FALSE (p->getUpdateChecker().updateAvailable.load());

    // Plain http is refused unless a test explicitly allows loopback.
    appData.write ("updateServer.settings", server.base());
    // Built without options, so it takes the address from the settings file just written. That
    // server would offer 9.0, so the absence of an update comes from the refusal.
    UpdateChecker fromSetting;
    ASSERT_TRUE (waitForFinished (fromSetting, 1000));
    EXPECT_FALSE (fromSetting.updateAvailable.load());
    EXPECT_EQ (server.requestCount(), 0);
}

TEST (UpdateCheckerReplyTest, AThreadThatCannotStartEndsTheCheckWithoutAResult)
{
    LoopbackServer server ([] (const juce::String&)
                           { return LoopbackServer::Reply { 200, R"({"success":true,"latest_version":"9.0"})", {}, false }; });

    // A stack larger than the address space makes the system refuse the thread.
    auto options = loopback (server);
    // The thread's failure must still set finished, or whoever waits for the flag would wait for a
    // check that is not running. The flag is tested without any waiting, so it has to be set by
    // the time the constructor returns.
    options.threadStackSize = (size_t) 1 << 62;
    UpdateChecker checker (options);

    EXPECT_TRUE (checker.finished.load()) << "finished at once, without throwing";
    EXPECT_FALSE (checker.updateAvailable.load());
    EXPECT_EQ (checker.getLatestVersion(), "");
    // Gives a request sent by mistake time to arrive before the count is read.
    juce::Thread::sleep (100);
    EXPECT_EQ (server.requestCount(), 0);
}

TEST (UpdateCheckerThreadingTest, ReadersPollingDuringTheCheckSeeTheFinalResultOnceFinished)
{
    LoopbackServer server ([] (const juce::String&)
    {
        juce::Thread::sleep (50); // the editor's timers poll meanwhile
        return LoopbackServer::Reply { 200, R"({"success":true,"latest_version":"1.4.2","download_url":"https://example.com/d","release_notes":"n"})", {}, false };
    });
    UpdateChecker checker (loopback (server));

    // Poll as the editor's timers do: flags first, strings only once finished.
    int polls = 0;
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    // Reading the flag and the string while the checker's thread may be writing them must do no
    // harm. The values are ignored here because they may not be final yet.
    while (! checker.finished.load() && juce::Time::getMillisecondCounter() < end)
    {
        (void) checker.updateAvailable.load();
        (void) checker.getLatestVersion();
        ++polls;
    }
    ASSERT_TRUE (checker.finished.load());
    // Without at least one pass through the loop, nothing would have been read during the check;
    // the server's 50 ms delay makes room for it.
    EXPECT_GT (polls, 0);
    // From here on nothing waits any more, so the checker must store its whole result before it
    // sets finished.
    EXPECT_TRUE (checker.updateAvailable.load());
    EXPECT_EQ (checker.getLatestVersion(), "1.4.2");
    EXPECT_EQ (checker.getDownloadUrl(), "https://example.com/d");
    EXPECT_EQ (checker.getReleaseNotes(), "n");
}
