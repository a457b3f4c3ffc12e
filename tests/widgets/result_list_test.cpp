// The result list's repaint suspension: it nests, and it ends on every path out of a fill.
#include "widgets/result_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ResultListUpdates, SuspensionNestsAndEndsOnEveryPath) {
    lexidor::ui::ResultList list;
    {
        lexidor::ui::UpdateSuspension outer(list);
        {
            lexidor::ui::UpdateSuspension inner(list);
            EXPECT_FALSE(list.updatesEnabled());
        }
        EXPECT_FALSE(list.updatesEnabled());
        EXPECT_EQ(list.UpdateDepth(), 1);
    }
    EXPECT_TRUE(list.updatesEnabled());
    try {
        lexidor::ui::UpdateSuspension suspended(list);
        throw std::runtime_error("fill failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(list.updatesEnabled());
    EXPECT_EQ(list.UpdateDepth(), 0);
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(list.UpdateDepth(), 0);
}

} // namespace
