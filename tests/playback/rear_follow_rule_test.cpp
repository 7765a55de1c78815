// The rear player's corrections from the offsets measured at the front
// ticks: what a user would see go wrong is a rear picture that jumps on
// every tick (a seek for noise), one that never catches up, or a nudge that
// never ends.
#include "rear_follow_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolvex {
namespace {

using Kind = RearStep::Kind;

// Feeds offsets (front minus rear, ms) at ticks 250 ms apart from front
// time 10 s; returns the steps that were not Keep, as "tick:kind:value".
std::vector<std::string> Follow(CRearFollowRule& rule, const std::vector<int64_t>& offsets) {
    std::vector<std::string> steps;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const RearStep step = rule.OnTick(10'000 + static_cast<int64_t>(i) * 250, offsets[i]);
        if (step.kind == Kind::Seek)
            steps.push_back(std::to_string(i) + ":seek:" + std::to_string(step.seekToMs));
        else if (step.kind == Kind::Rate)
            steps.push_back(std::to_string(i) + ":rate:" + std::to_string(step.rate).substr(0, 4));
    }
    return steps;
}

TEST(RearFollowRule, AnswersEachKindOfOffset) {
    struct Case {
        const char* name;
        double rate;
        std::vector<int64_t> offsets;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"in step: nothing to do", 1.0, {5, -12, 20, 0, -25, 8, 30, -30}, {}},
        {"one report far off is noise, not a seek", 1.0, {0, 900, 0, 0, -900, 0}, {}},
        {"needs three reports before it acts", 1.0, {400, 400}, {}},
        // The change of recording that left the rear player 350 ms behind:
        // one seek to where the front player is, then quiet.
        {"far behind: one seek", 1.0, {350, 360, 340, 0, 5, -5, 0}, {"2:seek:10500"}},
        {"far ahead: one seek", 1.0, {-600, -600, -600, 0, 0, 0}, {"2:seek:10500"}},
        // A small offset is played away: faster until it is gone, then the
        // rate again.
        {"a little behind: faster, then the rate",
         1.0,
         {80, 80, 80, 60, 40, 20, 8, 6, 5},
         {"2:rate:1.08", "8:rate:1.00"}},
        {"a little ahead: slower",
         1.0,
         {-80, -80, -80, -40, -5, -5},
         {"2:rate:0.92", "5:rate:1.00"}},
        {"the nudge is relative to the rate played", 2.0, {60, 60, 60}, {"2:rate:2.16"}},
        // Overtaking ends the nudge at once, without waiting to be settled.
        {"overshoot ends the nudge",
         1.0,
         {80, 80, 80, -20, -20, -20},
         {"2:rate:1.08", "5:rate:1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRearFollowRule rule;
        rule.Restart(c.rate);
        EXPECT_EQ(Follow(rule, c.offsets), c.steps);
    }
}

// A rear player that a seek did not bring close (a busy machine) is not
// sought again and again, each seek making it lag more: it is nudged.
TEST(RearFollowRule, SeeksOncePerStartThenNudges) {
    CRearFollowRule rule;
    rule.Restart(1.0);
    EXPECT_EQ(Follow(rule, {600, 600, 600, 500, 500, 500}),
              (std::vector<std::string>{"2:seek:10500", "5:rate:1.08"}));
    rule.Restart(1.0);
    EXPECT_EQ(Follow(rule, {600, 600, 600}).size(), 1u);
    EXPECT_EQ(Follow(rule, {600, 600, 600}).size(), 1u) << "one seek, then a nudge";
}

TEST(RearFollowRule, RestartForgetsWhatWasMeasured) {
    CRearFollowRule rule;
    rule.Restart(1.0);
    EXPECT_TRUE(Follow(rule, {500, 500}).empty());
    // A seek by the user: the offsets before it are about another moment.
    rule.Restart(1.0);
    EXPECT_TRUE(Follow(rule, {0, 0, 500}).empty());
}

TEST(RearFollowRule, LearnsHowFarAheadASeekMustAim) {
    CRearFollowRule rule;
    rule.Restart(1.0);
    // The first seek aims at the front player's time, and the rear player
    // still came out 120 ms behind: the next seek aims that much ahead.
    EXPECT_EQ(Follow(rule, {400, 400, 400}), std::vector<std::string>{"2:seek:10500"});
    Follow(rule, {120, 120, 120});
    EXPECT_EQ(rule.SeekLeadMs(), 120);
    rule.Restart(1.0);
    EXPECT_EQ(Follow(rule, {-700, -700, -700}), std::vector<std::string>{"2:seek:10620"});
    // A lead is never negative nor beyond reason.
    Follow(rule, {-900, -900, -900});
    EXPECT_GE(rule.SeekLeadMs(), 0);
    EXPECT_LE(rule.SeekLeadMs(), CRearFollowRule::kMaxSeekLeadMs);
}

// A lead learnt from a report that was off sends the rear player ahead at
// the next start: that seek is put right at once with the smaller lead,
// instead of leaving the rear a second ahead, nudged slower, for the
// whole start. Once the lead is spent, a rear player still ahead is nudged.
TEST(RearFollowRule, ASeekThatOvershotIsMadeAgainWithASmallerLead) {
    CRearFollowRule rule;
    rule.Restart(1.0);
    Follow(rule, {800, 800, 800}); // seek to the front's time ...
    Follow(rule, {900, 900, 900}); // ... and a report said 900 ms behind
    ASSERT_EQ(rule.SeekLeadMs(), 900);
    rule.Restart(1.0);
    EXPECT_EQ(
        Follow(rule, {300, 300, 300, -700, -700, -700, -400, -400, -400, -400, -400, -400}),
        (std::vector<std::string>{"2:seek:11400", "5:seek:11450", "8:seek:12000", "11:rate:0.92"}));
    EXPECT_EQ(rule.SeekLeadMs(), 0);
}

} // namespace
} // namespace kolvex
