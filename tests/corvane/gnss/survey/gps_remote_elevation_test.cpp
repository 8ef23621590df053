/*
 * Measures a benchmark of known elevation with the rover and checks that the base's elevation
 * follows from it, and that accepting carries the resulting vertical shift into the job. The
 * fixture records the rover and base and places the rover on BM; each test then works the screen
 * in a script handed to Open. Results that belong to the screen are read inside that script, and
 * what the job has kept is checked after Open returns. Heights from GNSS and elevations in the job
 * differ by 5 m throughout: BM is at 50 m by GNSS and 45 m in the job, so the base at 60 m comes
 * out at 55 m.
 */
#include "corvane/gnss/ui/survey/gps_remote_elevation.h"

#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/gnss_records.h"
#include "placed_receiver.h"

namespace corvane {
namespace {

constexpr ControlId kRemoteElevationCommand{33064};
constexpr DialogId kScreen{1978};
constexpr DialogId kOccupation{1931};
constexpr ControlId kBenchmark{533};
constexpr ControlId kNewBenchmark{2567};
constexpr ControlId kTypedElevation{969};
constexpr ControlId kMeasure{427};
constexpr ControlId kAccept{807};
// The same number as kAccept, but used on the occupation dialog, where kAccept belongs to the
// remote elevation screen. Which button a click reaches depends on the dialog in front.
constexpr ControlId kStore{807};
constexpr ControlId kStatus{1114};
constexpr ControlId kAntennaHeight{295};
constexpr ControlId kUseHorizontal{814};
constexpr ControlId kUseVertical{507};
constexpr TextId kNothingMeasured{3908};
constexpr TextId kMeasureControl{6602};

constexpr LatLngHt kBase{0.9, 0.15001, 60};
constexpr double kBenchmarkBelowBase = 10;

/// The remote elevation run from its command, on a job that has recorded the rover, with a 2 m antenna, and the base
/// that it measures against. The rover stands on the benchmark BM, 10 m below the base.
class RemoteElevation : public PlacedReceiverTest {
 protected:
  RemoteElevation() {
    RegisterGnssCommands(commands);
    RecordRoverAndBase(kBase);
    // Position and vector must describe the same 10 m drop; change one without the other and the
    // rover's position contradicts its vector from the base.
    rover->m_position = {kBase.latitude, kBase.longitude, kBase.height - kBenchmarkBelowBase};
    rover->m_vector = VectorDown(kBase, kBenchmarkBelowBase);
    job.AddPoint("BM", {500010, 5760020, 45});
  }

  /// Runs the command under the script, which closes the screen.
  void Open(const ::test::Surveyor::Script& script) {
    surveyor.Expect(kScreen, script);
    commands.Run(kRemoteElevationCommand);
  }

  // The cast to a reference throws if another window is in front, so call this only from a script
  // given to Open, with the occupation already closed.
  CGpsRemoteElevation& Screen() const { return dynamic_cast<CGpsRemoteElevation&>(surveyor.Front()); }

  void ChooseBenchmark(const QString& name) {
    surveyor.Type(kBenchmark, name);
    ::test::Surveyor::WaitUntil([&] { return surveyor.Text(kBenchmark) == name; });
    ::test::Surveyor::Settle();
  }

  // Both expectations are set before the click, because the control message and the occupation
  // come up in answer to it. Store is clicked only once it is enabled, which takes a while after
  // the dialog opens.
  void MeasureBenchmark() {
    surveyor.ExpectMessage(kMeasureControl);
    surveyor.Expect(kOccupation, [&] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Click(kStore);
    });
    surveyor.Click(kMeasure);
  }

  CommandTable commands;
};

TEST_F(RemoteElevation, TheBenchmarkGivesTheBaseItsElevationAndAcceptKeepsTheShift) {
  // An older pair that already serves as vertical control, at 70 m on both sides. It implies no
  // shift, against the -5 m that BM gives, so it must give up its vertical role once BM is
  // measured.
  job.AddGeodeticPoint("OLD_GNSS", {0.9001, 0.15, 70});
  job.AddPoint("OLD", {500100, 5760100, 70});
  job.PairForCalibration("OLD", "OLD_GNSS", true, true);
  // A failed ASSERT inside the script leaves only the script. The flag then stays false, and the
  // check after Open ends the test.
  bool accepted = false;
  Open([&] {
    surveyor.ExpectMessage(kNothingMeasured);
    surveyor.Click(kAccept);
    ChooseBenchmark("BM");
    MeasureBenchmark();
    EXPECT_NEAR(Screen().GetComputedBaseElevation(), 55, 0.01) << "the base stands 10 m above the benchmark";
    EXPECT_FALSE(job.Point("OLD").IsCalibrationVertical()) << "the benchmark is the only vertical control";
    const auto* status = dynamic_cast<const CGpsStatusButton*>(surveyor.Find(kStatus));
    ASSERT_TRUE(status);
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !status->GetTexts().front().isEmpty(); }))
        << "the receiver's status comes back once the benchmark is measured";
    surveyor.Picture("gnss_remote_elevation");
    surveyor.Click(kAccept);
    accepted = !surveyor.IsOpen(kScreen);
  });
  ASSERT_TRUE(accepted) << "Accept closes the screen once the job has stored the shift";
  EXPECT_EQ(job.Point("BM").GetCalibrationPartnerText(), "BM_GNSS");
  EXPECT_TRUE(job.Point("BM").IsCalibrationVertical());
  EXPECT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasVerticalAdjustment());
  // The base's recorded point moves too: 60 m less the 5 m shift.
  EXPECT_NEAR(job.Point("BASE").GetElevation(), 55, 0.01);
}

TEST_F(RemoteElevation, TheAntennaHeightTypedOnTheScreenStandsTheRoverOnTheBenchmark) {
  // The vector still ends 10 m below the base's antenna, at 52 m, so that a 1.5 m pole puts the benchmark at 50.5 m.
  Open([&] {
    ChooseBenchmark("BM");
    surveyor.Type(kAntennaHeight, "1.5");
    // The screen says that the receiver's antenna differs before it sends the new height.
    surveyor.ExpectMessage("not the one that the receiver reports");
    MeasureBenchmark();
    // The benchmark now lies 60 - 50.5 = 9.5 m below the base, and 45 + 9.5 = 54.5. With the
    // recorded 2 m antenna it would have been 55.
    EXPECT_NEAR(Screen().GetComputedBaseElevation(), 54.5, 0.01);
    surveyor.Cancel();
  });
  // Read after Cancel: the measured point stays in the job even though the screen was not
  // accepted.
  EXPECT_NEAR(job.Point("BM_GNSS").GetGeodeticHeight(), 50.5, 0.001);
}

TEST_F(RemoteElevation, TheBenchmarkIsOccupiedForItsHeightAloneAndPairedOnceByTheScreen) {
  Open([&] {
    ChooseBenchmark("BM");
    // Written out in place of MeasureBenchmark, so that the occupation's controls can be inspected
    // before Store is clicked.
    surveyor.ExpectMessage(kMeasureControl);
    surveyor.Expect(kOccupation, [&] {
      EXPECT_FALSE(surveyor.IsVisible(kUseHorizontal));
      EXPECT_TRUE(surveyor.IsChecked(kUseVertical));
      EXPECT_FALSE(surveyor.IsEnabled(kUseVertical)) << "a benchmark gives its height, whatever the surveyor says";
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kStore); }));
      surveyor.Click(kStore);
    });
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  EXPECT_NEAR(job.Point("BM_GNSS").GetGeodeticHeight(), kBase.height - kBenchmarkBelowBase, 0.001);
  EXPECT_FALSE(job.Point("BM").IsCalibrationHorizontal());
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>().size(), 1u)
      << "the occupation stores nothing of its own";
}

TEST_F(RemoteElevation, ANewBenchmarkTakesNoNameThatTheJobHas) {
  Open([&] {
    surveyor.Check(kNewBenchmark);
    EXPECT_TRUE(surveyor.IsEnabled(kTypedElevation));
    ChooseBenchmark("BM");
    surveyor.Type(kTypedElevation, "12");
    surveyor.ExpectMessage(TextId{3965});
    // No occupation is expected here: the name is refused before any measuring, and BM keeps its
    // 45 m instead of the typed 12.
    surveyor.Click(kMeasure);
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Point("BM").GetElevation(), 45);
  EXPECT_FALSE(job.Point("BM").IsCalibrationPoint());
}

}  // namespace
}  // namespace corvane
