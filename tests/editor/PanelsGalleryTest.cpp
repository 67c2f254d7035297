/*
 * Lays four module frames out on one board and draws that board once for each representative
 * theme, writing every picture to the gallery and then checking it. The test sets the parameters
 * first, so each new board is built over the same values. Meter levels reach the panels through
 * callbacks that read one shared struct, and a hand-made timer call brings them in before the
 * snapshot. Pixels, box texts and button states are then compared with the values set at the
 * start.
 */
#include "PanelTestSupport.h"
#include "PeerMouse.h"
#include "look/ColourThemes.h"
#include "controls/ModuleFrame.h"
#include "look/VorlanLookAndFeel.h"
#include "engine/ParameterIDs.h"
#include "panels/AtmosphereContent.h"
#include "panels/MotionContent.h"
#include "panels/PitcherContent.h"
#include "panels/PowerContent.h"

using namespace ParameterIDs;

namespace
{
/** The atmosphere, texture, motion and pitch frames where the modules page puts them. */
struct PanelsBoard : juce::Component
{
    // The callbacks keep a reference to the levels, not a copy, so the struct passed in must
    // outlive the board.
    PanelsBoard (VorlanAudioProcessor& p, HoverInfoTarget& target, const et::SendMeterLevels& l)
        : atmosphere (target, p.getValueTreeState(), [&l] { return l.reverbSend; }, [&l] { return l.reverbDucking; },
                      [&l] { return l.reverbReturn; }, [&l] { return l.delaySend; }, [&l] { return l.delayDucking; },
                      [&l] { return l.delayReturn; }),
          power (target, p.getValueTreeState()),
          motion (target, p.getValueTreeState()),
          pitcher (target, p.getValueTreeState(), p.getMidiLearnEngine()),
          atmosphereFrame ("Atmosphere", "Space", { "Close Quarters", "Shadow Hall" }, atmosphere, target, true, true, true),
          textureFrame ("Texture", "FX", { "Amber Drive", "Telephone" }, power, target, true, true, true),
          motionFrame ("Motion", "FX", { "Twin Voice", "Wild Motion" }, motion, target, true, true, true),
          pitchFrame ("Tavro", "Pitch Correction", {}, pitcher, target, true, false, false)
    {
        setLookAndFeel (&lnf);
        lnf.applyThemeColours();
        for (auto* f : { &atmosphereFrame, &textureFrame, &motionFrame, &pitchFrame })
        {
            // No notification is sent, so the box shows its first entry without its change
            // listeners running.
            f->presetBox.setSelectedItemIndex (0, juce::dontSendNotification);
            addAndMakeVisible (f);
        }
        power.setSideBySideLayout();
        motion.setSideBySideLayout();
        // Margins are 8 and gaps 16: the columns start at 8, 243 (8 + 219 + 16) and 478. The pitch
        // frame spans two columns, 219 + 16 + 219 = 454, and ends at 381 + 175 = 556, level with
        // the tall frame.
        atmosphereFrame.setBounds (8, 8, 219, 548);
        textureFrame.setBounds (243, 8, 219, 357);
        motionFrame.setBounds (478, 8, 219, 357);
        pitchFrame.setBounds (243, 381, 454, 175);
        setSize (705, 564);
    }
    // The members go before the Component base does, so the base must let go of lnf here.
    ~PanelsBoard() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (themeBackgroundColour()); }

    // Declared before the panels and frames, so it is destroyed after them. The panels likewise
    // come before the frames, which are built with references to them.
    VorlanLookAndFeel lnf;
    AtmosphereContent atmosphere;
    PowerContent power;
    MotionContent motion;
    PitcherContent pitcher;
    ModuleFrame atmosphereFrame, textureFrame, motionFrame, pitchFrame;
};

using PanelsGallery = et::PanelTest;
} // namespace

TEST_F (PanelsGallery, AtmosphereTexturePitchAndMotionFramesWithLiveMeters)
{
    hostSet (atmosphereReverbAmount, 45.0f);
    hostSet (atmosphereDelayAmount, 30.0f);
    hostSet (atmosphereReverbDucking, 35.0f);
    hostSet (atmosphereDelayDucking, 60.0f);
    hostSet (atmosphereReverbDecay, 2.4f);
    hostSet (atmosphereDelayStereo, 1.0f);
    hostSet (atmosphereLowCut, 0.15f);
    hostSet (atmosphereHighCut, 0.85f);
    hostSet (powerPostAtmosphere, 1.0f);
    hostSet (powerIntensity, 60.0f);
    hostSet (motionIntensity, 50.0f);
    hostSet (motionAmount, 35.0f);
    hostSet (pitcherKey, 6.0f);
    hostSet (pitcherScale, 2.0f);
    const et::SendMeterLevels levels { -12.0f, -9.0f, -20.0f, -6.0f, -3.0f, -30.0f };

    for (auto theme : et::representativeThemes())
    {
        SCOPED_TRACE (getThemeName (theme));
        et::ScopedTheme t (theme);
        et::dispatchPendingMessages();
        PanelsBoard board (*processor, hoverTarget, levels);
        et::PeerMouse window (board);
        ASSERT_TRUE (window.valid());
        // Run by hand, so the snapshot does not depend on the message loop reaching the timer.
        board.atmosphere.timerCallback();
        const auto image = board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f);
        const auto file = et::writeGalleryImage (image, "panels-atmosphere-texture-motion-pitch-"
                                                            + getThemeName (theme).removeCharacters (" ") + ".png");
        EXPECT_TRUE (file.existsAsFile());

        // The panels sit inside their frames, and the meters are lit to their levels: the
        // reverb IN bar (-12 dB, two thirds) is bright near its bottom and dark near its top.
        EXPECT_TRUE (board.atmosphereFrame.getContentBounds().contains (board.atmosphere.getBounds()));
        // The snapshot is taken at scale 1, so board coordinates are also image pixels.
        const auto bar = board.getLocalArea (&board.atmosphere.reverbMeters, board.atmosphere.reverbMeters.getBarArea (0));
        EXPECT_GT (et::brightnessAt (image, bar.getCentreX(), bar.getBottom() - 6.0f), 200.0f);
        EXPECT_LT (et::brightnessAt (image, bar.getCentreX(), bar.getY() + 3.0f), 200.0f);
        EXPECT_EQ (board.pitcher.keyBox.getText(), "F#");
        EXPECT_EQ (board.pitcher.scaleBox.getText(), "Natural Minor");
        EXPECT_TRUE (board.power.secondButton.getToggleState());
        EXPECT_TRUE (board.motion.firstButton.getToggleState());
    }
}
