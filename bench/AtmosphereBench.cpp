// Real-time factor of the atmosphere module's effects and of the reverbs that run in every
// block: audio seconds processed per CPU second, 10 s of stereo audio at 48 kHz.

#include "BenchSupport.h"
#include "engine/CutFilterPair.h"
#include "engine/ReverbCore.h"
#include "engine/SendDucker.h"
#include "engine/TempoDelay.h"

namespace
{
constexpr double sampleRate = bench::sampleRate;
constexpr int seconds = 10;

/** The whole atmosphere module as a block runs it: reverb send (reverb, cut filters, ducker),
    delay send (tempo delay, cut filters, ducker), both returns mixed into the voice. */
void BM_AtmosphereModule (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    ReverbCore reverb;
    CutFilterPair reverbCut, delayCut;
    SendDucker reverbDucker, delayDucker;
    TempoDelay delay;
    reverb.prepare (sampleRate);
    reverbCut.prepare (sampleRate);
    delayCut.prepare (sampleRate);
    reverbDucker.prepare (sampleRate);
    delay.prepare (sampleRate);
    delayDucker.prepare (sampleRate);
    reverb.setRoomSize (0.5f);
    reverbDucker.setAmount (50.0f);
    delayDucker.setAmount (50.0f);
    delay.setDelayMs (250.0f);
    delay.setStereo (true);

    juce::AudioBuffer<float> voice (2, blockSize), reverbSend (2, blockSize), delaySend (2, blockSize);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            bench::fillSine (voice, phase);
            reverbSend.makeCopyOf (voice, true);
            reverb.process (reverbSend);
            reverbCut.setLowCut (0.1f);
            reverbCut.setHighCut (0.9f);
            reverbCut.process (reverbSend);
            reverbDucker.process (voice, reverbSend);
            for (int ch = 0; ch < 2; ++ch)
                voice.addFrom (ch, 0, reverbSend, ch, 0, blockSize, 0.4f);

            delaySend.makeCopyOf (voice, true);
            delay.process (delaySend);
            delayCut.setLowCut (0.1f);
            delayCut.setHighCut (0.9f);
            delayCut.process (delaySend);
            delayDucker.process (voice, delaySend);
            for (int ch = 0; ch < 2; ++ch)
                voice.addFrom (ch, 0, delaySend, ch, 0, blockSize, 0.4f);
        }
        benchmark::DoNotOptimize (voice.getReadPointer (0));
    }
    bench::reportRealtimeFactor (state, seconds);
}

/** The atmosphere reverb, the stage super reverb and the spooky tail: all three process in
    every block, fed or not. */
void BM_ThreeAlwaysRunningReverbs (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    ReverbCore reverbs[3];
    for (auto& r : reverbs)
    {
        r.prepare (sampleRate);
        r.setRoomSize (1.0f);
    }

    juce::AudioBuffer<float> voice (2, blockSize), send (2, blockSize);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    double phase = 0.0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            bench::fillSine (voice, phase);
            for (auto& r : reverbs)
            {
                send.makeCopyOf (voice, true);
                r.process (send);
                for (int ch = 0; ch < 2; ++ch)
                    voice.addFrom (ch, 0, send, ch, 0, blockSize, 0.2f);
            }
        }
        benchmark::DoNotOptimize (voice.getReadPointer (0));
    }
    bench::reportRealtimeFactor (state, seconds);
}
} // namespace

BENCHMARK (BM_AtmosphereModule)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (BM_ThreeAlwaysRunningReverbs)->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
