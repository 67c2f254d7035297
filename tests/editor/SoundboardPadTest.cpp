#include "EditorTestSupport.h"
#include "PeerMouse.h"
#include "panels/SoundboardPad.h"

#include <gtest/gtest.h>

namespace
{
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

/** A window with one pad whose hooks write what they were called with into a log. */
struct PadWindow : juce::Component
{
    PadWindow()
    {
        setSize (200, 100);
        pad.setBounds (20, 20, 136, 56);
        addAndMakeVisible (pad);
        pad.onImport = [this] { log.add ("import"); };
        pad.onPress = [this] { log.add ("press"); };
        pad.onRelease = [this] { log.add ("release"); };
        pad.onOptions = [this] { log.add ("options"); };
        pad.onFilesDropped = [this] (const juce::StringArray& files) { log.add ("drop:" + files.joinIntoString ("|")); };
    }
    SoundboardPad pad { 2 };
    juce::StringArray log;
};
} // namespace

TEST (SoundboardPad, SupportedAudioFilesByExtensionInAnyCase)
{
    const std::pair<const char*, bool> cases[] = {
        { "/x/a.wav", true },   { "/x/A.WAV", true },     { "/x/b.aiff", true },  { "/x/b.aif", true },
        { "/x/c.mp3", true },   { "/x/d.FLAC", true },    { "/x/e.ogg", true },   { "/x/f.m4a", true },
        { "/x/notes.txt", false }, { "/x/y.wav/readme", false }, { "/x/sound.wav.txt", false },
        { "/x/wav", false },    { "", false },
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (SoundboardPad::isSupportedAudioFile (path), expected) << path;
}

// A drag is wanted when any one file looks like audio; the drop hands over every path in order.
TEST (SoundboardPad, AcceptsADragWithOneAudioFileAndHandsOverEveryPath)
{
    PadWindow w;
    EXPECT_FALSE (w.pad.isInterestedInFileDrag ({}));
    EXPECT_FALSE (w.pad.isInterestedInFileDrag ({ "/x/notes.txt" }));
    EXPECT_TRUE (w.pad.isInterestedInFileDrag ({ "/x/notes.txt", "/x/SONG.Wav" }));

    w.pad.fileDragEnter ({ "/x/a.wav" }, 5, 5);
    EXPECT_TRUE (w.pad.isDragHovering());
    w.pad.fileDragExit ({ "/x/a.wav" });
    EXPECT_FALSE (w.pad.isDragHovering());

    w.pad.fileDragEnter ({ "/x/notes.txt", "/x/a.wav" }, 5, 5);
    w.pad.filesDropped ({ "/x/notes.txt", "/x/a.wav" }, 5, 5);
    EXPECT_FALSE (w.pad.isDragHovering());
    EXPECT_EQ (w.log, juce::StringArray ({ "drop:/x/notes.txt|/x/a.wav" }));
}

// Which hook a real mouse gesture reaches, for empty and loaded pads and both buttons.
TEST (SoundboardPad, MouseGesturesReachTheirHooks)
{
    struct Case
    {
        const char* name;
        bool loaded;
        juce::ModifierKeys::Flags button;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "left on empty pad", false, left, { "import", "release" } },
        { "left on loaded pad", true, left, { "press", "release" } },
        { "right on empty pad", false, right, { "options" } },
        { "right on loaded pad", true, right, { "options" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PadWindow w;
        w.pad.setDisplayName (c.loaded ? "Airhorn" : "");
        et::PeerMouse mouse (w);
        ASSERT_TRUE (mouse.valid());
        mouse.click ({ 60, 40 }, c.button);
        EXPECT_EQ (w.log, c.expected);
    }
}

TEST (SoundboardPad, SettersStoreClampedValues)
{
    SoundboardPad pad (0);
    for (const auto& [in, out] : { std::pair { 1.7f, 1.0f }, { -0.5f, 0.0f }, { 0.25f, 0.25f },
                                   { std::numeric_limits<float>::quiet_NaN(), 0.0f } })
    {
        pad.setProgress (in);
        EXPECT_EQ (pad.getProgress(), out) << in;
    }
    pad.setPlaying (true);
    EXPECT_TRUE (pad.isPlaying());
    pad.setDisplayName ("Laugh");
    EXPECT_EQ (pad.getDisplayName(), "Laugh");
}

// The empty card says what to do and which pad it is; a loaded key shows its name and, once
// playback has begun, a progress bar of at least 2 px over the track.
TEST (SoundboardPad, DrawsEmptyCardAndLoadedKeyWithProgress)
{
    const juce::Colour barColour (0xfff2f3f5);
    auto barPixelsInRow = [&] (const juce::Image& image, int y)
    {
        int n = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == barColour)
                ++n;
        return n;
    };

    SoundboardPad pad (4);
    pad.setSize (100, 56);
    const auto empty = pad.createComponentSnapshot (pad.getLocalBounds(), true, 1.0f);
    pad.setDisplayName ("Drumroll");
    const auto loaded = pad.createComponentSnapshot (pad.getLocalBounds(), true, 1.0f);
    EXPECT_NE (et::changedPixels (empty, juce::Colours::transparentBlack), 0);
    // The two states look different.
    int differing = 0;
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 100; ++x)
            differing += empty.getPixelAt (x, y) != loaded.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 500);

    // Bar row: y from 42.5 to 45.5 on a 56 px pad; row 44 is fully covered.
    EXPECT_EQ (barPixelsInRow (loaded, 44), 0);
    pad.setProgress (0.001f);
    const auto started = pad.createComponentSnapshot (pad.getLocalBounds(), true, 1.0f);
    const int minimum = barPixelsInRow (started, 44);
    EXPECT_GE (minimum, 1);
    EXPECT_LE (minimum, 3);
    pad.setProgress (1.0f);
    const auto ended = pad.createComponentSnapshot (pad.getLocalBounds(), true, 1.0f);
    EXPECT_GE (barPixelsInRow (ended, 44), 68); // (100 - 28 - 1) px long
}

// A pad with a problem shows the file's name and the reason on an amber-edged card, or, when
// it still has a sound (a refused replacement), an amber mark on its key; the whole message is
// its tooltip. A click on a pad without sound asks for a file; on a loaded one it plays.
TEST (SoundboardPad, NoticesShowTheFileAndWhy)
{
    const juce::Colour amber (0xffe8a33d);
    auto amberPixels = [&] (juce::Component& c, juce::Rectangle<int> area)
    {
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y) == amber ? 1 : 0;
        return n;
    };

    using Kind = SoundboardPad::Notice::Kind;
    const SoundboardPad::Notice problem { Kind::problem, "broken.wav", "damaged header",
                                          "Pad 3: broken.wav was not loaded -- damaged" };
    for (auto theme : et::representativeThemes())
    {
        SCOPED_TRACE (getThemeName (theme).toStdString());
        et::ScopedTheme t (theme);
        PadWindow w;
        const auto empty = w.pad.createComponentSnapshot (w.pad.getLocalBounds(), true, 1.0f);
        w.pad.setNotice (problem);
        EXPECT_EQ (w.pad.getTooltip(), problem.message);
        EXPECT_GT (amberPixels (w.pad, w.pad.getLocalBounds()), 100); // the card's edge
        // The file's name and the reason are written on it: far more than the edge differs.
        const auto card = w.pad.createComponentSnapshot (w.pad.getLocalBounds(), true, 1.0f);
        int differing = 0;
        for (int y = 10; y < 46; ++y)
            for (int x = 10; x < 126; ++x)
                differing += card.getPixelAt (x, y) != empty.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 150);

        et::PeerMouse mouse (w);
        ASSERT_TRUE (mouse.valid());
        mouse.click ({ 60, 40 }, left);
        EXPECT_EQ (w.log, juce::StringArray ({ "import", "release" }));

        // Loaded: the key and its name stay; the mark sits in the top right corner.
        w.log.clear();
        w.pad.setDisplayName ("Airhorn");
        EXPECT_GT (amberPixels (w.pad, { 136 - 24, 4, 20, 18 }), 40);
        EXPECT_EQ (amberPixels (w.pad, { 0, 24, 136, 32 }), 0);
        mouse.click ({ 60, 40 }, left);
        EXPECT_EQ (w.log, juce::StringArray ({ "press", "release" }));

        w.pad.setNotice ({});
        EXPECT_EQ (amberPixels (w.pad, w.pad.getLocalBounds()), 0);
        EXPECT_TRUE (w.pad.getTooltip().isEmpty());
    }
}
