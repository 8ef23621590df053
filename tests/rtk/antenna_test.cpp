/*
 * Checks how a measured antenna height is reduced to the phase centre, and how antenna
 * descriptions are read from Antenna.ini. The height tests build antennas from bare numbers. The
 * file tests create or write the ini file, load it, and let a lookup fill in an antenna's missing
 * fields before its height is reduced. The active height rules are global state, so the test that
 * installs its own also removes them.
 */
#include "rtk/antennas/antenna.h"

#include "rtk/antennas/antenna_ini_file.h"
#include "support/test_kit.h"

namespace rtk {
namespace {

using enum rtkReceiverError;

// The numbering jumps from Ant2 to Ant4 because reading is expected to stop at the gap. Broken is
// listed, but its section has no manufacturer and its mark has no name.
constexpr char kAntennaFile[] = R"([AntennaGroup]
Group1=Morwick Geodetic
Group2=Morwick

[Morwick]
Ant1=Dish,default=1
Ant2=Broken
Ant4=After a gap

[Dish]
Manufacturer=MORWICK
CharCode=GS
Type=86
IniOffset=0.004
RINEXMethod=1
MeasMethod0=0.1,0.05,0,"w RTK adapter"
MeasMethod1=0.0,0.085,0,"Own mark"

[Broken]
CharCode=E
Type=1
MeasMethod0=0,0,0
)";

CAntenna Measured(double height, double radius, double offset) {
  CAntenna antenna;
  antenna.m_measuredHeight = height;
  antenna.m_slantRadius = radius;
  antenna.m_verticalOffset = offset;
  return antenna;
}

TEST(Antenna, ReducesItsHeightOrSaysWhyNot) {
  // sqrt(1.5 x 1.5 - 0.1 x 0.1) + 0.05 = 1.546663. A radius equal to the height is still accepted
  // and leaves the bare offset, while an unset radius means a vertical measurement: 2 + 0.25.
  EXPECT_NEAR(Measured(1.5, 0.1, 0.05).AntennaHeightReferencePc(), 1.546663, 1e-6);
  EXPECT_EQ(Measured(0.1, 0.1, 0.05).AntennaHeightReferencePc(), 0.05);
  EXPECT_EQ(Measured(2, kUnset, 0.25).AntennaHeightReferencePc(), 2.25);

  const std::pair<CAntenna, rtkReceiverError> failures[] = {{Measured(0.1, 0.101, 0), RadiusExceedsHeight},
                                                            {Measured(kUnset, 0.1, 0), HeightNotMeasured},
                                                            {Measured(2, 0.1, kUnset), NoAntennaOffset}};
  for (const auto& [antenna, reason] : failures) {
    EXPECT_EQ(antenna.AntennaHeightReferencePc(), kUnset);
    EXPECT_EQ(antenna.GetLastError(), reason);
  }
}

TEST(Antenna, ThePhaseCentreHeightIsTheActiveReceivers) {
  struct Rules : AntennaHeightRules {
    double AntennaHeightApc(const CAntenna& antenna) const override { return antenna.AntennaHeightReferencePc() + 1; }
    double AntennaHeightBroadcastPc(const CAntenna&) const override { return 0; }
    double AntennaHeightRoverUsedPc(const CAntenna&) const override { return 0; }
  } rules;
  CAntenna antenna;
  antenna.SetUnknownAntenna(2);
  // Without active rules the result is 0; with the ones above it is 2 + 1 = 3.
  EXPECT_EQ(antenna.ReducedHeight(), 0);

  SetActiveAntennaHeightRules(&rules);
  EXPECT_EQ(antenna.ReducedHeight(), 3);
  EXPECT_TRUE(antenna.IsSet());
  EXPECT_FALSE(CAntenna().IsSet());
  // The rules live on this test's stack, so a pointer left behind would dangle.
  SetActiveAntennaHeightRules(nullptr);
}

TEST(Antenna, IsComparedToAMillimetre) {
  const CAntenna antenna = Measured(2, kUnset, 0.05);
  // 0.9 mm apart still counts as equal, 2 mm does not, and neither name nor notch takes part.
  CAntenna other = Measured(2.0009, kUnset, 0.05);
  other.m_name = "UNKNOWN BROADCAST";
  other.m_notch = 3;
  EXPECT_TRUE(antenna == other);
  EXPECT_FALSE(antenna.IsOnlyHeightDifferent(other));

  other.m_measuredHeight = 2.002;
  EXPECT_TRUE(antenna != other && antenna.IsOnlyHeightDifferent(other));
  // A radius of 0 is not the same as an unset one, so the height is no longer the sole difference.
  other.m_slantRadius = 0;
  EXPECT_FALSE(antenna.IsOnlyHeightDifferent(other));
}

TEST(AntennaFile, ANewFileGetsTheManualAndUnknownAntennas) {
  ASSERT_TRUE(CAntennaIniFile().Load());
  EXPECT_TRUE(test::ReadFile("Antenna.ini").contains("[Unknown]\r\nAnt1=Unknown Broadcast,default=0\r\n"));

  CAntennaIniFile file;
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.ReadBrands(), QStringList{"Unknown"});
  EXPECT_EQ(file.ReadGroups("unknown"), QStringList{"Unknown Broadcast"});
  const auto marks = file.ReadAntenna("Manual").value().m_marks;
  ASSERT_EQ(marks.size(), 3U);
  EXPECT_EQ(marks[1].m_name, "Bottom of mount");
  EXPECT_EQ(marks[1].m_radius, kUnset);
  EXPECT_EQ(marks[2].m_radius, 0.00001);
}

TEST(AntennaFile, CompletesAnAntennaForItsMark) {
  test::WriteFile("Antenna.ini", kAntennaFile);
  CAntennaIniFile file;
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.ReadGroups("morwick"), (QStringList{"Dish", "Broken"}));

  CAntenna antenna = Measured(1.5, kUnset, kUnset);
  antenna.m_name = "Dish";
  antenna.m_measureToIndex = 0;
  ASSERT_EQ(file.LookupAntenna(antenna), Ok);
  EXPECT_EQ(antenna.m_measureToName, "With RTK adapter");
  // 1.496663 from the slant, plus 0.05 from the mark and 0.004 from IniOffset. The 0.085 below is
  // the offset of MeasMethod1, which RINEXMethod selects.
  EXPECT_NEAR(antenna.AntennaHeightReferencePc(), 1.550663, 1e-6);
  EXPECT_EQ(antenna.m_trueVerticalHeight, 0.085);
  EXPECT_EQ(antenna.GetIniTypeIndexForRaw(), 86);

  // The section defines marks 0 and 1, so an index past the end or below zero falls back to the
  // phase centre, and the lookup still succeeds.
  for (const int missingMark : {2, -7}) {
    antenna.m_measureToIndex = missingMark;
    ASSERT_EQ(file.LookupAntenna(antenna), Ok);
    EXPECT_EQ(antenna.m_measureToIndex, CAntenna::kPhaseCentre);
    EXPECT_FALSE(antenna.IsSlant());
  }

  antenna.m_name = "Broken";
  EXPECT_EQ(file.LookupAntenna(antenna), AntennaNotInFile);
}

}  // namespace
}  // namespace rtk
