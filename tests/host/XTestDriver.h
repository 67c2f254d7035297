#pragma once

#include <optional>
#include <string>

/** A user at the virtual display: moves the pointer, presses buttons and types keys
    through the XTest extension, and finds top-level windows by their title. Kept apart
    from JUCE code: Xlib's macros clash with C++ headers. */
class XTestDriver
{
public:
    struct Rect
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    /** Connects to $DISPLAY; isUsable() is false without a display or without XTest. */
    XTestDriver();
    ~XTestDriver();

    bool isUsable() const { return display != nullptr && hasXTest; }

    void moveTo (int screenX, int screenY);
    void setButton (int button, bool down);
    /** Presses or releases the key that types this X key symbol name ("q", "F5"). */
    void setKey (const char* keysymName, bool down);

    /** Screen bounds of the mapped window (at any depth) whose title is exactly this one. */
    std::optional<Rect> findWindow (const std::string& title) const;

    XTestDriver (const XTestDriver&) = delete;
    XTestDriver& operator= (const XTestDriver&) = delete;

private:
    void* display = nullptr; // Display*
    bool hasXTest = false;
};
