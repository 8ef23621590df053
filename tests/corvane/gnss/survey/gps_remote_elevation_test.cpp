#include "corvane/gnss/ui/survey/gps_remote_elevation.h"

#include "corvane/jobdata/point_record.h"
#include "corvane/setup/gnss_setup.h"
#include "placed_receiver.h"

namespace corvane {
namespace {

constexpr DialogId kOccupation{1931};
constexpr ControlId kBenchmark{533};
constexpr ControlId kNewBenchmark{2567};
constexpr ControlId kTypedElevation{969};
constexpr ControlId kMeasure{427};
constexpr ControlId kAccept{807};
constexpr ControlId kStore{807};
constexpr ControlId kStatus{1114};
constexpr TextId kNothingMeasured{3908};
constexpr TextId kMeasureControl{6602};

/// The rover stands 10 m below the base, on the benchmark.
constexpr LatLngHt kBase{0.9, 0.15001, 60};
constexpr LatLngHt kRover{0.9, 0.15, 50};

class RemoteElevation : public PlacedReceiverTest {
 protected:
  RemoteElevation() {
    rover->m_position = kRover;
    rover->m_base = kBase;
    job.AddGeodeticPoint("BASE", {kBase.latitude, kBase.longitude, kBase.height});
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    EXPECT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
                gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("BASE", {}, false));
    job.AddPoint("BM", {500010, 5760020, 45});
  }

  void ChooseBenchmark(const QString& name) {
    surveyor.Type(kBenchmark, name);
    ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kBenchmark) == name; });
    ::test::Surveyor::Settle();
  }

  void MeasureBenchmark() {
    surveyor.ExpectMessage(kMeasureControl);
    surveyor.Expect(kOccupation, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Click(kStore);
    });
    surveyor.Click(kMeasure);
  }
};

TEST_F(RemoteElevation, TheBenchmarkGivesTheBaseItsElevationAndAcceptKeepsTheShift) {
  job.AddGeodeticPoint("OLD_GNSS", {0.9001, 0.15, 70});
  job.AddPoint("OLD", {500100, 5760100, 70});
  job.PairForCalibration("OLD", "OLD_GNSS", true, true);
  CGpsRemoteElevation screen;
  const DialogResult result = surveyor.Run(screen, [&] {
    surveyor.ExpectMessage(kNothingMeasured);
    surveyor.Click(kAccept);
    ChooseBenchmark("BM");
    MeasureBenchmark();
    EXPECT_NEAR(screen.GetComputedBaseElevation(), 55, 0.01) << "the base stands 10 m above the benchmark";
    EXPECT_FALSE(job.Point("OLD").IsCalibrationVertical()) << "the benchmark is the only vertical control";
    const auto* status = dynamic_cast<const CGpsStatusButton*>(surveyor.Find(kStatus));
    ASSERT_TRUE(status);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !status->GetTexts().front().isEmpty(); }))
        << "the receiver's status comes back once the benchmark is measured";
    surveyor.Picture("gnss_remote_elevation");
    surveyor.Click(kAccept);
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(job.Point("BM").GetCalibrationPartnerText(), "BM_GNSS");
  EXPECT_TRUE(job.Point("BM").IsCalibrationVertical());
  EXPECT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasVerticalAdjustment());
  EXPECT_NEAR(job.Point("BASE").GetElevation(), 55, 0.01);
}

TEST_F(RemoteElevation, ANewBenchmarkTakesNoNameThatTheJobHas) {
  CGpsRemoteElevation screen;
  surveyor.Run(screen, [&] {
    surveyor.Check(kNewBenchmark);
    EXPECT_TRUE(surveyor.IsEnabled(kTypedElevation));
    ChooseBenchmark("BM");
    surveyor.Type(kTypedElevation, "12");
    surveyor.ExpectMessage(TextId{3965});
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Point("BM").GetElevation(), 45);
  EXPECT_FALSE(job.Point("BM").IsCalibrationPoint());
}

}  // namespace
}  // namespace corvane
