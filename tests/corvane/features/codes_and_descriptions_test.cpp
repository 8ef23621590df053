// A point's description and its feature codes are two things: a description becomes codes only where the surveyor
// typed it into a row that takes feature codes. Tried in a job in US survey feet, from the commands, and again after
// the job was closed and opened or the program restarted.

#include <QFile>
#include <QFileInfo>

#include "corvane/controls/actions/action_picker_row.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/point_code_summaries.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/settings.h"
#include "drawn_lines.h"
#include "support/program/coded_screens.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kTraverseSideshotCommand{32769};
constexpr DialogId kPointPrompt{1858};
constexpr ControlId kDescription{456};
constexpr DialogId kTraverseNow{21090};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kPoint{446};
constexpr ControlId kMeasureNext{3777};
/// The traverse entry of the action picker's menu.
constexpr ControlId kTraverse{57317};
// Points at the action button of picker row 4128, which stores the shot. The same row has a menu
// button that offers other actions, and the traverse test clicks that one instead.
const test::ControlPath kStore{ControlId{4128}, CCompoundActionPickerControl::kActionButton};

/// A road edge and a building, each drawn on a layer of its own.
constexpr char kLibrary[] =
    R"(<FeatureLibrary><Features><Feature code="EOP1" type="Line" layer="Boundaries"/>)"
    R"(<Feature code="BLDG" type="Line" layer="Buildings"><Attribute name="Storeys" kind="Real" decimals="0"/></Feature>)"
    R"(</Features></FeatureLibrary>)";

// Writes the library into the job's own folder and then loads it by its bare file name. It returns
// false when the file can't be opened or written or when the library is refused, so callers wrap
// it in ASSERT_TRUE: without the library EOP1 and BLDG would be undefined codes.
[[nodiscard]] bool LoadLibrary(CCorvaneDoc& job) {
  QFile file(QFileInfo(job.GetJobFilePath()).dir().filePath("codes.kdl"));
  if (!file.open(QIODevice::WriteOnly) || file.write(kLibrary) < 0) return false;
  // Closing flushes what QFile has buffered, so the loader, which opens the file by name, finds
  // the whole text on disk.
  file.close();
  return static_cast<bool>(job.FeatureRecords().LoadFeatureLibrary("codes.kdl"));
}

/// Rows take feature codes, and the point prompt asks for the description and the codes but not for the layer.
class CodedTraverseSideshots : public RoutineFixture {
 protected:
  // The copy is made in the initialiser list, before the body changes the first setting, so the
  // destructor can put back all the surveying settings at once.
  CodedTraverseSideshots() : m_kept(GetSettings().m_surveying) {
    job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
    SurveyingSettings& surveying = GetSettings().m_surveying;
    // With this on, each stored shot brings up the point prompt that StoreShot waits for.
    surveying.promptDesc = true;
    surveying.promptHR = surveying.promptLayer = surveying.promptStillPicture = false;
    GetSettings().m_features.useKdlInsteadOfDesc = true;
  }
  // The settings belong to the program and outlive the fixture, so they are put back here. The
  // code switch goes to false rather than to a kept value.
  ~CodedTraverseSideshots() override {
    GetSettings().m_surveying = m_kept;
    GetSettings().m_features.useKdlInsteadOfDesc = false;
  }

  /// Measures the mark and stores it, confirming the point prompt after checking what it proposes.
  void StoreShot(const CLocation& mark, const QString& proposed) {
    Sight(mark);
    // The handler is registered before the click, because the click is what brings up the prompt.
    // It holds its own copy of the proposed text.
    surveyor.Expect(kPointPrompt, [&, proposed] {
      EXPECT_EQ(surveyor.Text(kDescription), proposed) << "the code's layer is no description";
      surveyor.Ok();
    });
    surveyor.Click(kStore);
  }

 private:
  SurveyingSettings m_kept;
};

// Point 3 is stored with "EOP1 st" and point 4 with "EOP1". The whole typed text stays as the
// description, while the code summary shows the code without its command. The row drops "st" after
// the first shot; had it stayed, the second shot would start another line instead of joining point
// 3.
TEST_F(CodedTraverseSideshots, TheLayerOfACodeBecomesNeitherTheDescriptionNorTheNextPointsCode) {
  ASSERT_TRUE(LoadLibrary(job));
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "EOP1 st");
    StoreShot({5030, 5040, 101}, "EOP1 st");
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1") << "the code row keeps the code, and the start was for one point";
    StoreShot({5050, 5045, 101}, "EOP1");
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);

  // The pass without reopening comes first, so it sees the job as the routine left it; the second
  // sees what was read back from the job file. The trace tells which of the two failed.
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "reopened" : "as stored");
    if (reopened) job.Reopen();
    EXPECT_EQ(job.Point("3").GetDescription(), "EOP1 st");
    EXPECT_EQ(FormatPointFeatureCodes(job, "3"), "EOP1");
    EXPECT_EQ(FormatPointFeatureCodes(job, "4"), "EOP1");
    // A single matcher in ElementsAre demands exactly one polyline. Its name is left open and just
    // the points after the colon are compared.
    EXPECT_THAT(DrawnLines(job), testing::ElementsAre(testing::EndsWith(": 3 4")));
  }
}

// A description typed at the point's prompt is that point's: the code row goes on with its code, which draws on.
TEST_F(CodedTraverseSideshots, ADescriptionTypedAtThePromptStaysWithItsPoint) {
  ASSERT_TRUE(LoadLibrary(job));
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "EOP1 st");
    Sight({5030, 5040, 101});
    // StoreShot confirms the proposed text, so this shot is spelled out by hand in order to type
    // another description into the prompt.
    surveyor.Expect(kPointPrompt, [&] {
      surveyor.Type(kDescription, "Manhole");
      surveyor.Ok();
    });
    surveyor.Click(kStore);
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1");
    StoreShot({5050, 5045, 101}, "EOP1");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);

  EXPECT_EQ(job.Point("3").GetDescription(), "Manhole");
  EXPECT_EQ(job.Point("4").GetDescription(), "EOP1");
  EXPECT_EQ(FormatPointFeatureCodes(job, "4"), "EOP1");
  // Point 3 is still on the line although its description is now "Manhole", which shows that its
  // code came from the row and not from the description.
  EXPECT_THAT(DrawnLines(job), testing::ElementsAre(testing::EndsWith(": 3 4")));
}

TEST_F(CodedTraverseSideshots, ABuildingsAttributesAreAskedAtItsFirstCornerOnly) {
  ASSERT_TRUE(LoadLibrary(job));
  CodedScreens<PromptScreens> coded;
  coded.answer = {};
  coded.answer.SetCode("BLDG");
  coded.answer.AddReal("Storeys", 2, 0);
  // The job is given the address of a local object, so the fixture's screens must be set again
  // before the test ends.
  job.SetScreens(&coded);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "BLDG st");
    StoreShot({5030, 5040, 101}, "BLDG st");
    surveyor.Type(kDescription, "BLDG");
    for (const CLocation& corner : {CLocation{5040, 5040, 101}, CLocation{5040, 5050, 101}}) StoreShot(corner, "BLDG");
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);
  job.SetScreens(&screens);
  EXPECT_EQ(coded.edited.size(), 1U) << "the storeys of the first corner stand for the others";
  // Reopening makes the loop below read the attributes from the job file. Each of the three
  // corners must hold its own copy of the answer, although the surveyor was asked once.
  job.Reopen();
  for (const char* corner : {"3", "4", "5"}) {
    CKdlAttributeBuffer stored;
    EXPECT_EQ(job.FeatureRecords().LoadFeatureAttributes(corner, "BLDG", stored), 1) << corner;
    EXPECT_EQ(stored, coded.answer) << corner;
  }
}

TEST_F(CodedTraverseSideshots, ATraverseStationJoinsNoLineOfTheSideshotsBeforeIt) {
  ASSERT_TRUE(LoadLibrary(job));
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kDescription, "EOP1 st");
    StoreShot({5030, 5040, 101}, "EOP1 st");
    surveyor.Type(kDescription, "EOP1");
    StoreShot({5040, 5040, 101}, "EOP1");
    // The handlers for the traverse screen, the backsight page and the menu are all in place
    // before the click on the menu button, which sets the whole chain going.
    surveyor.Expect(kTraverseNow, [&] {
      surveyor.Type(kPoint, "10");
      Sight({5100, 5000, 100.5});
      surveyor.Expect(kPointPrompt, [&] {
        EXPECT_EQ(surveyor.Text(kDescription), "Traverse station");
        surveyor.Ok();
      });
      surveyor.Click(kMeasureNext);
    });
    surveyor.Expect(kBacksightPage, [&] { surveyor.Cancel(); });
    surveyor.ExpectMenu(kTraverse);
    surveyor.Click({ControlId{4128}, kRowMenuButton});
    EXPECT_EQ(surveyor.Text(kDescription), "EOP1") << "the row keeps the road edge's code for its next point";
    surveyor.Cancel();
  });
  RunRoutine(kTraverseSideshotCommand);

  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "reopened" : "as stored");
    if (reopened) job.Reopen();
    EXPECT_EQ(job.Point("10").GetDescription(), "Traverse station");
    EXPECT_EQ(FormatPointFeatureCodes(job, "10"), "---") << "no code";
    EXPECT_THAT(DrawnLines(job), testing::ElementsAre(testing::EndsWith(": 3 4")));
  }
}

/// Descriptions that a file brings, however much they look like codes, while the rows take feature codes.
class DescriptionsThatAreNoCodes : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Topo");
    GetJobDocument()->SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
    ASSERT_TRUE(LoadLibrary(*GetJobDocument()));
    GetSettings().m_features.useKdlInsteadOfDesc = true;
  }
  void TearDown() override { GetSettings().m_features.useKdlInsteadOfDesc = false; }

  // Looks the document up at each call. The test exits the program and starts it again, so a
  // reference kept from before the restart could point to a document that is gone.
  static CCorvaneDoc& Job() { return *GetJobDocument(); }

  test::RunningProgram program;
};

TEST_F(DescriptionsThatAreNoCodes, AnImportedDescriptionColumnStaysDescriptions) {
  const QString folder = QFileInfo(Job().GetJobFilePath()).path() + "/";
  // The library defines EOP1, so if the column were read as codes, points 3001 and 3002 would get
  // a code and could be joined by a line. TOPO is a word the library lacks.
  test::WriteFile(folder + "topo.csv", "3001,5000,5000,100,EOP1\n3002,5010,5000,100,EOP1\n3003,5020,5010,100,TOPO\n");
  // The handlers are nested as the screens are: the import screen opens the file dialog, the next
  // dialogs and the wizard, and each handler is set before the click that needs it.
  program.Expect(DialogId{21381}, [&] {
    program.Choose(ControlId{3983}, "CSV file (*.csv)");
    program.Expect(DialogId{15000}, [&] {
      program.Type(ControlId{15003}, "topo.csv");
      program.Ok();
    });
    program.Expect(DialogId{2140}, [&] { program.Ok(); });
    program.Expect(DialogId{215}, [&] {
      program.Check(ControlId{1353});  // US survey feet
      program.Check(ControlId{1358});  // grid
      program.Next();
      program.Expect(DialogId{21110}, [&] { program.Cancel(); });
      program.Finish();
    });
    program.Click(ControlId{3984});
  });
  program.RunCommand(ControlId{32851});

  // The path is copied before the loop, since the second pass needs it after the program has
  // exited and its job can't be asked any more.
  const QString path = Job().GetJobFilePath();
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "restarted" : "as imported");
    if (restarted) {
      program.Exit();
      ASSERT_TRUE(program.Start({path}));
    }
    for (const QString name : {"3001", "3002", "3003"}) {
      const CPointRecord* point = Job().GetPointDatabase().FindPointByName(name);
      ASSERT_TRUE(point) << name.toStdString();
      EXPECT_EQ(FormatPointFeatureCodes(Job(), name), "---") << name.toStdString();
    }
    EXPECT_EQ(Job().GetPointDatabase().FindPointByName("3003")->GetDescription(), "TOPO");
    EXPECT_THAT(DrawnLines(Job()), testing::IsEmpty());
  }
}

}  // namespace
}  // namespace corvane
