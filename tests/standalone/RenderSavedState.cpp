// Renders a sine offline through the processor in the state the standalone program saved
// in its settings file ("filterState"), as the standalone wrapper runs it, and prints the
// output level per channel ("level_1=<dB>"). The end-to-end test compares this with what
// the running program played through JACK: equal levels show that the live chain and the
// saved state agree, without restating the chain's gain in the test.
//
//   vorlan_render_saved_state SETTINGS_FILE AMPLITUDE FREQUENCY SETTLE_SECONDS WINDOW_SECONDS RATE BLOCK
//
// It runs with the same HOME as the program, so the processor reads the same user
// settings (input routing) from the same application-data folder.

#include "processor/VorlanAudioProcessor.h"

#include <cmath>
#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 8)
    {
        std::fprintf (stderr, "usage: %s SETTINGS AMPLITUDE FREQUENCY SETTLE WINDOW RATE BLOCK\n", argv[0]);
        return 2;
    }
    const juce::File settingsFile (juce::String::fromUTF8 (argv[1]));
    const double amplitude = std::atof (argv[2]), frequency = std::atof (argv[3]);
    const double settle = std::atof (argv[4]), window = std::atof (argv[5]), rate = std::atof (argv[6]);
    const int block = std::atoi (argv[7]);

    juce::ScopedJuceInitialiser_GUI juce;

    juce::MemoryBlock state;
    if (auto xml = juce::parseXML (settingsFile))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                state.fromBase64Encoding (value->getStringAttribute ("val"));
    if (state.isEmpty())
    {
        std::fprintf (stderr, "render: no saved processor state in %s\n", argv[1]);
        return 1;
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    auto processor = std::make_unique<VorlanAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processor->setPlayConfigDetails (2, 2, rate, block);
    processor->prepareToPlay (rate, block);

    const auto settleFrames = (int64_t) (settle * rate), total = settleFrames + (int64_t) (window * rate);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    double sum[2] {};
    int64_t position = 0;
    const double step = juce::MathConstants<double>::twoPi * frequency / rate;
    while (position < total)
    {
        for (int i = 0; i < block; ++i)
        {
            const auto v = (float) (amplitude * std::sin (step * (double) (position + i)));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        processor->processBlock (buffer, midi);
        midi.clear();
        for (int i = 0; i < block; ++i)
            if (position + i >= settleFrames && position + i < total)
                for (int ch = 0; ch < 2; ++ch)
                    sum[ch] += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        position += block;
    }
    processor->releaseResources();

    for (int ch = 0; ch < 2; ++ch)
        std::printf ("level_%d=%.3f\n", ch + 1,
                     20.0 * std::log10 (std::max (1.0e-12, std::sqrt (sum[ch] / (double) (total - settleFrames)))));
    return 0;
}
