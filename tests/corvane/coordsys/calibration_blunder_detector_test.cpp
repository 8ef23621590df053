#include "corvane/coordsys/calibration/calibration_blunder_detector.h"

#include <cmath>

#include "framework/text/resource_strings.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

using enum components::CoordinateKind;
using geodesy::ToRadians;
using test::RecordsOf;

constexpr double kEarthRadius = 6371000;
constexpr double kCentreLatitude = ToRadians(50);
constexpr double kCentreLongitude = ToRadians(10);

struct Place {
  const char* name;
  double north;
  double east;
};

/// A hexagon of 2 km about a centre point, so that every two-pair trial keeps pairs to measure.
constexpr Place kSite[] = {{"P1", 0, 0},     {"P2", 2000, 0},      {"P3", 1000, 1700}, {"P4", -1000, 1700},
                           {"P5", -2000, 0}, {"P6", -1000, -1700}, {"P7", 1000, -1700}};

/// Known coordinates that the reference system gives the measured places, at heights up to 1,400 m.
CHvnLocalizer CalibrationThrough(const CMorwickProjectionRecord& reference, std::span<const Place> places = kSite) {
  CProjectionTransformer transformer;
  EXPECT_EQ(transformer.Initialize(reference.GetZoneRecord()), ResultCode::Ok);
  CHvnLocalizer calibration;
  double height = 100;
  for (const auto& place : places) {
    const Coordinates wgs{kCentreLatitude + place.north / kEarthRadius,
                          kCentreLongitude + place.east / (kEarthRadius * std::cos(kCentreLatitude)), height += 200};
    const auto grid = transformer.Convert(Wgs84, wgs, Grid).value();
    calibration.AddPair(
        {place.name, wgs.first, wgs.second, wgs.third, grid.first, grid.second, grid.third, true, true});
  }
  CMorwickProjectionRecord bare = reference.GetZoneRecord();
  EXPECT_EQ(bare.ClearHorizontalAdjustment(), ResultCode::Ok);
  EXPECT_EQ(bare.ClearVerticalAdjustment(), ResultCode::Ok);
  EXPECT_EQ(calibration.LoadFromRecord(bare), ResultCode::Ok);
  return calibration;
}

/// A site on a shifted datum with a similarity and an inclined plane.
CMorwickProjectionRecord Site() {
  return RecordsOf(test::WithSite(test::Utm32OnBessel()));
}

/// The same datum and zone, where pairs differ from the projection by a shift alone.
CMorwickProjectionRecord Shifted() {
  auto job = test::Utm32OnBessel();
  job.m_wProjectionRecordType = CSurveyFileRecordProjection::kZoneBasedSite;
  job.m_strRecordName = "Shifted";
  job.m_dHorizOriginNorth = job.m_dVertOriginNorth = 5'539'000;
  job.m_dHorizOriginEast = job.m_dVertOriginEast = 571'000;
  job.m_dHorizTranslationNorth = 12.5;
  job.m_dHorizTranslationEast = -7.25;
  job.m_dHorizRotation = 0;
  job.m_dHorizScale = 1;
  job.m_dVertConstant = 0.75;
  job.m_dVertSlopeNorth = job.m_dVertSlopeEast = 0;
  return RecordsOf(job);
}

struct Detection {
  bool detected = false;
  BlunderResult horizontal = BlunderResult::TooFewPairs;
  BlunderResult vertical = BlunderResult::TooFewPairs;
};

Detection Detect(CHvnLocalizerBlunderDetector& detector, const CHvnLocalizer& calibration) {
  Detection detection;
  EXPECT_TRUE(detector.Prepare(calibration));
  detection.detected = detector.Detect(detection.horizontal, detection.vertical);
  return detection;
}

TEST(CalibrationBlunderDetector, NamesTheOnePairThatWasMovedAndDropsIt) {
  // Two-pair trials horizontally and three-pair trials vertically, as a full similarity and plane need.
  CHvnLocalizer calibration = CalibrationThrough(Site());
  calibration.FindPair("P3")->northing += 0.10;
  calibration.FindPair("P6")->elevation += 0.10;
  CHvnLocalizerBlunderDetector detector(2, 3);
  const Detection detection = Detect(detector, calibration);
  ASSERT_TRUE(detection.detected);
  EXPECT_EQ(detection.horizontal, BlunderResult::BlundersRemoved);
  EXPECT_EQ(detection.vertical, BlunderResult::BlundersRemoved);

  const auto& results = detector.GetResults();
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results.at("P3").horizontal, BlunderCode::Blunder);
  EXPECT_EQ(results.at("P3").vertical, BlunderCode::None);
  EXPECT_EQ(results.at("P6").vertical, BlunderCode::Blunder);
  EXPECT_EQ(results.at("P6").horizontal, BlunderCode::None);

  detector.ApplyToCalibration(calibration);
  EXPECT_FALSE(calibration.FindPair("P3")->useHorizontal);
  EXPECT_TRUE(calibration.FindPair("P3")->useVertical);
  EXPECT_FALSE(calibration.FindPair("P6")->useVertical);
  EXPECT_EQ(calibration.CountHorizontalPairs(), 6);
  // Without them the calibration fits again.
  ASSERT_TRUE(calibration.SolveHorizontal());
  ASSERT_TRUE(calibration.SolveVertical());
  EXPECT_LT(calibration.FindLargestHorizontalResidual()->GetHorizontalResidual(), 1e-4);
}

TEST(CalibrationBlunderDetector, OnePairTrialsOnAShift) {
  struct Case {
    const char* description;
    std::span<const Place> places;
    double moved;
    BlunderResult expected;
    BlunderCode code;
    std::size_t entries;
  };
  const Case cases[] = {
      // Flagged in four trials and every other pair once: taken out, and the second pass finds nothing.
      {"five pairs, one 10 cm off", std::span(kSite).first(5), 0.10, BlunderResult::BlundersRemoved,
       BlunderCode::Blunder, 1},
      // Each trial flags the other pair once: a blunder that cannot be singled out.
      {"two pairs 5 cm apart", std::span(kSite).first(2), 0.05, BlunderResult::BlundersUnresolved, BlunderCode::None,
       0},
      // The trial on the moved pair puts every other pair 2 cm off, so all are suspects.
      {"five pairs, one 2 cm off", std::span(kSite).first(5), 0.02, BlunderResult::SuspectsFound, BlunderCode::Suspect,
       5},
      // The limit counts as a blunder: in four trials, as above.
      {"five pairs, one 35 mm off", std::span(kSite).first(5), 0.035, BlunderResult::BlundersRemoved,
       BlunderCode::Blunder, 1},
      {"five pairs that fit", std::span(kSite).first(5), 0, BlunderResult::NothingFound, BlunderCode::None, 0},
  };
  for (const auto& [description, places, moved, expected, code, entries] : cases) {
    SCOPED_TRACE(description);
    CHvnLocalizer calibration = CalibrationThrough(Shifted(), places);
    calibration.SetVerticalEnabled(false);
    calibration.GetPairs().back().easting += moved;
    CHvnLocalizerBlunderDetector detector(1, 1);
    const Detection detection = Detect(detector, calibration);
    ASSERT_TRUE(detection.detected);
    EXPECT_EQ(detection.horizontal, expected);
    const QString movedName = calibration.GetPairs().back().name;
    const auto& results = detector.GetResults();
    EXPECT_EQ(results.contains(movedName) ? results.at(movedName).horizontal : BlunderCode::None, code);
    EXPECT_EQ(results.size(), entries);
  }
}

TEST(CalibrationBlunderDetector, NeedsEnoughTrials) {
  // Two-pair trials from a line at 0, 10 and 100 m: the short baseline loses the far pair and its trial, and two trials
  // are too few.
  const Place line[] = {{"A", 0, 0}, {"B", 0, 10}, {"C", 0, 100}};
  CHvnLocalizer onLine = CalibrationThrough(Shifted(), line);
  onLine.SetVerticalEnabled(false);
  CHvnLocalizerBlunderDetector twoPairs(2, 1);
  EXPECT_FALSE(twoPairs.Prepare(onLine));

  // A pair at the middle of a baseline stays in its trial.
  const Place middle[] = {{"A", 0, 0}, {"B", 0, 10}, {"M", 0, 5}, {"D", 8, 5}};
  CHvnLocalizer withMiddle = CalibrationThrough(Shifted(), middle);
  withMiddle.SetVerticalEnabled(false);
  ASSERT_TRUE(twoPairs.Prepare(withMiddle));
  EXPECT_EQ(twoPairs.CountHorizontalTrials(), 6);

  // Three-pair vertical trials: three pairs give one trial, too few to test; four give four.
  CHvnLocalizerBlunderDetector threePairs(1, 3);
  for (const auto& [count, trials, expected] :
       {std::tuple{3, 1, BlunderResult::TooFewPairs}, std::tuple{4, 4, BlunderResult::NothingFound}}) {
    SCOPED_TRACE(count);
    CHvnLocalizer calibration = CalibrationThrough(Site(), std::span(kSite).first(std::size_t(count)));
    calibration.SetHorizontalEnabled(false);
    const Detection detection = Detect(threePairs, calibration);
    ASSERT_TRUE(detection.detected);
    EXPECT_EQ(threePairs.CountVerticalTrials(), trials);
    EXPECT_EQ(detection.vertical, expected);
  }

  CHvnLocalizerBlunderDetector unknownMode(3, 1);
  EXPECT_FALSE(unknownMode.Prepare(CalibrationThrough(Shifted())));
}

TEST(CalibrationBlunderDetector, SummarisesAPair) {
  struct Case {
    BlunderCode horizontal;
    BlunderCode vertical;
    TextId heading;
    std::optional<TextId> line;
  };
  const Case cases[] = {
      {BlunderCode::Blunder, BlunderCode::Blunder, TextId{17224}, TextId{17242}},
      {BlunderCode::Blunder, BlunderCode::Suspect, TextId{17224}, TextId{17222}},
      {BlunderCode::Suspect, BlunderCode::Suspect, TextId{17253}, TextId{17266}},
      {BlunderCode::Checked, BlunderCode::Blunder, TextId{17224}, TextId{17261}},
      {BlunderCode::Blunder, BlunderCode::None, TextId{17224}, std::nullopt},
  };
  for (const auto& [horizontal, vertical, heading, line] : cases) {
    const CHvnLocalizerBlunderDetectedInfo info{"P9", horizontal, vertical};
    QString expected = LoadResourceString(heading);
    if (line) expected += FormatResourceStringValue(*line, QString("P9"));
    EXPECT_EQ(info.GetSummaryText(), expected);
    EXPECT_FALSE(LoadResourceString(heading).isEmpty());
  }
  EXPECT_TRUE(
      CHvnLocalizerBlunderDetectedInfo({"P9", BlunderCode::None, BlunderCode::Checked}).GetSummaryText().isEmpty());
  EXPECT_TRUE(CHvnLocalizerBlunderDetectedInfo({"P9", BlunderCode::Blunder, BlunderCode::Blunder})
                  .GetSummaryText()
                  .contains("P9 is off horizontally and vertically"));
}

}  // namespace
}  // namespace corvane
