/*
 * Measures sets of pointings to a backsight on both telescope faces and checks what is asked, what
 * is stored and what happens when storing fails. An ideal station supplies the exact reading for
 * point A, a prompt handler aims the scripted instrument at it, and the click on Measure takes the
 * shot. MeasureBacksightSets leaves its result with the current setup, while
 * MeasureBacksightSetList fills a list owned by the caller. The repetition settings are global, so
 * they are set before a run and put back where a test changes them.
 */
#include "corvane/setup/ui/backsight_sets.h"

#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/field_work.h"
#include "framework/text/resource_strings.h"
#include "support/instruments/scripted_instrument.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kShotPrompt{1872};
constexpr ControlId kMeasure{606};
constexpr TextId kNotBackOnFace1{2836};
constexpr TextId kSetNotStored{8914};
constexpr int kBacksightToPoint = 1;

/// Set up on the ideal station's mark with A as the backsight, the circle as the instrument reads it.
class BacksightSets : public testing::Test {
 protected:
  BacksightSets() {
    // With automatic sets off, both faces raise a prompt, which is what AnswerBothFaces counts on.
    GetSettings().m_repetition.automatic = false;
    // An EXPECT, since the fatal ASSERT form returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(SetUpOnIdealStation(job, station));
  }

  /// Sights A on face 1 and then on face 2; `onFace2` runs as the second pointing is measured.
  void AnswerBothFaces(const std::function<void()>& onFace2 = {}) {
    for (const bool face2 : {false, true}) {
      // The handlers run later, in the order queued, so face2 and the callback are captured by
      // copy.
      surveyor.Expect(kShotPrompt, [this, face2, onFace2] {
        const CShotData sight = station.Sight(job.Point("A").GetGridLocation(), face2);
        instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
        // Called before the click, so whatever the callback changes is already in force when the
        // second shot is taken and the set is written.
        if (face2 && onFace2) onFace2();
        surveyor.Click(kMeasure);
      });
    }
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
  IdealStation station;
};

TEST_F(BacksightSets, AnAcceptedSetJoinsTheSetupsSets) {
  AnswerBothFaces();
  surveyor.ExpectMessage(kNotBackOnFace1);
  ASSERT_TRUE(MeasureBacksightSets(JobHandle(job, GetSettings()), 1, kBacksightToPoint, "A"));
  const auto& remembered = job.GetCurrentSetup().GetBacksightSets();
  ASSERT_EQ(remembered.sets.size(), 1u);
  // The id shows that the set has a record in the job and is not merely remembered in memory.
  EXPECT_TRUE(remembered.sets.front().m_setRecordId);
  // The remembered sets carry the id of the station setup they were measured from, which ties them
  // to that setup.
  EXPECT_EQ(remembered.setupId, job.GetCurrentSetup().GetStationSetupRecordId());
}

TEST_F(BacksightSets, EachPointingIsAskedForUnderItsSetAndFaceAndTheSecondFaceTakesADistanceOnlyWhenAsked) {
  constexpr TextId kSetTitle{1942};
  constexpr TextId kFace2Word{2679};
  constexpr TextId kTurnTelescope{3139};
  constexpr TextId kMeasureBacksight{2994};
  constexpr ControlId kPromptText{589};
  const bool before = GetSettings().m_repetition.reverseDistance;
  for (const bool reverseDistance : {false, true}) {
    SCOPED_TRACE(reverseDistance);
    GetSettings().m_repetition.reverseDistance = reverseDistance;
    CRepSetList sets;
    QStringList titles;
    QStringList prompts;
    // Two sets of two faces give four prompts, queued in the order in which they must appear: both
    // faces of set 1, then both of set 2.
    for (int set = 0; set < 2; ++set) {
      for (const bool face2 : {false, true}) {
        // face2 is copied because the loop variable is gone by the time the handler runs; the
        // lists are captured by reference and outlive the run.
        surveyor.Expect(kShotPrompt, [&, face2] {
          titles << surveyor.Title();
          prompts << surveyor.Text(kPromptText);
          const CShotData sight = station.Sight(job.Point("A").GetGridLocation(), face2);
          instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
          surveyor.Click(kMeasure);
        });
      }
    }
    surveyor.ExpectMessage(kNotBackOnFace1);  // this instrument cannot turn over by itself
    ASSERT_TRUE(MeasureBacksightSetList(JobHandle(job, GetSettings()), sets, 2, kBacksightToPoint, "A"));

    const QString face2 = framework::LoadResourceString(kFace2Word);
    EXPECT_EQ(titles, (QStringList{framework::FormatResourceStringValue(kSetTitle, 1, 2, QString()),
                                   framework::FormatResourceStringValue(kSetTitle, 1, 2, face2),
                                   framework::FormatResourceStringValue(kSetTitle, 2, 2, QString()),
                                   framework::FormatResourceStringValue(kSetTitle, 2, 2, face2)}));
    const QString measure = framework::LoadResourceString(kMeasureBacksight);
    // On face 2 the request to turn the telescope comes first, followed by the same text as on
    // face 1.
    const QString turnFirst = framework::LoadResourceString(kTurnTelescope) + measure;
    EXPECT_EQ(prompts, (QStringList{measure, turnFirst, measure, turnFirst}));
    ASSERT_EQ(sets.size(), 2U);
    for (const CRepSet& set : sets) {
      EXPECT_EQ(set.m_backsightFace1.m_flags, kShotEverything);
      // Face 1 always takes angles and distance. Face 2 takes the distance only with
      // reverseDistance set, and angles alone otherwise.
      EXPECT_EQ(set.m_backsightFace2.m_flags, reverseDistance ? kShotEverything : kShotAngles);
      EXPECT_EQ(set.m_observationIds.size(), 2U);
      EXPECT_TRUE(set.m_setRecordId);
    }
  }
  // Put back because the settings outlive this test.
  GetSettings().m_repetition.reverseDistance = before;
}

// After each turn of automatic sets a robotic instrument finds the prism again; one that keeps its face-2 zeniths apart
// only tracks, on face 2, and only when it has lost the prism.
TEST(BacksightSetsLockOn, AfterATurnTheInstrumentLocksOnAsItsCapabilitiesSay) {
  // Two sets make four pointings, and the instrument makes all but the first by itself. Locking on
  // after each gives 3 tracks; only on face 2, which occurs once per set, gives 2; and an
  // instrument that still holds the prism needs none.
  const struct {
    bool keepsZenithsApart;
    bool locked;
    int tracks;
  } cases[] = {{false, false, 3}, {true, false, 2}, {true, true, 0}};
  GetSettings().m_repetition.automatic = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keepsZenithsApart << c.locked);
    // Created anew for each case, so the counts of Track start from zero.
    test::ScriptedInstrument robotic(test::ScriptedInstrument::Kind::Robotic);
    robotic.SetCaps(InstCaps::ZenithNotCompared, c.keepsZenithsApart);
    robotic.SetCaps(InstCaps::LockedOnTarget, c.locked);
    test::Surveyor surveyor;
    JobBuilder job;
    IdealStation station;
    ASSERT_TRUE(SetUpOnIdealStation(job, station));
    const CShotData sight = station.Sight(job.Point("A").GetGridLocation());
    // The prism stands exactly where the instrument is aimed, at the ideal sight to A.
    robotic.MovePrismTo({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    robotic.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    // The first pointing is the surveyor's; the instrument turns and measures the others by itself.
    surveyor.Expect(kShotPrompt, [&] { surveyor.Click(kMeasure); });
    CRepSetList sets;
    // The result is set aside because this test is only about the commands the instrument
    // receives.
    std::ignore = MeasureBacksightSetList(JobHandle(job, GetSettings()), sets, 2, kBacksightToPoint, "A");
    EXPECT_EQ(robotic.Count("Track"), c.tracks);
    EXPECT_EQ(robotic.Count("Search"), 0);
  }
  GetSettings().m_repetition.automatic = false;
}

// A set whose records the job cannot take must not count as stored: the surveyor hears of it and the run fails.
TEST_F(BacksightSets, ASetTheJobRefusesIsToldAndFailsTheRun) {
  // Optional, so that the disk can fill up in the middle of the run and be freed again before the
  // test ends.
  std::optional<test::FullDisk> full;
  // The size is read when the second pointing is about to be measured, so everything up to then
  // has been stored and it is the set's own records that find no room.
  AnswerBothFaces([&] { full.emplace(job.GetJobFile().GetSize()); });
  surveyor.ExpectMessage(kSetNotStored);
  EXPECT_FALSE(MeasureBacksightSets(JobHandle(job, GetSettings()), 1, kBacksightToPoint, "A"));
  full.reset();
  // The setup must not remember the refused set either, or later work would count a set that the
  // job does not hold.
  EXPECT_TRUE(job.GetCurrentSetup().GetBacksightSets().sets.empty());
}

}  // namespace
}  // namespace corvane
