/*
 * Tests how key presses reach parameters and sound pads through HotkeyLearnEngine, from its two
 * inputs: the editor, which calls handleKeyPress and handleKeyReleases, and a global key source,
 * played by FakeKeySource. A binding is taught by starting a learn for a target and pressing a
 * key; the tests then press it again and look at the parameter or at the lists the pad actions
 * fill. HotkeyFixture supplies the processor and the editor's side, with the set of held keys the
 * engine asks about. Other tests cover the stored JSON file, the ownership of the global layer
 * between instances, and the X11 key codes.
 */
#include "support/TestSupport.h"
#include "control/HotkeyLearnEngine.h"
#include "platform/X11GlobalKeySource.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <set>

namespace
{
using juce::KeyPress;
using juce::ModifierKeys;

/** A global key source driven by the test. */
class FakeKeySource : public GlobalKeySource
{
public:
    // Keeping the callback is what running means here: stop drops it, and isRunning looks at
    // nothing else.
    bool start (Callback cb) override { callback = std::move (cb); return true; }
    void stop() override { callback = nullptr; }
    bool isRunning() const override { return callback != nullptr; }
    bool isKeyDown (int keyCode) const override { return down.count (keyCode) > 0; }

    void press (int keyCode, int modifiers = 0)
    {
        // The set changes before the callback runs, so isKeyDown already gives the new state if it
        // is asked from inside it. On a stopped source only the set changes.
        down.insert (keyCode);
        if (callback) callback ({ keyCode, modifiers, true });
    }

    void release (int keyCode)
    {
        down.erase (keyCode);
        // A release carries no modifiers, even for a key pressed with some, so a binding such as
        // Ctrl+Q has to be ended by its key code alone.
        if (callback) callback ({ keyCode, 0, false });
    }

    Callback callback;
    std::set<int> down;
};

float normalised (VorlanAudioProcessor& p, const juce::String& id)
{
    return p.getValueTreeState().getParameter (id)->getValue();
}

// The members are built in order: the temporary folder before the processor, which loads its
// settings and bindings as it is made, and the processor before the reference to its engine.
struct HotkeyFixture : ::testing::Test
{
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> p = vt::makeProcessor();
    HotkeyLearnEngine& engine = p->getHotkeyLearnEngine();
    std::set<int> editorDown;
    std::vector<int> triggered, released;

    void SetUp() override
    {
        // Releases arrive without a key code, so the engine asks this query which keys are still
        // down; the set plays the keyboard.
        engine.setEditorKeyStateQuery ([this] (int code) { return editorDown.count (code) > 0; });
        engine.setPadActions ({ [this] (int i) { triggered.push_back (i); },
                                [this] (int i) { released.push_back (i); } });
    }

    bool press (int keyCode, int modifiers = 0)
    {
        // Held before the engine hears of the press, as on a real keyboard. The key stays down
        // until release, so calling press again imitates auto-repeat.
        editorDown.insert (keyCode);
        return engine.handleKeyPress (KeyPress (keyCode, ModifierKeys (modifiers), 0), p->getValueTreeState());
    }

    void release (int keyCode)
    {
        // The key leaves the set first, because handleKeyReleases finds the ended keys by asking
        // the query.
        editorDown.erase (keyCode);
        engine.handleKeyReleases();
    }

    void learnParameter (const juce::String& id, int keyCode, int modifiers = 0)
    {
        engine.startLearningForParameter (id);
        // The teaching press must be consumed. A failed ASSERT in a helper leaves only the helper,
        // so the test itself goes on.
        ASSERT_TRUE (press (keyCode, modifiers));
        // Lets the key go, so that the next press of it counts as a new one and not as a repeat.
        release (keyCode);
    }

    void learnPad (int pad, int keyCode, int modifiers = 0)
    {
        engine.startLearningForPad (pad);
        ASSERT_TRUE (press (keyCode, modifiers));
        release (keyCode);
    }
};

const juce::String mute { "global_voice_mute" };
constexpr int shift = ModifierKeys::shiftModifier, ctrl = ModifierKeys::ctrlModifier, alt = ModifierKeys::altModifier;
} // namespace

TEST_F (HotkeyFixture, ModifiersMustMatchExactly)
{
    learnParameter (mute, 'a');
    learnParameter ("global_voice_mute_x", 'a', ctrl); // unknown parameter: matches but does nothing
    learnPad (0, 'b', ctrl | shift);

    struct Case { int key; int mods; bool fires; };
    // Extra modifiers miss as surely as lacking ones: Ctrl+B and Ctrl+Shift+Alt+B both fail
    // against Ctrl+Shift+B. Ctrl+A returns true although its parameter does not exist, since the
    // result tells that a binding matched and not that something changed.
    const Case cases[] {
        { 'a', 0, true }, { 'a', ctrl, true }, { 'a', shift, false }, { 'a', alt, false },
        { 'b', ctrl | shift, true }, { 'b', ctrl, false }, { 'b', 0, false }, { 'b', ctrl | shift | alt, false },
        { 'c', 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (KeyPress (c.key, ModifierKeys (c.mods), 0).getTextDescription().toStdString());
        EXPECT_EQ (press (c.key, c.mods), c.fires);
        release (c.key);
    }

    // Mouse-button bits in the editor's modifiers never stop a match.
    EXPECT_TRUE (press ('a', ModifierKeys::leftButtonModifier));
}

TEST_F (HotkeyFixture, EscapeCancelsALearnAndIsNeverLearned)
{
    learnParameter (mute, 'k');
    const float before = p->getValueTreeState().getParameter (mute)->getValue();

    // Escape, with or without modifiers, ends the wait for either kind of target; the
    // binding in place stays, nothing is learned and nothing toggles.
    for (int mods : { 0, shift, ctrl })
    {
        engine.startLearningForParameter (mute);
        // While a learn waits, the engine takes the key and returns true; near the end of the test
        // the same key returns false because none is waiting.
        EXPECT_TRUE (press (KeyPress::escapeKey, mods)) << "taken";
        release (KeyPress::escapeKey);
        EXPECT_FALSE (engine.isLearning());
        engine.startLearningForPad (3);
        EXPECT_TRUE (press (KeyPress::escapeKey, mods));
        release (KeyPress::escapeKey);
        EXPECT_FALSE (engine.isLearningPad (3));
    }
    EXPECT_EQ (engine.getBindingTextForParameter (mute), "Key: K");
    EXPECT_EQ (engine.getBindingTextForPad (3), "");
    EXPECT_EQ (p->getValueTreeState().getParameter (mute)->getValue(), before);
    EXPECT_TRUE (triggered.empty());

    // With no learn waiting, Escape is an ordinary key that nothing is bound to.
    EXPECT_FALSE (press (KeyPress::escapeKey));
    release (KeyPress::escapeKey);
    EXPECT_TRUE (press ('k'));
    EXPECT_NE (p->getValueTreeState().getParameter (mute)->getValue(), before);
}

TEST_F (HotkeyFixture, HeldPadKeyTriggersOnceAndEndsOnRelease)
{
    learnPad (3, 'p');
    EXPECT_EQ (engine.getBindingTextForPad (3), "Key: P");
    EXPECT_EQ (engine.getBindingTextForPad (4), "");

    press ('p');
    press ('p'); // auto-repeat
    press ('p');
    // The teaching press is not in the list, and the two repeats add nothing because the pad
    // counts as held from the first press.
    EXPECT_EQ (triggered, std::vector<int> { 3 });

    engine.handleKeyReleases(); // some other key changed state: 'p' is still down
    EXPECT_TRUE (released.empty());

    release ('p');
    EXPECT_EQ (released, std::vector<int> { 3 });
    engine.handleKeyReleases();
    EXPECT_EQ (released.size(), 1u);

    press ('p');
    EXPECT_EQ (triggered, (std::vector<int> { 3, 3 }));
}

TEST_F (HotkeyFixture, HoldMacroIsOnWhileTheKeyIsDown)
{
    // Macro indices count from 0 while the identifiers count from 1, so index 0 goes with
    // macro_1_on.
    p->getMacroEngine().setHoldMode (0, true);
    learnParameter ("macro_1_on", 'h');

    press ('h');
    EXPECT_EQ (normalised (*p, "macro_1_on"), 1.0f);
    press ('h'); // auto-repeat changes nothing
    EXPECT_EQ (normalised (*p, "macro_1_on"), 1.0f);
    // H is still in the held set, so this scan leaves the macro on.
    engine.handleKeyReleases();
    EXPECT_EQ (normalised (*p, "macro_1_on"), 1.0f);
    release ('h');
    EXPECT_EQ (normalised (*p, "macro_1_on"), 0.0f);

    // In Toggle mode the same key flips the switch.
    p->getMacroEngine().setHoldMode (0, false);
    press ('h');
    release ('h');
    EXPECT_EQ (normalised (*p, "macro_1_on"), 1.0f);
}

TEST_F (HotkeyFixture, SwitchTogglesOnEveryPressIncludingRepeats)
{
    learnParameter (mute, KeyPress::F5Key);
    // Three presses without a release between them give on, off, on: a plain switch does not track
    // the held key as a pad or a hold macro does.
    const float expected[] { 1.0f, 0.0f, 1.0f };
    for (float e : expected)
    {
        press (KeyPress::F5Key);
        EXPECT_EQ (normalised (*p, mute), e);
    }
    release (KeyPress::F5Key);
    EXPECT_EQ (normalised (*p, mute), 1.0f) << "release does nothing to a toggled switch";
}

TEST_F (HotkeyFixture, RelearningReplacesTheTargetsBindingAtTheEnd)
{
    // After the third learn X belongs to two targets, mute and power_active. The fourth moves mute
    // to Alt+Z, and since the old entry is removed and the new one appended, the order ends as pad
    // 2, power_active, mute.
    learnParameter (mute, 'x');
    learnPad (2, 'y');
    learnParameter ("power_active", 'x');
    learnParameter (mute, 'z', alt);

    const auto& b = engine.getBindings();
    ASSERT_EQ (b.size(), 3u);
    EXPECT_EQ (b[0].padIndex, 2);
    EXPECT_EQ (b[1].paramID, "power_active");
    EXPECT_EQ (b[2].paramID, mute);
    EXPECT_EQ (b[2].keyCode, 'z');
    EXPECT_EQ (b[2].modifiers, alt);
    EXPECT_EQ (engine.getBindingTextForParameter (mute), "Key: " + KeyPress ('z', ModifierKeys (alt), 0).getTextDescription());

    // The press that teaches fires nothing.
    EXPECT_EQ (normalised (*p, mute), 0.0f);

    engine.clearBindingForParameter (mute);
    engine.clearBindingForPad (7); // nothing to remove: still rewrites the file
    EXPECT_EQ (engine.getBindingTextForParameter (mute), "");
    EXPECT_EQ (engine.getBindings().size(), 2u);
}

TEST_F (HotkeyFixture, BindingsSurviveAJsonRoundTrip)
{
    learnPad (11, KeyPress::upKey, ctrl);
    learnParameter (mute, 'm', shift | alt);

    // A second engine reads the file the first one wrote, so the order and fields seen below come
    // from disk.
    HotkeyLearnEngine reloaded;
    ASSERT_EQ (reloaded.getBindings().size(), 2u);
    const auto& a = reloaded.getBindings()[0];
    EXPECT_EQ (a.type, BindingTarget::pad);
    EXPECT_EQ (a.keyCode, KeyPress::upKey);
    EXPECT_EQ (a.modifiers, ctrl);
    EXPECT_EQ (a.padIndex, 11);
    const auto& b = reloaded.getBindings()[1];
    EXPECT_EQ (b.type, BindingTarget::parameter);
    EXPECT_EQ (b.paramID, mute);
    EXPECT_EQ (b.modifiers, shift | alt);
    EXPECT_EQ (b.padIndex, -1);

    const auto text = appData.file ("hotkeyBindings.json").loadFileAsString();
    // The layout of the file is checked as well as its content: CRLF line ends, type before
    // keyCode, and modifiers before paramID.
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_TRUE (text.indexOf ("\"type\"") < text.indexOf ("\"keyCode\"")
                 && text.indexOf ("\"modifiers\"") < text.indexOf ("\"paramID\""));
}

TEST (HotkeyFileTest, DamagedEntriesGetTheirDefaults)
{
    vt::TempAppData appData;
    appData.write ("hotkeyBindings.json", R"([ { "type": "Pad", "keyCode": 65, "padIndex": 2 }, 5, { "type": "pad" } ])");
    HotkeyLearnEngine engine;
    const auto& b = engine.getBindings();
    // The number 5 is no object but still yields an entry with defaults, so damaged elements keep
    // their place and are not dropped.
    ASSERT_EQ (b.size(), 3u);
    EXPECT_EQ (b[0].type, BindingTarget::parameter) << "the type is compared exactly";
    EXPECT_EQ (b[0].keyCode, 65);
    EXPECT_EQ (b[1].type, BindingTarget::parameter);
    EXPECT_EQ (b[1].padIndex, -1);
    EXPECT_EQ (b[2].type, BindingTarget::pad);
    EXPECT_EQ (b[2].padIndex, -1);

    // A root that is not an array, text that is no JSON and an empty file each give an empty list.
    for (const char* broken : { "{ \"type\": \"pad\" }", "garbage", "" })
    {
        appData.write ("hotkeyBindings.json", broken);
        HotkeyLearnEngine e;
        EXPECT_TRUE (e.getBindings().empty()) << broken;
    }
}

TEST (HotkeyFileTest, NumbersBeyondIntAreClampedNotWrapped)
{
    vt::TempAppData appData;
    appData.write ("hotkeyBindings.json",
                   R"([ { "type": "parameter", "keyCode": 1e30, "modifiers": -1e30, "paramID": "global_voice_mute" },
                        { "type": "pad", "keyCode": 65, "padIndex": 1e300 },
                        { "type": "pad", "keyCode": "66", "padIndex": -4294967296 } ])");
    HotkeyLearnEngine engine;
    const auto& b = engine.getBindings();
    ASSERT_EQ (b.size(), 3u);
    EXPECT_EQ (b[0].keyCode, std::numeric_limits<int>::max());
    EXPECT_EQ (b[0].modifiers, std::numeric_limits<int>::min());
    EXPECT_EQ (b[1].padIndex, std::numeric_limits<int>::max());
    EXPECT_EQ (b[2].keyCode, 66);
    // Taking the low 32 bits of -4294967296 (minus 2 to the power 32) would give 0, a real pad
    // index; clamping gives the lowest int.
    EXPECT_EQ (b[2].padIndex, std::numeric_limits<int>::min());

    // Such bindings match no real key and reach no pad.
    auto processor = vt::makeProcessor();
    std::vector<int> triggered;
    engine.setPadActions ({ [&] (int pad) { triggered.push_back (pad); }, [] (int) {} });
    engine.setEditorKeyStateQuery ([] (int) { return false; });
    for (int key : { 0, 65, 66, -1 })
        engine.handleKeyPress (juce::KeyPress (key), processor->getValueTreeState());
    EXPECT_TRUE (triggered.empty());
}

TEST (HotkeyGlobalLayerTest, LastEnabledInstanceOwnsTheLayerUntilItIsDestroyed)
{
    vt::TempAppData appData;
    auto p1 = vt::makeProcessor();
    auto p2 = vt::makeProcessor();
    FakeKeySource* source1 = nullptr;
    FakeKeySource* source2 = nullptr;
    // The factory hands the source to the engine and keeps a raw pointer for the test. It captures
    // by reference, so the pointer follows if another source is made.
    p1->getHotkeyLearnEngine().setKeySourceFactory ([&] { auto s = std::make_unique<FakeKeySource>(); source1 = s.get(); return s; });
    p2->getHotkeyLearnEngine().setKeySourceFactory ([&] { auto s = std::make_unique<FakeKeySource>(); source2 = s.get(); return s; });

    for (auto* p : { p1.get(), p2.get() })
    {
        // Both instances learn the same key, so the mute switch that moves tells which engine
        // acted.
        p->getHotkeyLearnEngine().startLearningForParameter (mute);
        p->getHotkeyLearnEngine().handleKeyPress (KeyPress ('g'), p->getValueTreeState());
    }

    p1->setGlobalHotkeysEnabled (true);
    EXPECT_EQ (HotkeyLearnEngine::getGlobalTarget(), &p1->getHotkeyLearnEngine());
    // Enabling takes the layer from the instance that had it: there is one target for all
    // instances, and p1 loses it without a call to disable it.
    p2->setGlobalHotkeysEnabled (true);
    EXPECT_EQ (HotkeyLearnEngine::getGlobalTarget(), &p2->getHotkeyLearnEngine());
    EXPECT_TRUE (p2->getHotkeyLearnEngine().isGlobalLayerAvailable());
    EXPECT_FALSE (p1->getHotkeyLearnEngine().isGlobalLayerAvailable());
    ASSERT_NE (source1, nullptr);
    ASSERT_NE (source2, nullptr);

    source1->press ('g');
    source1->release ('g');
    source2->press ('g');
    source2->release ('g');
    EXPECT_EQ (normalised (*p1, mute), 0.0f);
    EXPECT_EQ (normalised (*p2, mute), 1.0f);

    p2.reset();
    EXPECT_EQ (HotkeyLearnEngine::getGlobalTarget(), nullptr) << "a destroyed instance leaves no target behind";
    // Ownership does not fall back to p1, although it had the layer before p2.
    source1->press ('g');
    EXPECT_EQ (normalised (*p1, mute), 0.0f) << "no instance owns the layer until one enables again";

    p1->setGlobalHotkeysEnabled (false);
    p1->setGlobalHotkeysEnabled (true);
    source1->press ('g');
    EXPECT_EQ (normalised (*p1, mute), 1.0f);
    EXPECT_TRUE (appData.file ("globalHotkeys.settings").loadFileAsString() == "1");
}

TEST (HotkeyGlobalLayerTest, HeldPadThroughTheGlobalLayerEndsOnItsRelease)
{
    vt::TempAppData appData;
    auto p = vt::makeProcessor();
    auto& engine = p->getHotkeyLearnEngine();
    FakeKeySource* source = nullptr;
    std::vector<int> triggered, released;
    engine.setEditorKeyStateQuery ([] (int) { return false; });
    engine.setKeySourceFactory ([&] { auto s = std::make_unique<FakeKeySource>(); source = s.get(); return s; });
    engine.setPadActions ({ [&] (int i) { triggered.push_back (i); }, [&] (int i) { released.push_back (i); } });
    engine.setGlobalHookEnabled (true);

    engine.startLearningForPad (5);
    source->press ('q', ctrl); // learned through the global layer
    source->release ('q');
    ASSERT_EQ (engine.getBindings().size(), 1u);
    EXPECT_TRUE (triggered.empty());

    source->press ('q', ctrl);
    source->press ('q', ctrl);
    source->press ('x'); // another key going down does not end the pad
    source->release ('x');
    EXPECT_EQ (triggered, std::vector<int> { 5 });
    EXPECT_TRUE (released.empty());
    // The event says Q without Ctrl, yet it ends the pad that Ctrl+Q started.
    source->release ('q');
    EXPECT_EQ (released, std::vector<int> { 5 });
    engine.setGlobalHookEnabled (false);
}

TEST (HotkeyGlobalLayerTest, EditorAndGlobalKeysShareOneKeyCodeSpace)
{
    // X11 key symbols become exactly the codes JUCE's editor reports.
    struct Case { unsigned long sym; int code; };
    // Keypad keys share the code of their main counterparts, letters keep their case, and keys
    // that are only modifiers or locks give 0, meaning no key code.
    const Case cases[] {
        { XK_F1, KeyPress::F1Key }, { XK_F12, KeyPress::F12Key }, { XK_F24, KeyPress::F24Key },
        { XK_Left, KeyPress::leftKey }, { XK_Right, KeyPress::rightKey }, { XK_Up, KeyPress::upKey },
        { XK_Down, KeyPress::downKey }, { XK_KP_Up, KeyPress::upKey }, { XK_Home, KeyPress::homeKey },
        { XK_Page_Down, KeyPress::pageDownKey }, { XK_Delete, KeyPress::deleteKey }, { XK_Insert, KeyPress::insertKey },
        { XK_Return, KeyPress::returnKey }, { XK_KP_Enter, KeyPress::returnKey }, { XK_Escape, KeyPress::escapeKey },
        { XK_Tab, KeyPress::tabKey }, { XK_BackSpace, KeyPress::backspaceKey }, { XK_space, KeyPress::spaceKey },
        { XK_a, 'a' }, { XK_A, 'A' }, { XK_1, '1' }, { XK_KP_1, '1' }, { XK_KP_Add, '+' }, { XK_exclam, '!' },
        { XK_Shift_L, 0 }, { XK_Control_R, 0 }, { XK_Alt_L, 0 }, { XK_Caps_Lock, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (X11GlobalKeySource::keyCodeFromKeysym (c.sym), c.code) << std::hex << c.sym;

    EXPECT_EQ (X11GlobalKeySource::modifierBitFromKeysym (XK_Shift_R), ModifierKeys::shiftModifier);
    EXPECT_EQ (X11GlobalKeySource::modifierBitFromKeysym (XK_Control_L), ModifierKeys::ctrlModifier);
    EXPECT_EQ (X11GlobalKeySource::modifierBitFromKeysym (XK_Alt_R), ModifierKeys::altModifier);

    // Learned in the editor, pressed through the global layer, and the other way round.
    vt::TempAppData appData;
    auto p = vt::makeProcessor();
    auto& engine = p->getHotkeyLearnEngine();
    FakeKeySource* source = nullptr;
    engine.setEditorKeyStateQuery ([] (int) { return false; });
    engine.setKeySourceFactory ([&] { auto s = std::make_unique<FakeKeySource>(); source = s.get(); return s; });
    engine.setGlobalHookEnabled (true);

    engine.startLearningForParameter (mute);
    engine.handleKeyPress (KeyPress (KeyPress::F1Key), p->getValueTreeState());
    source->press (X11GlobalKeySource::keyCodeFromKeysym (XK_F1));
    source->release (X11GlobalKeySource::keyCodeFromKeysym (XK_F1));
    EXPECT_EQ (normalised (*p, mute), 1.0f);

    engine.startLearningForParameter ("power_active");
    source->press (X11GlobalKeySource::keyCodeFromKeysym (XK_Left), shift);
    source->release (X11GlobalKeySource::keyCodeFromKeysym (XK_Left));
    // Read after the teaching press, so that the comparison sees only the change made by the
    // editor's press.
    const float before = normalised (*p, "power_active");
    EXPECT_TRUE (engine.handleKeyPress (KeyPress (KeyPress::leftKey, ModifierKeys (shift), 0), p->getValueTreeState()));
    EXPECT_NE (normalised (*p, "power_active"), before);
    EXPECT_EQ (engine.getBindingTextForParameter ("power_active"),
               "Key: " + KeyPress (KeyPress::leftKey, ModifierKeys (shift), 0).getTextDescription());
}

TEST (HotkeyGlobalLayerTest, WithoutADisplayTheLayerIsUnavailableAndNothingElseChanges)
{
    // Copied before the variable is removed, because the text getenv points to need not survive a
    // change of the environment.
    const juce::String savedDisplay (std::getenv ("DISPLAY"));
    ::unsetenv ("DISPLAY");

    X11GlobalKeySource source;
    EXPECT_FALSE (source.start ([] (const GlobalKeySource::KeyEvent&) {}));
    EXPECT_FALSE (source.isRunning());

    {
        // The inner scope destroys the processor before the last target check, so a target left
        // behind would show there.
        vt::TempAppData appData;
        appData.write ("globalHotkeys.settings", "1");
        auto p = vt::makeProcessor(); // enables the layer with the platform's source
        auto& engine = p->getHotkeyLearnEngine();
        // The setting stays on although the layer could not start: the two queries tell apart what
        // was asked for and what works.
        EXPECT_TRUE (engine.isGlobalHookEnabled());
        EXPECT_FALSE (engine.isGlobalLayerAvailable());

        engine.startLearningForParameter (mute);
        // The first press teaches K and the second fires it, so editor keys work without the
        // global layer.
        engine.handleKeyPress (KeyPress ('k'), p->getValueTreeState());
        EXPECT_TRUE (engine.handleKeyPress (KeyPress ('k'), p->getValueTreeState()));
        EXPECT_EQ (normalised (*p, mute), 1.0f);
        engine.handleKeyReleases();
    }
    EXPECT_EQ (HotkeyLearnEngine::getGlobalTarget(), nullptr);

    if (savedDisplay.isNotEmpty())
        ::setenv ("DISPLAY", savedDisplay.toRawUTF8(), 1);
}
