/*
 * Checks how EnsureTargetSelected picks a target for the current setup, given the target in use
 * and what the instrument can measure to. Each test builds a job, takes its setup, and reads the
 * result back from that setup. Apart from the test without an instrument, they script the
 * capabilities and fill the setup's target store before making the call.
 */
#include "corvane/setup/target_selection.h"

#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/capabilities.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using instruments::InstCaps;
using instruments::TargetTypes;

// No ScriptedInstrument is created here, so the call must return false and the type must read
// Unknown.
TEST(TargetSelection, WithoutAnInstrumentNoTargetIsTaken) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  EXPECT_FALSE(EnsureTargetSelected(setup));
  EXPECT_EQ(setup.GetCurrentTargetType(), TargetTypes::Unknown);
}

// What is current before, what the instrument can measure to, and what is current after.
struct Case {
  const char* name;
  std::optional<TargetTypes> current;  // none: the setup has no target
  std::vector<InstCaps> caps;          // the target types it measures to besides the prism
  // Expected return value, which is not the same as a change of target: a reflectorless target
  // that stays gives true, while a prism that stays for want of anything else gives false.
  bool taken;
  TargetTypes after;
};

class TargetSelectionCases : public testing::TestWithParam<Case> {};

TEST_P(TargetSelectionCases, APrismOrNoTargetGivesWayToTheFirstStoredTargetWithoutAReflector) {
  const Case& c = GetParam();
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  ::test::ScriptedInstrument instrument;
  // Reflectorless is set to 0 before the case's own list is applied; the other way round, this
  // would undo a Reflectorless entry in that list.
  instrument.SetCaps(InstCaps::Reflectorless, 0);
  for (const InstCaps query : c.caps) instrument.SetCaps(query);
  CSmartTargetStore& store = setup.GetTargetStore();
  if (c.current) {
    ASSERT_TRUE(store.SelectTarget(&store.AddTarget(CSmartTarget("Current", *c.current)), /*force=*/true));
  }
  // An unsupported type is passed over without a word: the surveyor sees no message.
  ::test::Surveyor surveyor;

  EXPECT_EQ(EnsureTargetSelected(setup), c.taken);
  EXPECT_EQ(setup.GetCurrentTargetType(), c.after);
}

// The name of each case becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores. In ALongRangePrismStays the instrument also offers Reflectorless, which
// shows that a current target other than a prism is kept.
INSTANTIATE_TEST_SUITE_P(
    TargetSelection, TargetSelectionCases,
    testing::Values(
        Case{"NoTargetTakesReflectorless", std::nullopt, {InstCaps::Reflectorless}, true, TargetTypes::Reflectorless},
        Case{"APrismTakesReflectorless",
             TargetTypes::Prism,
             {InstCaps::Reflectorless},
             true,
             TargetTypes::Reflectorless},
        Case{"APrismTakesALongRangePrismWithoutReflectorless",
             TargetTypes::Prism,
             {InstCaps::LongRangePrism},
             true,
             TargetTypes::LongRangePrism},
        Case{"APrismTakesLongRangeReflectorlessLast",
             TargetTypes::Prism,
             {InstCaps::LongRangeReflectorless},
             true,
             TargetTypes::LongRangeReflectorless},
        Case{"APrismStaysWhereNothingElseIsTaken", TargetTypes::Prism, {}, false, TargetTypes::Prism},
        Case{"NoTargetStaysSoWhereNothingIsTaken", std::nullopt, {}, false, TargetTypes::Unknown},
        Case{"AReflectorlessTargetStays",
             TargetTypes::Reflectorless,
             {InstCaps::Reflectorless},
             true,
             TargetTypes::Reflectorless},
        Case{"ALongRangePrismStays",
             TargetTypes::LongRangePrism,
             {InstCaps::Reflectorless, InstCaps::LongRangePrism},
             true,
             TargetTypes::LongRangePrism},
        Case{"ALongRangeReflectorlessTargetStays",
             TargetTypes::LongRangeReflectorless,
             {InstCaps::Reflectorless, InstCaps::LongRangeReflectorless},
             true,
             TargetTypes::LongRangeReflectorless}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(TargetSelection, TheReflectorlessTargetLastUsedIsTakenAgain) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  ::test::ScriptedInstrument instrument;
  instrument.SetCaps(InstCaps::Reflectorless);
  CSmartTargetStore& store = setup.GetTargetStore();
  store.AddTarget(CSmartTarget("Plain", TargetTypes::Reflectorless));
  // This reference is used after Pole is added, so the test relies on AddTarget leaving earlier
  // targets in place.
  CSmartTarget& wall = store.AddTarget(CSmartTarget("Wall", TargetTypes::Reflectorless));
  CSmartTarget& pole = store.AddTarget(CSmartTarget("Pole", TargetTypes::Prism));
  ASSERT_TRUE(store.SelectTarget(&wall, true));
  // Selecting Pole last makes a prism current, with Wall the reflectorless target used before it.
  // Plain was added first but never selected, so a choice by store order alone would give Plain
  // and fail the name check.
  ASSERT_TRUE(store.SelectTarget(&pole, true));

  ASSERT_TRUE(EnsureTargetSelected(setup));
  // Stops the test on null, since the next line dereferences the target.
  ASSERT_NE(setup.GetCurrentTarget(), nullptr);
  EXPECT_EQ(setup.GetCurrentTarget()->m_strName, "Wall");
}

}  // namespace
}  // namespace corvane
