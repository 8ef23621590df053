/*
 * Measures a point on the traverse and sideshot screen as pointings on both faces, and stores it
 * directly or by a tape or angle offset. The pointings gather on the screen, one for each accepted
 * measurement, while the setup, the targets and the backsight sets that they depend on belong to
 * the job and can change before the point is stored. A shot must be queued before the click that
 * measures it, and a message, menu or dialog expected before the click that brings it up.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/routines/ui/traverse_sideshot.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/smart_target.h"
#include "corvane/setup/smart_target_store.h"
#include "framework/angles.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/observation_records.h"
#include "routine_fixture.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kStore{606};
constexpr ControlId kModePicker{4130};
constexpr ControlId kObservations{4136};
constexpr ControlId kActionPicker{4128};
// The entries of the action picker's menu, in its order: store, traverse, tape, -, horizontal and vertical offset.
constexpr ControlId kTape{57318};
constexpr ControlId kHorizontalOffset{57320};
// A compound control is reached by a path, its own id and then the part inside it: the action
// button carries out the action shown, the menu button opens the list of the others.
const test::ControlPath kMeasureObservation{kModePicker, CCompoundActionPickerControl::kActionButton};
const test::ControlPath kStoreAction{kActionPicker, CCompoundActionPickerControl::kActionButton};
const test::ControlPath kMore{kActionPicker, kRowMenuButton};
constexpr DialogId kTapeOffset{21450};
constexpr ControlId kInOut{668};
constexpr ControlId kRightLeft{453};
constexpr TextId kNoOffset{3022};
constexpr TextId kSetupChanged{7009};
constexpr TextId kFace1First{1943};
constexpr TextId kTooFewBacksightSets{7872};
constexpr DialogId kAddBacksightSet{21462};
constexpr ControlId kSummary{695};
constexpr ControlId kReport{1187};

/// The traverse screen, with the point prompt switched off.
class FaceObservations : public RoutineFixture {
 protected:
  FaceObservations() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
  }

  /// Backsight sets as the station setup leaves them, one for each round.
  void MeasureBacksightSets(int count) {
    // The sets are marked with the id of the current station setup record, so call this once the
    // station is occupied. New sets are added to those already there.
    BacksightSets& sets = job.GetCurrentSetup().GetBacksightSets();
    sets.setupId = job.GetCurrentSetup().GetStationSetupRecordId();
    for (int set = 0; set < count; ++set) {
      CRepSet& measured = sets.sets.emplace_back(job.MeasureSet(job.Sight({5000, 5100, 100})));
      // The assignment replaces whatever flags the measured set came with, on both faces alike.
      measured.m_backsightFace1.m_flags = measured.m_backsightFace2.m_flags = kShotAngles;
    }
  }

  /// Each line of a result list, its label and its value.
  [[nodiscard]] QStringList Lines(ControlId list) const {
    // If the control is missing or is no list, the cast gives null, the loop does not run and the
    // result is empty, so the caller's comparison fails without a crash.
    const auto* results = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(list));
    QStringList lines;
    for (int row = 0; results && row < results->GetItemCount(); ++row)
      lines << QStringList{results->GetItemText(row, 0), results->GetItemText(row, 1)}.join(' ').trimmed();
    return lines;
  }

  const CLocation mark{5030, 5040, 101};
};

TEST_F(FaceObservations, RoundsOnBothFacesStoreTheMeanWithTheirSets) {
  // Two rounds follow, and each needs a backsight set; with fewer, storing would stop at a
  // question.
  MeasureBacksightSets(2);
  // The pointings on face 2 are derived from this one, so the rounds agree and their mean is the
  // mark itself. It is 30 m east and 40 m north of the station, 50 m in plan; the slope distance
  // is a little longer because the sight is not level.
  const CShotData face1 = job.Sight(mark);
  surveyor.Expect(kSolutionDialog, [&] {
    for (const CShotData& pointing : {face1, StationJob::OnFace2(face1), face1, StationJob::OnFace2(face1)}) {
      Queue(pointing);
      surveyor.Click(kMeasureObservation);
    }
    // What the point will be, before it is stored.
    EXPECT_THAT(Lines(kSummary), testing::IsSupersetOf({"Slope distance 50.016", "Elevation 101.000"}));
    EXPECT_THAT(Lines(kReport), testing::IsSupersetOf({"Point 3", "Northing 5,040.000"}));
    EXPECT_TRUE(surveyor.IsVisible(kObservations));
    EXPECT_EQ(surveyor.Entries(kObservations).size(), 4);
    surveyor.Picture("face_observations");
    surveyor.Click(kStoreAction);
    // The list goes once its pointings are stored, and the Cancel that follows brings no warning
    // that any will be lost.
    EXPECT_FALSE(surveyor.IsVisible(kObservations));
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5030, 5040, 101}));
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordRepetitionSet>().size(), 4u);
}

TEST_F(FaceObservations, RoundsNeedABacksightSetEach) {
  MeasureBacksightSets(1);
  const CShotData face1 = job.Sight(mark);
  surveyor.Expect(kSolutionDialog, [&] {
    for (const CShotData& pointing : {face1, StationJob::OnFace2(face1), face1, StationJob::OnFace2(face1)}) {
      Queue(pointing);
      surveyor.Click(kMeasureObservation);
    }
    // No stores nothing but keeps the pointings, so the same click can be tried again below.
    surveyor.ExpectMessage(kTooFewBacksightSets, DialogResult::No);
    surveyor.Click(kStoreAction);
    // Yes offers the station setup's measuring of another backsight set.
    surveyor.ExpectMessage(kTooFewBacksightSets, DialogResult::Yes);
    surveyor.Expect(kAddBacksightSet, [&] {
      // The set is listed whole, with the box that keeps it in the setup's sets or leaves it out.
      constexpr ControlId kSets{620};
      const auto* sets = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kSets));
      ASSERT_TRUE(sets);
      EXPECT_EQ(sets->GetItemCount(), 1);
      EXPECT_GT(sets->GetColumnWidth(0), 0) << "the box of a set";
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
      surveyor.Cancel();
    });
    surveyor.Click(kStoreAction);
    // Cancelling the extra backsight set leaves the point unstored, so closing the screen has to
    // ask before it drops the pointings.
    surveyor.ExpectMessage("will be lost", DialogResult::Yes);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

TEST_F(FaceObservations, APointingOutsideTheTolerancesIsMeasuredAgain) {
  CShotData face1 = job.Sight(mark);
  CShotData wide = StationJob::OnFace2(face1);
  // Sixty seconds of arc, turned into radians as the shot's angles are. At 50 m that is about 15
  // mm to the side.
  wide.m_horizontalAngle += DegreesToRadians(60.0 / 3600);
  surveyor.Expect(kSolutionDialog, [&] {
    // A round has to open on face 1. This shot is used up by the click and then dropped by Cancel,
    // which is why the list holds two pointings at the end and not three.
    Queue(StationJob::OnFace2(face1));
    surveyor.ExpectMessage(kFace1First, DialogResult::Cancel);
    surveyor.Click(kMeasureObservation);

    Queue(face1);
    surveyor.Click(kMeasureObservation);
    // Two shots are queued for one click: No rejects the wide one and measures again at once,
    // which takes the good one.
    Queue(wide);
    Queue(StationJob::OnFace2(face1));
    surveyor.ExpectMessage("Horizontal angle difference", DialogResult::No);
    surveyor.Click(kMeasureObservation);
    EXPECT_EQ(surveyor.Entries(kObservations).size(), 2);
    surveyor.ExpectMessage("will be lost", DialogResult::Yes);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
}

TEST_F(FaceObservations, PointingsFromAnEarlierSetupAreNotStored) {
  surveyor.Expect(kSolutionDialog, [&] {
    Queue(job.Sight(mark));
    surveyor.Click(kMeasureObservation);
    // The pointing on the screen was made from station 1. Stored from the setup on 2, it would put
    // the point in the wrong place.
    job.Occupy("2", "1");
    surveyor.ExpectMessage(kSetupChanged);
    // Sight has to be worked out after Occupy, so that it is seen from the new station. With the
    // old pointing gone, Store measures this shot itself, without a click on the measure button.
    Queue(job.Sight(mark));
    surveyor.Click(kStoreAction);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  // The shot after the message is the one stored, from the setup on 2.
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5030, 5040, 101}));
}

TEST_F(FaceObservations, PointingsToATargetThatIsThenRemovedStillNameIt) {
  CSmartTargetStore& targets = job.GetCurrentSetup().GetTargetStore();
  // This refers to the target in the store, so it must not be used once RemoveTarget has taken the
  // target out.
  CSmartTarget& mini = targets.AddTarget({"Mini", TargetTypes::Prism});
  mini.m_dHeight = StationJob::kTargetHeight;
  ASSERT_TRUE(targets.SelectTarget(&mini, false));
  MeasureBacksightSets(1);
  const CShotData face1 = job.Sight(mark);
  surveyor.Expect(kSolutionDialog, [&] {
    for (const CShotData& pointing : {face1, StationJob::OnFace2(face1)}) {
      Queue(pointing);
      surveyor.Click(kMeasureObservation);
    }
    // As the target manager does when the current target is deleted.
    ASSERT_TRUE(targets.RemoveTarget(mini));
    ASSERT_TRUE(targets.SelectTargetOfType(TargetTypes::Prism));
    // The target is no longer in the store, so its name has to come from what was kept with the
    // pointings.
    surveyor.ExpectMessage("measured to the target Mini");
    surveyor.Click(kStoreAction);
    // This question comes as the screen closes with its pointings unstored; Yes lets it close, and
    // no point 3 is left behind.
    surveyor.ExpectMessage(TextId{7854}, DialogResult::Yes);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("3"), nullptr);
}

TEST_F(FaceObservations, AHorizontalAngleOffsetTurnsTheDistanceOntoThePoint) {
  // The prism stands 20 m east of the station, beside a corner 20 m north of it, at right angles to the sight.
  const CLocation prism{5020, 5000, 100};
  // The corner is seen 45 degrees to the left of the prism, so the 20 m measured to the prism has
  // to become 20 / cos 45 = 28.284 m along the sight to the corner.
  const CLocation corner{5020, 5020, 100};
  surveyor.Expect(kSolutionDialog, [&] {
    Queue(job.Sight(prism));
    surveyor.Click(kMeasureObservation);
    // Queued before the menu is opened, because choosing the offset is what measures the sight to
    // the corner.
    Queue(job.Sight(corner));
    surveyor.ExpectMenu(kHorizontalOffset);
    surveyor.Click(kMore);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  // The sight to the corner rises as much further as it is longer.
  EXPECT_LT(job.Point("3").GetGridLocation().HorizontalDistanceTo(corner), 0.001);
}

TEST_F(FaceObservations, ATapeOffsetStoresThePointBesideTheTarget) {
  const CLocation prism{5020, 5000, 100};
  surveyor.Expect(kSolutionDialog, [&] {
    Queue(job.Sight(prism));
    surveyor.Click(kMeasureObservation);
    surveyor.Expect(kTapeOffset, [&] {
      // With no offset typed, Store only brings this message and the dialog stays open, so the
      // values can be entered and Store pressed again.
      surveyor.ExpectMessage(kNoOffset);
      surveyor.Click(kStore);
      // The instrument looks along x, so 2.5 m further out gives 5020 + 2.5 = 5022.5, and 1 m to
      // the right gives 5000 - 1 = 4999.
      surveyor.Type(kInOut, "2.5");
      surveyor.Type(kRightLeft, "1");
      surveyor.Picture("tape_offset");
      surveyor.Click(kStore);
    });
    surveyor.ExpectMenu(kTape);
    surveyor.Click(kMore);
    // Back on the input page, the name offered has moved on to 4, since the tape offset has stored
    // 3.
    surveyor.Choose(ControlId{597}, "Input");
    EXPECT_EQ(surveyor.Text(ControlId{446}), "4");
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
  // Away from the instrument, which looks east, and to its right.
  EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({5022.5, 4999, 100}));
}

TEST_F(FaceObservations, ATapedDistanceScaledFromGroundToGridIsReducedFromTheStationsHeight) {
  // The fixed scale is 1.0, so any change in the distance comes from the elevation alone.
  job.GetCurrentSetup().GetProjectionEngine().SetScaleMode(static_cast<int>(ScaleMode::FixedWithElevation), 1.0,
                                                           {0, 0, 0});
  constexpr double kRadius = 6372000.0;
  surveyor.Expect(kSolutionDialog, [&] {
    Queue(job.Sight({5020, 5000, 100}));
    surveyor.Click(kMeasureObservation);
    surveyor.Expect(kTapeOffset, [&] {
      // Typed before the menu is used, because its entry converts the distance that the field
      // holds: 100 * 6372000 / 6372100 shows as 99.998 m, where at sea level it would stay 100.000
      // m.
      surveyor.Type(kInOut, "100");
      surveyor.ExpectMenu(ControlId{32893});
      surveyor.Click({kInOut, ControlId{473}});
      EXPECT_EQ(surveyor.Text(kInOut), QString::number(100 * kRadius / (kRadius + 100), 'f', 3) + " m")
          << "at the station's elevation of 100 m, not at the project's sea level";
      surveyor.Cancel();
    });
    surveyor.ExpectMenu(kTape);
    surveyor.Click(kMore);
    surveyor.Cancel();
  });
  RunTraverseSideshot({job, GetSettings()});
}

}  // namespace
}  // namespace corvane
