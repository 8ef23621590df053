/*
 * Drives the export and import wizards of the running program with LandXML files and then checks
 * the points and lines of the job. Each test starts a new job, which becomes the document that
 * GetJobDocument() gives, and places its files beside it. A dialog's script is handed to Expect
 * before the click or command that opens the dialog, so the scripts nest from the outer dialog to
 * the inner ones. Import carries the steps that the tests share and takes the wizard's pages as a
 * script. The line tests also open the job again, to check what was stored and not only what is in
 * memory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "platform/ui/theme.h"
#include "support/program/job_builder.h"
#include "support/program/job_lines.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

constexpr ControlId kExport{32855};
constexpr ControlId kImport{32851};
constexpr DialogId kFormatPage{1970};
constexpr DialogId kMethodChooser{21381};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr ControlId kFormat{3989};
constexpr ControlId kParcels{2492};
constexpr ControlId kDescription{2490};
constexpr ControlId kMethods{3983};
constexpr ControlId kImportByMethod{3984};
constexpr DialogId kReplacePoint{282};
constexpr ControlId kOverwrite{1149};
constexpr ControlId kSkip{470};
constexpr ControlId kSkipAll{471};
constexpr ControlId kRename{1154};

/// Pictures of the page at the usual size and the smallest, with nothing cut.
void LookAt(test::RunningProgram& program, const QString& name) {
  // Text that fits at the usual size may be cut at the smallest, so CutTexts has to be empty at
  // both. The width in the picture's name tells the two pictures apart.
  for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
    program.Resize(size);
    program.Picture(name + QString::number(size.width()));
    EXPECT_EQ(program.CutTexts(), QStringList()) << name.toStdString() << size.width();
  }
  program.Resize(platform::kUsualWindow);
}

/// Imports the file through the import command's method chooser; the script goes through the wizard's pages.
void Import(test::RunningProgram& program, const QString& path, const test::Surveyor::Script& wizard) {
  // The file chooser and the wizard are both awaited before the one click that leads to them; an
  // Expect placed after that click would come too late.
  program.Expect(kMethodChooser, [&] {
    program.Choose(kMethods, "LandXML file (*.xml)");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, path);
      program.Ok();
    });
    program.Expect(DialogId{20543}, wizard);
    program.Click(kImportByMethod);
  });
  // No script above runs before this command opens the method chooser. Callers check the job right
  // after it, so the import has to be over when it returns.
  program.RunCommand(kImport);
}

/// A LandXML file beside the job with one point of that name, a pin at 3100 N 2100 E 11 m; gives its path.
QString WritePointFile(const QString& name, const QString& point) {
  // The folder is that of the current job, so a job must have been started before this is called.
  const QString file = QDir(QFileInfo(GetJobDocument()->GetJobFilePath()).path()).filePath(name);
  // A CgPoint's text gives northing, easting and elevation, so 3100 2100 11 becomes x 2100, y
  // 3100, z 11 in the job. The name is put in without escaping, so it must hold no quotes or
  // ampersands.
  test::WriteFile(file, QString(R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter"
      areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="HPA"/></Units>
      <CgPoints><CgPoint name="%1" desc="Pin">3100 2100 11</CgPoint></CgPoints></LandXML>)")
                            .arg(point)
                            .toUtf8());
  return file;
}

TEST(LandXmlWizards, ExportTheJobAndImportItIntoAnother) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  CNewKeyinPoint pin(*GetJobDocument(), "2", "Pin", {2000, 3000, 10.5});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(pin));
  const QString folder = QFileInfo(GetJobDocument()->GetJobFilePath()).path();

  program.Expect(kFormatPage, [&] {
    program.Choose(kFormat, "LandXML file");
    program.Next();
    EXPECT_TRUE(program.IsChecked(kParcels));
    // The import below chooses "code" as well. With different choices on the two sides, "Pin"
    // would be written to one attribute and looked for in another.
    program.Choose(kDescription, "code");
    LookAt(program, "landxml_export");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "site.xml");
      program.Ok();
    });
    program.ExpectMessage("The job is exported to site.xml in ");
    program.Finish();
  });
  program.RunCommand(kExport);
  // The full path is kept because the next StartWithNewJob changes the current job, while the file
  // stays in the folder of the first.
  const QString written = QDir(folder).filePath("site.xml");
  ASSERT_TRUE(QFileInfo::exists(written));
  // Loading the file without the wizard checks the export by itself, before the import has a part
  // in the result.
  CLandXML document;
  QString warnings;
  ASSERT_TRUE(document.LoadFile(written, warnings));
  EXPECT_EQ(document.FindCgPoint("2", false)->GetCode(), "Pin");

  program.StartWithNewJob("Other");
  Import(program, written, [&] {
    LookAt(program, "landxml_import_layers");
    program.Next();
    program.Choose(kDescription, "code");
    LookAt(program, "landxml_import_contents");
    program.Expect(DialogId{20549}, [&] {
      EXPECT_TRUE(program.MissingTexts().isEmpty());
      program.Cancel();
    });
    program.Finish();
  });
  // The new job's first point is the one of the other job, so only point 2 is new.
  EXPECT_EQ(GetJobDocument()->GetPointDatabase().FindPointByName("2")->GetDescription(), "Pin");
}

TEST(LandXmlWizards, APointThatTheJobHasIsReplacedOrRenamedButNeverSkipped) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  CNewKeyinPoint pin(*GetJobDocument(), "2", "Pin", {2000, 3000, 10.5});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(pin));
  const QString file = WritePointFile("moved.xml", "2");

  Import(program, file, [&] {
    program.Next();
    program.Expect(kReplacePoint, [&] {
      // Neither way of skipping may be offered for a point the job already has. The answer clicked
      // here is overwrite; rename is clicked in the test of the lines through such a point.
      EXPECT_FALSE(program.IsVisible(kSkip));
      EXPECT_FALSE(program.IsVisible(kSkipAll));
      program.Click(kOverwrite);
    });
    program.Expect(DialogId{20549}, [&] { program.Cancel(); });
    program.Finish();
  });
  // The stored point was at 2000, 3000, 10.5, so all three values show that the file's position
  // has replaced it.
  EXPECT_THAT(GetJobDocument()->GetPointDatabase().FindPointByName("2")->GetGridLocation(), IsAt({2100, 3100, 11}));
}

// A file refused for an attribute says which attribute of which element, so that the surveyor can mend it.
TEST(LandXmlWizards, AFileRefusedForAnAttributeNamesItAndStoresNothing) {
  test::RunningProgram program;
  program.StartWithNewJob("Site");
  const QString file = QDir(QFileInfo(GetJobDocument()->GetJobFilePath()).path()).filePath("road.xml");
  // L1 is sound and stands before the refused L2. A reader that stored points as it went would
  // leave L1 in the job, which the last check rules out.
  test::WriteFile(file, R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter"
      areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="HPA"/></Units>
      <CgPoints><CgPoint name="L1">3100 2100 11</CgPoint><CgPoint name="L2" pntSurv="Control">3200 2100 11</CgPoint>
      </CgPoints></LandXML>)");

  Import(program, file, [&] {
    program.Next();
    program.ExpectMessage(
        "The 'pntSurv' attribute of the 'CgPoint' element is missing or has a value that cannot be "
        "taken. Correct the file and read it again.");
    program.Finish();
  });
  EXPECT_FALSE(GetJobDocument()->GetPointDatabase().FindPointByName("L1"));
}

// The lines through an overwritten point run through its new position, also once the job is opened again; a point
// stored under another name leaves them as they were.
TEST(LandXmlWizards, TheLinesThroughAnOverwrittenPointFollowItsNewPosition) {
  test::RunningProgram program;
  // Overwriting moves the line's first vertex to the file's 2100, 3100, 11, while renaming leaves
  // it at 2000, 3000, 10.5. Point 21 is not in the file, so the second vertex is the same in both
  // cases.
  const struct {
    ControlId answer;
    CLocation vertex;
  } cases[] = {{kOverwrite, {2100, 3100, 11}}, {kRename, {2000, 3000, 10.5}}};
  for (const auto& [answer, vertex] : cases) {
    SCOPED_TRACE(static_cast<int>(answer));
    program.StartWithNewJob(QString("Kerbs %1").arg(static_cast<int>(answer)));
    CNewKeyinPoint pin(*GetJobDocument(), "20", "Pin", {2000, 3000, 10.5});
    CNewKeyinPoint next(*GetJobDocument(), "21", "Pin", {2050, 3050, 10});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(pin) &&
                JobPointStore(*GetJobDocument()).StoreKeyinPoint(next));
    ASSERT_TRUE(test::StoreLine(*GetJobDocument(), "Kerb", {"20", "21"}));
    const QString file = WritePointFile("office.xml", "20");

    Import(program, file, [&] {
      program.Next();
      program.Expect(kReplacePoint, [&] { program.Click(answer); });
      program.Expect(DialogId{20549}, [&] { program.Cancel(); });
      program.Finish();
    });
    test::ExpectLine(*GetJobDocument(), "Kerb", {"20", "21"}, {vertex, {2050, 3050, 10}});
    // The check before this sees the line in memory, the one after it the line as read from the
    // job's file. A vertex moved only in memory would pass the first and fail the second.
    ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(GetJobDocument()->GetJobFilePath()));
    test::ExpectLine(*GetJobDocument(), "Kerb", {"20", "21"}, {vertex, {2050, 3050, 10}});
  }
}

// An alignment that a grade surface of the file is graded from keeps its geometry and its profile, also when its
// elements name the file's points, which otherwise make it a line through those points. Grade surfaces stand in the
// file's grade models, and the alignment's name is compared as it stands, quotes and all.
TEST(LandXmlWizards, AnAlignmentOfAGradeSurfaceKeepsItsProfileInTheReopenedJob) {
  test::RunningProgram program;
  // The first two cases differ only in the name that the surface refers to. In the third, "Hill's"
  // is just the beginning of the alignment's name and must not count; the full name stands in the
  // second surface of the second model, so the search has to go through all of them.
  const struct {
    const char* name;  // as written in the file
    const char* grading;
    bool alignment;
  } cases[] = {
      {"Main", R"(<GradeModel name="Site"><GradeSurface name="Pad" alignmentRef="Main"/></GradeModel>)", true},
      {"Main", R"(<GradeModel name="Site"><GradeSurface name="Pad" alignmentRef="Other"/></GradeModel>)", false},
      {"Hill's &quot;East&quot;",
       R"(<GradeModel name="Site"><GradeSurface name="Pad" alignmentRef="Hill's"/></GradeModel>
          <GradeModel name="Kerbs"><GradeSurface name="Kerb" alignmentRef="Other"/>
            <GradeSurface name="Edge" alignmentRef="Hill's &quot;East&quot;"/></GradeModel>)",
       true},
  };
  int job = 0;
  for (const auto& [name, grading, alignment] : cases) {
    SCOPED_TRACE(grading);
    // The jobs are numbered because two of the cases share the alignment name "Main".
    program.StartWithNewJob(QStringLiteral("Site %1").arg(++job));
    const QString file = QDir(QFileInfo(GetJobDocument()->GetJobFilePath()).path()).filePath("design.xml");
    // P1 and P2 have no elevation, so the height checked at the end can come only from the
    // profile. The arg call with two values fills %1 and %2 in one pass, so nothing inside the
    // name is taken for a placeholder.
    test::WriteFile(file, QString(R"(<?xml version="1.0"?><LandXML version="1.0"><Units><Metric linearUnit="meter"
        areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="HPA"/></Units>
        <CgPoints><CgPoint name="P1">5000 2000</CgPoint><CgPoint name="P2">5100 2000</CgPoint></CgPoints>
        <Alignments name="Roads"><Alignment name="%1" length="100" staStart="0">
          <CoordGeom><Line><Start pntRef="P1"/><End pntRef="P2"/></Line></CoordGeom>
          <Profile><ProfAlign name="FG"><PVI>0 50</PVI><PVI>100 52</PVI></ProfAlign></Profile>
        </Alignment></Alignments>%2</LandXML>)")
                              .arg(name, grading)
                              .toUtf8());
    Import(program, file, [&] {
      program.Next();
      program.Expect(DialogId{20549}, [&] { program.Cancel(); });
      program.Finish();
    });
    ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(GetJobDocument()->GetJobFilePath()));
    std::vector<const CPolyRecord*> lines;
    // The lines are gathered after the job is opened again, as the pointers refer to records in
    // the database of the opened job.
    for (CRecord* record : GetJobDocument()->GetRecordDatabase().Records(RecordKind::Polyline)) {
      if (const CPolyRecord* line = AsPolyline(record)) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0]->IsAlignmentRecord(), alignment);
    if (!alignment) continue;
    // Half way along the 2 % grade from 50 m.
    const auto at = lines[0]->ElevationAtStation(50);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->elevation, 51, 1e-6);
  }
}

}  // namespace
}  // namespace corvane
