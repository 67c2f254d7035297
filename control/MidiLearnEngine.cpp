/*
 * Turns incoming MIDI into parameter changes and soundboard pad triggers, and learns which
 * controller or note drives which target. A start operation arms a learn, the next fitting message
 * in processMidi becomes the binding, and later messages are matched against the stored bindings.
 * The lock guards the bindings, the replaced ones parked for freeing and the pending target, while
 * atomics carry the learning flag, the unsaved flag and a bit set of bound controllers. Memory is
 * reserved when a learn is armed, and a timer later frees parked bindings and writes changes to
 * disk, which keeps both jobs off the audio thread.
 */
#include "control/MidiLearnEngine.h"
#include "control/AppDataFolder.h"
#include "control/SoundboardEngine.h"

#include <algorithm>
#include <limits>

namespace
{
bool channelMatches (const MidiBinding& b, int channel, bool isSystemMessage)
{
    // Channel 0 in a binding accepts any channel, even for a system message; a binding to channel
    // 3 needs a channel message on 3.
    return b.channel == 0 || (b.channel == channel && ! isSystemMessage);
}

bool sameTarget (const MidiBinding& a, int type, const juce::String& paramID, int padIndex)
{
    if (a.type != type)
        return false;
    // Just the field that belongs to the type is compared, so callers pass a dummy for the other
    // one: -1 as the pad for a parameter, an empty identifier for a pad.
    return type == BindingTarget::parameter ? a.paramID == paramID : a.padIndex == padIndex;
}
} // namespace

//==============================================================================
MidiLearnEngine::MidiLearnEngine()
{
    // Bindings are read before the timer starts, so the first tick already has the stored list as
    // its baseline for merging.
    loadBindings();
    startTimer (500);
}

MidiLearnEngine::~MidiLearnEngine()
{
    // The timer stops first so that no tick competes with this last save, which catches changes
    // made since the previous tick.
    stopTimer();
    if (dirty.load())
        saveBindings();
}

juce::File MidiLearnEngine::midiBindingsFile()
{
    return AppDataFolder::getFile ("midiBindings.json");
}

//==============================================================================
void MidiLearnEngine::processMidi (const juce::MidiBuffer& midi, juce::AudioProcessorValueTreeState& tree)
{
    for (const auto metadata : midi)
    {
        if (metadata.numBytes < 1)
            continue;

        const auto* data = metadata.data;
        const int status = data[0];
        // A short message reads its absent data bytes as 0 instead of reading past the end of the
        // buffer.
        const int d1 = metadata.numBytes > 1 ? data[1] : 0;
        const int d2 = metadata.numBytes > 2 ? data[2] : 0;
        const int kind = status & 0xF0;
        // The low four bits count channels from 0, while bindings count from 1: status 0xB3 is a
        // controller change on channel 4.
        const int channel = (status & 0x0F) + 1;
        const bool isController = kind == 0xB0;
        const bool isNoteOn = kind == 0x90 && d2 > 0;
        // MIDI lets a note-on with velocity 0 stand for a note-off, so both forms release.
        const bool isNoteOff = kind == 0x80 || (kind == 0x90 && d2 == 0);

        // The flag is tested here without the lock, so ordinary traffic does not pay for it. It is
        // tested again under the lock because the learn may have changed in between, and the
        // target type can be read reliably just there.
        if (learning.load() && (isController || isNoteOn))
        {
            // The message that teaches a binding is consumed, so the control does not jump
            // on it. A pad waits for a note; a controller passes through meanwhile.
            bool consumed = false;
            {
                const juce::ScopedLock sl (lock);
                if (learning.load() && ! (learnType == BindingTarget::pad && isController))
                {
                    learnFrom (channel, isNoteOn, d1);
                    // Cleared while the lock is still held, so the message thread cannot see a
                    // finished learn as pending, and one start teaches one binding.
                    learning.exchange (false);
                    consumed = true;
                }
            }
            if (consumed)
            {
                // Marks the list unsaved; the timer does the file work, which must not happen on
                // the audio thread.
                dirty.exchange (true);
                continue;
            }
        }

        if (isController)
        {
            // The two data values index and fill a table of 128 entries per channel, so anything
            // over 127 is dropped before it is used.
            if (metadata.numBytes < 3 || d1 > 127 || d2 > 127)
                continue;
            // A value sent again unchanged (a host re-sending its controller parameters every
            // block) changes nothing; one no binding names costs no lock.
            auto& last = lastControllerValues[(size_t) (channel - 1)][(size_t) d1];
            const bool repeated = last == d2;
            // Remembered even when no binding names the controller, so the table follows the last
            // value received rather than the last one dispatched.
            last = (std::int8_t) d2;
            if ((ignoreRepeatedValues && repeated) || ! isControllerBound (d1))
                continue;
            dispatchController (channel, d1, d2, tree);
        }
        else if (isNoteOn)
            dispatchNoteOn (channel, d1, tree);
        else if (isNoteOff)
            dispatchNoteOff (channel, d1, tree);
    }
}

// Fills the table with -1, which no controller can send, so the first value received counts as new
// even when it is 0.
std::array<std::array<std::int8_t, 128>, 16> MidiLearnEngine::makeNoControllerValues()
{
    std::array<std::array<std::int8_t, 128>, 16> values;
    for (auto& channel : values)
        channel.fill (-1);
    return values;
}

bool MidiLearnEngine::isControllerBound (int number) const noexcept
{
    if (number < 0 || number > 127)
        return false;
    // Two 64-bit words cover the 128 controller numbers: 74 is word 1 (74 >> 6), bit 10 (74 & 63).
    // The channel is not part of the bits, so a set bit means "perhaps" and dispatchController
    // still checks the channel.
    const auto bits = boundControllers[(size_t) (number >> 6)].load (std::memory_order_acquire);
    return ((bits >> (number & 63)) & 1u) != 0;
}

void MidiLearnEngine::updateBoundControllers()
{
    // The bits are gathered locally and then stored whole, so a reader without the lock does not
    // meet a half-built word. Callers hold the lock, since the bindings are walked here. Pad
    // bindings are left out because dispatchController ignores them.
    std::uint64_t bits[2] {};
    for (const auto& b : bindings)
        if (b.type == BindingTarget::parameter && ! b.isNoteOn && b.ccOrNote >= 0 && b.ccOrNote <= 127)
            bits[b.ccOrNote >> 6] |= std::uint64_t { 1 } << (b.ccOrNote & 63);
    boundControllers[0].store (bits[0], std::memory_order_release);
    boundControllers[1].store (bits[1], std::memory_order_release);
}

void MidiLearnEngine::learnFrom (int channel, bool isNote, int number)
{
    // Called under `lock`. Room was reserved by the start operation, so neither the
    // append nor the parking of replaced bindings allocates; moves and swaps of the
    // identifiers only exchange pointers.
    MidiBinding learned;
    learned.type = learnType;
    learned.channel = channel;
    learned.isNoteOn = isNote;
    learned.ccOrNote = number;
    learned.paramID = learnParamID;
    learned.padIndex = learnPadIndex;

    // Compacts in place and keeps the order. With bindings A, B, C and B replaced, B is parked, C
    // swaps into its slot, and kept ends at 2. The match is by target, not by source, so one
    // controller may drive several parameters, while a target learned anew loses its earlier
    // bindings.
    size_t kept = 0;
    for (size_t i = 0; i < bindings.size(); ++i)
    {
        if (sameTarget (bindings[i], learnType, learnParamID, learnPadIndex))
        {
            if (parked.size() < parked.capacity())
                parked.push_back (std::move (bindings[i]));
            else
                continue; // not reached: the start operation reserved room for every binding
        }
        else
        {
            if (kept != i)
                std::swap (bindings[kept], bindings[i]);
            ++kept;
        }
    }
    // What is left past `kept` was moved out (empty identifiers): destroying it frees nothing.
    bindings.resize (kept);

    // The test keeps push_back within the reserved room, as growing the vector would allocate on
    // the audio thread.
    if (bindings.size() < bindings.capacity())
        bindings.push_back (std::move (learned));
    updateBoundControllers();
}

void MidiLearnEngine::dispatchController (int channel, int number, int value, juce::AudioProcessorValueTreeState& tree)
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : bindings)
    {
        // The loop goes on after a match, so all bindings of this controller follow it.
        if (b.type != BindingTarget::parameter || b.isNoteOn || b.ccOrNote != number || ! channelMatches (b, channel, false))
            continue;
        // An identifier unknown to the tree, as a stored file may contain, is passed over. The
        // value maps linearly to 0..1: 0 gives 0, 64 about 0.504 and 127 exactly 1.
        if (auto* parameter = tree.getParameter (b.paramID))
            parameter->setValueNotifyingHost ((float) value / 127.0f);
    }
}

void MidiLearnEngine::dispatchNoteOn (int channel, int number, juce::AudioProcessorValueTreeState& tree)
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : bindings)
    {
        if (! b.isNoteOn || b.ccOrNote != number || ! channelMatches (b, channel, false))
            continue;

        if (b.type == BindingTarget::pad)
        {
            if (soundboard != nullptr)
                soundboard->triggerPad (b.padIndex);
        }
        else if (b.type == BindingTarget::parameter)
        {
            if (auto* parameter = tree.getParameter (b.paramID))
            {
                // A hold macro is on while the key is down, so it goes to 1 here and
                // dispatchNoteOff brings it back to 0. Other parameters flip at the midpoint: 0.3
                // goes to 1, while 0.5 goes to 0.
                if (holdsHoldMacro (b.paramID))
                    parameter->setValueNotifyingHost (1.0f);
                else
                    parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
            }
        }
    }
}

void MidiLearnEngine::dispatchNoteOff (int channel, int number, juce::AudioProcessorValueTreeState& tree)
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : bindings)
    {
        if (! b.isNoteOn || b.ccOrNote != number || ! channelMatches (b, channel, false))
            continue;

        // Toggled parameters are left alone on release, as otherwise a key press would undo itself
        // when the key comes up.
        if (b.type == BindingTarget::pad)
        {
            if (soundboard != nullptr && juce::isPositiveAndBelow (b.padIndex, SoundboardEngine::numPads))
                soundboard->releasePad (b.padIndex);
        }
        else if (b.type == BindingTarget::parameter && holdsHoldMacro (b.paramID))
        {
            if (auto* parameter = tree.getParameter (b.paramID))
                parameter->setValueNotifyingHost (0.0f);
        }
    }
}

bool MidiLearnEngine::holdsHoldMacro (const juce::String& paramID) const
{
    // The callback is optional; without it no parameter counts as a hold macro and notes toggle
    // them all.
    return isHoldMacro != nullptr && isHoldMacro (paramID);
}

//==============================================================================
void MidiLearnEngine::reserveForLearn()
{
    // Called under `lock`: room for the learned binding and for parking every binding it
    // may replace, so the audio thread's learn never allocates.
    bindings.reserve (bindings.size() + 1);
    // Counts what is already parked as well: with 5 bindings and 2 parked, room for 7 is needed in
    // case all 5 share the learned target.
    parked.reserve (parked.size() + bindings.size());
}

void MidiLearnEngine::startLearningForParameter (const juce::String& paramID)
{
    {
        const juce::ScopedLock sl (lock);
        // Room and target are set before the flag, all under the lock, so the audio thread cannot
        // start a learn that is half prepared. A second start simply replaces the pending target.
        reserveForLearn();
        learnType = BindingTarget::parameter;
        learnParamID = paramID;
        learnPadIndex = -1;
        learning.exchange (true);
    }
}

void MidiLearnEngine::startLearningForPad (int padIndex)
{
    {
        const juce::ScopedLock sl (lock);
        reserveForLearn();
        learnPadIndex = padIndex;
        learnType = BindingTarget::pad;
        learnParamID = {};
        learning.exchange (true);
    }
}

void MidiLearnEngine::clearBindingForParameter (const juce::String& paramID)
{
    // Declared outside the locked block, so the removed identifiers are freed after the lock is
    // released and the audio thread does not wait for it.
    std::vector<MidiBinding> removed;
    {
        const juce::ScopedLock sl (lock);
        // The partition is stable because order matters: bindings are dispatched in list order,
        // and the text shown for a target is that of its first binding.
        auto keep = std::stable_partition (bindings.begin(), bindings.end(), [&] (const MidiBinding& b)
                                           { return ! sameTarget (b, BindingTarget::parameter, paramID, -1); });
        removed.assign (std::make_move_iterator (keep), std::make_move_iterator (bindings.end()));
        bindings.erase (keep, bindings.end());
        updateBoundControllers();
    }
    dirty.exchange (true);
}

void MidiLearnEngine::clearBindingForPad (int padIndex)
{
    std::vector<MidiBinding> removed;
    {
        const juce::ScopedLock sl (lock);
        auto keep = std::stable_partition (bindings.begin(), bindings.end(), [&] (const MidiBinding& b)
                                           { return ! sameTarget (b, BindingTarget::pad, {}, padIndex); });
        removed.assign (std::make_move_iterator (keep), std::make_move_iterator (bindings.end()));
        // The controller bits need no update here, since they are built from parameter bindings
        // alone.
        bindings.erase (keep, bindings.end());
    }
    dirty.exchange (true);
}

juce::String MidiLearnEngine::getBindingText (const MidiBinding& b)
{
    juce::String text (b.isNoteOn ? "Note " : "CC ");
    text << b.ccOrNote;
    // Channel 0 means any channel and is not shown: "Note 36", but "CC 74 (Ch 3)".
    if (b.channel > 0)
        text << " (Ch " << b.channel << ")";
    return text;
}

bool MidiLearnEngine::isLearningParameter (const juce::String& paramID) const
{
    const juce::ScopedLock sl (lock);
    // The flag and the target are read under one lock, so the answer cannot mix an old target with
    // a new learn.
    return learning.load() && learnType == BindingTarget::parameter && learnParamID == paramID;
}

bool MidiLearnEngine::isLearningPad (int padIndex) const
{
    const juce::ScopedLock sl (lock);
    return learning.load() && learnType == BindingTarget::pad && learnPadIndex == padIndex;
}

juce::String MidiLearnEngine::getBindingTextForParameter (const juce::String& paramID) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : bindings)
        if (sameTarget (b, BindingTarget::parameter, paramID, -1))
            return getBindingText (b);
    return {};
}

juce::String MidiLearnEngine::getBindingTextForPad (int padIndex) const
{
    const juce::ScopedLock sl (lock);
    for (const auto& b : bindings)
        if (sameTarget (b, BindingTarget::pad, {}, padIndex))
            return getBindingText (b);
    return {};
}

std::vector<MidiBinding> MidiLearnEngine::getBindings() const
{
    const juce::ScopedLock sl (lock);
    // Returns a copy made under the lock, so the caller can walk it while the audio thread goes on
    // learning.
    return bindings;
}

//==============================================================================
void MidiLearnEngine::releaseParkedBindings()
{
    // Declared before the lock and so destroyed after it: the swap is all that happens while the
    // lock is held. It also takes the reserved capacity away, which the next start reserves again.
    std::vector<MidiBinding> toFree;
    {
        const juce::ScopedLock sl (lock);
        // Keep the reserved room while a learn is pending: the audio thread may park into it.
        if (learning.load())
            return;
        toFree.swap (parked);
    }
}

void MidiLearnEngine::timerCallback()
{
    releaseParkedBindings();

    // The flag is cleared before saving, not after, so a change arriving during the write sets it
    // again and is saved on the next tick.
    if (dirty.exchange (false) && ! saveBindings())
        dirty.exchange (true); // the file still holds the old bindings: try again on the next tick
}

bool MidiLearnEngine::saveBindings()
{
    // The list is copied under the lock and the file is written without it, so a slow disk does
    // not hold up the audio thread.
    juce::Array<juce::var> list;
    {
        const juce::ScopedLock sl (lock);
        for (const auto& b : bindings)
            list.add (bindingToVar (b));
    }

    // Other instances share the file: only the targets learned or cleared here since the
    // last read or write replace theirs; every other binding on the disk stays.
    const bool written = AppDataFolder::mergeJsonList (midiBindingsFile(), storedBindings, list, BindingTarget::storedKey,
                                                       [] (const juce::var& v) { return juce::JSON::toString (v, false); });
    // The baseline moves on after a successful write alone. Were it updated after a failure, the
    // next merge would take the unsaved changes for stored ones and leave them out.
    if (written)
        storedBindings = list;
    return written;
}

void MidiLearnEngine::loadBindings()
{
    const auto parsed = AppDataFolder::readJson (midiBindingsFile(), SafeFile::isArray);
    const auto* elements = parsed.getArray();
    // With no readable array the current bindings and the baseline stay as they are.
    if (elements == nullptr)
        return;

    std::vector<MidiBinding> loaded;
    loaded.reserve ((size_t) elements->size());
    storedBindings.clearQuick();
    for (const auto& element : *elements)
    {
        loaded.push_back (bindingFromVar (element));
        // The baseline is the binding written back, not the raw element, so it has the same shape
        // as the list saveBindings builds. Otherwise a missing or oddly typed property would look
        // like a change made here.
        storedBindings.add (bindingToVar (loaded.back()));
    }

    // Taken after the parsing is done and released before the old list, now in loaded, is
    // destroyed.
    const juce::ScopedLock sl (lock);
    bindings.swap (loaded);
    updateBoundControllers();
}

namespace
{
/** A stored number as an int; text and other shapes read as their JUCE conversion, and
    values beyond int are clamped rather than cast (which would be undefined). */
int toInt (const juce::var& v, int fallback)
{
    if (v.isVoid() || v.isUndefined())
        return fallback;
    const double d = (double) v;
    // NaN passes through a clamp and has no int value, so it is caught first. A stored 3000000000
    // becomes 2147483647.
    if (std::isnan (d))
        return fallback;
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), d);
}
} // namespace

MidiBinding MidiLearnEngine::bindingFromVar (const juce::var& value)
{
    MidiBinding b;
    const auto* object = value.getDynamicObject();
    // An element that is no object gives a binding with the default fields.
    if (object == nullptr)
        return b;

    // Anything but the exact text "pad" reads as a parameter, including a missing type.
    b.type = object->getProperty ("type").toString() == "pad" ? BindingTarget::pad : BindingTarget::parameter;
    b.channel = toInt (object->getProperty ("channel"), 0);
    const auto note = object->getProperty ("isNoteOn");
    b.isNoteOn = note.isVoid() ? false : (bool) note;
    b.ccOrNote = toInt (object->getProperty ("ccOrNote"), 0);
    b.paramID = object->getProperty ("paramID").toString();
    b.padIndex = toInt (object->getProperty ("padIndex"), -1);
    return b;
}

juce::var MidiLearnEngine::bindingToVar (const MidiBinding& b)
{
    // The var returned below shares ownership by reference count, so the object needs no delete.
    // Both target fields are written whatever the type, and in a fixed order, so equal bindings
    // give equal JSON text.
    auto* object = new juce::DynamicObject();
    object->setProperty ("type", b.type == BindingTarget::parameter ? "parameter" : "pad");
    object->setProperty ("channel", b.channel);
    object->setProperty ("isNoteOn", b.isNoteOn);
    object->setProperty ("ccOrNote", b.ccOrNote);
    object->setProperty ("paramID", b.paramID);
    object->setProperty ("padIndex", b.padIndex);
    return juce::var (object);
}
