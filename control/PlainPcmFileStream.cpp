/*
 * Presents a WAV or AIFF source as a stream of a freshly written header followed directly by the
 * source's audio bytes, so a reader meets just the format and audio chunks. open walks the
 * source's chunks with findChunks, refuses unfit files with nullptr, and builds the header in
 * memory. After that, read serves the header first and then maps positions into the source. The
 * audio is not copied up front: the source is read on demand, so it must outlive the stream.
 */
#include "control/PlainPcmFileStream.h"

#include <cstring>

namespace
{
// readInt is little-endian, so an id packed the same way equals the four bytes read, in big-endian
// files too.
int chunkId (const char* name) { return (int) juce::ByteOrder::littleEndianInt (name); }

struct Chunk
{
    juce::int64 start = -1;   // the first byte after the chunk's id and length
    juce::uint64 length = 0;  // as its header says
    bool found() const noexcept { return start >= 0; }
};

/** The first chunk of each wanted id between `from` and `end`. Each step moves on by at least
    the eight header bytes, so the walk ends with the file whatever the lengths say; it also
    ends after maxChunks chunks and when cancel is set (the refusal says which). */
void findChunks (juce::InputStream& in, juce::int64 from, juce::int64 end, bool bigEndian,
                 int formatId, Chunk& format, int audioId, Chunk& audio, PlainPcmFileStream::Refusal& refusal,
                 const std::atomic<bool>& cancel, juce::uint64 longAudioLength = 0)
{
    int walked = 0;
    for (auto pos = from; pos + 8 <= end && ! (format.found() && audio.found());)
    {
        if (cancel.load())
        {
            refusal.cancelled = true;
            return;
        }
        if (++walked > PlainPcmFileStream::maxChunks)
        {
            refusal.tooManyChunks = true;
            return;
        }
        if (! in.setPosition (pos))
            return;
        const auto id = in.readInt();
        juce::uint64 length = (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
        // An RF64 file's audio chunk says "see ds64" and the long length stands there.
        if (id == audioId && longAudioLength > 0)
            length = longAudioLength;

        if (id == formatId && ! format.found())
            format = { pos + 8, length };
        else if (id == audioId && ! audio.found())
            audio = { pos + 8, length };
        // A length past the end leaves no next chunk to find, and returning here keeps the casts
        // below from overflowing. The chunk is already recorded, so a cut-off audio chunk still
        // counts.
        if (length > (juce::uint64) (end - pos))
            return;
        // Chunks are padded to even lengths: one at 12 with 5 bytes is followed by one at 12 + 8 +
        // 5 + 1 = 26.
        pos += 8 + (juce::int64) length + (juce::int64) (length & 1);
    }
}

/** Copies n bytes from the source's position, zeros where the source ends. */
void copyBytes (juce::InputStream& in, juce::int64 from, juce::MemoryOutputStream& out, int n)
{
    // Zero-filled first, so a short or failed read still gives the header exactly n bytes.
    juce::HeapBlock<char> bytes ((size_t) n, true);
    if (in.setPosition (from))
        in.read (bytes, n);
    out.write (bytes, (size_t) n);
}
} // namespace

std::unique_ptr<PlainPcmFileStream> PlainPcmFileStream::open (juce::InputStream& in, int maxChannels, juce::uint32& refusedChannels)
{
    Refusal refusal;
    const std::atomic<bool> never { false };
    auto stream = open (in, maxChannels, refusal, never);
    refusedChannels = refusal.channels;
    return stream;
}

std::unique_ptr<PlainPcmFileStream> PlainPcmFileStream::open (juce::InputStream& in, int maxChannels, Refusal& refusal,
                                                              const std::atomic<bool>& cancel)
{
    refusal = {};
    juce::uint32& refusedChannels = refusal.channels;
    const auto total = in.getTotalLength();
    if (total < 12 || ! in.setPosition (0))
        return nullptr;

    const auto firstId = in.readInt();
    const auto firstLength = (juce::uint32) in.readInt();
    const auto formType = in.readInt();
    juce::MemoryOutputStream header;

    if ((firstId == chunkId ("RIFF") || firstId == chunkId ("RF64")) && formType == chunkId ("WAVE"))
    {
        // The form's own length bounds the walk, so bytes appended after it are not taken for
        // chunks; a file shorter than it claims is walked to its real end.
        juce::int64 from = 12, end = juce::jmin (total, (juce::int64) 8 + firstLength);
        juce::uint64 longAudioLength = 0;
        if (firstId == chunkId ("RF64"))
        {
            // The 64-bit lengths come first, in the ds64 chunk.
            if (in.readInt() != chunkId ("ds64"))
                return nullptr;
            const auto ds64Length = (juce::uint32) in.readInt();
            if (ds64Length < 28)
                return nullptr;
            in.readInt64(); // the RIFF length
            longAudioLength = (juce::uint64) in.readInt64();
            // Past the whole ds64 chunk, table included: a length of 28 gives 48. The 32-bit RIFF
            // length is not used here, so the walk may run to the file's end.
            from = 20 + (juce::int64) ds64Length + (ds64Length & 1);
            end = total;
            if (longAudioLength == 0)
                return nullptr;
        }

        Chunk format, audio;
        findChunks (in, from, end, false, chunkId ("fmt "), format, chunkId ("data"), audio, refusal, cancel, longAudioLength);
        // A cancelled or overlong walk ends with a chunk missing, so it is refused here too.
        if (! format.found() || ! audio.found() || format.length < 16)
            return nullptr;

        // The channel count follows the 2-byte format tag. Going through juce::uint16 makes 0xffff
        // report as 65535 and not as a sign-extended number.
        in.setPosition (format.start + 2);
        if (const auto channels = (juce::uint32) (juce::uint16) in.readShort(); channels > (juce::uint32) maxChannels)
        {
            refusedChannels = channels;
            return nullptr;
        }

        // The reader reads at most 40 bytes of a format chunk (the extensible form).
        const int formatBytes = (int) juce::jmin ((juce::uint64) 40, format.length);
        const int padded = formatBytes + (formatBytes & 1);
        header.write ("RF64", 4);
        // A 32-bit length of -1 refers to the ds64 chunk, so audio over 4 GB fits. RIFF sources
        // get this form as well.
        header.writeInt (-1);
        header.write ("WAVEds64", 8);
        header.writeInt (28);
        // Everything after the first 8 bytes of the header, audio included: with 16 format bytes,
        // 72 + audio.length.
        header.writeInt64 ((juce::int64) (4 + 36 + 8 + padded + 8 + audio.length));
        header.writeInt64 ((juce::int64) audio.length);
        header.writeInt64 (0); // the sample count, which the reader does not use
        header.writeInt (0);   // no table
        header.write ("fmt ", 4);
        header.writeInt (formatBytes);
        copyBytes (in, format.start, header, padded);
        header.write ("data", 4);
        header.writeInt (-1);

        // The header keeps the claimed length, while the stream ends with the bytes the source
        // has. The unsigned minimum comes first, so a huge length cannot turn negative in the
        // cast.
        const auto audioBytes = juce::jlimit ((juce::int64) 0, total - audio.start, (juce::int64) juce::jmin (audio.length, (juce::uint64) total));
        return std::unique_ptr<PlainPcmFileStream> (
            new PlainPcmFileStream (in, Container::wav, header.getMemoryBlock(), audio.start, audioBytes));
    }

    if (firstId == chunkId ("FORM") && (formType == chunkId ("AIFF") || formType == chunkId ("AIFC")))
    {
        const auto formLength = juce::ByteOrder::swapIfLittleEndian (firstLength);
        Chunk format, audio;
        findChunks (in, 12, juce::jmin (total, (juce::int64) 8 + formLength), true, chunkId ("COMM"), format,
                    chunkId ("SSND"), audio, refusal, cancel);
        if (! format.found() || ! audio.found() || format.length < 18 || audio.length < 8)
            return nullptr;

        in.setPosition (format.start);
        if (const auto channels = (juce::uint32) (juce::uint16) in.readShortBigEndian(); channels > (juce::uint32) maxChannels)
        {
            refusedChannels = channels;
            return nullptr;
        }

        // The reader reads the 18 bytes of the plain form, and the compression type after
        // them when the chunk is longer.
        const int formatBytes = format.length > 18 ? 22 : 18;
        in.setPosition (audio.start);
        const auto offset = (juce::uint32) in.readIntBigEndian();
        const auto start = audio.start + 8 + (juce::int64) offset;
        // An SSND length of 1008 with offset 100 claims 900 bytes. An offset beyond the chunk
        // makes this negative, and the clamp below then gives no audio.
        const auto claimed = (juce::int64) audio.length - 8 - (juce::int64) offset;
        const auto audioBytes = juce::jlimit ((juce::int64) 0, juce::jmax ((juce::int64) 0, total - start), claimed);

        // The reader reads the form's length as a signed number.
        header.write ("FORM", 4);
        header.writeIntBigEndian ((int) juce::jmin ((juce::uint64) 0x7fffffff, 4 + 8 + (juce::uint64) formatBytes + 8 + audio.length));
        header.writeInt (formType);
        header.write ("COMM", 4);
        header.writeIntBigEndian (formatBytes);
        copyBytes (in, format.start, header, (int) juce::jmin ((juce::uint64) formatBytes, format.length));
        // A COMM chunk of 20 bytes is announced as 22: 20 are copied and 2 zeros fill the rest.
        header.writeRepeatedByte (0, (size_t) formatBytes - (size_t) juce::jmin ((juce::uint64) formatBytes, format.length));
        header.write ("SSND", 4);
        header.writeIntBigEndian ((int) (juce::uint32) audio.length);
        // Zero, because the stream's audio already starts past the source's offset.
        header.writeIntBigEndian (0); // offset
        header.writeIntBigEndian (0); // block size
        return std::unique_ptr<PlainPcmFileStream> (
            new PlainPcmFileStream (in, Container::aiff, header.getMemoryBlock(), start, audioBytes));
    }

    return nullptr;
}

PlainPcmFileStream::PlainPcmFileStream (juce::InputStream& s, Container c, juce::MemoryBlock h, juce::int64 start,
                                        juce::int64 bytes)
    : source (s), container (c), header (std::move (h)), audioStart (start), audioBytes (bytes)
{
}

juce::int64 PlainPcmFileStream::getTotalLength() { return (juce::int64) header.getSize() + audioBytes; }

bool PlainPcmFileStream::isExhausted() { return position >= getTotalLength(); }

juce::int64 PlainPcmFileStream::getPosition() { return position; }

bool PlainPcmFileStream::setPosition (juce::int64 newPosition)
{
    // Kept within the stream, so the remaining length computed in read is not negative.
    position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
    return true;
}

int PlainPcmFileStream::read (void* destBuffer, int maxBytesToRead)
{
    auto* dest = static_cast<char*> (destBuffer);
    int done = 0;
    const auto headerBytes = (juce::int64) header.getSize();
    if (maxBytesToRead > 0 && position < headerBytes)
    {
        const auto n = (int) juce::jmin ((juce::int64) maxBytesToRead, headerBytes - position);
        std::memcpy (dest, static_cast<const char*> (header.getData()) + position, (size_t) n);
        position += n;
        done = n;
    }

    const auto wanted = (int) juce::jmin ((juce::int64) (maxBytesToRead - done), getTotalLength() - position);
    // With an 80-byte header and audioStart 44, position 100 is source byte 64. The source is
    // positioned before each read, as nothing here tracks where it stands.
    if (wanted > 0 && source.setPosition (audioStart + position - headerBytes))
    {
        // Only bytes that arrived count, so a short read keeps position right and an error adds
        // nothing.
        const auto got = juce::jmax (0, source.read (dest + done, wanted));
        position += got;
        done += got;
    }
    return done;
}
