// Fuzzes the update server's reply parser with the reply body as the server would send it.

#include "control/UpdateChecker.h"
#include "platform/BrowserLauncher.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryOutputStream text;
    text.write (data, size);
    const auto body = text.toUTF8();

    UpdateChecker::Offer offer;
    if (UpdateChecker::parseReply (body, offer))
    {
        // What is offered is newer than this version, and only an address we would open.
        if (! UpdateChecker::isVersionNewer (offer.latestVersion, UpdateChecker::getCurrentVersion())
            || (offer.downloadUrl.isNotEmpty() && ! BrowserLauncher::isSafeHttpsUrl (offer.downloadUrl)))
        {
            std::fprintf (stderr, "the reply parser offered what it must refuse\n");
            std::abort();
        }
    }
    return 0;
}
