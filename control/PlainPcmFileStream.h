#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** A WAV or AIFF file as the framework's readers should see it: its format chunk and its
    audio, under a header rebuilt from those two, and nothing else.

    The readers act on every chunk they meet before their caller can check anything: they
    take as much memory as a metadata chunk's length says (a broadcast-extension, cue or
    instrument chunk of 4 GB in a file of 100 bytes), and lay out as many channels as an
    extensible format chunk names, in time that grows with the square of the count. A pad
    needs neither the metadata nor dozens of channels, so this stream walks the chunk list
    itself (each step bounded by the file's real size), refuses a channel count above the
    limit, and shows the reader two chunks over the source's own audio bytes. What the
    header claims stays as claimed (the data length included), so the reader's numbers can
    still be checked against the file's real size.

    Reads the source from its start; the source must outlive this stream. */
class PlainPcmFileStream : public juce::InputStream
{
public:
    enum class Container { wav, aiff };

    /** The plain form of the source, or null: with refusedChannels set to the count when the
        header names more than maxChannels channels, with it 0 when the source is not a WAV or
        AIFF file with a format chunk and an audio chunk (other decoders may know it). */
    static std::unique_ptr<PlainPcmFileStream> open (juce::InputStream& source, int maxChannels, juce::uint32& refusedChannels);

    /** Why open gave null for a WAV or AIFF file that no other decoder should see. */
    struct Refusal
    {
        juce::uint32 channels = 0;  // the header names more channels than allowed
        bool tooManyChunks = false; // more than maxChunks before the format and audio chunks
        bool cancelled = false;     // cancel was set during the chunk walk
        bool any() const noexcept { return channels > 0 || tooManyChunks || cancelled; }
    };

    /** A real file has a handful of chunks; the walk gives up after this many (a file of a
        million empty chunks would otherwise take seconds to walk). */
    static constexpr int maxChunks = 4096;

    /** open, polling cancel at every chunk of the walk. */
    static std::unique_ptr<PlainPcmFileStream> open (juce::InputStream& source, int maxChannels, Refusal& refusal,
                                                     const std::atomic<bool>& cancel);

    Container getContainer() const noexcept { return container; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    PlainPcmFileStream (juce::InputStream& source, Container container, juce::MemoryBlock header, juce::int64 audioStart,
                        juce::int64 audioBytes);

    juce::InputStream& source;
    const Container container;
    const juce::MemoryBlock header;
    const juce::int64 audioStart, audioBytes;
    juce::int64 position = 0;
};
