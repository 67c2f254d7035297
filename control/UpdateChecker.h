#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/** Asks the update server once, on a thread of its own, for the latest released
    version, and keeps the answer when it is newer than the running version.

    Readers poll `finished`; once it is true the result never changes. The server's
    base address comes from "updateServer.settings" in the application-data folder
    (default: a placeholder that resolves nowhere, so nothing is asked). Only https is
    used, also across redirects. Destroying the checker wakes the request out of
    whatever it waits for (name lookup, connection, TLS handshake, reply) and joins the
    thread, which ends at once: quitting never waits on the network. */
class UpdateChecker : private juce::Thread
{
public:
    struct Options
    {
        /** "https://host[:port]"; the request goes to its "/functions/v1/latest-version". */
        juce::String serverBase;
        /** Tests only: also accept plain http to 127.0.0.1. */
        bool allowPlainHttpLoopback = false;
        int connectionTimeoutMs = 8000;
        /** Stack of the check's thread in bytes; 0 for the system's default. */
        size_t threadStackSize = 0;
    };

    /** Checks the server named by the setting. */
    UpdateChecker();
    explicit UpdateChecker (Options options);
    ~UpdateChecker() override;

    std::atomic<bool> updateAvailable { false };
    std::atomic<bool> finished { false };
    /** Set (before finished) when the server gave a well-formed answer, newer or not: a
        finished check without it could not tell whether an update exists. */
    std::atomic<bool> answered { false };

    /** False when no server is set (the placeholder, an empty or unusable address): the
        check then asks nothing and finishes at once. */
    bool hasServer() const noexcept { return serverSet; }

    juce::String getLatestVersion() const;
    juce::String getDownloadUrl() const;
    juce::String getReleaseNotes() const;
    static juce::String getCurrentVersion() { return "1.1.0"; }

    /** What a reply of the server offers: a newer version, where to get it, and its notes. */
    struct Offer
    {
        juce::String latestVersion, downloadUrl, releaseNotes;
        bool answered = false; ///< the reply was a well-formed, successful answer
    };

    /** Reads the server's reply. True, with the offer filled in, when the reply is a
        successful answer naming a version newer than this one; a download address that
        would not be opened is left empty. */
    static bool parseReply (const juce::String& body, Offer& offer);

    static std::vector<long> parseVersionNumbers (const juce::String& version);
    static bool isVersionNewer (const juce::String& candidate, const juce::String& current);

    static constexpr const char* defaultServer = "https://updates.invalid";
    static juce::File updateServerSettingsFile();
    /** The configured base address, or the default when the file is missing or empty. */
    static juce::String readUpdateServer();

    /** Whether an address may be requested: https to a real host name (never a
        ".invalid" placeholder), or, when allowed for tests, http to 127.0.0.1. */
    static bool isRequestableAddress (const juce::String& url, bool allowPlainHttpLoopback);

private:
    void run() override;
    void handleReply (const juce::String& body);

    const Options options;
    const bool serverSet;

    juce::CriticalSection lock;
    juce::String latestVersion, downloadUrl, releaseNotes;

    struct Request;
    /** One GET; false when it could not be made or was cancelled. */
    bool fetch (const juce::String& address, int& status, juce::String& location, juce::String& body);

    juce::CriticalSection requestLock; // guards activeWaker between the thread and the destructor
    void* activeWaker = nullptr;       // the running request's multi handle

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
