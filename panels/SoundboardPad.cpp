/*
 * Draws one pad and turns mouse presses and file drops on it into hook calls. The owner's state
 * enters through setters that return early when nothing changed and otherwise store and repaint,
 * so frequent updates with equal values cost no drawing. The display name decides both which face
 * paint draws and which hook a non-right press fires, so the look and the behaviour agree. The
 * drag handlers share one hover flag with the painters.
 */
#include "panels/SoundboardPad.h"

#include "look/ColourThemes.h"
#include "look/Crimson3D.h"
#include "look/EditorFonts.h"
#include "look/ThemedPainters.h"

SoundboardPad::SoundboardPad (int index) : padIndex (index)
{
    addThemeListener (this);
}

SoundboardPad::~SoundboardPad()
{
    // Must mirror the registration in the constructor, or the next theme change would call a
    // deleted pad.
    removeThemeListener (this);
}

void SoundboardPad::setDisplayName (const juce::String& name)
{
    if (name == displayName)
        return;
    displayName = name;
    repaint();
}

void SoundboardPad::setNotice (const Notice& newNotice)
{
    // The comparison covers all four fields, so a notice that differs only in its message still
    // updates the tooltip.
    if (newNotice == notice)
        return;
    notice = newNotice;
    setTooltip (notice.message);
    repaint();
}

void SoundboardPad::setPlaying (bool shouldBePlaying)
{
    if (shouldBePlaying == playing)
        return;
    playing = shouldBePlaying;
    repaint();
}

// Maps 1.7 to 1 and -0.2 to 0. Infinity also ends at 0 and not at 1, because the finiteness test
// comes before the clamp.
void SoundboardPad::setProgress (float newProgress)
{
    // NaN from a broken position counts as the start.
    const auto clamped = std::isfinite (newProgress) ? juce::jlimit (0.0f, 1.0f, newProgress) : 0.0f;
    if (clamped == progress)
        return;
    progress = clamped;
    repaint();
}

bool SoundboardPad::isSupportedAudioFile (const juce::String& path)
{
    // The entries must stay lower case with their dot, since they are compared with the end of a
    // lowercased path: "Kick.WAV" matches, "kickwav" does not. Only the name is tested, the file
    // is not opened.
    static const juce::StringArray extensions { ".wav", ".aiff", ".aif", ".mp3", ".flac", ".ogg", ".m4a" };
    const auto lower = path.toLowerCase();
    for (const auto& extension : extensions)
        if (lower.endsWith (extension))
            return true;
    return false;
}

//==============================================================================
void SoundboardPad::mouseDown (const juce::MouseEvent& e)
{
    // paintLoaded reads the button state while drawing, so the key needs a repaint on press and
    // again on release to move.
    repaint();
    // The right button is tested first, so the options hook fires for empty and loaded pads alike.
    if (e.mods.isRightButtonDown())
    {
        if (onOptions)
            onOptions();
    }
    else if (displayName.isNotEmpty())
    {
        if (onPress)
            onPress();
    }
    else if (onImport)
    {
        onImport();
    }
}

void SoundboardPad::mouseUp (const juce::MouseEvent& e)
{
    repaint();
    // JUCE's release event still carries the button that was held, so this filters out right
    // clicks.
    if (! e.mods.isRightButtonDown() && onRelease)
        onRelease();
}

//==============================================================================
bool SoundboardPad::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One supported file is enough to accept the whole drag, so the dropped list may also hold
    // unsupported paths.
    for (const auto& path : files)
        if (isSupportedAudioFile (path))
            return true;
    return false;
}

void SoundboardPad::fileDragEnter (const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void SoundboardPad::fileDragExit (const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void SoundboardPad::filesDropped (const juce::StringArray& files, int, int)
{
    // The hover ends before the hook runs, so the owner already sees isDragHovering() return false
    // there.
    dragHover = false;
    repaint();
    if (onFilesDropped)
        onFilesDropped (files);
}

//==============================================================================
void SoundboardPad::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

namespace
{
/** The mark of a pad with a problem: an amber that reads on the dark keys and on every card. */
const juce::Colour warningColour (0xffe8a33d);
} // namespace

void SoundboardPad::paint (juce::Graphics& g)
{
    // The name wins over the notice. A loaded pad with a loading notice therefore keeps its plain
    // key, and only the tooltip tells of it.
    if (displayName.isNotEmpty())
        paintLoaded (g);
    else if (notice.kind != Notice::Kind::none)
        paintNotice (g);
    else
        paintEmpty (g);
}

void SoundboardPad::paintLoaded (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> bounds (0.0f, 0.0f, w, h);
    const auto& palette = getThemePalette (getThemeIndex());

    Crimson3D::drawPowerKey (g, bounds, playing, isMouseButtonDown(), false, true);

    if (dragHover)
    {
        g.setColour (palette.accent.withAlpha (0.25f));
        g.fillRoundedRectangle (bounds.reduced (6.0f), 8.0f);
    }

    g.setColour (juce::Colours::white);
    g.setFont (makeFont (11.5f, true));
    auto textArea = bounds.reduced (10.0f);
    // Leaves the text ending at h - 18, clear of the progress track that starts at h - 14.
    textArea.removeFromBottom (8.0f);
    g.drawFittedText (displayName, textArea.toNearestInt(), juce::Justification::centred, 3);

    // A refused replacement: the key plays on, marked, with the story in the tooltip.
    if (notice.kind == Notice::Kind::problem)
    {
        const juce::Rectangle<float> mark (w - 22.0f, 6.0f, 14.0f, 14.0f);
        g.setColour (warningColour);
        g.fillEllipse (mark);
        g.setColour (juce::Colour (CardText::dark));
        g.setFont (makeFont (10.5f, true));
        g.drawText ("!", mark, juce::Justification::centred, false);
    }

    const auto trackWidth = juce::jmax (0.0f, w - 28.0f);
    drawThemedCard (g, { 14.0f, h - 14.0f, trackWidth, 4.0f }, 2.0f);

    // The bar sits half a pixel inside the track. With a pad 100 wide the track is 72, so progress
    // 0.5 gives 35.5, and 0.01 would give 0.71 but is raised to 2.
    if (progress > 0.0f)
    {
        // Any playback that has begun shows at least a short bar.
        const auto barWidth = juce::jmax (2.0f, (trackWidth - 1.0f) * progress);
        g.setColour (juce::Colour (0xfff2f3f5));
        g.fillRoundedRectangle ({ 14.5f, h - 13.5f, barWidth, 3.0f }, 1.5f);
    }
}

// Returns the card's rectangle so that paintNotice can place its outline on it. The jmax calls
// keep pads smaller than the margins from producing negative sizes.
juce::Rectangle<float> SoundboardPad::paintUnloadedCard (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> card (4.0f, 4.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 8.0f));

    drawThemedCard (g, card, 10.0f);
    if (dragHover)
    {
        g.setColour (getThemePalette (getThemeIndex()).accent.withAlpha (0.3f));
        g.fillRoundedRectangle (card.reduced (1.5f), 9.0f);
    }
    return card;
}

void SoundboardPad::paintEmpty (juce::Graphics& g)
{
    const auto& palette = getThemePalette (getThemeIndex());
    paintUnloadedCard (g);

    // The theme's secondary text vanishes on the light cards of the Fizzet theme.
    g.setColour (isOnLightCard (*this) ? cardTextColour (*this).withAlpha (0.75f) : palette.textSecondary);
    g.setFont (makeFont (10.5f, false));
    // The index counts from 0 and the label from 1, so index 0 reads "Pad 1".
    g.drawFittedText ("Drop or Click\nPad " + juce::String (padIndex + 1),
                      { 8, 8, juce::jmax (0, getWidth() - 16), juce::jmax (0, getHeight() - 16) },
                      juce::Justification::centred, 2);
}

void SoundboardPad::paintNotice (juce::Graphics& g)
{
    const auto card = paintUnloadedCard (g);

    const bool problem = notice.kind == Notice::Kind::problem;
    if (problem)
    {
        g.setColour (warningColour);
        g.drawRoundedRectangle (card.reduced (1.0f), 9.0f, 2.0f);
    }

    // The file's name in the card's own text colour (readable in every theme), the reason
    // below it in the warning colour, or "Loading".
    auto area = juce::Rectangle<int> (10, 6, juce::jmax (0, getWidth() - 20), juce::jmax (0, getHeight() - 12));
    // The name sits at the bottom of the upper half and the reason at the top of the lower one, so
    // they meet in the middle. An odd height gives the spare pixel to the name: 49 splits into 25
    // and 24.
    const auto lower = area.removeFromBottom (area.getHeight() / 2);
    g.setColour (cardTextColour (*this));
    g.setFont (makeFont (10.5f, true));
    g.drawFittedText (notice.fileName, area, juce::Justification::centredBottom, 1, 0.8f);
    g.setColour (problem ? (isOnLightCard (*this) ? juce::Colour (0xff9a5a00) : warningColour) : cardTextColour (*this).withAlpha (0.75f));
    g.setFont (makeFont (10.0f, false));
    g.drawFittedText (problem ? notice.reason : juce::String ("Loading..."), lower, juce::Justification::centredTop, 1, 0.8f);
}
