#pragma once

#include "processor/VorlanAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

/** What the engine harnesses share: JUCE started once, one temporary application-data
    folder per process, and one prepared processor that every input is loaded into and
    played through. Preparing the chain takes far longer than one input, so it is done
    once; each input starts from the default parameter state instead. */
namespace FuzzEngine
{
/** The prepared processor (48 kHz, 64-sample blocks). Made on the first call, together
    with the temporary folder; both are taken down when the process exits. */
VorlanAudioProcessor& processor();

/** The temporary application-data base folder of this process. */
juce::File baseFolder();

/** A file of the application-data folder ("Vorlan Audio/VORLAN/<name>"). */
juce::File appFile (const juce::String& name);

/** The readers keep unusable files aside and queue a notice for the user: drops the last
    input's, so that they do not pile up over a run. */
void forgetKeptFiles();

/** Writes the fuzzer's bytes into the named file of the application-data folder (after
    forgetKeptFiles). */
void writeAppFile (const juce::String& name, const uint8_t* data, size_t size);

/** Puts every parameter back to its default (the state saved when the processor was made). */
void resetParameters();

/** Processes blocks of 64 samples of quiet noise, with the MIDI given for the first block.
    Aborts when the output holds a value that is not finite. */
void processBlocks (int numBlocks, const juce::MidiBuffer& firstBlockMidi = {});
} // namespace FuzzEngine
