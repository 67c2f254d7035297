#pragma once

#include <juce_core/juce_core.h>

/** Checks the shape of JSON or XML text before JUCE's parsers see it.

    JUCE's JSON and XML parsers recurse once per nesting level, so text nested deeply enough
    overflows the stack of whatever thread parses it; and every distinct member or attribute
    name becomes a pooled identifier, kept sorted in one array, so tens of thousands of them
    cost seconds. Everything VORLAN stores is a few levels deep and names a few dozen things.
    These scanners walk the text once, without recursion, and say whether it stays within
    limits far above anything VORLAN writes; text beyond them is refused whole. */
class NestingScanner
{
public:
    struct JsonLimits
    {
        int maxDepth = 64;                  ///< nested arrays and objects
        int maxContainers = 65536;          ///< arrays and objects in all
        int maxMembersPerObject = 256;
        int maxDistinctNames = 4096;        ///< different member names in the whole text
    };

    /** True when the text's arrays and objects stay within the limits. Says nothing about
        whether it is valid JSON (the parser decides that). */
    static bool isJsonWithinLimits (const char* text, size_t size, const JsonLimits& limits);
    static bool isJsonWithinLimits (const juce::String& text, const JsonLimits& limits);

    struct XmlLimits
    {
        int maxDepth = 8;                   ///< nested elements
        int maxTags = 4096;                 ///< every '<' in the text
        int maxAttributes = 8192;           ///< attributes of all elements
    };

    /** True when the text's elements stay within the limits. Every '<' counts as a tag,
        wherever it stands, so the parser can never nest deeper than maxTags whatever it
        makes of the text; the depth is counted as the parser counts it (comments,
        processing instructions and CDATA skipped, quoted values honoured). Text with a
        document type declaration is refused: JUCE's parser expands the entities it declares
        without bound (an entity naming itself recurses until the stack overflows). */
    static bool isXmlWithinLimits (const char* text, size_t size, const XmlLimits& limits);
};
