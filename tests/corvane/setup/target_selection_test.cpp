#include "corvane/setup/target_selection.h"

#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/smart_target_store.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using instruments::TargetTypes;

TEST(TargetSelection, ASetupWithoutATargetTakesAStoredOneAndAPrismStays) {
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  EXPECT_FALSE(EnsureTargetSelected(setup)) << "without an instrument no target can be set";
  ::test::ScriptedInstrument instrument;
  ASSERT_EQ(setup.GetCurrentTargetType(), TargetTypes::Unknown);
  ASSERT_TRUE(EnsureTargetSelected(setup));
  EXPECT_EQ(setup.GetCurrentTargetType(), TargetTypes::Prism);

  CSmartTargetStore& store = setup.GetTargetStore();
  ASSERT_TRUE(store.SelectTarget(&store.AddTarget(CSmartTarget("Pole", TargetTypes::Prism)), /*force=*/true));
  ASSERT_TRUE(EnsureTargetSelected(setup));
  ASSERT_NE(setup.GetCurrentTarget(), nullptr);
  EXPECT_EQ(setup.GetCurrentTarget()->m_strName, "Pole") << "a prism is not traded for a reflectorless target";
}

}  // namespace
}  // namespace corvane
