#include "control/AppDataFolder.h"
#include "control/HotkeyLearnEngine.h"
#include "control/MasterPresetFiles.h"
#include "control/MidiLearnEngine.h"
#include "control/SafeFile.h"
#include "control/SoundboardEngine.h"
#include "processor/VorlanAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Every file in the folder whose name starts with the given text. */
juce::Array<juce::File> filesStartingWith (const juce::File& folder, const juce::String& start)
{
    juce::Array<juce::File> found;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (f.getFileName().startsWith (start))
            found.add (f);
    return found;
}

juce::Array<juce::File> leftoverTemporaries (const juce::File& folder)
{
    juce::Array<juce::File> found;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (f.getFileName().contains (".tmp-"))
            found.add (f);
    return found;
}

// Failing writers for the temporary file's data, as a full disk or a failing device answers.
ssize_t halfThenDiskFull (int fd, const void* data, size_t size)
{
    if (size > 1)
        return ::write (fd, data, size / 2);
    errno = ENOSPC;
    return -1;
}
ssize_t diskFull (int, const void*, size_t) { errno = ENOSPC; return -1; }
ssize_t ioError (int, const void*, size_t)  { errno = EIO; return -1; }
ssize_t writesNothing (int, const void*, size_t) { return 0; }

struct WriteHook
{
    explicit WriteHook (SafeFile::WriteFunction f) { SafeFile::setWriteFunctionForTests (f); }
    ~WriteHook() { SafeFile::setWriteFunctionForTests (nullptr); }
};

MasterPreset preset (const juce::String& name, float gain = 0.0f)
{
    MasterPreset p;
    p.name = name;
    p.isUser = true;
    p.values.push_back ({ "global_output_gain_db", gain });
    return p;
}

std::vector<juce::String> namesOf (const std::vector<MasterPreset>& presets)
{
    std::vector<juce::String> names;
    for (const auto& p : presets)
        names.push_back (p.name);
    return names;
}

struct SafeFileFixture : ::testing::Test
{
    vt::TempAppData appData;
    SafeFileFixture()
    {
        appData.folder().createDirectory();
        SafeFile::takeNotices();
    }
    ~SafeFileFixture() override { SafeFile::takeNotices(); }
};
} // namespace

//==============================================================================
TEST_F (SafeFileFixture, AWriteIsWholeWithWindowsLineEndsAndNoByteOrderMark)
{
    const auto file = appData.file ("text.json");
    ASSERT_TRUE (SafeFile::writeText (file, juce::String::fromUTF8 ("[\n  \"a\",\r\n  \"\xc3\xa9\"\n]")));
    const auto data = bytesOf (file);
    EXPECT_EQ (std::string (static_cast<const char*> (data.getData()), data.getSize()), "[\r\n  \"a\",\r\n  \"\xc3\xa9\"\r\n]");
    EXPECT_NE ((uint8_t) data[0], 0xef);
    EXPECT_TRUE (leftoverTemporaries (appData.folder()).isEmpty());
}

// A write that fails part way (a full disk, a failing device) never replaces the old file,
// leaves no temporary file, and is reported.
TEST_F (SafeFileFixture, AFailedWriteLeavesTheOldFileAndIsReported)
{
    struct Case { const char* name; SafeFile::WriteFunction write; };
    const Case cases[] = { { "half, then disk full", halfThenDiskFull }, { "disk full", diskFull },
                           { "device error", ioError }, { "writes nothing", writesNothing } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ preset ("Kept") }));
        const auto before = bytesOf (MasterPresetFiles::masterPresetsFile());

        std::vector<MasterPreset> presets { preset ("Kept") };
        const auto asRead = presets;
        presets.push_back (preset ("New"));
        {
            const WriteHook hook (c.write);
            EXPECT_FALSE (MasterPresetFiles::saveUserMasterPresets (presets, asRead));
            EXPECT_FALSE (AppDataFolder::writeText (AppDataFolder::getFile ("qualityMode.settings"), "1"));
            EXPECT_FALSE (MasterPresetFiles::writeMasterPresetFile (preset ("Out"), appData.base().getChildFile ("out.vlpreset")));
        }
        EXPECT_EQ (presets.size(), 2u) << "a failed save leaves the caller's list as it was";
        EXPECT_EQ (bytesOf (MasterPresetFiles::masterPresetsFile()), before);
        EXPECT_FALSE (AppDataFolder::getFile ("qualityMode.settings").exists());
        EXPECT_FALSE (appData.base().getChildFile ("out.vlpreset").exists());
        EXPECT_TRUE (leftoverTemporaries (appData.folder()).isEmpty());
        EXPECT_TRUE (leftoverTemporaries (appData.base()).isEmpty());
    }

    // A pad change that cannot be written stays pending and reaches the file with the next write.
    {
        auto engine = std::make_unique<SoundboardEngine>();
        {
            const WriteHook hook (diskFull);
            engine->setPadGainDb (2, 5.0f);
            EXPECT_FALSE (engine->saveState());
        }
        engine.reset();
        const auto stored = AppDataFolder::readJson (SoundboardEngine::getStateFile());
        EXPECT_DOUBLE_EQ ((double) stored[2]["gain"], 5.0);
    }
}

//==============================================================================
// A file that cannot be used is kept aside, byte for byte, and the user is told once; it is
// never replaced by defaults.
TEST_F (SafeFileFixture, UnusableFilesAreKeptAsideAndTheUserToldOnce)
{
    const juce::String goodPad = "{\"path\":\"/music/a.wav\",\"mode\":2,\"retrigger\":0,\"gain\":3}";
    struct Case { const char* name; juce::MemoryBlock bytes; };
    const auto text = [] (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    auto invalidByte = text ("[" + goodPad + "]");
    static_cast<char*> (invalidByte.getData())[5] = (char) 0xff;
    const Case cases[] = { { "truncated", text ("[" + goodPad + ",{\"pa") },
                           { "one invalid byte", invalidByte },
                           { "wrong type", text ("{\"pads\":[" + goodPad + "]}") } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (const auto& f : appData.folder().findChildFiles (juce::File::findFiles, false))
            f.deleteFile();

        // The soundboard: one plug-in load and unload.
        ASSERT_TRUE (SoundboardEngine::getStateFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        std::make_unique<SoundboardEngine>().reset();

        auto kept = filesStartingWith (appData.folder(), "soundboard.json.corrupt-");
        ASSERT_EQ (kept.size(), 1);
        EXPECT_EQ (bytesOf (kept[0]), c.bytes);
        EXPECT_FALSE (SoundboardEngine::getStateFile().exists()) << "no default pads written over it";

        auto notices = SafeFile::takeNotices();
        ASSERT_EQ (notices.size(), 1);
        EXPECT_TRUE (notices[0].contains ("soundboard.json")) << notices[0];
        EXPECT_TRUE (notices[0].contains (kept[0].getFullPathName())) << notices[0];
        EXPECT_TRUE (SafeFile::takeNotices().isEmpty()) << "told once";

        // The preset list: the next save keeps the old list aside and stores the new preset.
        ASSERT_TRUE (MasterPresetFiles::masterPresetsFile().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        auto presets = MasterPresetFiles::loadUserMasterPresets();
        EXPECT_TRUE (presets.empty());
        const auto asRead = presets;
        presets.push_back (preset ("New"));
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (presets, asRead));
        kept = filesStartingWith (appData.folder(), "masterPresets.json.corrupt-");
        ASSERT_EQ (kept.size(), 1);
        EXPECT_EQ (bytesOf (kept[0]), c.bytes);
        EXPECT_EQ (namesOf (MasterPresetFiles::loadUserMasterPresets()), std::vector<juce::String> { "New" });
        EXPECT_EQ (SafeFile::takeNotices().size(), 1);
    }

    // Empty and missing files hold nothing to keep: no copy, no notice.
    appData.write ("midiBindings.json", "");
    MidiLearnEngine midi;
    EXPECT_TRUE (filesStartingWith (appData.folder(), "midiBindings.json.corrupt-").isEmpty());
    EXPECT_TRUE (SafeFile::takeNotices().isEmpty());
}

TEST_F (SafeFileFixture, AFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // A read-only folder: the damaged file can be neither renamed nor replaced.
    appData.write ("favoritePresets.json", "[\"Warm\",");
    const auto before = bytesOf (MasterPresetFiles::favoritePresetsFile());
    ASSERT_EQ (::chmod (appData.folder().getFullPathName().toRawUTF8(), 0555), 0);
    if (::access (appData.folder().getChildFile ("probe").getFullPathName().toRawUTF8(), F_OK) != 0
        && appData.folder().getChildFile ("probe").create())
    {
        // Running as root: permissions do not stop us, so this case cannot be shown here.
        appData.folder().getChildFile ("probe").deleteFile();
        ::chmod (appData.folder().getFullPathName().toRawUTF8(), 0755);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }

    std::vector<juce::String> names { "Mine" };
    EXPECT_FALSE (MasterPresetFiles::saveFavoritePresetNames (names, {}));
    ::chmod (appData.folder().getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (bytesOf (MasterPresetFiles::favoritePresetsFile()), before);
    EXPECT_EQ (SafeFile::takeNotices().size(), 1);
}

//==============================================================================
// Two instances (or programs) that change the same file merge their changes.
TEST_F (SafeFileFixture, InstancesSharingAFileMergeTheirChanges)
{
    // Soundboard: each instance writes only the pads it changed.
    {
        auto a = std::make_unique<SoundboardEngine>();
        auto b = std::make_unique<SoundboardEngine>();
        a->setPadGainDb (0, 4.0f);
        b->setPadGainDb (1, -6.0f);
        a->setPadPlayMode (0, PadPlayMode::loop);
        a.reset();
        b.reset();
        const auto stored = AppDataFolder::readJson (SoundboardEngine::getStateFile());
        ASSERT_EQ (stored.size(), SoundboardEngine::numPads);
        EXPECT_DOUBLE_EQ ((double) stored[0]["gain"], 4.0);
        EXPECT_EQ ((int) stored[0]["mode"], PadPlayMode::loop);
        EXPECT_DOUBLE_EQ ((double) stored[1]["gain"], -6.0);
    }

    // User presets: added, replaced and removed by name relative to what each one read.
    {
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ preset ("Shared", 1.0f), preset ("Old") }));
        auto a = MasterPresetFiles::loadUserMasterPresets();
        auto b = MasterPresetFiles::loadUserMasterPresets();
        const auto aRead = a, bRead = b;

        a.push_back (preset ("From A"));
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (a, aRead));
        b.push_back (preset ("From B"));
        b.erase (b.begin() + 1);            // B removes "Old"
        b[0] = preset ("Shared", 7.0f);     // and replaces "Shared"
        ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets (b, bRead));

        const auto stored = MasterPresetFiles::loadUserMasterPresets();
        EXPECT_EQ (namesOf (stored), (std::vector<juce::String> { "Shared", "From A", "From B" }));
        ASSERT_EQ (stored[0].values.size(), 1u);
        EXPECT_FLOAT_EQ (stored[0].values[0].value, 7.0f);
        EXPECT_EQ (namesOf (b), namesOf (stored)) << "the saver gets the merged list back";
    }

    // Favourites: names added and removed.
    {
        ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames ({ "Clean", "Warm" }));
        auto a = MasterPresetFiles::loadFavoritePresetNames();
        auto b = a;
        const auto read = a;
        a.push_back ("Ghost");
        ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames (a, read));
        b.erase (b.begin()); // B unfavourites "Clean"
        ASSERT_TRUE (MasterPresetFiles::saveFavoritePresetNames (b, read));
        EXPECT_EQ (MasterPresetFiles::loadFavoritePresetNames(), (std::vector<juce::String> { "Warm", "Ghost" }));
    }

    // MIDI bindings: a target cleared in one instance is not brought back by the other.
    {
        appData.write ("midiBindings.json",
                       R"([{"type":"parameter","channel":1,"isNoteOn":false,"ccOrNote":7,"paramID":"global_output_gain_db","padIndex":-1},
                           {"type":"pad","channel":0,"isNoteOn":true,"ccOrNote":60,"paramID":"","padIndex":2}])");
        auto a = std::make_unique<MidiLearnEngine>();
        auto b = std::make_unique<MidiLearnEngine>();
        a->clearBindingForParameter ("global_output_gain_db");
        a.reset();
        b->clearBindingForPad (2);
        b.reset();
        const auto stored = AppDataFolder::readJson (MidiLearnEngine::midiBindingsFile());
        EXPECT_TRUE (stored.isArray());
        EXPECT_EQ (stored.size(), 0) << juce::JSON::toString (stored);
    }

    // Hotkeys: keys learned in two instances both stay.
    {
        auto tree = vt::makeProcessor();
        HotkeyLearnEngine a, b;
        a.startLearningForPad (0);
        EXPECT_TRUE (a.handleKeyPress (juce::KeyPress ('A'), tree->getValueTreeState()));
        b.startLearningForPad (1);
        EXPECT_TRUE (b.handleKeyPress (juce::KeyPress ('B'), tree->getValueTreeState()));
        HotkeyLearnEngine later;
        ASSERT_EQ (later.getBindings().size(), 2u);
        EXPECT_EQ (later.getBindingTextForPad (0), "Key: A");
        EXPECT_EQ (later.getBindingTextForPad (1), "Key: B");
    }
}

// The lock holds across threads as it does across processes (one lock per open file):
// concurrent read-merge-writes lose nothing.
TEST_F (SafeFileFixture, ConcurrentUpdatesLoseNothing)
{
    const auto file = appData.file ("shared.json");
    constexpr int perWriter = 40;
    auto writer = [&file] (const juce::String& who)
    {
        for (int i = 0; i < perWriter; ++i)
            EXPECT_TRUE (SafeFile::update (file, SafeFile::isArray, [&] (const juce::var& current, juce::String& text)
            {
                juce::Array<juce::var> list;
                if (current.isArray())
                    list = *current.getArray();
                list.add (who + juce::String (i));
                text = juce::JSON::toString (juce::var (list), true);
                return true;
            }));
    };
    std::thread one (writer, "a"), two (writer, "b");
    one.join();
    two.join();
    EXPECT_EQ (AppDataFolder::readJson (file).size(), 2 * perWriter);
}

//==============================================================================
// Names outside the basic plane (an emoji) round-trip exactly, and files written by earlier
// versions (the pair of escapes JUCE writes) read as the name that was stored.
TEST_F (SafeFileFixture, NamesWithCharactersOutsideTheBasicPlaneRoundTrip)
{
    const auto name = juce::String::fromUTF8 ("/music/\xf0\x9f\x8e\xb5 intro \xc3\xa9\xe2\x82\xac.wav");
    const juce::String stored[] = {
        juce::JSON::toString (juce::var (juce::Array<juce::var> { name })),             // as written
        "[\"/music/\\ud83c\\udfb5 intro \\u00e9\\u20ac.wav\"]",                          // escaped, lower case
        "[\"/music/\\uD83C\\uDFB5 intro \\u00E9\\u20AC.wav\"]",                          // escaped, upper case
        "[\"" + name + "\"]",                                                           // raw UTF-8
    };
    for (const auto& text : stored)
    {
        SCOPED_TRACE (text);
        juce::var value;
        ASSERT_TRUE (SafeFile::parseJson (text, value));
        EXPECT_EQ (value[0].toString(), name);
    }

    // A lone half of a pair stays as it is rather than swallowing its neighbour.
    juce::var lone;
    ASSERT_TRUE (SafeFile::parseJson ("[\"\\ud83c!\"]", lone));
    EXPECT_TRUE (lone[0].toString().endsWithChar ('!'));

    // Through the soundboard: the stored path survives a load and a save of the pad.
    appData.write ("soundboard.json", "[{\"path\":" + juce::JSON::toString (name) + ",\"mode\":0,\"retrigger\":0,\"gain\":0}]");
    {
        SoundboardEngine engine;
        EXPECT_EQ (engine.getPadFilePath (0), name);
        engine.setPadGainDb (0, 1.0f);
    }
    EXPECT_EQ (AppDataFolder::readJson (SoundboardEngine::getStateFile())[0]["path"].toString(), name);

    // And through the preset list and a preset file.
    const auto emojiPreset = preset (juce::String::fromUTF8 ("Stage \xf0\x9f\x94\xa5"));
    ASSERT_TRUE (MasterPresetFiles::saveUserMasterPresets ({ emojiPreset }));
    EXPECT_EQ (namesOf (MasterPresetFiles::loadUserMasterPresets()), std::vector<juce::String> { emojiPreset.name });
    const auto exported = appData.base().getChildFile ("fire.vlpreset");
    ASSERT_TRUE (MasterPresetFiles::writeMasterPresetFile (emojiPreset, exported));
    MasterPreset readBack;
    ASSERT_TRUE (MasterPresetFiles::readMasterPresetFile (exported, readBack));
    EXPECT_EQ (readBack.name, emojiPreset.name);
}

TEST (SafeFileMerge, KeepsTheWritersOrderAndEveryOtherWritersChange)
{
    // Lists of names with an optional ":version"; the key is the name.
    const auto list = [] (std::initializer_list<const char*> items)
    {
        juce::Array<juce::var> result;
        for (auto* item : items)
            result.add (juce::String (item));
        return result;
    };
    const auto keyOf = [] (const juce::var& v) { return v.toString().upToFirstOccurrenceOf (":", false, false); };
    const auto text = [] (const juce::Array<juce::var>& l)
    {
        juce::StringArray s;
        for (const auto& v : l)
            s.add (v.toString());
        return s.joinIntoString (",");
    };

    struct Case
    {
        const char* what;
        juce::var current;
        juce::Array<juce::var> base, mine;
        const char* expected;
    };
    const Case cases[] = {
        { "nobody else wrote: the first of two equal elements goes", juce::var (list ({ "A", "B", "A" })), list ({ "A", "B", "A" }),
          list ({ "B", "A" }), "B,A" },
        { "another writer added C: the later of two different A stays in place", juce::var (list ({ "A:1", "B", "A:2", "C" })),
          list ({ "A:1", "B", "A:2" }), list ({ "B", "A:2" }), "B,A:2,C" },
        { "a changed element takes the place of the one it replaces", juce::var (list ({ "X", "A:1", "Y", "Z" })),
          list ({ "X", "A:1", "Y" }), list ({ "X", "A:2", "Y" }), "X,A:2,Y,Z" },
        { "a new element follows at the end; another writer's removal stays", juce::var (list ({ "X" })), list ({ "X", "Y" }),
          list ({ "X", "Y", "N" }), "X,N" },
        { "no usable file: the writer's list", juce::var(), list ({ "X" }), list ({ "Y" }), "Y" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (text (SafeFile::mergeChanges (c.current, c.base, c.mine, keyOf)), c.expected) << c.what;
    }
}

//==============================================================================
// What may stand in a per-user file's place: JSON nested far deeper than JUCE's recursive
// parser survives, a FIFO (opening it would wait for a writer forever), a link to an endless
// device, a file far larger than anything stored. The processor's constructor reads every
// one of them: each is refused without a crash or a wait, kept aside as a damaged file is,
// and the user told.
TEST_F (SafeFileFixture, HostileFilesInEveryPerUserPlaceAreRefusedAndKeptAside)
{
    juce::MemoryOutputStream deep;
    for (int i = 0; i < 100000; ++i)
        deep << "[";
    for (int i = 0; i < 100000; ++i)
        deep << "]";
    const auto deepJson = deep.toString();

    struct Kind
    {
        const char* what;
        bool jsonOnly;
        std::function<bool (const juce::File&)> make;
    };
    const Kind kinds[] = {
        { "100,000 levels deep", true, [&] (const juce::File& f) { return f.replaceWithText (deepJson); } },
        { "a FIFO", false, [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0644) == 0; } },
        { "a link to /dev/zero", false, [] (const juce::File& f) { return ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; } },
        { "far too large", false, [] (const juce::File& f)
          {
              // Sparse: no disk is spent on it.
              const int fd = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
              const bool ok = fd >= 0 && ::ftruncate (fd, 50 * 1024 * 1024) == 0;
              if (fd >= 0)
                  ::close (fd);
              return ok;
          } },
    };
    const char* files[] = { "soundboard.json", "midiBindings.json", "hotkeyBindings.json", "macroLinks.json", "qualityMode.settings" };

    for (const auto& kind : kinds)
    {
        for (const auto* name : files)
        {
            const bool json = juce::String (name).endsWith (".json");
            if (kind.jsonOnly && ! json)
                continue;
            SCOPED_TRACE (juce::String (name) + ", " + kind.what);
            for (const auto& f : appData.folder().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
                f.deleteFile();
            const auto file = appData.file (name);
            ASSERT_TRUE (kind.make (file));

            auto processor = vt::makeProcessor();
            EXPECT_EQ (processor->getQualityMode(), 0);

            const auto kept = filesStartingWith (appData.folder(), juce::String (name) + ".corrupt-");
            EXPECT_EQ (kept.size(), 1);
            EXPECT_FALSE (juce::File (file).existsAsFile()) << "the name is free for the next write";
            const auto notices = SafeFile::takeNotices();
            ASSERT_EQ (notices.size(), 1);
            EXPECT_TRUE (notices[0].contains (name)) << notices[0];
            processor.reset();
            SafeFile::takeNotices();
        }
    }
}

// Temporary files of writers killed in the middle of a save: those whose writer is gone are
// removed; a live writer's, a fresh one and anything not named as ours stay.
TEST_F (SafeFileFixture, LeftoverTemporariesOfDeadWritersAreRemoved)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (0);
    ASSERT_GT (child, 0);
    ASSERT_EQ (::waitpid (child, nullptr, 0), child);
    const auto dead = juce::String::toHexString ((int) child);
    const auto live = juce::String::toHexString ((int) ::getppid());
    const auto self = juce::String::toHexString ((int) ::getpid());

    struct Case { juce::String name; bool old, removed; };
    const Case cases[] = {
        { ".soundboard.json.tmp-" + dead + "-0", true, true },
        { ".midiBindings.json.tmp-" + dead + "-1f", true, true },
        { ".soundboard.json.tmp-" + dead + "-2", false, false },  // written moments ago
        { ".soundboard.json.tmp-" + live + "-0", true, false },   // its writer is alive
        { ".soundboard.json.tmp-" + self + "-0", true, false },   // this process's own
        { "soundboard.json.tmp-" + dead + "-0", true, false },    // not hidden: not ours
        { ".soundboard.json.tmp-" + dead + "-x", true, false },
        { ".soundboard.json.tmp-" + dead, true, false },
        { "soundboard.json", true, false },
    };
    const auto minuteAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    for (const auto& c : cases)
    {
        const auto file = appData.file (c.name);
        ASSERT_TRUE (file.replaceWithText ("[]"));
        if (c.old)
            ASSERT_TRUE (file.setLastModificationTime (minuteAgo));
    }

    EXPECT_EQ (SafeFile::removeLeftovers (appData.folder()), 2);
    for (const auto& c : cases)
        EXPECT_NE (appData.file (c.name).existsAsFile(), c.removed) << c.name;
}
