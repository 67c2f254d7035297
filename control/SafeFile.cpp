#include "control/SafeFile.h"
#include "control/NestingScanner.h"
#include "platform/RegularFileInputStream.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <set>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<SafeFile::WriteFunction> writeFunction { nullptr };

juce::CriticalSection& noticeLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::StringArray& notices()
{
    static juce::StringArray list;
    return list;
}

bool writeAll (int fd, const char* data, size_t size)
{
    auto* write = writeFunction.load();
    while (size > 0)
    {
        const auto written = write != nullptr ? write (fd, data, size) : ::write (fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false; // a full disk, a failing device: the count is checked, not assumed
        data += written;
        size -= (size_t) written;
    }
    return true;
}

void syncFolder (const juce::File& folder)
{
    // Makes the rename itself durable; a folder that cannot be opened is no failure.
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

/** An exclusive flock on a hidden sidecar file, given up when it goes. */
class FileLock
{
public:
    explicit FileLock (const juce::File& file)
    {
        const auto path = file.getParentDirectory().getChildFile ("." + file.getFileName() + ".lock").getFullPathName();
        fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;

        // Another writer holds it only while it reads, merges and writes one small file.
        for (int waited = 0; waited < 5000; waited += 10)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            {
                locked = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            juce::Thread::sleep (10);
        }
    }

    ~FileLock()
    {
        if (fd >= 0)
            ::close (fd); // closing gives the lock up
    }

    bool isLocked() const { return locked; }

private:
    int fd = -1;
    bool locked = false;
    JUCE_DECLARE_NON_COPYABLE (FileLock)
};

bool isHighSurrogate (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdbff; }
bool isLowSurrogate (juce::juce_wchar c)  { return c >= 0xdc00 && c <= 0xdfff; }

juce::String joinSurrogates (const juce::String& text)
{
    // JUCE's parser turns each escape of a pair into a code point of its own.
    bool any = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! any;)
        any = isHighSurrogate (p.getAndAdvance());
    if (! any)
        return text;

    juce::Array<juce::juce_wchar> chars;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (isHighSurrogate (c))
        {
            auto next = p;
            const auto low = next.getAndAdvance();
            if (isLowSurrogate (low))
            {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                p = next;
            }
        }
        chars.add (c);
    }
    chars.add (0);
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (chars.getRawDataPointer())));
}

juce::var joinSurrogatesIn (const juce::var& value)
{
    if (value.isString())
        return joinSurrogates (value.toString());

    if (auto* array = value.getArray())
        for (auto& element : *array)
            element = joinSurrogatesIn (element);

    if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
            properties.set (properties.getName (i), joinSurrogatesIn (properties.getValueAt (i)));
    }

    return value;
}
} // namespace

//==============================================================================
bool SafeFile::writeText (const juce::File& file, const juce::String& text)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");

    const auto folder = file.getParentDirectory();
    juce::File temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt)
    {
        // Unique per process and per call (writers run on more than one thread); O_EXCL
        // settles what is left to chance.
        static std::atomic<juce::uint32> counter { 0 };
        temporary = folder.getChildFile ("." + file.getFileName() + ".tmp-" + juce::String::toHexString ((int) ::getpid())
                                         + "-" + juce::String::toHexString ((int) counter.fetch_add (1)));
        fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = writeAll (fd, static_cast<const char*> (bytes.getData()), bytes.getDataSize());
    ok = ok && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;

    // The count on the disk must be the count meant, before anything is replaced.
    struct stat info {};
    ok = ok && ::stat (temporary.getFullPathName().toRawUTF8(), &info) == 0
            && (juce::uint64) info.st_size == (juce::uint64) bytes.getDataSize();

    ok = ok && ::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return false;
    }

    syncFolder (folder);
    return true;
}

SafeFile::Text SafeFile::readText (const juce::File& file)
{
    Text result;
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return result;

    // Regular files only, opened without blocking (a FIFO or a device in the file's place
    // would block the reader or never end), and no larger than any file VORLAN writes.
    RegularFileInputStream::OpenError error;
    juce::String detail;
    const auto in = RegularFileInputStream::open (file, error, detail);
    if (in == nullptr)
    {
        if (error != RegularFileInputStream::OpenError::missing)
            result.status = ReadStatus::damaged;
        return result;
    }

    const auto length = in->getTotalLength();
    juce::MemoryBlock data;
    if (length > maxFileSize)
    {
        result.status = ReadStatus::damaged;
        return result;
    }
    if (length > 0)
        data.setSize ((size_t) length, false);
    if (length > 0 && (in->read (data.getData(), (int) length) != (int) length || in->hadReadError()))
    {
        result.status = ReadStatus::damaged;
        return result;
    }

    auto* bytes = static_cast<const char*> (data.getData());
    auto size = (size_t) juce::jmax ((juce::int64) 0, length);
    if (size >= 3 && (uint8_t) bytes[0] == 0xef && (uint8_t) bytes[1] == 0xbb && (uint8_t) bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (size > 0 && ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
    {
        result.status = ReadStatus::damaged;
        return result;
    }

    result.status = ReadStatus::ok;
    if (size > 0)
        result.text = juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size));
    return result;
}

bool SafeFile::parseJson (const juce::String& text, juce::var& result)
{
    result = juce::var();
    // JUCE's parser recurses once per level and pools every member name: text deeper or
    // wider than anything stored here is refused before it is parsed.
    juce::var parsed;
    if (! NestingScanner::isJsonWithinLimits (text, {}) || juce::JSON::parse (text, parsed).failed())
        return false;

    result = joinSurrogatesIn (parsed);
    return true;
}

SafeFile::Json SafeFile::readJson (const juce::File& file, const ShapeTest& shape)
{
    Json result;
    const auto contents = readText (file);
    if (contents.status == ReadStatus::missing)
        return result;

    if (contents.status == ReadStatus::ok)
    {
        // An empty file holds nothing to lose.
        if (contents.text.trim().isEmpty())
            return result;

        juce::var value;
        if (parseJson (contents.text, value) && (shape == nullptr || shape (value)))
        {
            result.status = ReadStatus::ok;
            result.value = value;
            return result;
        }
    }

    if (setAside (file) == juce::File())
        result.status = ReadStatus::damaged;
    return result;
}

bool SafeFile::update (const juce::File& file, const ShapeTest& shape,
                       const std::function<bool (const juce::var&, juce::String&)>& merge)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    const FileLock lock (file);
    if (! lock.isLocked())
        return false;

    const auto current = readJson (file, shape);
    if (current.status == ReadStatus::damaged)
        return false;

    juce::String text;
    if (! merge (current.value, text))
        return true;

    return writeText (file, text);
}

juce::Array<juce::var> SafeFile::mergeChanges (const juce::var& current, const juce::Array<juce::var>& base,
                                               const juce::Array<juce::var>& mine,
                                               const std::function<juce::String (const juce::var&)>& keyOf)
{
    // No usable file (missing, or just set aside): this writer's list is the best there is.
    if (! current.isArray())
        return mine;

    // Nobody changed the file since this writer read or wrote it: its list is the file, in
    // its order (which also tells apart two equal elements of one key).
    const auto textsOf = [] (const juce::Array<juce::var>& list)
    {
        juce::StringArray texts;
        for (const auto& element : list)
            texts.add (juce::JSON::toString (element, true));
        return texts;
    };
    if (textsOf (*current.getArray()) == textsOf (base))
        return mine;

    auto groupsOf = [&keyOf] (const juce::Array<juce::var>& list)
    {
        std::map<juce::String, juce::StringArray> groups;
        for (const auto& element : list)
            groups[keyOf (element)].add (juce::JSON::toString (element, true));
        return groups;
    };

    const auto before = groupsOf (base);
    const auto after = groupsOf (mine);

    std::set<juce::String> changed;
    for (const auto& [key, texts] : before)
        if (after.count (key) == 0 || after.at (key) != texts)
            changed.insert (key);
    for (const auto& [key, texts] : after)
        if (before.count (key) == 0 || before.at (key) != texts)
            changed.insert (key);

    // Of a key this writer changed, an element of current that this writer still holds stays
    // where it is; one it no longer holds gives its place to the next element it holds anew
    // (a changed version), or goes. What is left of this writer's new elements follows at
    // the end, in its order. So a list nobody else touched keeps this writer's order.
    const auto textOf = [] (const juce::var& element) { return juce::JSON::toString (element, true); };
    std::map<juce::String, juce::StringArray> kept;        // this writer's elements not yet placed
    std::map<juce::String, juce::Array<juce::var>> fresh; // of those, the ones current lacks
    for (const auto& key : changed)
        kept[key] = after.count (key) != 0 ? after.at (key) : juce::StringArray();

    std::map<juce::String, juce::StringArray> inCurrent;
    for (const auto& element : *current.getArray())
        inCurrent[keyOf (element)].add (textOf (element));
    for (const auto& element : mine)
    {
        const auto key = keyOf (element);
        if (changed.count (key) == 0)
            continue;
        auto& present = inCurrent[key];
        const auto index = present.indexOf (textOf (element));
        if (index >= 0)
            present.remove (index);
        else
            fresh[key].add (element);
    }

    juce::Array<juce::var> merged;
    for (const auto& element : *current.getArray())
    {
        const auto key = keyOf (element);
        if (changed.count (key) == 0)
        {
            merged.add (element);
            continue;
        }
        auto& mineLeft = kept[key];
        const auto index = mineLeft.indexOf (textOf (element));
        if (index >= 0)
        {
            mineLeft.remove (index);
            merged.add (element);
        }
        else if (auto& replacements = fresh[key]; ! replacements.isEmpty())
        {
            merged.add (replacements.removeAndReturn (0));
        }
    }

    for (const auto& element : mine)
    {
        const auto key = keyOf (element);
        if (changed.count (key) == 0)
            continue;
        auto& replacements = fresh[key];
        const auto text = textOf (element);
        for (int i = 0; i < replacements.size(); ++i)
            if (textOf (replacements.getReference (i)) == text)
            {
                merged.add (replacements.removeAndReturn (i));
                break;
            }
    }
    return merged;
}

juce::File SafeFile::setAside (const juce::File& file)
{
    auto aside = file.getSiblingFile (file.getFileName() + ".corrupt-"
                                      + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"));
    if (aside.exists())
        aside = aside.getNonexistentSibling (false);

    if (::rename (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
    {
        const juce::ScopedLock sl (noticeLock());
        notices().addIfNotAlreadyThere ("\"" + file.getFullPathName() + "\" could not be read. It is left as it is, "
                                        "and changes to it are not saved until it is readable or removed.");
        return {};
    }

    const juce::ScopedLock sl (noticeLock());
    notices().add ("\"" + file.getFileName() + "\" could not be read and was kept as \"" + aside.getFullPathName()
                   + "\". VORLAN starts that file anew; the old contents are still in the kept copy.");
    return aside;
}

int SafeFile::removeLeftovers (const juce::File& folder)
{
    // A writer holds its temporary file for one write and flush; one untouched for this long
    // whose process is gone was left by a writer that died. The age also spares the file of
    // a live writer whose process id this process cannot see (another PID namespace).
    constexpr juce::int64 leftoverAgeMs = 10000;
    int removed = 0;
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return removed;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*.tmp-*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        // ".<name>.tmp-<writer's process id>-<counter>", both in hexadecimal.
        const auto file = entry.getFile();
        const auto name = file.getFileName();
        const auto tail = name.fromLastOccurrenceOf (".tmp-", false, false);
        const auto pidText = tail.upToFirstOccurrenceOf ("-", false, false);
        const auto counterText = tail.fromFirstOccurrenceOf ("-", false, false);
        if (! name.startsWithChar ('.') || pidText.isEmpty() || pidText.length() > 8 || counterText.isEmpty()
            || counterText.length() > 8 || ! pidText.containsOnly ("0123456789abcdef")
            || ! counterText.containsOnly ("0123456789abcdef"))
            continue;

        const auto pid = (pid_t) pidText.getHexValue32();
        if (pid <= 0 || pid == ::getpid())
            continue;
        if (::kill (pid, 0) == 0 || errno != ESRCH)
            continue; // the writer is alive (or cannot be asked): its file stays

        struct stat info {};
        const auto path = file.getFullPathName();
        if (::lstat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            continue;
        const auto modifiedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
        if (juce::Time::currentTimeMillis() - modifiedMs < leftoverAgeMs)
            continue;

        if (::unlink (path.toRawUTF8()) == 0)
            ++removed;
    }
    return removed;
}

juce::StringArray SafeFile::takeNotices()
{
    const juce::ScopedLock sl (noticeLock());
    juce::StringArray taken;
    taken.swapWith (notices());
    return taken;
}

void SafeFile::setWriteFunctionForTests (WriteFunction function)
{
    writeFunction.store (function);
}
