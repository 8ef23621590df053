#include "corvane/cogo/ui/cogo_commands.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr ControlId kCornerAnd2Lines{32930};
constexpr ControlId kCornerAndAngle{32931};
constexpr ControlId kCornerAndDistance{32932};
constexpr ControlId kCornerAndPlane{32936};
constexpr ControlId kPoint{446};
constexpr ControlId kAngle{395};
constexpr ControlId kDistance{401};
constexpr ControlId kMeasureFirst{1523};
constexpr ControlId kMeasureSecond{1524};
constexpr ControlId kStore{3977};
constexpr ControlId kTabs{597};
constexpr TextId kInstrumentLacks{7698};
constexpr TextId kNoCorner{22521};

/// The corner routines from their tiles, with a total station that measures without a prism. The fixture's station
/// is point 1 at 5000, 5000, 100.
class CornerRoutines : public RoutineFixture {
 protected:
  CornerRoutines() {
    RegisterCogoCommands(commands);
    instrument.SetCaps(InstCaps::Reflectorless);
    GetSettings().m_surveying.promptDesc = false;
  }

  void Measure(ControlId button, const std::vector<CLocation>& marks) {
    for (const CLocation& mark : marks) {
      Sight(mark);
      surveyor.Click(button);
    }
  }

  [[nodiscard]] std::vector<QString> NotesOf(const CPointRecord& point) const {
    std::vector<QString> notes;
    for (const auto* note : job.GetRecordIndex().FindAll<CSurveyFileRecordNote>()) {
      if (note->m_linkedRecord == point.GetMetaDataId()) notes.push_back(note->m_text);
    }
    return notes;
  }

  CommandTable commands;
};

TEST_F(CornerRoutines, EachRoutineStoresTheCornerWorkedOutByHandWithANoteOfEveryShot) {
  // A wall along x = 5030 running north, measured at 5040 and 5060; the corner at its meeting with y = 5070.
  const std::vector<CLocation> wall{{5030, 5040, 101}, {5030, 5060, 102}};
  struct Case {
    const char* name;
    ControlId command;
    std::vector<CLocation> first;
    std::vector<CLocation> second;
    ControlId field;
    const char* value;
    CLocation corner;
    std::size_t notes;  ///< one a shot, and one of the fit where there is one
  };
  const Case cases[] = {
      // The second face along y = 5070; the shot nearest the corner, 5 m from it, gives the elevation.
      {"two_lines", kCornerAnd2Lines, wall, {{5035, 5070, 103}, {5050, 5070, 103.5}}, {}, "", {5030, 5070, 103}, 5},
      // The other face leaves the wall square, through its one shot.
      {"angle", kCornerAndAngle, wall, {{5036, 5070, 103}}, kAngle, "90", {5030, 5070, 103}, 4},
      // 2.5 m on along the wall from the foot of its last shot, at that shot's elevation.
      {"distance", kCornerAndDistance, wall, {}, kDistance, "2.5", {5030, 5062.5, 102}, 3},
      // The plane x = 5030 through three shots; a line rising 1 in 10 eastwards meets it at 5030, 5070, 102.
      {"plane",
       kCornerAndPlane,
       {{5030, 5040, 101}, {5030, 5060, 101}, {5030, 5050, 106}},
       {{5010, 5070, 100}, {5020, 5070, 101}},
       {},
       "",
       {5030, 5070, 102},
       5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    QString name;
    surveyor.Expect(kSolutionDialog, [&] {
      name = surveyor.Text({kPoint, kRowEdit});
      if (test.field != ControlId{}) surveyor.Type({test.field, kRowEdit}, test.value);
      EXPECT_FALSE(surveyor.IsEnabled(kStore));
      Measure(kMeasureFirst, test.first);
      Measure(kMeasureSecond, test.second);
      // The plane takes three shots and the line two, and no more.
      if (test.command == kCornerAndPlane) EXPECT_FALSE(surveyor.IsEnabled(kMeasureFirst));
      surveyor.Click(kStore);
      surveyor.Choose(kTabs, "Input");
      for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
        surveyor.Resize(size);
        for (const QString tab : {"Input", "Report", "Map"}) {
          surveyor.Choose(kTabs, tab);
          surveyor.Picture(QString("corner_%1_%2_%3").arg(test.name, tab).arg(size.width()));
        }
      }
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(test.command));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_THAT(job.Point(name).GetGridLocation(), IsAt(test.corner, 1e-3));
    EXPECT_EQ(NotesOf(job.Point(name)).size(), test.notes);
  }
}

TEST_F(CornerRoutines, FacesThatDoNotMeetStoreNothing) {
  surveyor.Expect(kSolutionDialog, [&] {
    Measure(kMeasureFirst, {{5030, 5040, 101}, {5030, 5060, 102}});
    Measure(kMeasureSecond, {{5040, 5040, 101}, {5040, 5060, 102}});
    surveyor.ExpectMessage(kNoCorner);
    surveyor.Click(kStore);
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kCornerAnd2Lines));
  EXPECT_EQ(job.PointNames(), "1 2");
}

TEST_F(CornerRoutines, AnInstrumentThatCannotMeasureWithoutAPrismIsRefused) {
  instrument.SetCaps(InstCaps::Reflectorless, 0);
  for (const ControlId command : {kCornerAnd2Lines, kCornerAndAngle, kCornerAndDistance, kCornerAndPlane}) {
    // Refused with the message alone: a page that opened would be a dialog that nothing expects.
    surveyor.ExpectMessage(kInstrumentLacks);
    EXPECT_TRUE(commands.Run(command));
  }
}

}  // namespace
}  // namespace corvane
