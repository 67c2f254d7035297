#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One of the twelve soundboard pads: a passive view of what its owner tells it (name,
    playing, progress) that reports every user action through its hooks.

    A loaded pad is a raised key with the sound's name and a thin progress bar; an empty pad
    (empty name) is a flat card saying "Drop or Click". A pad without sound that has
    something to tell (its file is missing or unreadable, a file just offered was refused,
    or a file is still loading) shows the file's name and a few words instead, and the whole
    message as its tooltip; a loaded pad with such a notice (a replacement was refused)
    keeps its key and shows a warning mark. Audio files may be dragged onto it.
    Message thread only. */
class SoundboardPad : public juce::Component,
                      public juce::FileDragAndDropTarget,
                      public juce::SettableTooltipClient,
                      private juce::ChangeListener
{
public:
    explicit SoundboardPad (int padIndex);
    ~SoundboardPad() override;

    /** Left (or any non-right) press on an empty pad: open a chooser. */
    std::function<void()> onImport;
    /** Non-right press on a loaded pad: trigger it. */
    std::function<void()> onPress;
    /** A non-right press ended (on empty pads too). */
    std::function<void()> onRelease;
    /** Right press: the options panel. */
    std::function<void()> onOptions;
    /** Every dropped path, unfiltered, in the order given. */
    std::function<void (const juce::StringArray&)> onFilesDropped;

    void setDisplayName (const juce::String& name);

    /** What a pad shows besides its sound. */
    struct Notice
    {
        enum class Kind { none, loading, problem };
        Kind kind = Kind::none;
        juce::String fileName; // the file the notice is about
        juce::String reason;   // a few words for the face ("missing", "damaged header")
        juce::String message;  // the whole story, as the tooltip

        bool operator== (const Notice& o) const
        {
            return kind == o.kind && fileName == o.fileName && reason == o.reason && message == o.message;
        }
        bool operator!= (const Notice& o) const { return ! (*this == o); }
    };
    void setNotice (const Notice& newNotice);
    const Notice& getNotice() const noexcept { return notice; }
    void setPlaying (bool shouldBePlaying);
    /** Clamped to 0..1. */
    void setProgress (float newProgress);

    int getPadIndex() const noexcept { return padIndex; }
    const juce::String& getDisplayName() const noexcept { return displayName; }
    bool isPlaying() const noexcept { return playing; }
    float getProgress() const noexcept { return progress; }
    bool isDragHovering() const noexcept { return dragHover; }

    /** True for the audio extensions a pad takes, in any letter case. */
    static bool isSupportedAudioFile (const juce::String& path);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paintLoaded (juce::Graphics&);
    /** The card of a pad without sound (empty, or with a notice), with the drop highlight. */
    juce::Rectangle<float> paintUnloadedCard (juce::Graphics&);
    void paintEmpty (juce::Graphics&);
    void paintNotice (juce::Graphics&);

    const int padIndex;
    juce::String displayName;
    bool playing = false;
    bool dragHover = false;
    float progress = 0.0f;
    Notice notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundboardPad)
};
