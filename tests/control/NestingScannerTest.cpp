/*
 * Checks the scanner that measures JSON and XML text against limits on nesting and size. Small
 * helpers build texts just at a limit, just above it or far beyond it, and tables pair each text
 * with the expected verdict. The limits come from default-constructed limit objects, the same
 * defaults the helpers pass to the scanner, so the boundary rows follow when a limit is changed.
 */
#include "control/NestingScanner.h"

#include <gtest/gtest.h>

namespace
{
// Reserves the final size plus one byte for the terminator before appending, so texts with 100,000
// repeats do not regrow again and again.
juce::String repeated (const juce::String& text, int count)
{
    juce::String result;
    result.preallocateBytes ((size_t) (text.getNumBytesAsUTF8() * (size_t) count + 1));
    for (int i = 0; i < count; ++i)
        result << text;
    return result;
}

// A count of 3 gives {"k0":0,"k1":1,"k2":2}. Names differ within one object, and a different
// prefix keeps them apart between objects.
juce::String objectWithMembers (int count, const juce::String& prefix = "k")
{
    juce::StringArray members;
    for (int i = 0; i < count; ++i)
        members.add ("\"" + prefix + juce::String (i) + "\":" + juce::String (i));
    return "{" + members.joinIntoString (",") + "}";
}

bool jsonWithin (const juce::String& text) { return NestingScanner::isJsonWithinLimits (text, {}); }

// The scanner takes raw UTF-8 with a length in bytes, not characters. The pointer belongs to text
// and is valid only while that string lives unchanged.
bool xmlWithin (const juce::String& text)
{
    return NestingScanner::isXmlWithinLimits (text.toRawUTF8(), text.getNumBytesAsUTF8(), {});
}
} // namespace

TEST (NestingScannerTest, JsonDepthMembersAndNamesAreBoundedWhereverTheyStand)
{
    const NestingScanner::JsonLimits limits;
    struct Case { const char* what; juce::String text; bool within; };
    // True means that no limit was passed, not that the text is valid JSON: "[[[]]]," repeated is
    // no single value and still passes. That row opens 30,000 arrays but never goes deeper than 3,
    // so closing a bracket must lower the depth. Likewise 500 objects that share 100 names hold
    // 50,000 members, yet only 100 different names.
    const Case cases[] = {
        { "a preset list", "[{\"name\":\"A\",\"values\":[{\"id\":\"x\",\"v\":1.5},{\"id\":\"y\",\"v\":2}]}]", true },
        { "deepest allowed", repeated ("[", limits.maxDepth) + repeated ("]", limits.maxDepth), true },
        { "one level too deep", repeated ("[", limits.maxDepth + 1) + repeated ("]", limits.maxDepth + 1), false },
        { "100,000 deep", repeated ("[", 100000) + repeated ("]", 100000), false },
        { "100,000 deep objects", repeated ("{\"a\":", 100000) + "0" + repeated ("}", 100000), false },
        { "deep, never closed", repeated ("{\"a\":[", 50000), false },
        { "levels closed between", repeated ("[[[]]],", 10000) + "0", true },
        { "brackets inside strings", "[\"" + repeated ("[{", 1000) + "\",'" + repeated ("[", 1000) + "']", true },
        { "escaped quotes keep the string open", "[\"\\\"" + repeated ("[", 1000) + "\"]", true },
        { "widest object allowed", objectWithMembers (limits.maxMembersPerObject), true },
        { "one member too many", objectWithMembers (limits.maxMembersPerObject + 1), false },
        { "30,000 members", objectWithMembers (30000), false },
        { "the same names in many objects", "[" + repeated (objectWithMembers (100) + ",", 500) + "0]", true },
        { "too many different names", "[" + objectWithMembers (250, "a") + "," + objectWithMembers (250, "b") + ","
                                        + repeated ("{\"x\":0},", 10) + [] {
                                              juce::StringArray objects;
                                              // With the objects before them, these 20 bring the
                                              // different names to 250 + 250 + 1 + 5,000 = 5,501.
                                              // The underscore keeps them different: without it,
                                              // object 1 with member 11 and object 11 with member
                                              // 1 would both be called "n111".
                                              for (int i = 0; i < 20; ++i)
                                                  objects.add (objectWithMembers (250, "n" + juce::String (i) + "_"));
                                              return objects.joinIntoString (",");
                                          }() + "]", false },
        { "a stray closing bracket ends the scan", "]" + repeated ("[", 1000), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (jsonWithin (c.text), c.within) << c.what;

    // Arrays and objects in all, however shallow.
    EXPECT_FALSE (jsonWithin ("[" + repeated ("[],", limits.maxContainers) + "0]"));
}

TEST (NestingScannerTest, XmlDepthTagsAndAttributesAreBoundedAsTheParserSeesThem)
{
    const NestingScanner::XmlLimits limits;
    juce::String state = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>";
    // The elements close themselves, so the depth stays at 2 however many there are.
    for (int i = 0; i < 106; ++i)
        state << "<PARAM id=\"p" << i << "\" value=\"0.5\"/>";
    state << "</PARAMETERS>";

    struct Case { const char* what; juce::String text; bool within; };
    // Depth ignores markup in comments, CDATA and quoted values, but the tag limit counts each "<"
    // even inside a comment. Equals signs count as attributes only outside quotes: 20,000 in one
    // value pass, while 30,000 real attributes do not.
    const Case cases[] = {
        { "a saved state", state, true },
        { "deepest allowed", repeated ("<a>", limits.maxDepth) + repeated ("</a>", limits.maxDepth), true },
        { "one level too deep", repeated ("<a>", limits.maxDepth + 1) + repeated ("</a>", limits.maxDepth + 1), false },
        { "40,000 deep", repeated ("<a>", 40000) + repeated ("</a>", 40000), false },
        { "siblings closed between", "<r>" + repeated ("<a><b/></a>", 1000) + "</r>", true },
        { "quoted '>' and '/' stay in the value", "<r>" + repeated ("<a v=\"/>\" w='>/'>", 4) + repeated ("</a>", 4) + "</r>", true },
        { "comments and CDATA do not nest", "<?xml version=\"1.0\"?><r><!-- <a><a> --><![CDATA[<a><a>]]></r>", true },
        { "an entity naming itself", "<!DOCTYPE r [<!ENTITY e \"&e;\">]><r>&e;</r>", false },
        { "tags are counted wherever they stand", "<r><!--" + repeated ("<", limits.maxTags) + "--></r>", false },
        { "attributes within the limit", "<r" + repeated (" a=\"1\"", limits.maxAttributes) + "/>", true },
        { "30,000 attributes", "<r" + repeated (" a=\"1\"", 30000) + "/>", false },
        { "'=' inside values is no attribute", "<r a=\"" + repeated ("=", 20000) + "\"/>", true },
    };
    // EXPECT lets the other rows run after a failure, and the row's description tells which one it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ (xmlWithin (c.text), c.within) << c.what;
}
