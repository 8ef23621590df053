/*
 * Drives the localisation setup dialog as a surveyor would and checks what reaches the projection
 * engine and the job. Most tests prepare the engine, open the dialog with a script of clicks and
 * typed values, and afterwards read the engine, the job's notes or the record count. Messages and
 * prompts are announced to the surveyor before the click that raises them, since the click itself
 * runs into them. Several tests reopen the job at the end, which separates what was stored from
 * what was merely changed in memory.
 */
#include <cmath>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_objects.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using geodesy::ToRadians;
using testing::Contains;

constexpr DialogId kLayout{2154};
constexpr DialogId kNamePrompt{2152};
constexpr ControlId kLatitude{303};
constexpr ControlId kLongitude{317};
constexpr ControlId kNorth{304};
constexpr ControlId kEast{318};
constexpr ControlId kHeight{328};
constexpr ControlId kScale{340};
constexpr ControlId kEntered{361};
constexpr ControlId kUseGeoid{2515};
constexpr ControlId kRecordName{1610};
constexpr ControlId kPromptName{1596};
constexpr ControlId kAccept{398};
constexpr ControlId kUseBase{404};
constexpr ControlId kNewProjection{411};
constexpr ControlId kRemoveProjection{412};

constexpr TextId kDiscardCalibration{1957};
constexpr TextId kCalibrationDiscarded{3012};
constexpr TextId kNoProjectionToRemove{6670};
constexpr TextId kAskToRemoveProjection{6671};
constexpr TextId kProjectionRemoved{6672};
constexpr TextId kEnterAValue{1321};
constexpr TextId kNoGnssBase{3513};

constexpr double kLatitudeOfOrigin = ToRadians(47.25);
constexpr double kLongitudeOfOrigin = ToRadians(8.5);

class LocalizationSetup : public testing::Test {
 protected:
  // The horizontal mode is set before the site is created. A failed ASSERT leaves only this helper
  // and not the calling test, so later failures in a test may have their cause here.
  void MakeLocalization(double height = 420) {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
    ASSERT_TRUE(
        engine.CreateSiteFromPosition({kLatitudeOfOrigin, kLongitudeOfOrigin, height}, {5000, 2000}, "Site", false));
  }

  /// A horizontal calibration of the localisation on one pair.
  void Calibrate() {
    CPointRecord& grid = job.AddPoint("1", {2000.5, 5000.25, 420});
    // 1e-6 rad of latitude is about 6.4 m on the ground, so the pair does not coincide with the
    // localisation as made and the calibration has a difference to take up.
    job.AddGeodeticPoint("1_GNSS", {kLatitudeOfOrigin + 1e-6, kLongitudeOfOrigin, 420});
    job.PairForCalibration("1", "1_GNSS", true, false);
    ASSERT_TRUE(engine.CalibrateOnPoint(&grid, true, false)) << engine.GetErrorText().toStdString();
    ASSERT_TRUE(engine.HasSiteAdjustment());
  }

  /// Opens the dialog as the surveyor does, from Setup on the localisation page of the coordinate system screen; the
  /// script must close it.
  void OpenSetup(const test::Surveyor::Script& script) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kLocalizationSetup, kLayout, script);
  }

  // Counts the projection records in the job's index, so that a test can tell whether accepting
  // the dialog wrote another one.
  [[nodiscard]] int ProjectionRecords() const {
    return static_cast<int>(job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>().size());
  }

  test::Surveyor surveyor;
  JobBuilder job;
  // Initialised from job, so it must be declared after it. The tests go on using this reference
  // after job.Reopen(), which requires the job to keep the same engine object.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

// The ground scale k = (N + h) / N, with N the prime vertical radius at the origin. At this
// latitude N is about 6389680 m, so a height of 420 m gives about 1.0000657.
double ScaleAtHeight(double height) {
  const double radius = PrimeVerticalRadiusWgs84(std::sin(kLatitudeOfOrigin));
  return (radius + height) / radius;
}

TEST_F(LocalizationSetup, AScaleFactorEnteredBecomesTheOriginHeight) {
  MakeLocalization();
  const double scale = 1.000123456;
  OpenSetup([&] {
    EXPECT_EQ(surveyor.Text(kRecordName), "Site");
    surveyor.Picture("localisation_setup");
    EXPECT_TRUE(surveyor.IsVisible(kHeight));
    surveyor.Click(kEntered);
    EXPECT_FALSE(surveyor.IsVisible(kHeight));
    ASSERT_TRUE(surveyor.IsVisible(kScale));
    // The scale field starts with the factor that belongs to the loaded height, to nine decimals,
    // so switching the entry mode keeps the meaning of the origin.
    EXPECT_EQ(surveyor.Text(kScale), FormatNumber(ScaleAtHeight(420), 9, {.edit = true}));
    surveyor.Type(kScale, "1.000123456");
    surveyor.Expect(kNamePrompt, [&] {
      EXPECT_EQ(surveyor.Text(kPromptName), "CV_");
      surveyor.Type(kPromptName, "Bridge");
      surveyor.Ok();
    });
    surveyor.Click(kAccept);
  });
  EXPECT_EQ(engine.GetRecordName(), "Bridge");
  const double radius = PrimeVerticalRadiusWgs84(std::sin(kLatitudeOfOrigin));
  const auto zone = engine.GetRecord().GetZoneParameters(GridFileCheck::Off);
  ASSERT_TRUE(zone);
  EXPECT_NEAR(zone->scaleFactor, scale, 1e-12);

  job.Reopen();
  OpenSetup([&] {
    // The height follows from the scale as h = N * k - N, here about 6389680 * 0.000123456 = 788.8
    // m. Switching back to the scale must show the typed digits again, so nothing visible is lost
    // on the way through the height and the stored job.
    EXPECT_EQ(surveyor.Text(kHeight), FormatElevation(radius * scale - radius, kFieldFormWithUnit));
    surveyor.Click(kEntered);
    EXPECT_EQ(surveyor.Text(kScale), "1.000123456");
    surveyor.Cancel();
  });
}

TEST_F(LocalizationSetup, AcceptingWhatWasLoadedChangesNothing) {
  MakeLocalization();
  const int records = ProjectionRecords();
  OpenSetup([&] {
    // Enter accepts nothing.
    surveyor.Press(Qt::Key_Return);
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    surveyor.Click(kAccept);
  });
  // Both checks are needed: another record under the same name would show only in the count.
  EXPECT_EQ(ProjectionRecords(), records);
  EXPECT_EQ(engine.GetRecordName(), "Site");
}

TEST_F(LocalizationSetup, AnUnchangedLocalisationOffersToDiscardItsCalibration) {
  MakeLocalization();
  Calibrate();
  const QString question = FormatResourceStringValue(kDiscardCalibration, CHvnProjection::GetLocalizationWord(false));
  OpenSetup([&] {
    // The same question is answered twice. Cancel must leave the dialog open and the calibration
    // in place, so that the second click can ask again; Yes then discards it.
    surveyor.ExpectMessage(question, DialogResult::Cancel);
    surveyor.Click(kAccept);
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    EXPECT_TRUE(engine.HasSiteAdjustment());
    surveyor.ExpectMessage(question, DialogResult::Yes);
    surveyor.Click(kAccept);
  });
  EXPECT_FALSE(engine.HasSiteAdjustment());
  EXPECT_THAT(job.Notes(),
              Contains(FormatResourceStringValue(kCalibrationDiscarded, CHvnProjection::GetLocalizationWord(false))));
  // Without reopening, a calibration dropped only in memory would pass as well.
  job.Reopen();
  EXPECT_FALSE(engine.HasSiteAdjustment());
}

TEST_F(LocalizationSetup, WithoutALocalisationOrABaseTheFieldsAreEmptyAndRequired) {
  OpenSetup([&] {
    for (const ControlId field : {kLatitude, kLongitude, kNorth, kEast, kHeight}) {
      EXPECT_EQ(surveyor.Text(field), "");
    }
    EXPECT_FALSE(surveyor.IsChecked(kUseGeoid));
    // The job has no base to take a position from, so the button gives a message and the script
    // types the origin by hand.
    surveyor.ExpectMessage(kNoGnssBase);
    surveyor.Click(kUseBase);
    surveyor.Type(kLatitude, FormatLatitude(kLatitudeOfOrigin, 5, {.edit = true}));
    surveyor.Type(kLongitude, FormatLongitude(kLongitudeOfOrigin, 5, {.edit = true}));
    surveyor.Type(kNorth, "1000");
    surveyor.Type(kEast, "2000");
    // The height is the one field still empty. Accepting must report it, keep the dialog open and
    // put the focus there.
    surveyor.ExpectMessage(kEnterAValue);
    surveyor.Click(kAccept);
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    EXPECT_TRUE(surveyor.HasFocus(kHeight));
    surveyor.Cancel();
  });
  EXPECT_FALSE(engine.HasLocalization());
}

TEST_F(LocalizationSetup, InASurveyFeetJobTheOriginIsTypedInFeet) {
  GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
  constexpr double kMetresPerFoot = 1200.0 / 3937;
  OpenSetup([&] {
    surveyor.Type(kLatitude, FormatLatitude(kLatitudeOfOrigin, 5, {.edit = true}));
    surveyor.Type(kLongitude, FormatLongitude(kLongitudeOfOrigin, 5, {.edit = true}));
    // 16404.1667 ft * 1200 / 3937 is 5000 m and 6561.6667 ft is 2000 m, to within a tenth of a
    // millimetre. Read as international feet, the northing would be about 1 cm off and fail the
    // 1e-6 tolerance below.
    surveyor.Type(kNorth, "16404.1667");
    surveyor.Type(kEast, "6561.6667");
    surveyor.Type(kHeight, "1378.0");
    surveyor.Expect(kNamePrompt, [&] {
      surveyor.Type(kPromptName, "Feet");
      surveyor.Ok();
    });
    surveyor.Click(kAccept);
  });
  const auto zone = engine.GetRecord().GetZoneParameters(GridFileCheck::Off);
  ASSERT_TRUE(zone);
  EXPECT_NEAR(zone->falseNorthing, 16404.1667 * kMetresPerFoot, 1e-6);
  EXPECT_NEAR(zone->falseEasting, 6561.6667 * kMetresPerFoot, 1e-6);
  // The ground scale of a height of 1378 US ft, worked out in metres: k = (N + h) / N.
  const double height = 1378.0 * kMetresPerFoot;
  // Working N out here keeps the expected scale independent of PrimeVerticalRadiusWgs84, which the
  // other tests use.
  const double radius = 6378137 / std::sqrt(1 - 0.006694380004260835 * std::pow(std::sin(kLatitudeOfOrigin), 2));
  EXPECT_NEAR(zone->scaleFactor, (radius + height) / radius, 1e-12);
}

TEST_F(LocalizationSetup, RemovesTheProjectionOnlyWhenThereIsOne) {
  OpenSetup([&] {
    surveyor.ExpectMessage(kNoProjectionToRemove);
    surveyor.Click(kRemoveProjection);
    surveyor.Cancel();
  });

  MakeLocalization();
  OpenSetup([&] {
    surveyor.ExpectMessage(kAskToRemoveProjection, DialogResult::Cancel);
    surveyor.Click(kRemoveProjection);
    EXPECT_TRUE(engine.HasLocalization());
    surveyor.ExpectMessage(kAskToRemoveProjection, DialogResult::Ok);
    // No Cancel follows, unlike in the script above: a confirmed removal has to close the dialog
    // itself.
    surveyor.Click(kRemoveProjection);
  });
  EXPECT_FALSE(engine.HasProjection());
  EXPECT_THAT(job.Notes(), Contains(LoadResourceString(kProjectionRemoved)));
  job.Reopen();
  EXPECT_FALSE(engine.HasProjection());
}

TEST_F(LocalizationSetup, ARemovalThatTheJobCannotStoreIsSaidSo) {
  constexpr TextId kNotStored{8984};
  MakeLocalization();
  OpenSetup([&] {
    surveyor.ExpectMessage(kAskToRemoveProjection, DialogResult::Ok);
    // The disk is full only until the script ends, so the dialog opens normally before it and the
    // job can be reopened after it.
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kNotStored);
    surveyor.Click(kRemoveProjection);
  });
  // Reopening reads the job as stored, where the refused removal must have left no trace.
  job.Reopen();
  EXPECT_TRUE(engine.HasLocalization()) << "the job keeps the system it could not drop";
}

TEST_F(LocalizationSetup, AMapProjectionNeedsSomethingInTheDatabaseToChoose) {
  // The database is a shared instance. A zone or site left in it would give the button something
  // to offer, and the message expected below would not come, so the test first makes sure that
  // both lists are empty.
  ASSERT_EQ(CCoordinateSystemSelect::Instance().GetListedSiteCount(), 0);
  ASSERT_EQ(CCoordinateSystemSelect::Instance().GetLocalizationZoneCount(), 0);
  OpenSetup([&] {
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{3511}, LoadResourceString(TextId{3761})));
    surveyor.Click(kNewProjection);
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
