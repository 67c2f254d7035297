#pragma once

#include <cstdint>

/** What the decoder program (decoder/PadDecoderMain.cpp) writes to its standard output, read
    by PadDecoderProcess. Numbers are 32-bit, in the machine's own byte order (both ends run
    on the same machine).

    header:  magic, version, channels (1 or 2), sample rate (whole Hz)
    then any number of
    block:   blockTag, frames (1..maxBlockFrames), frames floats of the first channel, then
             frames floats of the second (when there are two)
    ending with exactly one of
    end:     endTag (the whole file was decoded)
    failure: failTag, the PadLoadProblem's number, detail length (0..maxDetailBytes), the
             detail's UTF-8 bytes
    The reader trusts none of it: every number is checked, and the program is killed on
    anything else. */
namespace PadDecoderWire
{
constexpr uint32_t magic = 0x44415056;    // "VPAD"
constexpr uint32_t version = 1;
constexpr uint32_t blockTag = 0x4b4c4221; // "!BLK"
constexpr uint32_t endTag = 0x444e4521;   // "!END"
constexpr uint32_t failTag = 0x4c494621;  // "!FIL"
constexpr int maxBlockFrames = 16384;
constexpr int maxDetailBytes = 512;
/** The decoder program's file name, beside the plug-in's module or the program. */
constexpr const char* programName = "vorlan-decoder";
} // namespace PadDecoderWire
