/*
 * Drives small parts of the program's frame as a surveyor would: the progress of a job being read,
 * an import in other units, centring the map on a point, the clock and the feedback sounds. Where
 * dialogs or messages come up, a test first registers what it expects and then does the thing that
 * brings them up, so the scripts nest in the way the dialogs open over each other. The clock and
 * sound tests work on their classes directly and wait for or measure time instead.
 */
#include <set>

#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/frame/clock_controls.h"
#include "corvane/frame/command_table.h"
#include "corvane/frame/dialogs/loading_job.h"
#include "corvane/frame/feedback_sounds.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/ui/map_commands.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/settings/settings.h"
#include "platform/devices/speaker.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(LoadingJob, FollowsTheBytesOfALargeJobAndReportsACancel) {
  test::Surveyor surveyor;
  CLoadingJob progress("/jobs/Large.survey", {});
  progress.SetTotals({.points = 10}, 3'000'000'000);
  // The total of 3'000'000'000 bytes is beyond a signed 32-bit number, which ends at
  // 2'147'483'647. One bar follows the bytes, where 2'970'000'000 of them make 99 percent, and the
  // other the points, where 5 of 10 make 50. Polylines were given no total, so they are checked as
  // a bare count.
  EXPECT_TRUE(progress.SetDone({.points = 5, .polylines = 7}, 2'970'000'000));
  surveyor.Picture("loading");
  EXPECT_EQ(progress.Item<ProgressBar>(ControlId{1356}).value(), 99);
  EXPECT_EQ(progress.Item<ProgressBar>(ControlId{1350}).value(), 50);
  EXPECT_EQ(surveyor.Text(ControlId{1362}), "7");

  // A cancel reaches the caller through the next SetDone, which answers false even though
  // everything has been read by then.
  surveyor.Cancel();
  EXPECT_FALSE(progress.SetDone({.points = 10}, 3'000'000'000));
}

TEST(UnitConflict, NamesBothUnitsWhenAnImportIsInOtherUnitsThanTheJob) {
  constexpr ControlId kImport{32851};
  constexpr DialogId kChooser{21381};
  constexpr ControlId kMethods{3983};
  constexpr ControlId kChooseFile{3984};
  constexpr DialogId kFileChooser{15000};
  constexpr ControlId kFileName{15003};
  constexpr DialogId kLayerDialog{2140};
  constexpr DialogId kImportSettings{215};
  constexpr ControlId kBlankSeparated{1345};
  constexpr ControlId kUsFeet{1353};
  constexpr DialogId kUnitConflict{2134};
  constexpr ControlId kUseTheFileUnits{1530};
  constexpr DialogId kSummary{21110};
  test::RunningProgram program;
  program.StartWithNewJob("Site");  // in metres
  // A US survey foot is 1200/3937 m, so 3937 ft north is exactly 1200 m and 1200 ft east about
  // 365.761 m. International feet would give 1199.9976 m north, which the tolerance of 1e-9 below
  // tells apart.
  test::WriteFile(QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/control.txt", "C1 3937 1200 9\n");
  program.Expect(kChooser, [&] {
    program.Choose(kMethods, "Text file (*.txt)");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "control.txt");
      program.Ok();
    });
    program.Expect(kLayerDialog, [&] { program.Ok(); });
    program.Expect(kImportSettings, [&] {
      program.Check(kBlankSeparated);
      program.Check(kUsFeet);
      // The job is in metres and the file now in feet, so the conflict is expected during the Next
      // below, before the settings page closes.
      program.Expect(kUnitConflict, [&] {
        program.Picture("unit_conflict");
        EXPECT_EQ(program.Text(ControlId{1528}), "US survey feet");
        EXPECT_EQ(program.Text(ControlId{1529}), "Metres");
        program.Click(kUseTheFileUnits);
      });
      program.Next();
      EXPECT_FALSE(program.IsOpen(kImportSettings)) << "accepted, on to the columns";
      program.Expect(kSummary, [&] { program.Cancel(); });
      program.Finish();
    });
    program.Click(kChooseFile);
  });
  program.RunCommand(kImport);
  // Read in the file's feet.
  const CPointRecord* imported = GetJobDocument()->GetPointDatabase().FindPointByName("C1");
  ASSERT_TRUE(imported);
  EXPECT_NEAR(imported->GetNorthing(), 1200, 1e-9);
  EXPECT_NEAR(imported->GetEasting(), 1200 * 1200 / 3937.0, 1e-9);
}

TEST(ZoomToPoint, CentresTheMapOnThePointNamedAndTellsOfOneWithoutNorthAndEast) {
  constexpr ControlId kMapCommand{101};
  constexpr DialogId kMapScreen{146};
  constexpr ControlId kMap{536};
  constexpr DialogId kZoomToPoint{20691};
  constexpr TextId kAboutMapScreen{6970};
  JobBuilder job;
  job.AddPoint("7", {1, 2, 3});
  // Point 8 lies far from 7: a map that merely showed both would have its middle near 500, 1001
  // and fail the check.
  job.AddPoint("8", {1000, 2000, 3});
  job.AddPoint("BM", CLocation(kUnset, kUnset, 12));
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterMapCommands(commands);
  // From the tool bar of the map screen's map.
  surveyor.ExpectMessage(kAboutMapScreen);
  surveyor.Expect(kMapScreen, [&] {
    // The cast to a reference throws when the control is not a CMapCtrl, so a wrong control cannot
    // pass unnoticed. The reference is used only inside this script, while the screen is open.
    const auto& map = dynamic_cast<const CMapCtrl&>(surveyor.Find(kMap)->Widget());
    surveyor.Expect(kZoomToPoint, [&] {
      surveyor.Type(ControlId{538}, "7");
      surveyor.Picture("zoom_to_point");
      surveyor.Ok();
    });
    surveyor.Click({kMap, map_tools::kZoomToPoint});
    // Point 7, at easting 1 and northing 2, now lies in the middle of the map.
    const auto offCentre = [&] {
      // Worked out afresh at each call, so it follows the view as it moves. The manhattanLength
      // taken of it adds both offsets: 1 and 1 stay within the limit of 2, while 2 and 1 do not.
      return map.GetView().WorldToDevice(1, 2) - map.GetView().GetDeviceRect().CenterPoint();
    };
    EXPECT_LE(offCentre().manhattanLength(), 2) << offCentre().x() << ", " << offCentre().y();

    // A benchmark known by its elevation alone has no place on the map: the surveyor is told, and the map stays.
    surveyor.Expect(kZoomToPoint, [&] {
      surveyor.Type(ControlId{538}, "BM");
      surveyor.ExpectMessage("The point BM has no north and east, so the map cannot be centred on it.");
      surveyor.Ok();
    });
    surveyor.Click({kMap, map_tools::kZoomToPoint});
    EXPECT_LE(offCentre().manhattanLength(), 2) << offCentre().x() << ", " << offCentre().y();
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kMapCommand));
}

TEST(TimeControl, StartsTickingOncePainted) {
  CTimeControl time;
  time.show();
  // Two colons mean that hours, minutes and seconds are shown, whatever the time is. The text is
  // waited for because it comes only after the control is shown.
  test::Surveyor::WaitUntil([&] { return time.GetWindowText().count(':') == 2; });
}

TEST(FeedbackSounds, ASoundWaitsForTheOneBeforeAndAKeyClickGivesWay) {
  const test::FastClock fast(4);
  GetSettings().m_general.doBeeps = true;
  std::vector<FeedbackSound> heard;
  FeedbackSounds sounds([&](FeedbackSound sound) { heard.push_back(sound); });

  const Stopwatch watch;
  sounds.Play(FeedbackSound::Success);
  sounds.Play(FeedbackSound::Error);
  sounds.Play(FeedbackSound::KeyClick);
  // The error is held back until the success has had its time, hence a least duration. The key
  // click asked for after them is dropped rather than queued, so it is missing from the list.
  EXPECT_GE(watch.Elapsed(), 690ms);
  EXPECT_EQ(heard, (std::vector{FeedbackSound::Success, FeedbackSound::Error}));
}

// Each kind of sound is a wave of its own in the program's resources; where nothing can be heard, as on a computer
// without a sound output, the program's sounds beep instead and go on at once.
TEST(FeedbackSounds, EachKindHasASoundOfItsOwnAndBeepsWhereNoneCanBeHeard) {
  std::set<QString> waves;
  for (int kind = 0; kind <= static_cast<int>(FeedbackSound::SecondError); ++kind) {
    QFile file(FeedbackSoundFile(static_cast<FeedbackSound>(kind)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kind << file.fileName().toStdString();
    const QByteArray wave = file.readAll();
    EXPECT_TRUE(wave.startsWith("RIFF") && wave.mid(8, 4) == "WAVE") << kind;
    // Equal waves fall together in the set, so its size counts the different sounds. The loop
    // relies on the kinds being numbered from 0 up to SecondError.
    waves.insert(QString::fromLatin1(wave.toHex()));
  }
  EXPECT_EQ(waves.size(), 6U) << "one sound a kind";
  EXPECT_FALSE(platform::PlayWaveFile(":/no/such/sound.wav"));

  const test::FastClock fast(20);
  FeedbackSounds sounds;
  const Stopwatch watch;
  sounds.Play(FeedbackSound::Success);
  sounds.Play(FeedbackSound::Error);
  EXPECT_LT(watch.Elapsed(), 10s) << "whether or not it is heard";
}

}  // namespace
}  // namespace corvane
