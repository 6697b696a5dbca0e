// Each program's rule of what a user level may do, and the one reading of a level.
#include "common/users/UserLevels.h"

#include <gtest/gtest.h>

using common::users::LevelRights;
using common::users::LevelRule;

namespace {

TEST(UserLevels, EachProgramsRuleForEachLevel) {
    const LevelRights F = LevelRights::Full, L = LevelRights::Limited, R = LevelRights::Refused;
    struct Case {
        const char* level;
        LevelRights runval, stenrow, bramik;
    };
    const Case cases[] = {
        {"ADMINISTRATOR", F, F, F},
        {"ENGINEER", F, F, L},
        {"OPERATOR", L, L, R},
        {"", F, F, R},
        {"GUEST", F, F, R},
        // A level is read without its blanks and its letter case.
        {" operator ", L, L, R},
        {"Administrator", F, F, F},
        {"engineer", F, F, L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelRule::runval().rightsOf(c.level), c.runval);
        EXPECT_EQ(LevelRule::stenrow().rightsOf(c.level), c.stenrow);
        EXPECT_EQ(LevelRule::bramik().rightsOf(c.level), c.bramik);
    }
}

TEST(UserLevels, ALevelNamedLimitedWinsOverFullAndOthersFollowTheRule) {
    const LevelRule both{{QStringLiteral("X")}, {QStringLiteral("X")}, true};
    EXPECT_EQ(both.rightsOf("X"), LevelRights::Limited);
    EXPECT_EQ(both.rightsOf("Y"), LevelRights::Refused);
    const LevelRule open{{QStringLiteral("X")}, {}, false};
    EXPECT_EQ(open.rightsOf("Y"), LevelRights::Full);
}

} // namespace
