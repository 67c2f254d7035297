/*
 * Binds controls to the processor's parameters and checks both directions against the parameter
 * table. A user's change goes from the control through its binding to the parameter, and HostLog
 * records what the host hears of it. A change made elsewhere goes from the parameter to the
 * control, and the log must then show no extra write. Mouse tests share ControlsWindow, which has
 * one control of each kind, and keep their bindings in a vector declared after it, so the bindings
 * end before the controls. Popups and changes from another thread need the message queue to run
 * before they can be checked.
 */
#include "editor/EditorTestSupport.h"
#include "editor/MacroTestFixture.h"
#include "editor/PeerMouse.h"
#include "controls/ParameterBinding.h"
#include "controls/ComponentProperties.h"
#include "controls/DragValueBox.h"
#include "controls/RightClickPopupContent.h"
#include "controls/RightClickSafe.h"
#include "controls/RotaryKnob.h"
#include "engine/ParameterIDs.h"
#include "engine/ParameterTable.h"
#include "engine/ParameterValueText.h"
#include "processor/VorlanAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using ParameterBindingTest = et::MacroUiTest;

namespace
{
namespace ID = ParameterIDs;
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

// The id has to name an entry of the table. The result refers to that entry and is not a copy.
const ParameterTable::Spec& specOf (const juce::String& id)
{
    const auto* spec = ParameterTable::find (id);
    EXPECT_NE (spec, nullptr) << id;
    return *spec;
}

// A parameter stores a value from 0 to 1; this converts it to the unit the table uses, such as
// hertz or percent.
float plainOf (const juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }
// Writes without opening a gesture, as automation would, so a HostLog gets one value entry and no
// begin or end.
void setFromHost (juce::RangedAudioParameter& p, float plain) { p.setValueNotifyingHost (p.convertTo0to1 (plain)); }

/** What reaches the host, in order: "begin <index>", "<index>=<plain>", "end <index>". */
struct HostLog : juce::AudioProcessorListener
{
    // Listening lasts as long as the object. Tests create the log after their setup, or clear it,
    // so that setup writes do not count.
    explicit HostLog (VorlanAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    // Runs on the thread that changed the parameter. `events` has no lock, which works because the
    // one test with a second thread joins it before reading the log. An entry holds the
    // parameter's ID and its plain value with two decimals, such as
    // "atmosphere_reverb_decay=2.10".
    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float normalised) override
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index]);
        events.add (param->getParameterID() + "=" + juce::String (param->convertFrom0to1 (normalised), 2));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        events.add ("begin " + dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index])->getParameterID());
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        events.add ("end " + dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index])->getParameterID());
    }

    /** Begins and ends only, for gestures whose values depend on pixels. */
    juce::StringArray gestures() const
    {
        juce::StringArray g;
        for (const auto& e : events)
            if (e.startsWith ("begin ") || e.startsWith ("end "))
                g.add (e);
        return g;
    }
    int writes() const { return events.size() - gestures().size(); }

    VorlanAudioProcessor& processor;
    juce::StringArray events;
};

/** One control of each kind in a window that is the macro host of its controls. */
struct ControlsWindow : et::MacroHostWindow
{
    ControlsWindow()
    {
        setSize (400, 300);
        // Horizontal, so that the sideways drag in the gesture test moves it. Without a text box
        // the centre of the control lies on the track.
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setBounds (10, 10, 200, 24);
        knob.setBounds (220, 10, 100, 100);
        // A plain text button keeps its state when clicked; this makes a click switch it, which is
        // what the binding has to pass on.
        toggle.setClickingTogglesState (true);
        toggle.setBounds (10, 50, 80, 24);
        box.setBounds (10, 90, 100, 24);
        listBox.setBounds (10, 130, 100, 24);
        combo.setBounds (10, 170, 120, 24);
        for (auto* c : std::initializer_list<juce::Component*> { &slider, &knob, &toggle, &box, &listBox, &combo })
            addAndMakeVisible (c);
    }

    // Converts from the control's own coordinates to the window's, so it also works for a nested
    // control such as the slider inside the knob.
    juce::Point<float> centreOf (juce::Component& c) const
    {
        return getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    SafeSlider slider;
    RotaryKnob knob { "Knob" };
    SafeTextButton toggle { "Toggle" };
    DragValueBox box { DragValueBox::numeric };
    DragValueBox listBox { DragValueBox::list };
    juce::ComboBox combo;
};

/** Right-clicks the control and, when a popup opens, presses RESET; false without a popup. */
bool resetThroughPopup (et::PeerMouse& mouse, ControlsWindow& window, juce::Component& control)
{
    mouse.click (window.centreOf (control), right);
    // The popup opens through the message queue, so it can be found only after the messages have
    // run.
    et::dispatchPendingMessages();
    auto* popup = et::openPopup<RightClickPopupContent>();
    if (popup == nullptr)
        return false;
    et::clickButton (popup->getResetButton());
    et::dispatchPendingMessages();
    // Closed before returning, so that the next search for an open popup cannot find this one.
    et::closeCallOutBoxes();
    return true;
}
} // namespace

// A slider takes its range, step, value text and macro target from the parameter's line,
// whatever it was set to before.
TEST_F (ParameterBindingTest, SliderTakesRangeStepTextAndResetFromTheTable)
{
    auto& tree = processor->getValueTreeState();
    const struct { const juce::String& id; float shown; } cases[] = {
        { ID::controlGateAmount, 62.0f },             // percent
        { ID::globalInputGainDb, -3.5f },             // decibels
        { ID::atmosphereReverbDecay, 0.25f },         // seconds, shown in milliseconds below 1 s
        { ID::controlDeesserFreq, 5200.0f },          // hertz
        { ID::atmosphereBpm, 97.0f },                 // beats per minute
        { ID::instrumentEqCategory, 2.0f },           // named steps
    };
    for (const auto& k : cases)
    {
        const auto& spec = specOf (k.id);
        SafeSlider slider;
        // Deliberately wrong settings. The range and the step of 7 must both be replaced by
        // binding, not merged with what was there.
        slider.setRange (-1000.0, 1000.0, 7.0);
        // The binding has to be kept in a variable, since the returned owner would otherwise
        // destroy it at once. Declared after the slider, it also ends before it.
        const auto binding = bind (slider, tree, k.id);
        EXPECT_EQ (slider.getMinimum(), spec.minimum) << k.id;
        EXPECT_EQ (slider.getMaximum(), spec.maximum) << k.id;
        EXPECT_EQ (slider.getInterval(), spec.step) << k.id;
        EXPECT_EQ (binding->getResetValue(), spec.defaultValue) << k.id;
        EXPECT_EQ (getMacroParamIDs (slider), juce::StringArray (k.id));

        auto& p = *tree.getParameter (k.id);
        // The slider must show the same text as the parameter gives the host. The length of 0 asks
        // for the text without a limit.
        EXPECT_EQ (slider.getTextFromValue (k.shown), p.getText (p.convertTo0to1 (k.shown), 0)) << k.id;
        // Choices have names instead of a unit, so only continuous parameters are compared with
        // the unit's formatting as well.
        if (spec.kind == ParameterTable::Kind::continuous)
            EXPECT_EQ (slider.getTextFromValue (k.shown), ParameterValueText::toText (spec.unit, k.shown)) << k.id;
        // Text must read back as the value it came from. The reverb decay of 0.25 s is shown in
        // milliseconds, so reading it has to return 0.25 and not 250. The tolerance covers
        // rounding in the text.
        EXPECT_NEAR (slider.getValueFromText (slider.getTextFromValue (k.shown)), k.shown, 1.0e-3) << k.id;
    }
}

// A value box shows a continuous parameter in its unit's display size and a choice as its
// name; a combo box lists the choices. All of it comes from the table.
TEST_F (ParameterBindingTest, BoxesAndComboBoxesTakeRangesAndNamesFromTheTable)
{
    auto& tree = processor->getValueTreeState();
    const struct { const juce::String& id; float plain; const char* text; } numeric[] = {
        { ID::atmosphereReverbDecay, 2.5f, "2.5s" },
        { ID::controlDeesserFreq, 7300.0f, "7.3kHz" },
        { ID::controlColorAmount, 42.0f, "42%" },
        { ID::atmosphereBpm, 133.0f, "133" },
    };
    for (const auto& k : numeric)
    {
        DragValueBox box (DragValueBox::numeric);
        // The parameter is moved before binding, so the box has to pick up the current value when
        // it is bound and not wait for a change.
        setFromHost (*tree.getParameter (k.id), k.plain);
        const auto binding = bind (box, tree, k.id);
        EXPECT_EQ (box.getDisplayText(), k.text) << k.id;

        // Typed far outside: the box keeps to the parameter's range.
        const auto& spec = specOf (k.id);
        box.setValue (1.0e6, true);
        // Compared with a float tolerance because the value has been through the 0 to 1 form and
        // back.
        EXPECT_FLOAT_EQ (plainOf (*tree.getParameter (k.id)), spec.maximum) << k.id;
        box.setValue (-1.0e6, true);
        EXPECT_FLOAT_EQ (plainOf (*tree.getParameter (k.id)), spec.minimum) << k.id;
    }

    for (const auto& id : { ID::atmosphereDelayRate, ID::pitcherScale, ID::instrumentEqCategory })
    {
        const auto names = ParameterTable::choiceNames (specOf (id));
        // Stops the test here if the table gives too few names, since the code below reads the
        // last one by index.
        ASSERT_GT (names.size(), 2) << id;

        DragValueBox listBox (DragValueBox::list);
        const auto listBinding = bind (listBox, tree, id);
        // Nothing has moved this parameter yet, so binding must show the table's default.
        EXPECT_EQ (listBox.getSelectedIndex(), juce::roundToInt (specOf (id).defaultValue)) << id;
        // An index past the end has to stop at the last choice. With six names the request is 11
        // and the result 5, both in the box and in the parameter.
        listBox.setSelectedIndex (names.size() + 5, true);
        EXPECT_EQ (listBox.getDisplayText(), names[names.size() - 1]) << id;
        EXPECT_EQ (juce::roundToInt (plainOf (*tree.getParameter (id))), names.size() - 1) << id;

        juce::ComboBox combo;
        // This old item must be gone after binding; if it stayed, the item count would be one too
        // high and the names shifted.
        combo.addItem ("left over", 1);
        const auto comboBinding = bind (combo, tree, id);
        ASSERT_EQ (combo.getNumItems(), names.size()) << id;
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ (combo.getItemText (i), names[i]) << id;
        // The list box bound to the same parameter has just moved it to the last choice, so the
        // new combo box must start there and not at the default.
        EXPECT_EQ (combo.getSelectedItemIndex(), names.size() - 1) << id;
        EXPECT_EQ (getMacroParamIDs (combo), juce::StringArray (id));
        // Returns the parameter to its default after the list box moved it to the end.
        listBinding->reset();
    }
}

// Every user change reaches the host inside a gesture: a drag as one gesture with its
// values, a click, a wheel step or a typed value as one whole gesture each.
TEST_F (ParameterBindingTest, UserChangesReachTheHostAsGestures)
{
    auto& tree = processor->getValueTreeState();
    ControlsWindow window;
    // Declared after the window, so the bindings are destroyed first, while the controls they are
    // attached to still exist.
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    bindings.push_back (bind (window.slider, tree, ID::controlGateAmount));
    bindings.push_back (bind (window.knob, tree, ID::atmosphereReverbAmount));
    bindings.push_back (bind (window.toggle, tree, ID::controlDeesserListen));
    bindings.push_back (bind (window.box, tree, ID::atmosphereReverbDecay));
    bindings.push_back (bind (window.listBox, tree, ID::atmosphereDelayRate));
    bindings.push_back (bind (window.combo, tree, ID::pitcherScale));
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    // Distances and directions just have to be large enough to change the value; the amounts
    // depend on pixels, so no exact result is expected. For the knob the target is the slider
    // inside it.
    const struct { juce::Component& control; const juce::String& id; juce::Point<float> dragBy; } drags[] = {
        { window.slider, ID::controlGateAmount, { 60.0f, 0.0f } },
        { window.knob.slider, ID::atmosphereReverbAmount, { 0.0f, -40.0f } },
        { window.box, ID::atmosphereReverbDecay, { 0.0f, -40.0f } },
        { window.listBox, ID::atmosphereDelayRate, { 0.0f, 30.0f } },
    };
    for (const auto& k : drags)
    {
        // A new log for each control, so entries from the previous drag cannot be mistaken for
        // this one's.
        HostLog log (*processor);
        const auto before = plainOf (*tree.getParameter (k.id));
        mouse.click (window.centreOf (k.control), left, k.dragBy);
        et::dispatchPendingMessages();
        EXPECT_NE (plainOf (*tree.getParameter (k.id)), before) << k.id;
        // Exactly one begin and one end, however many values the drag produced. A gesture per
        // mouse move would give more pairs.
        EXPECT_EQ (log.gestures(), juce::StringArray ("begin " + k.id, "end " + k.id)) << k.id << ": " << log.events.joinIntoString (", ");
        // The least a drag can leave is begin, one value and end. With begin first and end last,
        // the values must lie between them.
        ASSERT_GE (log.events.size(), 3) << k.id;
        EXPECT_EQ (log.events[0], "begin " + k.id);
        EXPECT_EQ (log.events[log.events.size() - 1], "end " + k.id) << "every value inside the gesture";
    }

    {
        HostLog log (*processor);
        mouse.click (window.centreOf (window.toggle), left);
        // The parameter starts off, so a single click has to give 1.00, and the write must be
        // wrapped in its own gesture.
        EXPECT_EQ (log.events, juce::StringArray ("begin control_deesser_listen", "control_deesser_listen=1.00", "end control_deesser_listen"));
    }
    {
        HostLog log (*processor);
        // A known start for the wheel step: from 2.00, one notch up gives 2.10. This write is
        // logged too, which is why the log is cleared afterwards.
        setFromHost (*tree.getParameter (ID::atmosphereReverbDecay), 2.0f);
        log.events.clear();
        mouse.wheel (window.centreOf (window.box), 0.0f, 1.0f);
        EXPECT_EQ (log.events, juce::StringArray ("begin atmosphere_reverb_decay", "atmosphere_reverb_decay=2.10", "end atmosphere_reverb_decay"));
    }
    {
        HostLog log (*processor);
        // Stands in for picking an item from the menu. The synchronous notification makes the
        // binding write before the next line reads the log.
        window.combo.setSelectedItemIndex (2, juce::sendNotificationSync);
        EXPECT_EQ (log.events, juce::StringArray ("begin pitcher_scale", "pitcher_scale=2.00", "end pitcher_scale"));
    }
}

// RESET in the right-click popup sets the table's default, or the value the options name,
// as one gesture; the popup offers the learn rows the options name.
TEST_F (ParameterBindingTest, RightClickResetsToTheDefaultOrTheNamedValue)
{
    auto& tree = processor->getValueTreeState();
    ControlsWindow window;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    bindings.push_back (bind (window.slider, tree, ID::stageChipmunkAmount));
    // The named value wins over the table: a reset goes to 0 although the default is 100.
    bindings.push_back (bind (window.knob, tree, ID::controlColorAmount, BindingOptions().resettingTo (0.0f)));
    bindings.push_back (bind (window.toggle, tree, ID::instrumentOn,
                              BindingOptions().learning (processor->getMidiLearnEngine(), processor->getHotkeyLearnEngine())
                                  .resettingTo (1.0f)));
    bindings.push_back (bind (window.box, tree, ID::controlDeesserFreq));
    bindings.push_back (bind (window.listBox, tree, ID::atmosphereDelayRate));
    // Bound like the others but without a popup, for the check at the end of the test.
    bindings.push_back (bind (window.combo, tree, ID::pitcherKey, BindingOptions().withoutRightClickPopup()));
    et::PeerMouse mouse (window);
    ASSERT_TRUE (mouse.valid());

    // In each row `moved` differs from `expected`, so a reset that did nothing would be noticed.
    // The delay rate, for example, goes to 0 and has to come back to 2.
    const struct { juce::Component& control; const juce::String& id; float moved, expected; } cases[] = {
        { window.slider, ID::stageChipmunkAmount, 90.0f, 50.0f },        // the table's default
        { window.knob.slider, ID::controlColorAmount, 40.0f, 0.0f },     // a named value below the default of 100
        { window.toggle, ID::instrumentOn, 0.0f, 1.0f },                 // a named value above the default of off
        { window.box, ID::controlDeesserFreq, 9000.0f, 5200.0f },
        { window.listBox, ID::atmosphereDelayRate, 0.0f, 2.0f },
    };
    for (const auto& k : cases)
    {
        auto& p = *tree.getParameter (k.id);
        // Moved before the log is created, so the log holds nothing but what the reset does.
        setFromHost (p, k.moved);
        HostLog log (*processor);
        ASSERT_TRUE (resetThroughPopup (mouse, window, k.control)) << k.id;
        EXPECT_FLOAT_EQ (plainOf (p), k.expected) << k.id;
        // Gestures alone are compared, since the value has been checked above. A reset must be one
        // undivided change for the host.
        EXPECT_EQ (log.gestures(), juce::StringArray ("begin " + k.id, "end " + k.id)) << k.id;
    }

    // The learn rows appear where the options name the engines.
    mouse.click (window.centreOf (window.toggle), right);
    et::dispatchPendingMessages();
    auto* popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->getMidiButton().isVisible());
    EXPECT_TRUE (popup->getHotkeyButton().isVisible());
    et::closeCallOutBoxes();
    // The slider's options name no learn engines, so the popup opened here is the counterpart to
    // the toggle's. The first popup has been closed, so the search finds the new one.
    mouse.click (window.centreOf (window.slider), right);
    et::dispatchPendingMessages();
    popup = et::openPopup<RightClickPopupContent>();
    ASSERT_NE (popup, nullptr);
    EXPECT_FALSE (popup->getMidiButton().isVisible());
    et::closeCallOutBoxes();

    // Without a popup the right-click is left to the control and the views above it.
    setFromHost (*tree.getParameter (ID::pitcherKey), 4.0f);
    EXPECT_FALSE (resetThroughPopup (mouse, window, window.combo));
    EXPECT_FALSE (hasOwnRightClickPopup (window.combo));
    // Still the choice set above, so the right-click neither reset nor changed it.
    EXPECT_EQ (window.combo.getSelectedItemIndex(), 4);
}

// Changes made elsewhere show at once, with no timer to wait for, and are never written
// back; a change from another thread shows with the message loop.
TEST_F (ParameterBindingTest, OutsideChangesShowAtOnceWithoutWritingBack)
{
    auto& tree = processor->getValueTreeState();
    ControlsWindow window;
    std::vector<std::unique_ptr<ParameterBinding>> bindings;
    bindings.push_back (bind (window.slider, tree, ID::controlGateAmount));
    bindings.push_back (bind (window.toggle, tree, ID::controlDeesserListen));
    bindings.push_back (bind (window.box, tree, ID::controlDeesserFreq));
    bindings.push_back (bind (window.listBox, tree, ID::atmosphereDelayRate));
    bindings.push_back (bind (window.combo, tree, ID::pitcherKey));

    // Gathers what the five controls display into one list, so a single comparison covers them and
    // a failure shows them together.
    const auto shown = [&]
    {
        return juce::StringArray { juce::String (window.slider.getValue(), 1), window.toggle.getToggleState() ? "on" : "off",
                                   window.box.getDisplayText(), window.listBox.getDisplayText(), window.combo.getText() };
    };
    // Five writes without gestures, so a log around this call should hold five entries. A sixth
    // would mean that a control sent its new value back.
    const auto setAll = [&] (float gate, float listen, float freq, float rate, float key)
    {
        setFromHost (*tree.getParameter (ID::controlGateAmount), gate);
        setFromHost (*tree.getParameter (ID::controlDeesserListen), listen);
        setFromHost (*tree.getParameter (ID::controlDeesserFreq), freq);
        setFromHost (*tree.getParameter (ID::atmosphereDelayRate), rate);
        setFromHost (*tree.getParameter (ID::pitcherKey), key);
    };

    {
        HostLog log (*processor);
        // No messages are run before the check: on this thread the controls have to follow within
        // the write itself. The 3100 Hz shows as "3.1kHz" and key 7 as "G", counting semitones
        // from C.
        setAll (37.0f, 1.0f, 3100.0f, 3.0f, 7.0f);
        EXPECT_EQ (shown(), juce::StringArray ({ "37.0", "on", "3.1kHz", "1/16", "G" }));
        EXPECT_EQ (log.events.size(), 5) << "nothing written back: " << log.events.joinIntoString (", ");
    }
    {
        HostLog log (*processor);
        // Joining at once means that the five writes are finished before anything is read, and
        // that this thread does nothing while the other one fills the log.
        std::thread ([&] { setAll (12.0f, 0.0f, 11000.0f, 0.0f, 1.0f); }).join();
        // Controls may be changed on the message thread alone, so the new values from the other
        // thread wait in the queue until this call.
        et::dispatchPendingMessages();
        EXPECT_EQ (shown(), juce::StringArray ({ "12.0", "off", "11.0kHz", "1/2", "C#" }));
        // Counted after the messages have run, so that a late write-back from an updated control
        // would be included.
        EXPECT_EQ (log.events.size(), 5) << "nothing written back: " << log.events.joinIntoString (", ");
    }
}

// A binding to a parameter the tree does not hold leaves the control alone.
TEST_F (ParameterBindingTest, ParameterMissingFromTheTreeLeavesTheControlAlone)
{
    // The tree gets a single parameter whose ID is none of those bound below, so both lookups come
    // back empty.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "other", 1 }, "Other", 0.0f, 1.0f, 0.5f));
    // The smallest processor that can own a parameter tree. The overrides are there because the
    // base class declares them pure virtual; they do no work.
    struct Bare : juce::AudioProcessor
    {
        const juce::String getName() const override { return "bare"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    } bare;
    // Refers to `bare`, so it is declared after it and is destroyed first.
    juce::AudioProcessorValueTreeState tree (bare, nullptr, "bare", std::move (layout));

    DragValueBox box (DragValueBox::numeric);
    SafeSlider slider;
    // Binding still returns an object when the parameter is not found. Callers can use it without
    // checking for null, but its getParameter() is null.
    const auto boxBinding = bind (box, tree, ID::controlDeesserFreq);
    const auto sliderBinding = bind (slider, tree, ID::controlGateAmount);
    EXPECT_EQ (boxBinding->getParameter(), nullptr);
    // A change and two resets without a parameter behind them have to pass without effect on the
    // tree and without a crash.
    box.setValue (8.0, true);
    boxBinding->reset();
    sliderBinding->reset();
    // The box keeps its own scale, in which 8.0 reads "8.0kHz"; bound to the real parameter it
    // would take hertz, as 7300 gives "7.3kHz" above. The reset has not moved the value either.
    EXPECT_EQ (box.getDisplayText(), "8.0kHz");
    // The macro target is recorded on the control from the ID alone, so it is set even though the
    // parameter was not found.
    EXPECT_EQ (getMacroParamIDs (slider), juce::StringArray (ID::controlGateAmount));
}
