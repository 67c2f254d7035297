/*
 * Checks which addresses BrowserLauncher accepts and how an accepted one reaches the launcher
 * program. The first test runs a table of addresses through isSafeHttpsUrl. The second replaces
 * the launcher with a small script that records its arguments in a file, opens one refused and one
 * accepted address, and waits for that file. The replaced launcher outlives a single call, so it
 * has to be reset before the test ends.
 */
#include "platform/BrowserLauncher.h"

#include <gtest/gtest.h>

TEST (BrowserLauncherTest, OnlyPlainHttpsAddressesAreSafe)
{
    struct Case { const char* url; bool safe; };
    const Case cases[] {
        { "https://example.com", true },
        { "https://example.com/", true },
        { "https://downloads.example.com:8443/vorlan/VORLAN-1.2.0.tar.gz?os=linux&arch=x64#notes", true },
        { "https://example.com/a%20b", true },
        { "http://example.com/", false },
        { "HTTPS://example.com/", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "https://", false },
        { "https:///path", false },
        { "https://.example.com/", false },
        { "https://exa..mple.com/", false },
        { "https://-rf.example.com/", false },
        { "https://example.com:/", false },
        { "https://example.com:123456/", false },
        { "https://user@example.com/", false },
        { "https://example.com/a b", false },
        { "https://example.com/a;reboot", false },
        { "https://example.com/$(reboot)", false },
        { "https://example.com/`id`", false },
        { "https://example.com/a'b", false },
        { "https://example.com/a\"b", false },
        { "https://example.com/a|b", false },
        { "https://example.com/a\nb", false },
        { "https://example.com/a\\b", false },
        { "https://exämple.com/", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BrowserLauncher::isSafeHttpsUrl (juce::String::fromUTF8 (c.url)), c.safe) << c.url;

    // The address is well formed and 20 + 3000 characters long, so only its length can be the
    // reason for refusal.
    EXPECT_FALSE (BrowserLauncher::isSafeHttpsUrl ("https://example.com/" + juce::String::repeatedString ("a", 3000)));
}

TEST (BrowserLauncherTest, TheAddressReachesTheLauncherAsOneArgumentWithoutAShell)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorlan-browser-", "", false);
    ASSERT_TRUE (dir.createDirectory());
    const auto out = dir.getChildFile ("args.txt");
    const auto script = dir.getChildFile ("fake-browser");
    // Writes the argument count and the first argument to a temporary name and then renames it, so
    // the wait loop below cannot find a half-written file.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out.getFullPathName() + ".tmp'\nmv '"
                            + out.getFullPathName() + ".tmp' '" + out.getFullPathName() + "'\n",
                            false, false, "\n"); // a "\r" after the interpreter's path would stop it
    ASSERT_TRUE (script.setExecutePermission (true));
    BrowserLauncher::setLauncherProgramForTesting (script.getFullPathName());

    // If a shell read this address, the part after the semicolon would create the file that is
    // checked for at the end.
    EXPECT_FALSE (BrowserLauncher::open ("https://example.com/a;touch " + dir.getChildFile ("pwned").getFullPathName()));

    const juce::String url = "https://example.com/get?a=1&b=2#x";
    EXPECT_TRUE (BrowserLauncher::open (url));

    // The script runs as its own process, so its output may appear after open() has returned.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (! out.existsAsFile() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);

    // Reset before the ASSERT, which can leave the test early and would keep later tests on this
    // script.
    BrowserLauncher::setLauncherProgramForTesting ({});
    ASSERT_TRUE (out.existsAsFile());
    EXPECT_EQ (out.loadFileAsString(), "1\n" + url + "\n");
    EXPECT_FALSE (dir.getChildFile ("pwned").exists());
    dir.deleteRecursively();
}
