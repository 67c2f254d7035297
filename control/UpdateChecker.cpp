/*
 * Runs one version check on a background thread that the constructor starts. The run method builds
 * the request address, lets fetch make one GET per hop, follows redirects itself and passes a 200
 * reply to handleReply. The result strings are stored under lock before updateAvailable is set,
 * and finished comes last, so a reader that sees a flag finds the values behind it in place. A
 * second lock, requestLock, guards only the pointer through which the destructor wakes a request
 * in progress.
 */
#include "control/UpdateChecker.h"
#include "control/AppDataFolder.h"
#include "control/NestingScanner.h"
#include "platform/BrowserLauncher.h"

#include <cstdlib>
#include <curl/curl.h>
#include <dlfcn.h>

namespace
{
// Counts redirects, not requests: hops 0 to 5 make at most six requests.
constexpr int maxRedirects = 5;
constexpr int maxReplyBytes = 256 * 1024;

/** A cancelled name lookup goes on in libcurl's own resolver thread until the system's
    lookup returns: keep libcurl mapped for the process's life, so that thread never runs
    in unloaded code after the host unloads this module. */
void keepCurlLoaded()
{
    // A function-local static, so the lookup runs once however many hops call this.
    static const bool pinned = []
    {
        Dl_info info {};
        if (dladdr (reinterpret_cast<void*> (&curl_easy_init), &info) == 0 || info.dli_fname == nullptr)
            return false;
        // RTLD_NOLOAD finds the library already in memory instead of loading a second one, and
        // RTLD_NODELETE keeps it mapped. The handle is deliberately never closed.
        return dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    juce::ignoreUnused (pinned);
}

// libcurl calls this once per piece of the body, so the limit is tested against the sum so far.
// Returning less than the piece's size makes libcurl fail the transfer, and fetch then returns
// false.
size_t collectReply (char* data, size_t size, size_t count, void* user)
{
    auto& reply = *static_cast<juce::MemoryOutputStream*> (user);
    const auto bytes = size * count;
    if (reply.getDataSize() + bytes > (size_t) maxReplyBytes)
        return 0; // no reply is that long: give up
    reply.write (data, bytes);
    return bytes;
}

/** "scheme://host[:port]" of an absolute address. */
juce::String originOf (const juce::String& url)
{
    const int start = url.indexOf ("://");
    if (start < 0)
        return {};

    const int slash = url.indexOfChar (start + 3, '/');
    return slash < 0 ? url : url.substring (0, slash);
}
} // namespace

UpdateChecker::UpdateChecker()
    : UpdateChecker (Options { readUpdateServer(), false, 8000 })
{
}

// The order matters: the base class reads threadStackSize before opts is moved from, and options
// is declared before serverSet, which reads it. The thread starts in the body, when every member
// it uses exists.
UpdateChecker::UpdateChecker (Options opts)
    : juce::Thread ("VORLAN update check", opts.threadStackSize), options (std::move (opts)),
      serverSet (isRequestableAddress (options.serverBase.trim(), options.allowPlainHttpLoopback))
{
    // Without a thread the check is simply over, with no result.
    if (! startThread())
        finished = true;
}

UpdateChecker::~UpdateChecker()
{
    // The flag goes up before the lock is taken. As fetch tests it under the same lock before
    // publishing its handle, either the handle is found here and woken, or fetch sees the flag and
    // never starts waiting.
    signalThreadShouldExit();
    {
        const juce::ScopedLock sl (requestLock);
        if (activeWaker != nullptr)
            curl_multi_wakeup (static_cast<CURLM*> (activeWaker));
    }
    // The woken request returns at once, whatever it was waiting for.
    waitForThreadToExit (-1);
}

// The getters copy under the lock, so they may be called while the thread is still storing a
// result.
juce::String UpdateChecker::getLatestVersion() const { const juce::ScopedLock sl (lock); return latestVersion; }
juce::String UpdateChecker::getDownloadUrl() const   { const juce::ScopedLock sl (lock); return downloadUrl; }
juce::String UpdateChecker::getReleaseNotes() const  { const juce::ScopedLock sl (lock); return releaseNotes; }

juce::File UpdateChecker::updateServerSettingsFile()
{
    return AppDataFolder::getFile ("updateServer.settings");
}

juce::String UpdateChecker::readUpdateServer()
{
    const auto text = AppDataFolder::readText (updateServerSettingsFile()).trim();
    return text.isNotEmpty() ? text : juce::String (defaultServer);
}

bool UpdateChecker::isRequestableAddress (const juce::String& url, bool allowPlainHttpLoopback)
{
    if (allowPlainHttpLoopback && url.startsWith ("http://"))
    {
        // The host must be the loopback address itself, not a name that begins like it.
        const auto host = url.substring (7).upToFirstOccurrenceOf ("/", false, false)
                                           .upToFirstOccurrenceOf (":", false, false);
        return host == "127.0.0.1" && BrowserLauncher::isSafeHttpsUrl ("https://" + url.substring (7));
    }

    if (! BrowserLauncher::isSafeHttpsUrl (url))
        return false;

    // ".invalid" never resolves: do not even ask the name server.
    const auto host = originOf (url).substring (8).upToFirstOccurrenceOf (":", false, false).toLowerCase();
    return ! (host == "invalid" || host.endsWith (".invalid"));
}

//==============================================================================
std::vector<long> UpdateChecker::parseVersionNumbers (const juce::String& version)
{
    // "1.10.2" gives {1, 10, 2}. Each piece is read up to its first non-digit, so "2-beta" counts
    // as 2, and a piece without leading digits as 0.
    std::vector<long> numbers;
    if (version.isEmpty())
        return numbers;

    juce::StringArray pieces;
    pieces.addTokens (version, ".", {});
    for (const auto& piece : pieces)
        numbers.push_back (std::atol (piece.toRawUTF8()));

    return numbers;
}

bool UpdateChecker::isVersionNewer (const juce::String& candidate, const juce::String& current)
{
    const auto a = parseVersionNumbers (candidate);
    const auto b = parseVersionNumbers (current);
    const auto count = std::max (a.size(), b.size());

    // The first differing number decides, compared as a number: 1.10 is newer than 1.9. Missing
    // places count as 0, so "1.2" and "1.2.0" are equal and neither is newer.
    for (size_t i = 0; i < count; ++i)
    {
        const long x = i < a.size() ? a[i] : 0;
        const long y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }

    return false;
}

//==============================================================================
bool UpdateChecker::fetch (const juce::String& address, int& status, juce::String& location, juce::String& body)
{
    // libcurl's multi interface, not JUCE's web stream: that one waits in select() for as
    // long as curl's own time-out (8 s in a stalled TLS handshake) and cannot be woken.
    keepCurlLoaded();
    // The return value tells only whether the transfer completed: a 404 also returns true, and the
    // caller judges the status.
    status = 0;

    CURL* easy = curl_easy_init();
    CURLM* multi = easy != nullptr ? curl_multi_init() : nullptr;
    if (multi == nullptr)
    {
        if (easy != nullptr)
            curl_easy_cleanup (easy);
        return false;
    }

    juce::MemoryOutputStream reply;
    // At least 1, because libcurl takes 0 as its own, much longer default.
    const long timeoutMs = juce::jmax (1, options.connectionTimeoutMs);
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    // The chain stops at the first option that fails, and the cleanup below still runs. The
    // connect time-out covers only the connection; a later stall ends through the low-speed pair,
    // under 100 bytes a second for the given time. That time is in whole seconds, rounded up: 8000
    // ms gives 8 and 1 ms gives 1, never 0, which would switch the test off.
    bool ok = curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, options.allowPlainHttpLoopback ? "http,https" : "https") == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK // each hop is checked here
           && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK // a cancel never waits for a lookup
           && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, (timeoutMs + 999) / 1000) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, collectReply) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_WRITEDATA, &reply) == CURLE_OK
           && curl_multi_add_handle (multi, easy) == CURLM_OK;

    if (ok)
    {
        // Testing the flag and publishing the handle under one lock leaves no gap in which the
        // destructor could miss this request.
        const juce::ScopedLock sl (requestLock);
        ok = ! threadShouldExit();
        if (ok)
            activeWaker = multi;
    }

    int running = ok ? 1 : 0;
    while (ok && running > 0 && ! threadShouldExit())
    {
        ok = curl_multi_perform (multi, &running) == CURLM_OK;
        // Returns on socket activity, on a wake-up or after a second. A wake-up sent just before
        // this call is not lost: it makes the next poll return at once.
        if (ok && running > 0)
            ok = curl_multi_poll (multi, nullptr, 0, 1000, nullptr) == CURLM_OK;
    }

    {
        // Must come before the cleanup below, also after a failure, or the destructor could wake a
        // freed handle.
        const juce::ScopedLock sl (requestLock);
        activeWaker = nullptr;
    }

    ok = ok && running == 0 && ! threadShouldExit();
    if (ok)
    {
        int left = 0;
        // CURLM_OK above speaks only for the multi handle. The transfer's own result arrives as a
        // message, and without one this stays a failure.
        CURLcode result = CURLE_FAILED_INIT;
        while (auto* message = curl_multi_info_read (multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        ok = result == CURLE_OK;
    }

    if (ok)
    {
        long code = 0;
        char* redirect = nullptr;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &code);
        status = (int) code;
        // libcurl owns the redirect string, so it is copied before the handle is cleaned up. The
        // body is kept for status 200 only.
        if (status >= 300 && status < 400 && curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK
            && redirect != nullptr)
            location = juce::String::fromUTF8 (redirect);
        if (status == 200)
            body = reply.toUTF8();
    }

    curl_multi_remove_handle (multi, easy);
    curl_easy_cleanup (easy);
    curl_multi_cleanup (multi);
    return ok;
}

void UpdateChecker::run()
{
    auto base = options.serverBase.trim();
    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);

    auto address = base + "/functions/v1/latest-version";

    for (int hop = 0; hop <= maxRedirects && ! threadShouldExit(); ++hop)
    {
        // Tested on every hop, so a redirect cannot lead outside the allowed addresses. The
        // default server also stops here, before any request.
        if (! isRequestableAddress (address, options.allowPlainHttpLoopback))
            break;

        int status = 0;
        juce::String location, body;
        if (! fetch (address, status, location, body) || threadShouldExit())
            break;

        if (status == 200)
        {
            handleReply (body);
            break;
        }

        // Any other status, or a redirect without a target, ends the check without an answer.
        if (status < 300 || status >= 400 || location.isEmpty())
            break;

        // Follow only to addresses that pass the same test as the first one.
        address = location.startsWithChar ('/') ? originOf (address) + location : location;
    }

    // Every way out of the loop leads here, after handleReply has stored its results.
    finished = true;
}

bool UpdateChecker::parseReply (const juce::String& body, Offer& offer)
{
    // JUCE's parser recurses once per level: a reply nested deeper than any real one would
    // overflow the checking thread's stack.
    if (! NestingScanner::isJsonWithinLimits (body, {}))
        return false;
    const auto reply = juce::JSON::parse (body);
    if (! reply.isObject() || ! reply.hasProperty ("success") || ! (bool) reply.getProperty ("success", false))
        return false;

    const auto latest = reply.getProperty ("latest_version", {}).toString();
    // Set before the comparison, so that a server naming the running version or an older one still
    // counts as having answered.
    offer.answered = true;
    if (! isVersionNewer (latest, getCurrentVersion()))
        return false;

    const auto url = reply.getProperty ("download_url", {}).toString();
    offer.latestVersion = latest;
    // An address we would not open is not offered at all.
    offer.downloadUrl = BrowserLauncher::isSafeHttpsUrl (url) ? url : juce::String();
    offer.releaseNotes = reply.getProperty ("release_notes", {}).toString();
    return true;
}

void UpdateChecker::handleReply (const juce::String& body)
{
    Offer offer;
    const bool newer = parseReply (body, offer);
    if (offer.answered)
        answered = true;
    if (! newer)
        return;

    {
        const juce::ScopedLock sl (lock);
        latestVersion = offer.latestVersion;
        downloadUrl = offer.downloadUrl;
        releaseNotes = offer.releaseNotes;
    }
    // Set after the strings are stored, so a reader that sees true does not get empty ones.
    updateAvailable = true;
}
