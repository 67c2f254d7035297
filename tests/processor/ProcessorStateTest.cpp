/*
 * Checks the processor's outward contract: its identity, the bus layouts it accepts, its start-up
 * presets and, above all, how it saves and restores state. The state tests share a fixture that
 * owns one processor, scramble its parameters from fixed seeds, turn them into a block of bytes
 * and feed that block, or a hand-built one, back in. Results are compared either as lists of plain
 * parameter values or as whole saved blocks. A good block must bring back exact values, while a
 * bad one must leave the processor as it was, so most checks need a snapshot taken before the
 * restore.
 */
#include "support/TestSupport.h"
#include "control/MasterPresetParameters.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
// Values come in the order of getParameters(), so two lists can be compared index by index, even
// between two processors. The cast result is used directly: each parameter has to be a
// juce::RangedAudioParameter, since the ID is read from that type.
std::vector<float> plainValues (VorlanAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (vt::getParam (p, dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID()));
    return values;
}

// GoogleTest builds a new fixture for each TEST_F, so no parameter change carries over from one
// test to the next.
class ProcessorStateTest : public ::testing::Test
{
protected:
    // Must stay declared before the processor: members are built in this order and destroyed in
    // reverse, so the processor is created and torn down while appData exists.
    vt::TempAppData appData;
    std::unique_ptr<VorlanAudioProcessor> processor = vt::makeProcessor();

    std::vector<float> snapshot()
    {
        return plainValues (*processor);
    }

    // Gives each parameter a normalised value from 0 up to 1. A seed repeats its values within a
    // build, but the standard leaves the distribution's algorithm open, so tests compare against a
    // snapshot taken afterwards and not against fixed numbers.
    void randomise (int seed)
    {
        std::mt19937 rng ((unsigned) seed);
        std::uniform_real_distribution<float> dist (0.0f, 1.0f);
        for (auto* param : processor->getParameters())
            param->setValueNotifyingHost (dist (rng));
    }
};

// MemoryBlock's == compares size and bytes, so two results of this function can be compared
// directly to show that nothing in the saved state differs.
juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

TEST (ProcessorIdentityTest, ReportsNameProgramsMidiTailAndEditor)
{
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    EXPECT_EQ (processor->getName(), "VORLAN");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
}

// JUCE sets wrapperType while the AudioProcessor base is being constructed, so the wrapper has to
// be chosen when the processor is made and cannot be assigned later.
TEST (ProcessorIdentityTest, WrapperTypeComesFromTheClientThatCreatesIt)
{
    vt::TempAppData appData;
    EXPECT_EQ (vt::makeProcessor (vt::Wrapper::standalone)->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (vt::makeProcessor (vt::Wrapper::plugin)->wrapperType, juce::AudioProcessor::wrapperType_VST3);
}

TEST (ProcessorIdentityTest, AcceptsStereoOrAMonoInputOnly)
{
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    using Set = juce::AudioChannelSet;

    // hasInput set to false leaves the input bus list empty, which is not the same as one disabled
    // bus; in those rows the input set only feeds the failure message. JUCE itself turns down a
    // layout whose number of buses differs from the processor's, before asking the processor.
    struct Case { Set in; Set out; bool hasInput; bool accepted; };
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true, true },
        { Set::mono(), Set::stereo(), true, true },
        { Set::mono(), Set::mono(), true, true },
        { Set::stereo(), Set::mono(), true, false },
        { Set::disabled(), Set::stereo(), false, false },
        { Set::disabled(), Set::mono(), false, false },
        { Set::stereo(), Set::disabled(), true, false },
        { Set::create5point1(), Set::create5point1(), true, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (c.hasInput)
            layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// Every module with a preset list starts from its first module preset in the constructor,
// so that an instance sounds the same whether or not its window is ever opened; opening
// one changes none of a plug-in's parameters.
TEST_F (ProcessorStateTest, FreshInstanceStartsFromEveryModulesFirstPresetWithoutAWindow)
{
    using Module = MasterPresetManager::Module;
    for (const auto wrapper : { vt::Wrapper::plugin, vt::Wrapper::standalone })
    {
        auto fresh = vt::makeProcessor (wrapper);
        auto& presets = fresh->getPresetManager();
        for (int m = 0; m < MasterPresetManager::numModules; ++m)
        {
            const auto module = (Module) m;
            const auto& first = presets.getModulePresets (module).front();
            SCOPED_TRACE (first.name);
            // The standalone program's launch preset ("Default") goes over the master values.
            if (wrapper == vt::Wrapper::plugin)
                EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (fresh->getValueTreeState(), first.values));
            // Checked for both wrappers: even where the launch preset has gone over the values,
            // each module still reports its first preset as selected.
            EXPECT_EQ (presets.getModuleSelection (module), 0);
        }
        if (wrapper == vt::Wrapper::standalone)
        {
            EXPECT_EQ (presets.getCurrentName(), "Default");
            EXPECT_TRUE (MasterPresetParameters::presetMatchesParameters (fresh->getValueTreeState(), presets.getDefaultPreset()));
        }
    }

    // A few of the values the first presets set, away from the parameters' defaults.
    EXPECT_NEAR (vt::getParam (*processor, ParameterIDs::atmosphereReverbDecay), 1.2f, 1.0e-4f);
    // Guards the check above against passing by accident. The default is stored normalised, so it
    // is converted to plain units first: with a default of 1.8 the distance to the preset's 1.2 is
    // 0.6, well over 0.01. Should the two ever meet, another parameter is needed here.
    auto* decay = processor->getValueTreeState().getParameter (ParameterIDs::atmosphereReverbDecay);
    EXPECT_GT (std::abs (decay->convertFrom0to1 (decay->getDefaultValue()) - 1.2f), 0.01f);

    const auto before = stateOf (*processor);
    processor->preparePresetsForWindow();
    EXPECT_EQ (stateOf (*processor), before) << "the plug-in's parameters belong to the host";
}

// The layout is 4 bytes of magic, a 4-byte little-endian length, the XML and a closing NUL. The
// length leaves out the 8 header bytes and the NUL, hence size minus 9: a block of 309 bytes
// stores 300, as the bytes 2C 01 00 00.
TEST_F (ProcessorStateTest, BlockIsMagicLengthXmlAndOneNulByte)
{
    const auto block = stateOf (*processor);
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Each byte is widened to uint32_t before the shift; otherwise it would be promoted to a
    // signed int, and a top byte of 0x80 or more would not fit after shifting by 24.
    const auto length = (uint32_t) bytes[4] | ((uint32_t) bytes[5] << 8) | ((uint32_t) bytes[6] << 16) | ((uint32_t) bytes[7] << 24);
    EXPECT_EQ (length, block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String xmlText (juce::CharPointer_UTF8 ((const char*) bytes + 8), (size_t) length);
    EXPECT_FALSE (xmlText.containsAnyOf ("\r\n"));
    EXPECT_TRUE (xmlText.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS"));
    auto xml = juce::parseXML (xmlText);
    ASSERT_NE (xml, nullptr);
    // One child per parameter, so adding or removing a parameter means changing this count, the
    // one in RestoreKeepsNothingUnknown and the one in the factory test.
    EXPECT_EQ (xml->getNumChildElements(), 106);
    EXPECT_EQ (xml->getChildByAttribute ("id", "atmosphere_bpm")->getDoubleAttribute ("value"), 120.0);
}

// Floats are compared without a tolerance, so the text written for a value has to read back as the
// very same float.
TEST_F (ProcessorStateTest, RoundTripRestoresEveryParameterExactly)
{
    for (int seed = 1; seed <= 3; ++seed)
    {
        randomise (seed);
        const auto expected = snapshot();
        const auto block = stateOf (*processor);

        auto other = vt::makeProcessor();
        other->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (plainValues (*other), expected);

        // The same processor restores its own block unchanged too.
        randomise (seed + 100);
        // The second scramble moves the parameters away from the expected values first; without it
        // this restore could do nothing and still pass.
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (snapshot(), expected);
    }
}

// Scrambling first is what gives the test its force: a parameter missing from the tree has to move
// to its default, not merely stay there. The defaults meant are the parameters' own, not the
// start-up presets: reverb decay goes to 1.8, where a fresh instance has 1.2.
TEST_F (ProcessorStateTest, TreeNamingOnlySomeParametersDefaultsTheRest)
{
    randomise (7);
    juce::XmlElement xml ("PARAMETERS");
    auto* gate = xml.createNewChildElement ("PARAM");
    gate->setAttribute ("id", "control_gate_amount");
    gate->setAttribute ("value", 42.0);
    auto* bpm = xml.createNewChildElement ("PARAM");
    bpm->setAttribute ("id", "atmosphere_bpm");
    bpm->setAttribute ("value", 90.0);
    // A value that is not a number counts as missing: the decay falls back to its default, and the
    // two good elements beside it still take effect.
    auto* broken = xml.createNewChildElement ("PARAM");
    broken->setAttribute ("id", "atmosphere_reverb_decay");
    broken->setAttribute ("value", "nan");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);

    processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::controlGateAmount), 42.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereBpm), 90.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereReverbDecay), 1.8f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereDelayRate), 2.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::pitcherRetuneSpeed), 35.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::controlActive), 1.0f);
}

// Each block goes to two processors, a fresh one and a scrambled one. The fresh one shows that a
// refused block does not reset the start-up presets to the parameters' defaults; the scrambled one
// shows that it does not reset or partly overwrite values already set.
TEST_F (ProcessorStateTest, BadBlocksChangeNothing)
{
    const auto startUp = plainValues (*vt::makeProcessor());
    randomise (3);
    const auto before = snapshot();
    const auto good = stateOf (*processor);

    std::vector<juce::MemoryBlock> bad;
    bad.emplace_back();                                                   // empty
    bad.emplace_back (good.getData(), 8);                                 // header only
    bad.emplace_back (good.getData(), 4);                                 // magic only
    {
        // Well-formed and naming a real parameter, so a reader that skipped the magic check would
        // set the tempo to 60 and be noticed.
        const juce::String plain = "<?xml version=\"1.0\"?><PARAMETERS><PARAM id=\"atmosphere_bpm\" value=\"60\"/></PARAMETERS>";
        bad.emplace_back (plain.toRawUTF8(), plain.getNumBytesAsUTF8());  // XML without the magic
    }
    {
        juce::XmlElement other ("SOMETHING");
        other.createNewChildElement ("PARAM")->setAttribute ("id", "atmosphere_bpm");
        juce::MemoryBlock b;
        juce::AudioProcessor::copyXmlToBinary (other, b);
        bad.push_back (b);                                                // wrong root element
    }
    {
        auto b = good;
        // Bytes 4 to 7 hold the length, so all four are cleared while the magic and the XML behind
        // them stay valid.
        static_cast<uint8_t*> (b.getData())[4] = 0; static_cast<uint8_t*> (b.getData())[5] = 0;
        static_cast<uint8_t*> (b.getData())[6] = 0; static_cast<uint8_t*> (b.getData())[7] = 0;
        bad.push_back (b);                                                // stored length 0
    }
    {
        auto b = good;
        // Byte 7 is the highest byte of the little-endian length; 0x80 there sets the sign bit
        // when the length is read as a signed 32-bit integer.
        static_cast<uint8_t*> (b.getData())[7] = 0x80;
        bad.push_back (b);                                                // negative stored length
    }
    // The header is kept, so the stored length now promises more bytes than the block has. The
    // last cut is the subtle one: 30 bytes take away the NUL, the 13 characters of the closing
    // root tag and the end of what comes before it, leaving nearly all parameters readable in an
    // unclosed document.
    for (size_t cut : { (size_t) 9, (size_t) 20, good.getSize() / 2, good.getSize() - 30 })
        bad.emplace_back (good.getData(), cut);                           // truncated
    // A fixed seed makes a failing block reproducible. Sizes run from 0 to 599, and about half the
    // blocks get the magic so that they pass the first check and exercise the length and the
    // parser.
    std::mt19937 rng (11);
    for (int i = 0; i < 50; ++i)
    {
        juce::MemoryBlock b ((size_t) (rng() % 600));
        for (size_t k = 0; k < b.getSize(); ++k)
            static_cast<uint8_t*> (b.getData())[k] = (uint8_t) rng();
        if (i % 2 == 0 && b.getSize() > 8)
            std::memcpy (b.getData(), "VC2!", 4);                         // random payload behind the magic
        bad.push_back (b);
    }

    // The same processor takes all the blocks in turn and is compared with one snapshot, so after
    // a first failure the later blocks may fail as well; the first one reported is the one to look
    // at.
    for (const auto& b : bad)
    {
        auto fresh = vt::makeProcessor();
        fresh->setStateInformation (b.getData(), (int) b.getSize());
        EXPECT_EQ (plainValues (*fresh), startUp) << "a fresh instance keeps its start-up values";

        processor->setStateInformation (b.getData(), (int) b.getSize());
        EXPECT_EQ (snapshot(), before) << "block of " << b.getSize() << " bytes";
    }
    // A null pointer with size 0 has to be accepted as an empty block, without being read.
    processor->setStateInformation (nullptr, 0);
    EXPECT_EQ (snapshot(), before);

    // Still working afterwards, once a good state is restored (the random values above may
    // have muted or attenuated the voice).
    const auto defaults = stateOf (*vt::makeProcessor());
    processor->setStateInformation (defaults.getData(), (int) defaults.getSize());
    // Has to follow the restore, which replaces the parameter values and would undo these
    // settings.
    vt::makeChainNeutral (*processor);
    processor->prepareToPlay (48000.0, 256);
    auto out = vt::run (*processor, vt::sine (440.0, 0.5f, 48000.0, 4800), 256);
    EXPECT_TRUE (vt::allFinite (out));
    EXPECT_GT (vt::peak (out), 0.1f);
}

// createPluginFilter() hands over a raw pointer that the caller owns, so it goes straight into a
// unique_ptr.
TEST (ProcessorFactoryTest, CreatePluginFilterMakesAFreshProcessor)
{
    vt::TempAppData appData;
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<VorlanAudioProcessor*> (p.get()), nullptr);
    EXPECT_EQ (p->getParameters().size(), 106);
}

// Blocks whose XML names a parameter twice (a repeated attribute, a repeated element): the
// reader takes one well-defined value, and what it restores saves the same bytes again.
TEST_F (ProcessorStateTest, RepeatedNamesRestoreOneValueAndSaveStably)
{
    // The numbers double as markers: 0 for the two switches and -1 for the gate amount mean that
    // the value read just before the restore is expected. Only the last row names a value of its
    // own, 10, the first of its two elements.
    struct Case { const char* xml; float motionActive, spookyOn, gateAmount; };
    const Case cases[] = {
        // An element with a repeated attribute is ambiguous: it is left out.
        { R"(<PARAMETERS><PARAM id="motion_active" id="stage_spooky_on" value="1"/></PARAMETERS>)", 0.0f, 0.0f, -1.0f },
        { R"(<PARAMETERS><PARAM id="control_gate_amount" value="10" value="90"/></PARAMETERS>)", 0.0f, 0.0f, -1.0f },
        // A parameter named by two elements takes the first.
        { R"(<PARAMETERS><PARAM id="control_gate_amount" value="10"/><PARAM id="control_gate_amount" value="90"/></PARAMETERS>)",
          0.0f, 0.0f, 10.0f },
    };

    const auto defaults = stateOf (*processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        // Puts the start-up state back before each case, so that no case depends on what the one
        // before it restored.
        processor->setStateInformation (defaults.getData(), (int) defaults.getSize());
        const auto defaultGate = vt::getParam (*processor, ParameterIDs::controlGateAmount);
        const auto motionDefault = vt::getParam (*processor, ParameterIDs::motionActive);
        const auto spookyDefault = vt::getParam (*processor, ParameterIDs::stageSpookyOn);

        // Written by hand: JUCE's own writer never repeats an attribute.
        const auto length = std::strlen (c.xml);
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        // MemoryOutputStream writes the integer in little-endian order, as the header needs. The
        // count here takes in the NUL that follows the text.
        out.writeInt ((int) length + 1);
        out.write (c.xml, length);
        out.writeByte (0);
        const auto block = out.getMemoryBlock();

        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (vt::getParam (*processor, ParameterIDs::motionActive), c.motionActive == 0.0f ? motionDefault : c.motionActive);
        EXPECT_EQ (vt::getParam (*processor, ParameterIDs::stageSpookyOn), c.spookyOn == 0.0f ? spookyDefault : c.spookyOn);
        EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::controlGateAmount), c.gateAmount < 0.0f ? defaultGate : c.gateAmount);

        // The first save settles whatever the odd block left behind; restoring that save and
        // saving again must give identical bytes, or a session would change each time it is opened
        // and saved.
        const auto first = stateOf (*processor);
        processor->setStateInformation (first.getData(), (int) first.getSize());
        EXPECT_EQ (stateOf (*processor), first);
    }
}

// Blocks far outside the state's shape, as a damaged or crafted session holds them: nested
// tens of thousands of levels deep (JUCE's parser would recurse once per level), or with
// tens of thousands of attributes. They are refused before parsing, so the stack stays
// intact and the processor keeps what it had; then it restores and saves as before.
TEST_F (ProcessorStateTest, DeepOrWideBlocksAreRefusedWithTheStackIntact)
{
    // Wraps any text in the header and closing NUL, so that a refusal comes from the XML and not
    // from a damaged frame.
    const auto blockOf = [] (const juce::String& xml)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) xml.getNumBytesAsUTF8() + 1);
        out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    // Every case names this parameter with a real value or an entity, at the start, at the end or
    // among the attributes, so a restore that got part of the way would show up in the snapshot.
    const juce::String gain = "<PARAM id=\"global_output_gain_db\" value=\"-3\"/>";
    const auto repeated = [] (const juce::String& text, int count)
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < count; ++i)
            out << text;
        return out.toString();
    };
    // The names a0 to a29999 are all different, so this case is about the number of attributes
    // alone; the last case below repeats one name instead.
    juce::String wideRoot = "<PARAMETERS";
    for (int i = 0; i < 30000; ++i)
        wideRoot << " a" << i << "=\"1\"";
    wideRoot << ">" << gain << "</PARAMETERS>";

    struct Case { const char* what; juce::String xml; };
    const Case cases[] = {
        { "40,000 levels deep", "<PARAMETERS>" + repeated ("<a>", 40000) + repeated ("</a>", 40000) + gain + "</PARAMETERS>" },
        { "40,000 levels deep, never closed", "<PARAMETERS>" + gain + repeated ("<PARAM>", 40000) },
        { "30,000 attributes on the root", wideRoot },
        { "an entity that names itself", "<!DOCTYPE PARAMETERS [<!ENTITY e \"&e;\">]><PARAMETERS>"
                                         "<PARAM id=\"global_output_gain_db\" value=\"&e;\"/></PARAMETERS>" },
        { "30,000 attributes on a parameter", "<PARAMETERS><PARAM id=\"global_output_gain_db\" value=\"-3\""
                                                  + repeated (" x=\"1\"", 30000) + "/></PARAMETERS>" },
    };

    randomise (5);
    const auto before = snapshot();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto block = blockOf (c.xml);
        processor->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (snapshot(), before);
    }

    // A save made after the refusals has to carry the untouched values into another instance,
    // which shows that both directions still work.
    const auto saved = stateOf (*processor);
    auto other = vt::makeProcessor();
    other->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (plainValues (*other), before);
}

// What is not ours is dropped on restore: unknown attributes (on the root or an element),
// unknown elements and parameters. The saved state then holds the parameters only, with
// nothing carried along to slow every later save.
TEST_F (ProcessorStateTest, RestoreKeepsNothingUnknown)
{
    // The order of the elements matters. A parameter named twice takes the first value, so the 60
    // on a foreign element and the 70 nested inside it come before the 90: a reader that looked at
    // either would take the wrong tempo. The 90 also has to survive the unknown child inside its
    // element, as the -3 has to survive its extra attribute.
    const juce::String xml =
        "<PARAMETERS extra=\"1\" other=\"2\">"
        "<PARAM id=\"global_output_gain_db\" value=\"-3\" note=\"kept nowhere\"/>"
        "<PARAM id=\"no_such_parameter\" value=\"5\"/>"
        "<SOMETHING id=\"atmosphere_bpm\" value=\"60\"><PARAM id=\"atmosphere_bpm\" value=\"70\"/></SOMETHING>"
        "<PARAM id=\"atmosphere_bpm\" value=\"90\"><child/></PARAM>"
        "</PARAMETERS>";
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) xml.getNumBytesAsUTF8() + 1);
    out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    out.writeByte (0);
    const auto block = out.getMemoryBlock();

    processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::globalOutputGainDb), -3.0f);
    EXPECT_FLOAT_EQ (vt::getParam (*processor, ParameterIDs::atmosphereBpm), 90.0f);

    const auto saved = stateOf (*processor);
    // Skips the 8 header bytes and leaves out the closing NUL, 9 bytes in all.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (saved.getData()) + 8), saved.getSize() - 9);
    // This is a case-sensitive search through the whole text, parameter IDs included, so a new
    // parameter whose ID contains one of these words, such as "note", would fail here with nothing
    // wrong in the restore.
    for (const char* unknown : { "extra", "other", "note", "no_such_parameter", "SOMETHING", "child" })
        EXPECT_FALSE (text.contains (unknown)) << unknown;
    auto parsed = juce::parseXML (text);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getNumAttributes(), 0);
    EXPECT_EQ (parsed->getNumChildElements(), 106);
    for (auto* child : parsed->getChildIterator())
    {
        EXPECT_TRUE (child->hasTagName ("PARAM"));
        for (int i = 0; i < child->getNumAttributes(); ++i)
            EXPECT_TRUE (child->getAttributeName (i) == "id" || child->getAttributeName (i) == "value")
                << child->getStringAttribute ("id") << ": " << child->getAttributeName (i);
    }
}
