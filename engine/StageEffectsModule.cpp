#include "engine/StageEffectsModule.h"
#include "engine/AudioMath.h"
#include "engine/SendMixing.h"

void StageEffectsModule::prepare (const ModuleSpec& spec)
{
    megaphoneVoice.prepare (spec.sampleRate);
    megaphoneVoice.setMegaphoneVoicing();
    telephoneVoice.prepare (spec.sampleRate);
    telephoneVoice.setTelephoneVoicing();

    // Both reverbs ring long and wide, with half damping.
    for (auto* reverb : { &superReverb, &spookyReverb })
    {
        reverb->prepare (spec.sampleRate);
        reverb->setRoomSize (1.0f);
        reverb->setDamping (0.5f);
        reverb->setWidth (1.0f);
    }

    maleToFemaleShifter.setFramePhase (shifterFramePhases[0]);
    femaleToMaleShifter.setFramePhase (shifterFramePhases[1]);
    spookyShifter.setFramePhase (shifterFramePhases[2]);
    spookyShifter.prepare (spec.sampleRate);
    maleToFemaleShifter.prepare (spec.sampleRate);
    femaleToMaleShifter.prepare (spec.sampleRate);

    for (auto* b : { &spookySendBuffer, &spookyTailBuffer, &superReverbSendBuffer })
        b->setSize (spec.numChannels, spec.maxBlockSize, false, true, true);
}

void StageEffectsModule::process (juce::AudioBuffer<float>& buffer, const Settings& settings)
{
    const int n = buffer.getNumSamples();
    // Spectral voice shifters. Their factors are set every block; a mix of 0 skips them.
    // Their 2048-sample delay is deliberately not reported: they switch on and off live,
    // and a reported latency that changed mid-show would make the host re-align.
    maleToFemaleShifter.setPitchSemitones (12.0f);
    maleToFemaleShifter.setFormantSemitones (12.0f * (settings.maleToFemaleAmount - 50.0f) / 50.0f);
    maleToFemaleShifter.setMix (settings.maleToFemaleOn ? 100.0f : 0.0f);
    maleToFemaleShifter.process (buffer);

    femaleToMaleShifter.setPitchSemitones (-12.0f);
    femaleToMaleShifter.setFormantSemitones (-12.0f * (settings.femaleToMaleAmount - 50.0f) / 50.0f);
    femaleToMaleShifter.setMix (settings.femaleToMaleOn ? 100.0f : 0.0f);
    femaleToMaleShifter.process (buffer);

    spookyShifter.setPitchSemitones (0.0f);
    spookyShifter.setFormantSemitones (-5.0f);
    spookyShifter.setMix (settings.spookyOn ? settings.spookyAmount : 0.0f);
    spookyShifter.process (buffer);

    for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), spookySendBuffer.getNumChannels()); ++ch)
    {
        if (settings.spookyOn)
            SendMixing::copyChannel (spookySendBuffer, ch, buffer, ch, n);
        else
            juce::FloatVectorOperations::clear (spookySendBuffer.getWritePointer (ch), n);
    }

    // Megaphone and telephone: band-limited voices on the whole piece. Their presence
    // peaks stay at their flat starting point: nothing sets an intensity on them.
    megaphoneVoice.setEnabled (settings.megaphoneOn);
    megaphoneVoice.setAmount (settings.megaphoneAmount);
    megaphoneVoice.process (buffer);

    telephoneVoice.setEnabled (settings.telephoneOn);
    telephoneVoice.setAmount (settings.telephoneAmount);
    telephoneVoice.process (buffer);
}

void StageEffectsModule::processReverbs (juce::AudioBuffer<float>& buffer, const Settings& settings)
{
    const int n = buffer.getNumSamples();
    // Super reverb: fed while switched on, processed always so that its tail rings out.
    auto superSend = SendMixing::workView (superReverbSendBuffer, n);
    SendMixing::fillSend (superSend, buffer, n, settings.superReverbOn);
    superReverb.process (superSend, n);
    SendMixing::addReturn (buffer, superSend, n, AudioMath::toPercent (settings.superReverbAmount));

    // Spooky tail: the spooky voice (silence once the effect is off) through its own reverb,
    // added whatever the switch says so that the tail decays naturally.
    auto tail = SendMixing::workView (spookyTailBuffer, n);
    for (int ch = 0; ch < juce::jmin (tail.getNumChannels(), spookySendBuffer.getNumChannels()); ++ch)
        SendMixing::copyChannel (tail, ch, spookySendBuffer, ch, n);
    spookyReverb.process (tail, n);
    SendMixing::addReturn (buffer, tail, n, AudioMath::toPercent (settings.spookyAmount));
}
