#include "control/NestingScanner.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

bool NestingScanner::isJsonWithinLimits (const juce::String& text, const JsonLimits& limits)
{
    return isJsonWithinLimits (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

bool NestingScanner::isJsonWithinLimits (const char* text, size_t size, const JsonLimits& limits)
{
    if (text == nullptr)
        return true;

    // One entry per open array (-1) or object (its member count so far).
    std::vector<int> open;
    open.reserve ((size_t) juce::jmax (0, limits.maxDepth));
    std::unordered_set<std::string_view> names;
    int containers = 0;
    std::string_view lastString;

    for (size_t i = 0; i < size; ++i)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            // JUCE's parser takes both quotes; a backslash always escapes the next character.
            const size_t start = i + 1;
            for (++i; i < size && text[i] != c; ++i)
                if (text[i] == '\\')
                    ++i;
            lastString = std::string_view (text + start, std::min (i, size) - start);
        }
        else if (c == '[' || c == '{')
        {
            if ((int) open.size() >= limits.maxDepth || ++containers > limits.maxContainers)
                return false;
            open.push_back (c == '{' ? 0 : -1);
        }
        else if (c == ']' || c == '}')
        {
            if (open.empty())
                return true; // the parser stops here: nothing after it is read
            open.pop_back();
        }
        else if (c == ':' && ! open.empty() && open.back() >= 0)
        {
            if (++open.back() > limits.maxMembersPerObject)
                return false;
            if (names.insert (lastString).second && (int) names.size() > limits.maxDistinctNames)
                return false;
        }
    }
    return true;
}

namespace
{
/** The position just after the first `end` at or after `from`, or `size` when there is none. */
size_t skipPast (const char* text, size_t size, size_t from, const char* end)
{
    const auto length = std::strlen (end);
    const std::string_view all (text, size);
    const auto found = all.find (std::string_view (end, length), std::min (from, size));
    return found == std::string_view::npos ? size : found + length;
}

bool startsWith (const char* text, size_t size, size_t at, const char* prefix)
{
    const auto length = std::strlen (prefix);
    return at + length <= size && std::memcmp (text + at, prefix, length) == 0;
}
} // namespace

bool NestingScanner::isXmlWithinLimits (const char* text, size_t size, const XmlLimits& limits)
{
    if (text == nullptr)
        return true;

    // Whatever the parser makes of the text, every element it opens starts at a '<'.
    if (std::count (text, text + size, '<') > limits.maxTags)
        return false;

    int depth = 0, attributes = 0;
    for (size_t i = 0; i < size;)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, size, i, "<!--"))
            i = skipPast (text, size, i + 4, "-->");
        else if (startsWith (text, size, i, "<![CDATA["))
            i = skipPast (text, size, i + 9, "]]>");
        else if (startsWith (text, size, i, "<?"))
            i = skipPast (text, size, i + 2, "?>");
        else if (startsWith (text, size, i, "<!"))
        {
            // A document type: JUCE expands the entities it declares recursively, so one
            // entity naming itself, or a few naming each other, never ends. No state has one.
            return false;
        }
        else if (startsWith (text, size, i, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            i = skipPast (text, size, i + 2, ">");
        }
        else
        {
            // A start tag: attributes are counted by their '=', quoted values skipped whole.
            bool selfClosing = false;
            for (++i; i < size && text[i] != '>'; ++i)
            {
                if (text[i] == '"' || text[i] == '\'')
                {
                    const char quote = text[i];
                    for (++i; i < size && text[i] != quote; ++i) {}
                }
                else if (text[i] == '=' && ++attributes > limits.maxAttributes)
                {
                    return false;
                }
            }
            selfClosing = i < size && i > 0 && text[i - 1] == '/';
            ++i;
            if (! selfClosing && ++depth > limits.maxDepth)
                return false;
        }
    }
    return true;
}
