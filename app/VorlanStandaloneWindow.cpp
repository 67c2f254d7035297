#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/VorlanStandaloneWindow.h"

VorlanStandaloneWindow::VorlanStandaloneWindow (const juce::String& title, juce::Colour background,
                                                juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, background, settings, false)
{
    if (auto* processor = getAudioProcessor())
        if (auto* editor = processor->getActiveEditor())
            editor->setResizeLimits (editor->getWidth(), editor->getHeight(), editor->getWidth(), editor->getHeight());

    setResizable (false, false);
    // The base placed the window before this class's overrides were in place.
    applySizeHints();
}

bool VorlanStandaloneWindow::isDisplayReachable()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* system = juce::XWindowSystem::getInstance();
    return system != nullptr && system->isX11Available() && system->getDisplay() != nullptr;
   #else
    return true;
   #endif
}

juce::Rectangle<int> VorlanStandaloneWindow::requiredBounds()
{
    auto* content = getContentComponent();
    auto* processor = getAudioProcessor();
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
    if (content == nullptr || editor == nullptr || editor->getParentComponent() != content)
        return getBounds();

    // The content holds the editor and, above it, JUCE's input-muted notice while shown.
    const auto editorArea = content->getLocalArea (editor, editor->getLocalBounds());
    const auto border = getContentComponentBorder();
    return getBounds().withSize (editorArea.getRight() + border.getLeftAndRight(),
                                 editorArea.getBottom() + border.getTopAndBottom());
}

void VorlanStandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();

    const auto required = requiredBounds();
    if (required.getWidth() != getWidth() || required.getHeight() != getHeight())
    {
        // Something outside (a window manager) changed the size: take it back once the
        // change has been handled.
        juce::Component::SafePointer<VorlanStandaloneWindow> safe (this);
        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr)
            {
                const auto bounds = safe->requiredBounds();
                if (bounds.getWidth() != safe->getWidth() || bounds.getHeight() != safe->getHeight())
                    safe->setSize (bounds.getWidth(), bounds.getHeight());
            }
        });
    }

    applySizeHints();
}

void VorlanStandaloneWindow::moved()
{
    juce::StandaloneFilterWindow::moved();
    // JUCE rewrites the hints whenever it places the window.
    applySizeHints();
}

void VorlanStandaloneWindow::visibilityChanged()
{
    juce::StandaloneFilterWindow::visibilityChanged();
    // Shown for the first time, the window has just been placed without any size limits.
    applySizeHints();
}

void VorlanStandaloneWindow::paint (juce::Graphics& g)
{
    juce::StandaloneFilterWindow::paint (g);

    // Before its first paint JUCE places the window once more, which writes the hints
    // without limits again (and calls neither moved nor resized).
    if (! paintedOnce)
    {
        paintedOnce = true;
        juce::Component::SafePointer<VorlanStandaloneWindow> safe (this);
        juce::MessageManager::callAsync ([safe] { if (safe != nullptr) safe->applySizeHints(); });
    }
}

void VorlanStandaloneWindow::applySizeHints()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* peer = getPeer();
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    if (peer == nullptr || system == nullptr || system->getDisplay() == nullptr)
        return;

    const auto size = requiredBounds();
    const auto scale = peer->getPlatformScaleFactor();
    const int width = juce::roundToInt (size.getWidth() * scale);
    const int height = juce::roundToInt (size.getHeight() * scale);
    const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
    auto* x11 = juce::X11Symbols::getInstance();

    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* hints = x11->xAllocSizeHints())
    {
        const auto position = getScreenPosition() * scale;
        hints->flags = USPosition | USSize | PMinSize | PMaxSize;
        hints->x = position.x;
        hints->y = position.y;
        hints->width = hints->min_width = hints->max_width = width;
        hints->height = hints->min_height = hints->max_height = height;
        x11->xSetWMNormalHints (system->getDisplay(), window, hints);
        x11->xFree (hints);
    }
   #endif
}
