#include "control/UpdateChecker.h"
#include "control/AppDataFolder.h"
#include "platform/BrowserLauncher.h"

#include <cstdlib>

namespace
{
constexpr int maxRedirects = 5;
constexpr int maxReplyBytes = 256 * 1024;

juce::String findHeader (const juce::StringPairArray& headers, const juce::String& name)
{
    for (int i = 0; i < headers.size(); ++i)
        if (headers.getAllKeys()[i].equalsIgnoreCase (name))
            return headers.getAllValues()[i].trim();

    return {};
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

UpdateChecker::UpdateChecker (Options opts)
    : juce::Thread ("VORLAN update check", opts.threadStackSize), options (std::move (opts))
{
    // Without a thread the check is simply over, with no result.
    if (! startThread())
        finished = true;
}

UpdateChecker::~UpdateChecker()
{
    signalThreadShouldExit();
    {
        const juce::ScopedLock sl (streamLock);
        if (activeStream != nullptr)
            activeStream->cancel();
    }
    // A cancelled request returns within one network poll interval (under a second).
    waitForThreadToExit (-1);
}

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
void UpdateChecker::run()
{
    auto base = options.serverBase.trim();
    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);

    auto address = base + "/functions/v1/latest-version";

    for (int hop = 0; hop <= maxRedirects && ! threadShouldExit(); ++hop)
    {
        if (! isRequestableAddress (address, options.allowPlainHttpLoopback))
            break;

        juce::WebInputStream stream (juce::URL (address), false);
        stream.withConnectionTimeout (options.connectionTimeoutMs)
              .withNumRedirectsToFollow (0); // redirects are checked here, one by one

        {
            const juce::ScopedLock sl (streamLock);
            if (threadShouldExit())
                break;
            activeStream = &stream;
        }

        const bool connected = stream.connect (nullptr);
        const int status = connected ? stream.getStatusCode() : 0;
        juce::String location, body;

        if (connected && status >= 300 && status < 400)
        {
            location = findHeader (stream.getResponseHeaders(), "Location");
        }
        else if (connected && status == 200)
        {
            juce::MemoryOutputStream data;
            char buffer[4096];
            while (! threadShouldExit() && data.getDataSize() < (size_t) maxReplyBytes)
            {
                const int got = stream.read (buffer, (int) sizeof (buffer));
                if (got <= 0)
                    break;
                data.write (buffer, (size_t) got);
            }
            body = data.toUTF8();
        }

        {
            const juce::ScopedLock sl (streamLock);
            activeStream = nullptr;
        }

        if (threadShouldExit() || ! connected)
            break;

        if (status == 200)
        {
            handleReply (body);
            break;
        }

        if (location.isEmpty())
            break;

        // Follow only to addresses that pass the same test as the first one.
        address = location.startsWithChar ('/') ? originOf (address) + location : location;
    }

    finished = true;
}

bool UpdateChecker::parseReply (const juce::String& body, Offer& offer)
{
    const auto reply = juce::JSON::parse (body);
    if (! reply.isObject() || ! reply.hasProperty ("success") || ! (bool) reply.getProperty ("success", false))
        return false;

    const auto latest = reply.getProperty ("latest_version", {}).toString();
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
    updateAvailable = true;
}
