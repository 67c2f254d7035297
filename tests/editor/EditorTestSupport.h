#pragma once

#include "look/ColourThemes.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace juce
{
// JUCE's own message pump step (Linux), used by the modal loops that this build leaves out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Helpers for the editor tests: rendering into images and reading pixels back. */
namespace et
{
/** Delivers the messages already posted (asynchronous callbacks, command messages). */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 200; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

/** Lets the message loop run (timers included) for a while. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        dispatchPendingMessages();
        juce::Thread::sleep (2);
    }
}

/** Lets the message loop run until `found` gives a component (what a click or a timer opens
    arrives through the X server and the message queue, later on a loaded machine), or the time
    is up; returns what it found, or nullptr. */
inline juce::Component* runMessageLoopUntilFound (const std::function<juce::Component*()>& found, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    for (;;)
    {
        dispatchPendingMessages();
        if (auto* c = found())
            return c;
        if (juce::Time::getMillisecondCounter() >= end)
            return nullptr;
        juce::Thread::sleep (2);
    }
}

/** The desktop's top-level components of a type, back to front. */
template <typename Type>
juce::Array<Type*> desktopComponents()
{
    juce::Array<Type*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = dynamic_cast<Type*> (desktop.getComponent (i)))
            found.add (c);
    return found;
}

/** The first top-level component of a type on the desktop, or null. */
template <typename Type>
Type* findOnDesktop()
{
    return desktopComponents<Type>().getFirst();
}

/** Sets the process-wide theme for a scope and restores the previous one after. */
class ScopedTheme
{
public:
    explicit ScopedTheme (int index) : previous (getThemeIndex()) { setCurrentTheme (index); }
    ~ScopedTheme() { setCurrentTheme (previous); }

private:
    int previous;
};

/** An opaque image of the given colour with the drawing on it. */
inline juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& draw,
                           juce::Colour background = juce::Colour (0xff808080))
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

inline int changedPixels (const juce::Image& image, juce::Colour background)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
                ++n;
    return n;
}

inline float brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f; }
inline float brightnessAt (const juce::Image& image, float x, float y) { return brightness (image.getPixelAt ((int) x, (int) y)); }

/** Bounding box of the pixels that differ from the background. */
inline juce::Rectangle<int> drawnBounds (const juce::Image& image, juce::Colour background)
{
    juce::Rectangle<int> r;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                r = any ? r.getUnion (p) : p;
                any = true;
            }
    return r;
}

/** Three themes that differ in the drawing rules: an ordinary one, the light-card one and
    the one with accent-coloured details. */
inline std::vector<int> representativeThemes() { return { ThemeIndex::spotlightGold, ThemeIndex::fizzet, ThemeIndex::midasNoir }; }

/** Writes a PNG into the gallery folder of the build (or a temporary folder). */
inline juce::File writeGalleryImage (const juce::Image& image, const juce::String& name)
{
    const auto env = juce::SystemStats::getEnvironmentVariable ("VORLAN_GALLERY_DIR", {});
    const auto dir = env.isNotEmpty() ? juce::File (env)
                                      : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vorlan-gallery");
    dir.createDirectory();
    const auto file = dir.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace et
