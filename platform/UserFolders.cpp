#include "platform/UserFolders.h"

#include <mutex>

namespace
{
struct BaseOverride
{
    std::mutex lock;
    bool active = false;
    juce::File base;
};

BaseOverride& baseOverride()
{
    static BaseOverride instance;
    return instance;
}
} // namespace

juce::File UserFolders::getApplicationDataBase()
{
    {
        auto& o = baseOverride();
        const std::lock_guard<std::mutex> guard (o.lock);
        if (o.active)
            return o.base;
    }

    // JUCE resolves "~" from $HOME (or the password database). A missing home
    // folder means there is no sensible base: never fall back to the filesystem root.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (home.getFullPathName().isEmpty() || home == juce::File ("/") || ! home.isDirectory())
        return {};

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File UserFolders::getDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void UserFolders::setApplicationDataBaseOverride (const juce::File& base)
{
    auto& o = baseOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    o.active = true;
    o.base = base;
}

void UserFolders::clearApplicationDataBaseOverride()
{
    auto& o = baseOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    o.active = false;
    o.base = juce::File();
}

bool UserFolders::getApplicationDataBaseOverride (juce::File& base)
{
    auto& o = baseOverride();
    const std::lock_guard<std::mutex> guard (o.lock);
    base = o.base;
    return o.active;
}
