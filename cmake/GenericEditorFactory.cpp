// The editor of programs that link the engine library without the editor library (the
// engine tests and the benchmarks): JUCE's generic parameter editor.
#include "processor/EditorFactory.h"
#include "processor/VorlanAudioProcessor.h"

juce::AudioProcessorEditor* createVorlanEditor (VorlanAudioProcessor& processor)
{
    return new juce::GenericAudioProcessorEditor (processor);
}
