// The parameter table against what is made from it: the processor's raw-value pointers and
// the master preset's list. (The host layout made from it is checked against a fixture in
// ParameterHostViewTest.)

#include "control/MasterPresetParameters.h"
#include "engine/ParameterTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

// The table macro is expanded once per row, so a new row is covered without an edit here. The
// pointer comparison catches a member tied to another row's identifier, and the count at the end
// catches a parameter the processor has but the table lacks.
TEST (ParameterTable, EveryPointerReadsTheParameterOfItsOwnLine)
{
    // Declared before the processor, so that it is destroyed after it.
    vt::TempAppData appData;
    auto processor = vt::makeProcessor();
    auto& tree = processor->getValueTreeState();

    ParameterTable::Pointers pointers;
    pointers.cache (tree);
    int checked = 0;
// The null check is needed beside the comparison: for an unknown identifier both sides could be
// null and would compare equal. The variadic tail swallows the columns of a row that are of no use
// here.
#define VORLAN_CHECK_POINTER(member, id, ...)                                     \
    EXPECT_NE (pointers.member, nullptr) << id;                                   \
    EXPECT_EQ (pointers.member, tree.getRawParameterValue (id)) << #member " reads another parameter"; \
    ++checked;
    VORLAN_PARAMETER_TABLE (VORLAN_CHECK_POINTER)
#undef VORLAN_CHECK_POINTER
    EXPECT_EQ (checked, processor->getParameters().size()) << "every host parameter has a pointer";
}

TEST (ParameterTable, MasterPresetListHoldsTheTablesMarkedParametersInSlotOrder)
{
    // Equal sizes rule out extra entries, and the loop then places each marked parameter at its
    // own slot.
    const auto& list = MasterPresetParameters::getMasterPresetParameterIDs();
    ASSERT_EQ ((int) list.size(), ParameterTable::numMasterPresetParameters());
    for (const auto& spec : ParameterTable::all)
    {
        SCOPED_TRACE (spec.id);
        const auto at = std::find (list.begin(), list.end(), juce::String (spec.id));
        // A negative slot means the parameter is not in the master preset. A marked parameter that
        // is missing fails too: find then gives the end, so with 3 entries the difference is 3
        // while the slots stop at 2.
        if (spec.masterPresetSlot < 0)
            EXPECT_EQ (at, list.end());
        else
            EXPECT_EQ (at - list.begin(), spec.masterPresetSlot);
    }
}

namespace
{
using namespace ParameterTable;
using Two = std::array<Spec, 2>;

// The slots run against the row order on purpose: they must be 0 and 1 once each, but need not
// follow the rows.
constexpr Two twoGood { percent (0.0f, 100.0f, 0.0f).identified ("a", "A").inMasterPreset (1),
                        onOff (true).identified ("b", "B").inMasterPreset (0) };
// Both checks run while compiling, so a mistake in the real table stops the build before a test
// can run.
static_assert (firstProblem (twoGood) == nullptr);
static_assert (firstProblem (all) == nullptr);
} // namespace

// Most cases swap one row of the good table for a faulty one. A choice of one name counts as an
// empty range just as 5 to 5 does, and a choice of two names has the indexes 0 and 1, so a default
// of 2 is one past the end.
TEST (ParameterTable, FirstProblemNamesWhatIsWrongWithATable)
{
    const struct
    {
        const char* what;
        Two table;
        // Null where the table is expected to pass.
        const char* problem;
    } cases[] = {
        { "an empty identifier", { percent (0.0f, 1.0f, 0.0f).identified ("", "A"), twoGood[1] }, "a parameter without an identifier or a name" },
        { "an empty name", { percent (0.0f, 1.0f, 0.0f).identified ("a", ""), twoGood[1] }, "a parameter without an identifier or a name" },
        { "one identifier twice", { twoGood[0], onOff (false).identified ("a", "B") }, "an identifier used twice" },
        { "minimum at maximum", { percent (5.0f, 5.0f, 5.0f).identified ("a", "A"), twoGood[1] }, "an empty range" },
        { "a choice of one name", { choice ({ "Only" }, 0).identified ("a", "A"), twoGood[1] }, "an empty range" },
        { "default below the range", { decibels (-12.0f, 12.0f, -12.5f).identified ("a", "A"), twoGood[1] }, "a default outside its range" },
        { "choice default past its names", { choice ({ "x", "y" }, 2).identified ("a", "A"), twoGood[1] }, "a default outside its range" },
        { "named steps without names", { namedSteps (5.0f, 0.0f, nullptr).identified ("a", "A"), twoGood[1] }, "named steps without names" },
        { "a slot twice", { twoGood[0].inMasterPreset (0), twoGood[1] }, "master preset slots that are not 0, 1, 2, ... each once" },
        { "a gap in the slots", { twoGood[0].inMasterPreset (2), twoGood[1] }, "master preset slots that are not 0, 1, 2, ... each once" },
        { "no slot at all", { twoGood[0].inMasterPreset (-1), twoGood[1].inMasterPreset (-1) }, nullptr },
    };
    for (const auto& c : cases)
    {
        const auto* problem = firstProblem (c.table);
        // Compared as strings because comparing the char pointers would compare addresses. Null
        // becomes "none" on both sides, so a table without a problem goes through the same
        // comparison.
        EXPECT_EQ (juce::String (problem != nullptr ? problem : "none"), juce::String (c.problem != nullptr ? c.problem : "none")) << c.what;
    }
}
