/*
 * Checks texts and decisions that depend on the connected instruments: the label of the distance
 * mode, the reflectorless range, and whether two devices share a serial link. A scripted
 * instrument stands for the total station, and tests change its capabilities and state between
 * calls, so each expectation holds for the changes made up to that point. The target type comes
 * from the job's current setup.
 */
#include "corvane/document/job_document.h"
#include "corvane/format/distance_mode_text.h"
#include "corvane/format/shared_serial_link.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/smart_target_store.h"
#include "devices/inst_header.h"
#include "instruments/instruments.h"
#include "rtk/rtk.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/program/job_units.h"
#include "support/rtk/test_receiver.h"

namespace corvane {
namespace {

using instruments::InstCaps;
using instruments::TargetTypes;

// The two values differ in the bit of value 4; the distance texts below appear only when it is
// set.
constexpr unsigned kAnglesOnly = 3;
constexpr unsigned kAnglesAndDistance = 7;

class DistanceModeText : public testing::Test {
 protected:
  void UseTarget(TargetTypes type) {
    CSmartTargetStore& store = job.GetCurrentSetup().GetTargetStore();
    // Selects the store's own target, by the address of what AddTarget returns. ASSERT leaves only
    // this method, so after a failure the test goes on with the former target.
    ASSERT_TRUE(store.SelectTarget(&store.AddTarget(CSmartTarget("Target", type)), /*force=*/true));
  }
  // Reads the setup anew at each call and so follows the latest UseTarget.
  [[nodiscard]] TargetTypes Target() const { return job.GetCurrentSetup().GetCurrentTargetType(); }

  JobBuilder job;
  ::test::ScriptedInstrument instrument;
};

TEST_F(DistanceModeText, AReflectorlessDistanceIsNamedAsTheInstrumentNamesIt) {
  instrument.SetCaps(InstCaps::Reflectorless);
  instrument.Change([](::test::ScriptedState& state) { state.m_reflectorlessName = "Laser"; });
  UseTarget(TargetTypes::Prism);
  // With a prism the label stays general, even though a distance is measured and the instrument
  // has a name for its reflectorless mode.
  EXPECT_EQ(GetDistanceModeLabel(kAnglesAndDistance, Target()), "Measuring");

  UseTarget(TargetTypes::Reflectorless);
  EXPECT_EQ(GetDistanceModeLabel(kAnglesOnly, Target()), "Measuring");
  EXPECT_EQ(GetDistanceModeLabel(kAnglesAndDistance, Target()), "Distance: Laser");
  // Without the capability the instrument's own name is not used, although its state still holds
  // Laser.
  instrument.SetCaps(InstCaps::Reflectorless, 0);
  EXPECT_EQ(GetDistanceModeLabel(kAnglesAndDistance, Target()), "Distance: Reflectorless");
}

TEST_F(DistanceModeText, TheReflectorlessRangeIsShownInTheJobsUnitOnlyWhenTheInstrumentKnowsIt) {
  ::test::JobUnitsScope units;
  units.units.distance = jobfile::DistanceUnit::InternationalFeet;
  UseTarget(TargetTypes::Reflectorless);
  instrument.SetCaps(InstCaps::Reflectorless);
  instrument.Change([](::test::ScriptedState& state) { state.m_reflectorlessRange = {{1.5, 304.8}}; });
  // A range in the instrument's state is not enough: the scan range capability and a deviation are
  // needed too, and are added one by one below.
  EXPECT_EQ(GetReflectorlessRangeText(kAnglesAndDistance, Target()), "No range known");

  instrument.SetCaps(InstCaps::ReflectorlessScanRange);
  EXPECT_EQ(GetReflectorlessRangeText(kAnglesAndDistance, Target()), "No range known") << "without a deviation";
  instrument.Change([](::test::ScriptedState& state) { state.m_reflectorlessDeviation = 0.003; });
  // 1.5 m / 0.3048 = 4.92 and 304.8 m / 0.3048 = 1000, both written with one decimal.
  EXPECT_EQ(GetReflectorlessRangeText(kAnglesAndDistance, Target()), "Reflectorless from 4.9 to 1,000.0 ift");
  EXPECT_EQ(GetReflectorlessRangeText(kAnglesOnly, Target()), "No range known");
}

class SharedSerialLink : public rtk::test::ReceiverLibraryTest {
 protected:
  // EXPECT, because ASSERT contains a return statement and cannot be used in a constructor.
  SharedSerialLink() { EXPECT_TRUE(Add("Rover", rtk::test::TestReceiver::kBrand)); }

  void SetPort(devices::CInstHeader* header, int port) {
    ASSERT_NE(header, nullptr);
    header->SetComPort(port);
  }

  ::test::ScriptedInstrument instrument;
};

TEST_F(SharedSerialLink, OnlyTwoCableLinksAreShared) {
  const QString station = ::test::ScriptedInstrument::kName;
  SetPort(rtk::rtkGetInstrumentHeader("Rover"), 1);
  SetPort(instruments::iGetInstrumentHeader(station), 2);
  // The ports are 1 and 2, so sharing does not mean having the same port number.
  EXPECT_TRUE(DevicesShareSerialLink("Rover", station));
  // A default instrument on either side, or a name that is not registered, shares nothing.
  EXPECT_FALSE(DevicesShareSerialLink(rtk::rtkGetDefaultInstrumentName(), station));
  EXPECT_FALSE(DevicesShareSerialLink("Rover", instruments::iGetDefaultInstrumentName()));
  EXPECT_FALSE(DevicesShareSerialLink("Nobody", station));

  // Bluetooth on one side is enough to end the sharing. Each side is tried alone, with the other
  // back on its cable port.
  SetPort(instruments::iGetInstrumentHeader(station), devices::kBluetoothPort);
  EXPECT_FALSE(DevicesShareSerialLink("Rover", station));
  SetPort(instruments::iGetInstrumentHeader(station), 2);
  SetPort(rtk::rtkGetInstrumentHeader("Rover"), devices::kBluetoothPort);
  EXPECT_FALSE(DevicesShareSerialLink("Rover", station));

  // An instrument without a port of its own says how it is reached.
  SetPort(rtk::rtkGetInstrumentHeader("Rover"), 1);
  SetPort(instruments::iGetInstrumentHeader(station), devices::kNoPort);
  EXPECT_TRUE(DevicesShareSerialLink("Rover", station));
  instrument.Change([](::test::ScriptedState& state) { state.m_linkType = 2; });
  EXPECT_FALSE(DevicesShareSerialLink("Rover", station));
  // Link type 1 counts as a cable, but the bridge set below overrules it while the type stays 1.
  instrument.Change([](::test::ScriptedState& state) { state.m_linkType = 1; });
  EXPECT_TRUE(DevicesShareSerialLink("Rover", station));
  instrument.Change([](::test::ScriptedState& state) { state.m_usesBridge = true; });
  EXPECT_FALSE(DevicesShareSerialLink("Rover", station)) << "a radio through the Bluetooth bridge";
}

}  // namespace
}  // namespace corvane
