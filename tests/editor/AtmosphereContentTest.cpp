/*
 * Checks the atmosphere panel against the processor's parameters in both directions. Changes from
 * the host or another thread reach the value boxes and the cut slider when the panel's timer
 * ticks, which the tests mostly trigger by calling timerCallback themselves, while the ducking
 * labels, keys and knobs follow without a tick. User input is sent as mouse events through a plain
 * window that holds the panel, and the parameters are read back. Write counters guard against the
 * panel writing to a parameter when it should only be showing it. Meters, theme colours, help
 * texts and layout are covered as well.
 */
#include "CallOutBoxes.h"
#include "PanelTestSupport.h"
#include "PeerMouse.h"
#include "look/ColourThemes.h"
#include "controls/ComponentProperties.h"
#include "controls/RightClickPopupContent.h"
#include "engine/ParameterIDs.h"
#include "panels/AtmosphereContent.h"

using namespace ParameterIDs;

namespace
{
// Builds panels over the fixture's processor. One makePanel takes its meter readings from a struct
// the test can change, the other from the processor itself; both give the panel the same size
// through place().
class AtmospherePanelTest : public et::PanelTest
{
protected:
    /** The panel over the levels the test sets. */
    std::unique_ptr<AtmosphereContent> makePanel (const et::SendMeterLevels& l)
    {
        // The getters hold a reference to the caller's levels, so a change to them shows at the
        // next tick. The levels must outlive the panel.
        return place (std::make_unique<AtmosphereContent> (
            hoverTarget, processor->getValueTreeState(), [&l] { return l.reverbSend; }, [&l] { return l.reverbDucking; },
            [&l] { return l.reverbReturn; }, [&l] { return l.delaySend; }, [&l] { return l.delayDucking; },
            [&l] { return l.delayReturn; }));
    }

    /** The panel as the main view builds it: getters over the processor's published values. */
    std::unique_ptr<AtmosphereContent> makePanel()
    {
        // The getters keep a plain pointer to the processor, so the panel must be destroyed before
        // the fixture lets the processor go.
        auto* p = processor.get();
        return place (std::make_unique<AtmosphereContent> (
            hoverTarget, p->getValueTreeState(), [p] { return p->getReverbSendLevelDb(); },
            [p] { return p->getReverbDuckingDb(); }, [p] { return p->getReverbReturnLevelDb(); },
            [p] { return p->getDelaySendLevelDb(); }, [p] { return p->getDelayDuckingDb(); },
            [p] { return p->getDelayReturnLevelDb(); }));
    }

    // Gives the panel the 200 x 400 size that the layout numbers and mouse positions in the tests
    // rely on. The panel has no parent yet; tests that use the mouse add it to a window.
    static std::unique_ptr<AtmosphereContent> place (std::unique_ptr<AtmosphereContent> panel)
    {
        panel->setBounds (0, 0, 200, 400);
        return panel;
    }
};

// Expected readings of one meter trio, as fractions from 0 for an empty bar to 1 for a full one.
struct Bars
{
    float in, duck, out;
};

// Compares with a small tolerance because the fractions come from float divisions. The name tells
// a reverb failure from a delay failure in the output.
void expectBars (const SendMeterTrio& trio, Bars expected, const char* name)
{
    SCOPED_TRACE (name);
    EXPECT_NEAR (trio.getInLevel(), expected.in, 1.0e-5f);
    EXPECT_NEAR (trio.getDuckAmount(), expected.duck, 1.0e-5f);
    EXPECT_NEAR (trio.getOutLevel(), expected.out, 1.0e-5f);
}
} // namespace

TEST_F (AtmospherePanelTest, MetersShowEachSendsLevelsAndDuckingFromTheProcessor)
{
    et::SendMeterLevels levels;
    auto panel = makePanel (levels);
    // Nothing played yet: -100 dB levels and no ducking leave every bar empty.
    panel->timerCallback();
    expectBars (panel->reverbMeters, { 0, 0, 0 }, "reverb before audio");
    expectBars (panel->delayMeters, { 0, 0, 0 }, "delay before audio");

    // Six different values, so any getter feeding the wrong bar shows.
    levels.reverbSend = -24.0f;   // half of -60..12
    levels.reverbDucking = -6.0f; // a quarter of 24 dB
    levels.reverbReturn = -42.0f; // a quarter
    levels.delaySend = 12.0f;     // full
    levels.delayDucking = -18.0f; // three quarters
    levels.delayReturn = 0.0f;    // 60 / 72
    panel->timerCallback();
    // Level bars show (dB + 60) / 72, so -24 dB gives 36 / 72 = 0.5 and -42 dB gives 18 / 72 =
    // 0.25. Ducking bars show the reduction divided by 24, so -6 dB gives 0.25 and -18 dB gives
    // 0.75.
    expectBars (panel->reverbMeters, { 0.5f, 0.25f, 0.25f }, "reverb");
    expectBars (panel->delayMeters, { 1.0f, 0.75f, 60.0f / 72.0f }, "delay");

    // Out of range both ways: clamped, never past full or below empty.
    levels.reverbSend = 40.0f;
    // 30 dB of reduction is beyond the 24 dB the bar covers, so it must stop at 1.
    levels.reverbDucking = -30.0f;
    levels.reverbReturn = -100.0f;
    panel->timerCallback();
    expectBars (panel->reverbMeters, { 1.0f, 1.0f, 0.0f }, "reverb clamped");

    // Real audio: a loud voice with full ducking on both sends.
    vt::makeChainNeutral (*processor);
    // Both amounts go to 50 so that the sends carry signal, and both ducking parameters to their
    // full 100.
    for (auto* id : { &atmosphereReverbAmount, &atmosphereDelayAmount, &atmosphereReverbDucking, &atmosphereDelayDucking })
        hostSet (*id, id == &atmosphereReverbAmount || id == &atmosphereDelayAmount ? 50.0f : 100.0f);
    processor->prepareToPlay (48000.0, 256);
    vt::run (*processor, vt::sine (440.0, 0.5f, 48000.0, 24000), 256, false);
    // The earlier panel reads the hand-set levels, so a new one is built whose getters read what
    // the processor has just measured.
    panel = makePanel();
    panel->timerCallback();
    // Repeats the bar's mapping, clamping included, so the panel can be compared with whatever the
    // processor reports. The expected ducking of 1 means a reduction of at least 24 dB.
    const auto inBar = [] (float db) { return (juce::jlimit (-60.0f, 12.0f, db) + 60.0f) / 72.0f; };
    expectBars (panel->reverbMeters, { inBar (processor->getReverbSendLevelDb()), 1.0f, inBar (processor->getReverbReturnLevelDb()) },
                "reverb after a loud voice");
    expectBars (panel->delayMeters, { inBar (processor->getDelaySendLevelDb()), 1.0f, inBar (processor->getDelayReturnLevelDb()) },
                "delay after a loud voice");
    // The comparison above would also hold for silence, with both sides at 0. A bar above one half
    // means a send louder than -24 dB, so the voice really got through.
    EXPECT_GT (panel->reverbMeters.getInLevel(), 0.5f);
    EXPECT_GT (panel->delayMeters.getInLevel(), 0.5f);
}

// No timer tick is given here: the labels must be right as soon as hostSet returns.
TEST_F (AtmospherePanelTest, DuckingLabelsShowTheWholePercentTruncated)
{
    auto panel = makePanel();
    EXPECT_EQ (panel->reverbDuckingLabel.getText(), "Ducking  0%");
    EXPECT_EQ (panel->delayDuckingLabel.getText(), "Ducking  0%");

    const struct
    {
        // 49.9 is the telling case: rounding would show 50, while cutting off the fraction shows
        // 49. Both parameters get the same value in each round, so the last check sets them apart.
        float value;
        const char* text;
    } cases[] = { { 35.0f, "Ducking  35%" }, { 49.9f, "Ducking  49%" }, { 0.4f, "Ducking  0%" }, { 100.0f, "Ducking  100%" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        hostSet (atmosphereReverbDucking, c.value);
        hostSet (atmosphereDelayDucking, c.value);
        EXPECT_EQ (panel->reverbDuckingLabel.getText(), c.text);
        EXPECT_EQ (panel->delayDuckingLabel.getText(), c.text);
    }

    // A label follows its own slider only.
    hostSet (atmosphereReverbDucking, 12.0f);
    EXPECT_EQ (panel->reverbDuckingLabel.getText(), "Ducking  12%");
    // Still 100 from the last case of the loop, since only the reverb parameter was changed after
    // it.
    EXPECT_EQ (panel->delayDuckingLabel.getText(), "Ducking  100%");
}

TEST_F (AtmospherePanelTest, OutsideChangesShowAfterOneTickWithoutWritingBack)
{
    const struct
    {
        const char* name;
        // The rate is a choice index, with 0 to 3 shown as "1/2", "1/4", "1/8" and "1/16".
        // sliderMin and sliderMax are the expected thumbs; they differ from the cuts in the
        // crossed case alone, where 0.8 and 0.2 show as 0.2 and 0.8.
        float decay, rate, lowCut, highCut;
        const char* decayText;
        const char* rateText;
        float sliderMin, sliderMax;
    } cases[] = {
        { "automation", 4.2f, 0.0f, 0.25f, 0.75f, "4.2s", "1/2", 0.25f, 0.75f },
        { "other extremes", 10.0f, 3.0f, 0.0f, 1.0f, "10.0s", "1/16", 0.0f, 1.0f },
        { "shortest decay", 0.1f, 1.0f, 0.5f, 0.5f, "0.1s", "1/4", 0.5f, 0.5f },
        // The host may cross the cuts: the thumbs show the range instead of crossing.
        { "crossed cuts", 2.5f, 2.0f, 0.8f, 0.2f, "2.5s", "1/8", 0.2f, 0.8f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto panel = makePanel();
        hostSet (atmosphereReverbDecay, c.decay);
        hostSet (atmosphereDelayRate, c.rate);
        hostSet (atmosphereLowCut, c.lowCut);
        hostSet (atmosphereHighCut, c.highCut);

        // The counters start after the host's own writes, so whatever they count comes from the
        // panel.
        et::ParameterWriteCounter decayWrites (param (atmosphereReverbDecay)), rateWrites (param (atmosphereDelayRate)),
            lowWrites (param (atmosphereLowCut)), highWrites (param (atmosphereHighCut));
        panel->timerCallback();
        EXPECT_NEAR (panel->decayBox.getValue(), c.decay, 1.0e-5);
        EXPECT_EQ (panel->decayBox.getDisplayText(), c.decayText);
        EXPECT_EQ (panel->rateBox.getDisplayText(), c.rateText);
        EXPECT_NEAR (panel->cutRangeSlider.getMinValue(), c.sliderMin, 1.0e-6);
        EXPECT_NEAR (panel->cutRangeSlider.getMaxValue(), c.sliderMax, 1.0e-6);
        // A second tick with nothing changed in between. It would catch a panel that takes the
        // values it has just shown for user edits and sends them back, which matters most for the
        // crossed cuts, because writing the sorted thumbs would change both parameters.
        panel->timerCallback();
        EXPECT_EQ (decayWrites.count() + rateWrites.count() + lowWrites.count() + highWrites.count(), 0);
        // The parameters keep what the host set, crossed or not.
        EXPECT_NEAR (plain (atmosphereLowCut), c.lowCut, 1.0e-6f);
        EXPECT_NEAR (plain (atmosphereHighCut), c.highCut, 1.0e-6f);
    }

    // A change on the audio thread (a MIDI controller) arrives the same way.
    auto panel = makePanel();
    // These writes come from a thread other than the message thread, so the panel must pick them
    // up at its next tick.
    setFromAnotherThread (atmosphereDelayRate, 3.0f);
    setFromAnotherThread (atmosphereReverbDecay, 7.0f);
    panel->timerCallback();
    EXPECT_EQ (panel->rateBox.getSelectedIndex(), 3);
    EXPECT_NEAR (panel->decayBox.getValue(), 7.0, 1.0e-5);

    // The timer really runs: without a manual tick the box catches up within a few periods.
    hostSet (atmosphereReverbDecay, 3.0f);
    // The limit makes a timer that never fires fail the test after two seconds instead of hanging
    // it.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (std::abs (panel->decayBox.getValue() - 3.0) > 1.0e-4 && juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep (5);
        // JUCE delivers timer callbacks through the message queue, so sleeping alone would never
        // let the panel tick.
        et::dispatchPendingMessages();
    }
    EXPECT_NEAR (panel->decayBox.getValue(), 3.0, 1.0e-4);
}

TEST_F (AtmospherePanelTest, BoxesAndCutRangeWriteTheirParameters)
{
    auto panel = makePanel();
    // A fresh panel shows the defaults.
    EXPECT_EQ (panel->decayBox.getDisplayText(), "1.8s");
    EXPECT_EQ (panel->rateBox.getDisplayText(), "1/8");
    EXPECT_EQ (panel->cutRangeSlider.getMinValue(), 0.0);
    EXPECT_EQ (panel->cutRangeSlider.getMaxValue(), 1.0);

    // The window does not own the panel. It is declared later and so destroyed first, while the
    // panel still exists.
    juce::Component window;
    window.setSize (200, 400);
    window.addAndMakeVisible (*panel);
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    // Dragging the decay box up and the rate box down.
    const auto decayCentre = panel->decayBox.getBounds().getCentre().toFloat();
    // The drag goes 30 px up, which raises the value from its default 1.8 to more than 2.5.
    mouse.click (decayCentre, juce::ModifierKeys::leftButtonModifier, { 0.0f, -30.0f });
    EXPECT_GT (plain (atmosphereReverbDecay), 2.5f);
    EXPECT_NEAR (plain (atmosphereReverbDecay), panel->decayBox.getValue(), 1.0e-4);
    const auto rateCentre = panel->rateBox.getBounds().getCentre().toFloat();
    // Dragging down lowers the index. The box starts at index 2, and 40 px are enough to reach the
    // first entry, 0.
    mouse.click (rateCentre, juce::ModifierKeys::leftButtonModifier, { 0.0f, 40.0f });
    EXPECT_EQ (panel->rateBox.getSelectedIndex(), 0);
    EXPECT_EQ (plain (atmosphereDelayRate), 0.0f);

    // Dragging the lower cut thumb writes both cuts on every step; while it is held the
    // thumbs stay where they are even when the host moves the parameters.
    auto& slider = panel->cutRangeSlider;
    const auto y = (float) slider.getBounds().getCentreY();
    // getPositionOfValue counts from the slider's left edge, so the slider's x is added. The panel
    // sits at the window's origin, so its coordinates serve as window coordinates.
    const auto lowerThumb = juce::Point<float> ((float) slider.getX() + slider.getPositionOfValue (slider.getMinValue()), y);
    et::ParameterWriteCounter lowWrites (param (atmosphereLowCut)), highWrites (param (atmosphereHighCut));
    juce::int64 time = juce::Time::currentTimeMillis() + 100000;
    // Moves the pointer onto the thumb with no button down, then presses there, so the drag that
    // follows begins on the thumb.
    et::sendMouse (window, lowerThumb, {}, time);
    et::sendMouse (window, lowerThumb, juce::ModifierKeys::leftButtonModifier, time);
    // Four steps of 15 px make 60 px in total on a slider 200 px wide, close to 0.3 of its range.
    // That is why the thumb is expected above 0.2.
    for (int step = 1; step <= 4; ++step)
    {
        et::sendMouse (window, lowerThumb + juce::Point<float> (15.0f * (float) step, 0.0f),
                       juce::ModifierKeys::leftButtonModifier, time);
        et::dispatchPendingMessages(); // a thumb drag reports its changes asynchronously
    }
    EXPECT_GT (slider.getMinValue(), 0.2);
    EXPECT_NEAR (plain (atmosphereLowCut), slider.getMinValue(), 1.0e-6);
    // The upper thumb did not move, so its parameter is written with the value it already had.
    EXPECT_NEAR (plain (atmosphereHighCut), 1.0f, 1.0e-6f);
    // At least one write per step shows that the parameter follows during the drag and not just at
    // its end. Equal counts show that the two cuts are written together.
    EXPECT_GE (lowWrites.count(), 4);
    EXPECT_EQ (lowWrites.count(), highWrites.count());

    // The button is still down here: the last event of the loop was a drag, and the release comes
    // further below.
    const auto heldMin = slider.getMinValue();
    hostSet (atmosphereLowCut, 0.05f);
    panel->timerCallback();
    EXPECT_EQ (slider.getMinValue(), heldMin);
    // Released at the spot of the last drag step, so the release itself moves nothing. Once the
    // thumb is free, the slider takes up the 0.05 that the host set in the meantime.
    et::sendMouse (window, lowerThumb + juce::Point<float> (60.0f, 0.0f), {}, time);
    et::dispatchPendingMessages();
    EXPECT_NEAR (slider.getMinValue(), 0.05, 1.0e-6);

    // A quick drag let go of before the slider's change message arrives: a refresh in between
    // keeps the thumb where the user left it, and the parameter follows when the message does.
    const auto from = juce::Point<float> ((float) slider.getX() + slider.getPositionOfValue (slider.getMinValue()), y);
    // Press, drag and release follow one another with no dispatch in between, so the slider has
    // moved while its change message still waits in the queue. The thumb starts at 0.05 and 40 of
    // 200 px add about 0.2, hence a released value above 0.1.
    et::sendMouse (window, from, {}, time);
    et::sendMouse (window, from, juce::ModifierKeys::leftButtonModifier, time);
    et::sendMouse (window, from + juce::Point<float> (40.0f, 0.0f), juce::ModifierKeys::leftButtonModifier, time);
    et::sendMouse (window, from + juce::Point<float> (40.0f, 0.0f), {}, time);
    const auto released = slider.getMinValue();
    EXPECT_GT (released, 0.1);
    // At this moment the parameter still holds the old 0.05. A refresh that simply copied it would
    // throw away the user's drag.
    panel->timerCallback();
    EXPECT_EQ (slider.getMinValue(), released);
    // Delivers the waiting change message, which writes the released position to the parameter.
    et::dispatchPendingMessages();
    EXPECT_NEAR (plain (atmosphereLowCut), released, 1.0e-6);
}

TEST_F (AtmospherePanelTest, RightClickResetsAndNeverMovesTheControl)
{
    const struct
    {
        const char* name;
        juce::String id;
        // start is chosen away from the default in expected, so that a reset is visible. For the
        // rate box, index 0 must go back to 2.
        float start, expected;
        // A function rather than a pointer, because each case builds its own panel and the control
        // exists only after that.
        std::function<juce::Component&(AtmosphereContent&)> control;
    } cases[] = {
        { "reverb knob", atmosphereReverbAmount, 60.0f, 0.0f, [] (AtmosphereContent& a) -> juce::Component& { return a.reverbKnob; } },
        { "decay box", atmosphereReverbDecay, 6.5f, 1.8f, [] (AtmosphereContent& a) -> juce::Component& { return a.decayBox; } },
        { "reverb ducking", atmosphereReverbDucking, 70.0f, 0.0f, [] (AtmosphereContent& a) -> juce::Component& { return a.reverbDuckingSlider; } },
        { "delay knob", atmosphereDelayAmount, 30.0f, 0.0f, [] (AtmosphereContent& a) -> juce::Component& { return a.delayKnob; } },
        { "rate box", atmosphereDelayRate, 0.0f, 2.0f, [] (AtmosphereContent& a) -> juce::Component& { return a.rateBox; } },
        { "delay ducking", atmosphereDelayDucking, 20.0f, 0.0f, [] (AtmosphereContent& a) -> juce::Component& { return a.delayDuckingSlider; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto panel = makePanel();
        juce::Component window;
        window.setSize (200, 400);
        window.addAndMakeVisible (*panel);
        et::PeerMouse mouse (window);
        hostSet (c.id, c.start);
        panel->timerCallback();

        // The right button opens the popup and leaves the value alone (a slider under the
        // pointer would otherwise jump to it first).
        auto& control = c.control (*panel);
        // Near the right edge at mid-height, well away from where most of the values start. A
        // ducking slider at 70, for example, would jump towards 90 if it reacted to the press.
        const auto at = control.getBounds().toFloat().getRelativePoint (0.9f, 0.5f);
        {
            // Lives just for the click, so the write that the reset makes later is not counted.
            et::ParameterWriteCounter writes (param (c.id));
            mouse.click (at, juce::ModifierKeys::rightButtonModifier);
            et::dispatchPendingMessages();
            EXPECT_EQ (writes.count(), 0);
        }
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        EXPECT_FALSE (popup->hasMidi()); // only the pitch knobs offer learning among the panels' knobs
        et::clickButton (popup->getResetButton());
        et::dispatchPendingMessages();
        EXPECT_NEAR (plain (c.id), c.expected, 1.0e-5f);
        // Closed before the window, the panel and its control go out of scope at the end of this
        // round.
        et::closeCallOutBoxes();
    }

    // The value boxes show the reset at once.
    auto panel = makePanel();
    // Both boxes are moved off their defaults and shown once. After the resets below there is no
    // further tick, so the texts must have been updated by the reset itself.
    hostSet (atmosphereReverbDecay, 9.0f);
    hostSet (atmosphereDelayRate, 3.0f);
    panel->timerCallback();
    juce::Component window;
    window.setSize (200, 400);
    window.addAndMakeVisible (*panel);
    et::PeerMouse mouse (window);
    for (auto* box : { &panel->decayBox, &panel->rateBox })
    {
        mouse.click (box->getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        auto* popup = et::openPopup<RightClickPopupContent>();
        ASSERT_NE (popup, nullptr);
        et::clickButton (popup->getResetButton());
        et::closeCallOutBoxes();
    }
    EXPECT_EQ (panel->decayBox.getDisplayText(), "1.8s");
    EXPECT_EQ (panel->rateBox.getDisplayText(), "1/8");
    EXPECT_EQ (plain (atmosphereDelayRate), 2.0f);

    // The keys have no popup of their own, and a right-click does not flip them.
    for (auto* key : { &panel->reverbOnButton, &panel->delayOnButton, &panel->stereoButton })
    {
        // The state is compared with itself from before the click, so the check does not depend on
        // which keys are on by default.
        const auto before = key->getToggleState();
        mouse.click (key->getBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        et::dispatchPendingMessages();
        EXPECT_EQ (key->getToggleState(), before);
        EXPECT_TRUE (et::openCallOutBoxes().isEmpty());
    }
    // The parameters are checked as well as the buttons: the reverb key is still on and the stereo
    // key still off.
    EXPECT_EQ (plain (atmosphereReverbOn), 1.0f);
    EXPECT_EQ (plain (atmosphereDelayStereo), 0.0f);

    // The range slider: a right-click near the upper thumb puts the high cut back to 100 %.
    hostSet (atmosphereLowCut, 0.3f);
    hostSet (atmosphereHighCut, 0.6f);
    panel->timerCallback();
    auto& slider = panel->cutRangeSlider;
    // The click at 0.62 is 0.02 from the upper thumb at 0.6 and 0.32 from the lower one at 0.3.
    // The high cut is therefore reset to 1 and the low cut keeps its 0.3.
    mouse.click ({ (float) slider.getX() + slider.getPositionOfValue (0.62), (float) slider.getBounds().getCentreY() },
                 juce::ModifierKeys::rightButtonModifier);
    et::dispatchPendingMessages();
    EXPECT_NEAR (plain (atmosphereLowCut), 0.3f, 1.0e-6f);
    EXPECT_EQ (plain (atmosphereHighCut), 1.0f);
}

TEST_F (AtmospherePanelTest, BindingsHelpAndMacroIDs)
{
    auto panel = makePanel();
    // The keys and knobs follow their parameters both ways.
    hostSet (atmosphereReverbOn, 0.0f);
    hostSet (atmosphereDelayStereo, 1.0f);
    hostSet (atmosphereReverbAmount, 42.0f);
    // Read without a timer tick: keys and knobs follow their parameters directly, unlike the value
    // boxes and the cut slider.
    EXPECT_FALSE (panel->reverbOnButton.getToggleState());
    EXPECT_TRUE (panel->stereoButton.getToggleState());
    EXPECT_DOUBLE_EQ (panel->reverbKnob.slider.getValue(), 42.0);
    // triggerClick posts the click instead of running it, so the messages must be dispatched
    // before the parameter is read. The key was on, so one click writes 0.
    panel->delayOnButton.triggerClick();
    et::dispatchPendingMessages();
    EXPECT_EQ (plain (atmosphereDelayOn), 0.0f);

    const struct
    {
        // The control that carries the IDs. For the knobs it is the inner slider, not the knob
        // component around it.
        juce::Component* control;
        juce::String ids;
    } marks[] = {
        { &panel->reverbOnButton, atmosphereReverbOn }, { &panel->reverbKnob.slider, atmosphereReverbAmount },
        { &panel->decayBox, atmosphereReverbDecay }, { &panel->reverbDuckingSlider, atmosphereReverbDucking },
        { &panel->delayOnButton, atmosphereDelayOn }, { &panel->delayKnob.slider, atmosphereDelayAmount },
        { &panel->rateBox, atmosphereDelayRate }, { &panel->stereoButton, atmosphereDelayStereo },
        { &panel->delayDuckingSlider, atmosphereDelayDucking },
        { &panel->cutRangeSlider, atmosphereLowCut + "," + atmosphereHighCut },
    };
    for (const auto& m : marks)
        EXPECT_EQ (getMacroParamIDs (*m.control).joinIntoString (","), m.ids);

    const auto texts = panel->getHoverTexts();
    // An ASSERT, because the lines below index into the list and would otherwise read past the end
    // of a shorter one.
    ASSERT_EQ (texts.size(), 10);
    EXPECT_EQ (texts[1], "Reverb -- adds room ambience");
    EXPECT_EQ (texts[6], "Rate -- musical timing of each repeat, based on BPM. Drag or scroll to change");
    EXPECT_EQ (texts[9], "High/Low cut -- filters the combined reverb+delay wet signal outside this range");
    EXPECT_EQ (panel->stereoButton.getTooltip(), "Stereo -- spreads delay repeats across left/right instead of centered");
}

TEST_F (AtmospherePanelTest, FizzetRecoloursTheOnKeysAndKnobsButNeverTheStereoKey)
{
    // Starts from a known theme, set before the panel is built, so the first check does not depend
    // on which theme was current.
    const et::ScopedTheme start (ThemeIndex::spotlightGold);
    auto panel = makePanel();
    const auto onColour = [] (juce::Button& b) { return b.findColour (juce::TextButton::buttonOnColourId); };
    // Captures the panel variable by reference, so after the panel is replaced at the end of the
    // test the same checks run on the new one.
    const auto check = [&] (bool fizzet)
    {
        const auto expected = juce::Colour (fizzet ? AtmosphereContent::fizzetColour : AtmosphereContent::onColour);
        EXPECT_EQ (onColour (panel->reverbOnButton), expected);
        EXPECT_EQ (onColour (panel->delayOnButton), expected);
        EXPECT_EQ (onColour (panel->stereoButton), juce::Colour (AtmosphereContent::onColour));
        for (auto* knob : { &panel->reverbKnob, &panel->delayKnob })
        {
            // Under other themes the knob must carry no fill colour of its own, so that it takes
            // the one from its look. Setting it back to some fixed colour would fail here.
            EXPECT_EQ (knob->slider.isColourSpecified (juce::Slider::rotarySliderFillColourId), fizzet);
            if (fizzet)
                EXPECT_EQ (knob->slider.findColour (juce::Slider::rotarySliderFillColourId),
                           juce::Colour (AtmosphereContent::fizzetColour));
        }
        // Read from the current theme at each check, so the four labels have to follow the theme
        // that has just been chosen.
        const auto labelText = getThemePalette (getThemeIndex()).textPrimary;
        for (auto* label : { &panel->reverbDuckingLabel, &panel->delayDuckingLabel, &panel->lowCutLabel, &panel->highCutLabel })
            EXPECT_EQ (label->findColour (juce::Label::textColourId), labelText);
    };
    const auto switchTo = [] (int theme)
    {
        setCurrentTheme (theme);
        // The change reaches the panel as a message, so without this dispatch the checks would
        // still see the old colours.
        et::dispatchPendingMessages(); // the theme broadcaster's message
    };
    check (false);
    switchTo (ThemeIndex::fizzet);
    check (true);
    // Leaving Fizzet has to remove the knobs' own colour again, not just change the keys.
    switchTo (ThemeIndex::midasNoir);
    check (false);

    // A panel built while Fizzet is current starts in its colours.
    switchTo (ThemeIndex::fizzet);
    // No theme change follows, so the panel has to pick up the colours while it is being built.
    panel = makePanel();
    check (true);
}

// The widths add up to 4 + 92 + 8 + 92 + 4 = 200. Down a column the meters end at 138, the key
// runs from 144 to 174, the knob from 178 to 288, the box to 314, the label from 318 to 330 and
// the slider to 348. The strip below takes the last 38 px: labels of 14 and a slider of 24.
TEST_F (AtmospherePanelTest, LayoutOfBothColumnsAndTheCutStrip)
{
    auto panel = makePanel();
    using R = juce::Rectangle<int>;
    // 200 x 400: strip at 362, columns 92 wide at x 4 and 104, knob 110, meters 134.
    EXPECT_EQ (panel->lowCutLabel.getBounds(), R (0, 362, 100, 14));
    EXPECT_EQ (panel->highCutLabel.getBounds(), R (100, 362, 100, 14));
    EXPECT_EQ (panel->cutRangeSlider.getBounds(), R (0, 376, 200, 24));
    EXPECT_EQ (panel->reverbMeters.getBounds(), R (4, 4, 92, 134));
    EXPECT_EQ (panel->reverbOnButton.getBounds(), R (4, 144, 92, 30));
    EXPECT_EQ (panel->reverbKnob.getBounds(), R (4, 178, 92, 110));
    EXPECT_EQ (panel->decayBox.getBounds(), R (4, 288, 92, 26));
    EXPECT_EQ (panel->reverbDuckingLabel.getBounds(), R (4, 318, 92, 12));
    EXPECT_EQ (panel->reverbDuckingSlider.getBounds(), R (4, 330, 92, 18));
    EXPECT_EQ (panel->delayMeters.getBounds(), R (104, 4, 92, 134));
    EXPECT_EQ (panel->delayKnob.getBounds(), R (104, 178, 92, 110));
    // The rate box shares its row with the stereo key: 58 + 4 + 30 fills the column's 92 px.
    EXPECT_EQ (panel->rateBox.getBounds(), R (104, 288, 58, 26));
    EXPECT_EQ (panel->stereoButton.getBounds(), R (166, 288, 30, 26));
    EXPECT_EQ (panel->delayDuckingSlider.getBounds(), R (104, 330, 92, 18));
    EXPECT_TRUE (panel->reverbDuckingLabel.getProperties()[ComponentProperties::staticText()]);

    // Too short for the fixed rows: the meters take what there is, later rows get nothing,
    // and no size goes negative.
    panel->setBounds (0, 0, 20, 60);
    EXPECT_EQ (panel->reverbMeters.getHeight(), 8);
    // Goes through the panel's direct children instead of a list of names, so a control added
    // later is covered too.
    for (auto* c : panel->getChildren())
    {
        EXPECT_GE (c->getWidth(), 0);
        EXPECT_GE (c->getHeight(), 0);
    }
    EXPECT_EQ (panel->reverbOnButton.getHeight(), 0);
    EXPECT_EQ (panel->delayDuckingSlider.getHeight(), 0);
    // An empty panel is the extreme case: margins and fixed heights taken from zero must not leave
    // a negative size.
    panel->setBounds (0, 0, 0, 0);
    for (auto* c : panel->getChildren())
        EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);
}
