/*
 * Checks the arithmetic and bookkeeping of angle sets directly on CRadialSideshots, without its
 * pages. A pointing goes through Point, which has ReducePointing work on a copy of the last set
 * and keeps that copy on Accept; NewSet must therefore have opened a set first. MeasureSet strings
 * these steps into a full set and closes it with CompleteSetsWithBacksightFace2, after which the
 * set counts towards the means. Questions about tolerances are collected in prompts and answered
 * with Accept, so the tests can tell whether one was asked while the measuring goes on.
 */
#include "corvane/routines/sets/radial_sideshots.h"

#include <gtest/gtest.h>

#include "corvane/document/job_document.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/observation_records.h"

namespace corvane {
namespace {

// One second of arc in radians, pi / 648000.
constexpr double kSecond = 4.84813681109536e-6;
constexpr TextId kHorizontalFace2Difference{4998};
constexpr TextId kHorizontalSetDifference{4997};
constexpr TextId kOtherTargetHeight{5978};

// The raw and the reduced values are set alike, so a test that needs them to differ changes one
// afterwards. By default the sight is horizontal and has no distance.
CShotData Reading(double horizontal, double zenith = kPi / 2, double distance = kUnset) {
  CShotData shot;
  shot.m_horizontalAngle = horizontal;
  shot.m_zenithAngle = zenith;
  shot.m_slopeDistance = distance;
  shot.m_reducedSlopeDistance = distance;
  shot.m_reducedHorizontalAngle = horizontal;
  return shot;
}

/// Runs the pointings of angle sets as the routine's pages do: each is reduced on a copy of the target's last set and
/// kept on the answer Accept.
class RadialSideshotsTest : public RoutineFixture {
 protected:
  // Each test starts from default tolerances; the destructor puts the former settings back for the
  // tests that follow.
  RadialSideshotsTest() { GetSettings().m_repetition = {}; }
  ~RadialSideshotsTest() override { GetSettings().m_repetition = m_repetition; }

  RepSetPrompt Prompt() {
    return [this](const QString& text) {
      prompts.push_back(text);
      return RepSetVerdict::Accept;
    };
  }

  RepSetVerdict Point(PointingKind kind, CRadialSideshotSetList& list, const CShotData& shot) {
    // The list needs at least one set, as back() is undefined on an empty one. Working on a copy
    // means that a pointing which is not accepted leaves the stored set as it was.
    CRadialSideshotSet working = list.m_sets.back();
    switch (kind) {
      case PointingKind::BacksightFace1:
        working.m_backsightFace1 = shot;
        break;
      case PointingKind::BacksightFace2:
        working.m_backsightFace2 = shot;
        break;
      case PointingKind::SideshotFace1:
        working.m_foresightFace1 = shot;
        break;
      case PointingKind::SideshotFace2:
        working.m_foresightFace2 = shot;
        break;
    }
    // The pointing is put into the working set first, because the reduction finds it there by its
    // kind.
    const RepSetVerdict verdict = sets.ReducePointing(kind, working, list, Prompt());
    if (verdict == RepSetVerdict::Accept) {
      working.m_status = RepSetStatus::Accepted;
      list.m_sets.back() = working;
    }
    return verdict;
  }

  // The returned reference holds only until the next set is added to the same list, which may move
  // the sets.
  static CRadialSideshotSet& NewSet(CRadialSideshotSetList& list, int index, RepetitionFlags measured) {
    CRadialSideshotSet& set = list.m_sets.emplace_back(index);
    // Taken after the set was added, so the numbers start at 1.
    set.m_setNumber = static_cast<int>(list.m_sets.size());
    set.m_measureMask = measured;
    return set;
  }

  /// One whole set: the backsight and every point on face 1, then on face 2 in reverse, and the backsight again.
  void MeasureSet(double backsightFace1, double backsightFace2,
                  const std::vector<std::pair<CShotData, CShotData>>& points) {
    const RepetitionFlags angles = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
    NewSet(sets.m_backsightSets, CRadialSideshotSet::kBacksightIndex, angles);
    Point(PointingKind::BacksightFace1, sets.m_backsightSets, Reading(backsightFace1));
    for (std::size_t i = 0; i < points.size(); ++i) {
      const QString name = QString::number(100 + i);
      // The first set adds the point; later sets find it by name and append to the same list. The
      // names follow the position: the first point is 100, the second 101.
      CRadialSideshotSetList* list = sets.FindPointList(name);
      if (!list) list = &sets.AddPoint(name);
      // The set carries a copy of the opening backsight, so that pointing has to be reduced and
      // kept before the points are begun.
      NewSet(*list, static_cast<int>(i), angles | RepetitionFlag::Distances).m_backsightFace1 =
          sets.m_backsightSets.m_sets.back().m_backsightFace1;
      Point(PointingKind::SideshotFace1, *list, points[i].first);
    }
    // The index is unsigned, so the test comes before the decrement: two points give 1 and then 0,
    // and no points give no pass at all.
    for (std::size_t i = points.size(); i-- > 0;)
      Point(PointingKind::SideshotFace2, *sets.FindPointList(QString::number(100 + i)), points[i].second);
    // On face 2 the zenith circle reads the full circle less the angle, so a horizontal sight is
    // 270 degrees.
    Point(PointingKind::BacksightFace2, sets.m_backsightSets, Reading(backsightFace2, kTwoPi - kPi / 2));
    // Comes last, as it closes the sets with the backsight's face 2. A failure here ends this
    // helper but not the test that called it.
    ASSERT_TRUE(sets.CompleteSetsWithBacksightFace2(&sets.m_backsightSets.m_sets.back()));
  }

  // Member initialisers run before the constructor's body, so this holds the settings as they were
  // before the reset.
  RepetitionSettings m_repetition = GetSettings().m_repetition;
  CRadialSideshots sets{JobHandle{job, GetSettings()}};
  QStringList prompts;
};

TEST_F(RadialSideshotsTest, ToleranceOfTheFacesIsAskedOnlyBeyondASecondAndTheSetting) {
  struct Case {
    double difference;
    double tolerance;
    bool asked;
  };
  // Half a second passes even with a tolerance of zero, which shows the lower limit of one second.
  // 1.5 seconds is asked about at a tolerance of 1 and passes at 2.
  for (const Case& c :
       {Case{0.5 * kSecond, 0, false}, Case{1.5 * kSecond, kSecond, true}, Case{1.5 * kSecond, 2 * kSecond, false}}) {
    SCOPED_TRACE(c.difference / kSecond);
    GetSettings().m_repetition.horizontalTolerance = c.tolerance;
    prompts.clear();
    CRadialSideshotSetList list;
    NewSet(list, CRadialSideshotSet::kBacksightIndex, RepetitionFlag::HorizontalAngles);
    Point(PointingKind::BacksightFace1, list, Reading(1.0));
    Point(PointingKind::BacksightFace2, list, Reading(1.0 + kPi + c.difference));
    ASSERT_EQ(prompts.size(), c.asked ? 1 : 0);
    if (c.asked) EXPECT_TRUE(prompts[0].contains(LoadResourceString(kHorizontalFace2Difference)));
    // The difference is reported whether or not it led to a question.
    EXPECT_NEAR(sets.GetLastDifferences().horizontalFace, c.difference, 1e-12);
  }
}

TEST_F(RadialSideshotsTest, FacesAcrossTheZeroDirectionAverageBesideIt) {
  CRadialSideshotSetList list;
  NewSet(list, CRadialSideshotSet::kBacksightIndex, RepetitionFlag::HorizontalAngles);
  // Face 1 lies 2 seconds before zero and face 2, less the half circle, 4 seconds after it. They
  // differ by 6 and their mean is 1 second; averaging the plain numbers would point to the
  // opposite side, near pi.
  Point(PointingKind::BacksightFace1, list, Reading(kTwoPi - 2 * kSecond));
  Point(PointingKind::BacksightFace2, list, Reading(kPi + 4 * kSecond));
  EXPECT_NEAR(list.m_sets.back().m_horizontalDifference, 6 * kSecond, 1e-12);
  EXPECT_NEAR(list.m_sets.back().m_meanHorizontal, kSecond, 1e-12);
}

TEST_F(RadialSideshotsTest, BacksightOfTheSecondSetIsComparedWithTheFace2OfTheFirst) {
  GetSettings().m_repetition.horizontalTolerance = kSecond;
  CRadialSideshotSetList list;
  NewSet(list, CRadialSideshotSet::kBacksightIndex, RepetitionFlag::HorizontalAngles);
  Point(PointingKind::BacksightFace1, list, Reading(1.0));
  // The very first pointing has nothing to be compared with, so both differences are exactly zero.
  EXPECT_EQ(sets.GetLastDifferences().horizontalFace, 0);
  EXPECT_EQ(sets.GetLastDifferences().horizontalSet, 0);
  Point(PointingKind::BacksightFace2, list, Reading(1.0 + kPi));
  NewSet(list, CRadialSideshotSet::kBacksightIndex, RepetitionFlag::HorizontalAngles);
  Point(PointingKind::BacksightFace1, list, Reading(1.0 + 10 * kSecond));
  // Face 2 of the first set reduces to 1.0, so the new face 1 is 10 seconds off it, and the set
  // difference comes out at half of that. Both exceed the tolerance of one second, but a single
  // question is put.
  EXPECT_NEAR(sets.GetLastDifferences().horizontalFace, 10 * kSecond, 1e-12);
  EXPECT_NEAR(sets.GetLastDifferences().horizontalSet, 5 * kSecond, 1e-12);
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_TRUE(prompts[0].contains(LoadResourceString(kHorizontalSetDifference)));
}

TEST_F(RadialSideshotsTest, Face2WithoutDistanceKeepsTheFace1Distance) {
  CRadialSideshotSetList list;
  NewSet(list, 0, RepetitionFlag::HorizontalAngles | RepetitionFlag::Distances).m_backsightFace1 = Reading(0);
  CShotData face1 = Reading(1.0, kPi / 2, 50.0);
  face1.m_reducedSlopeDistance = 50.03;  // the prism constant, which the store applies again
  Point(PointingKind::SideshotFace1, list, face1);
  Point(PointingKind::SideshotFace2, list, Reading(1.0 + kPi));
  // The mean takes the measured 50.0 and not the reduced 50.03, and the missing face 2 distance
  // counts neither in the mean nor in the difference.
  EXPECT_EQ(list.m_sets.back().m_meanDistance, 50.0);
  EXPECT_EQ(list.m_sets.back().m_distanceDifference, 0);
}

TEST_F(RadialSideshotsTest, CollimationCancelsOverThreeSetsOnATurnedCircle) {
  ASSERT_TRUE(job.GetCurrentSetup().ReorientStationSetup(0.5));
  // Within the 40" that the collimation error puts between the faces, but far below the circle's half radian.
  GetSettings().m_repetition.horizontalTolerance = 60 * kSecond;
  GetSettings().m_repetition.zenithTolerance = 60 * kSecond;
  constexpr double kCollimation = 20 * kSecond;
  // An index error adds the same amount to both zenith readings. Face 1 gives z + 15" and face 2,
  // taken from the full circle, z - 15", so the mean is z and the faces differ by 30", within the
  // tolerance.
  constexpr double kIndex = 15 * kSecond;
  const double angles[] = {0.8, 6.0};  // the second point lies across the zero direction from the backsight
  const double zenith = 1.4;
  for (int set = 0; set < 3; ++set) {
    const double backsight = 0.3 + set * 3 * kSecond;  // pointing errors, which the set differences show
    std::vector<std::pair<CShotData, CShotData>> points;
    for (double angle : angles) {
      // The backsight's shift is part of the direction to the point as well, so the angle between
      // them stays the same in each set. For the second point 0.3 + 6.0 = 6.3 exceeds the full
      // circle and wraps to about 0.017.
      const double truth = backsight + angle;
      points.push_back({Reading(mod2PI(truth + kCollimation), zenith + kIndex, 80.0),
                        Reading(mod2PI(truth + kPi - kCollimation), kTwoPi - zenith + kIndex, 80.002)});
    }
    MeasureSet(backsight + kCollimation, backsight + kPi - kCollimation, points);
  }
  // No question at all means that the turn of the circle by half a radian did not enter the
  // differences.
  EXPECT_TRUE(prompts.isEmpty()) << prompts.join("|").toStdString();
  EXPECT_EQ(sets.CountCompleteBacksightSets(), 3);
  for (std::size_t i = 0; i < std::size(angles); ++i) {
    const QString name = QString::number(100 + i);
    SCOPED_TRACE(name.toStdString());
    CRadialSideshotSetList& list = *sets.FindPointList(name);
    EXPECT_EQ(sets.CountCompleteSetsOfPoint(name), 3);
    EXPECT_EQ(sets.FindPointListByIndex(static_cast<int>(i)), &list);
    for (const CRadialSideshotSet& set : list.m_sets) {
      EXPECT_NEAR(set.m_horizontalDifference, 2 * kCollimation, 1e-9);
      EXPECT_NEAR(set.m_meanZenith, zenith, 1e-9);
      EXPECT_NEAR(set.m_meanDistance, 80.001, 1e-9);
      EXPECT_TRUE(set.m_setRecordId);
    }
    list.m_sets.emplace_back(static_cast<int>(i));  // the next set, which the mean leaves out
    // The mean is an angle from the backsight, so neither the circle's orientation nor the shifts
    // between sets remain in it.
    EXPECT_NEAR(mod2PI(CRadialSideshots::GetMeanAngleOfPreviousSets(list)), angles[i], 1e-9);
  }
}

TEST_F(RadialSideshotsTest, SetsRecordTheirPointingsAndTheBacksight) {
  MeasureSet(0.3, 0.3 + kPi, {{Reading(1.0, 1.5, 40), Reading(1.0 + kPi, kTwoPi - 1.5, 40)}});
  CRadialSideshotSetList& list = *sets.FindPointList("100");
  list.m_sets.back().m_observationIds = {CDbId{11}, CDbId{12}};
  sets.m_backsightSets.m_sets.back().m_observationIds = {CDbId{10}, CDbId{13}};
  // MeasureSet has already completed this set, before the ids were filled in. Clearing the record
  // id lets the second completion write a record with them.
  list.m_sets.back().m_setRecordId = {};
  ASSERT_TRUE(sets.CompleteSetsWithBacksightFace2(&sets.m_backsightSets.m_sets.back()));
  const auto* record = job.GetRecordIndex().Find<CSurveyFileRecordRepetitionSet>(list.m_sets.back().m_setRecordId);
  ASSERT_NE(record, nullptr);
  // The point's two observations are followed by 13, the second of the backsight; the first, 10,
  // is not in the list.
  EXPECT_EQ(record->m_observationList, (DbIdList{CDbId{11}, CDbId{12}, CDbId{13}}));
  EXPECT_FALSE(sets.CompleteSetsWithBacksightFace2(nullptr));
}

TEST_F(RadialSideshotsTest, DiscardedSetsAndSetsWithoutRecordAreNotMeaned) {
  for (int set = 0; set < 3; ++set)
    MeasureSet(0.3, 0.3 + kPi, {{Reading(1.0, 1.5, 40), Reading(1.0 + kPi, kTwoPi - 1.5, 40)}});
  CRadialSideshotSetList& list = *sets.FindPointList("100");
  NewSet(list, 0, RepetitionFlag::HorizontalAngles);  // begun but never completed
  // Sets 1 and 2 stay. Set 3 is excluded for the point and, as checked below, for the backsight;
  // the fourth has no record and would not count anyway.
  sets.ExcludeSetsAfter(2);
  EXPECT_EQ(list.GetStoredSets().size(), 2);
  EXPECT_EQ(sets.CountCompleteSetsOfPoint("100"), 2);
  EXPECT_TRUE(sets.m_backsightSets.m_sets[2].m_excluded);
  CShotData first;
  ASSERT_TRUE(sets.GetFirstFace1Shot("100", first));
  EXPECT_EQ(first.m_horizontalAngle, 1.0);
  ASSERT_TRUE(sets.GetFirstBacksightFace1Shot(first));
  EXPECT_EQ(first.m_horizontalAngle, 0.3);
  // The reference list must not be used from here on, as its point is gone. Asking for the removed
  // name gives a count of zero.
  sets.RemovePoint("100");
  EXPECT_FALSE(sets.IsPointNameUsed("100"));
  EXPECT_EQ(sets.CountCompleteSetsOfPoint("100"), 0);
}

TEST_F(RadialSideshotsTest, ANewPointCloseToAnotherIsADuplicate) {
  MeasureSet(0, kPi, {{Reading(1.0, 1.5, 40), Reading(1.0 + kPi, kTwoPi - 1.5, 40)}});
  struct Case {
    double distance;
    bool duplicate;
  };
  // The angles are 30 seconds off in both cases, so the distance decides: 4 cm from the measured
  // 40 m is still the same point, 6 cm is another.
  for (const Case& c : {Case{40.04, true}, Case{40.06, false}}) {
    QString name = "200";
    // Name and index are both input and output. The index starts at a value that no point here
    // has, so the 0 found afterwards must come from the call.
    int index = -5;
    EXPECT_EQ(sets.FindDuplicateShot(1, Reading(1.0 + 30 * kSecond, 1.5 - 30 * kSecond, c.distance), name, index),
              c.duplicate);
    if (c.duplicate) {
      EXPECT_EQ(name, "100");
      EXPECT_EQ(index, 0);
    }
  }
  QString same = "100";
  int index = 0;
  // A point is not a duplicate of itself, even with identical readings.
  EXPECT_FALSE(sets.FindDuplicateShot(1, Reading(1.0, 1.5, 40), same, index));
}

TEST_F(RadialSideshotsTest, ATargetNameKeepsItsHeightThroughTheRun) {
  MeasureSet(0, kPi, {{Reading(1.0, 1.5, 40), Reading(1.0 + kPi, kTwoPi - 1.5, 40)}});
  CSmartTarget& current = *job.GetCurrentSetup().GetCurrentTarget();
  // The set holds the target with its present height, against which the later change to the
  // current target is noticed.
  sets.FindPointList("100")->m_sets.back().m_target = current;
  EXPECT_TRUE(sets.CheckTargetsOfPoints());
  const double height = current.m_dHeight;
  current.m_dHeight = height + 0.1;
  surveyor.ExpectMessage(kOtherTargetHeight);
  EXPECT_FALSE(sets.CheckTargetsOfPoints());
  current.m_dHeight = height;
}

TEST_F(RadialSideshotsTest, MeasuredPointsAreMarkedWhereTheirFace1PointingPutsThem) {
  CShotData face1 = job.Sight({5030, 5040, 101});
  // Fills in the reduced values of the shot in place.
  ASSERT_TRUE(job.GetCurrentSetup().ReduceShot(face1));
  CRadialSideshotSetList& list = sets.AddPoint("100");
  // Only the face 1 pointing is put into the set, with no backsight and no face 2, so the location
  // can come from nothing else.
  NewSet(list, 0, RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances)
      .m_foresightFace1 = face1;
  const std::vector<MeasuredPointMark> marks = sets.GetMeasuredPointMarks({});
  ASSERT_EQ(marks.size(), 1);
  EXPECT_NEAR(marks[0].location.x, 5030, 1e-6);
  EXPECT_NEAR(marks[0].location.y, 5040, 1e-6);
  // The name passed in is the point to leave out, and here it is the only one.
  EXPECT_TRUE(sets.GetMeasuredPointMarks("100").empty());
}

}  // namespace
}  // namespace corvane
