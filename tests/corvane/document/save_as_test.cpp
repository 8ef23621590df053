#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/ui/save_job_as.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/map/basemaps/basemap_database.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "support/program/running_program.h"
#include "support/small_volume.h"

namespace corvane {
namespace {

constexpr ControlId kSaveAs{57604};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr TextId kCopyOverBasemap{1282};
constexpr TextId kCannotCreate{2217};
constexpr TextId kNotCopied{4223};
constexpr TextId kNameUnusable{15018};
constexpr TextId kOverwrite{15021};

class JobSaveAs : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    oldFolder = GetFolderFromPath(Document().GetJobFilePath());
    ASSERT_TRUE(QDir().mkpath(GetProgramFolder() + "Moved"));
  }

  static CCorvaneDoc& Document() { return *GetJobDocument(); }

  void AddBasemap(const QString& name, int order) {
    test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + name, "image " + name.toLatin1());
    ASSERT_TRUE(GetJobBasemaps(Document())
                    .Add(std::make_unique<CBasemapRecord>(order, order, name, true, platform::ColorRef{}, false,
                                                          platform::ColorRef{}, 0)));
  }

  static void SaveAs(const QString& path) { corvane::SaveJobAs(path); }

  /// Save As from its command, with the full path typed as the name, as a surveyor names a card: `answers` expects
  /// what follows the chooser's OK, and `afterwards` acts on the chooser once OK was pressed.
  void SaveAsFromTheCommand(const QString& path, const std::function<void()>& answers,
                            const std::function<void()>& afterwards = {}) {
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, path);
      answers();
      program.Ok();
      if (afterwards) afterwards();
    });
    program.RunCommand(kSaveAs);
  }

  static QByteArray Moved(const QString& name) { return test::ReadFile(GetProgramFolder() + "Moved/" + name); }

  test::RunningProgram program;
  QString oldFolder;
};

TEST_F(JobSaveAs, TakesTheBasemapsWithTheirWorldFilesToAnotherFolder) {
  AddBasemap("aerial.tif", 0);
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "aerial.TFW", "world");
  AddBasemap("photo.JPG", 1);
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "photo.JGW", "jgw");
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "photo.JPW", "jpw");
  AddBasemap("scan.tiff", 2);
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "scan.tfw", "unused");

  SaveAs(GetProgramFolder() + "Moved/Copy.survey");

  EXPECT_EQ(QFileInfo(Document().GetJobFilePath()).fileName(), "Copy.survey");
  EXPECT_EQ(Moved("aerial.tif"), "image aerial.tif");
  EXPECT_EQ(Moved("aerial.TFW"), "world");
  EXPECT_EQ(Moved("photo.JGW"), "jgw");
  EXPECT_FALSE(QFileInfo::exists(GetProgramFolder() + "Moved/photo.JPW"));
  EXPECT_EQ(Moved("scan.tiff"), "image scan.tiff");
  EXPECT_FALSE(QFileInfo::exists(GetProgramFolder() + "Moved/scan.tfw"));
}

TEST_F(JobSaveAs, AnImageThatTheFolderHasIsCopiedOnlyWhenTheSurveyorSaysSo) {
  for (int order = 0; order < 3; ++order) AddBasemap(QString("map%1.png").arg(order), order);
  test::WriteFile("Moved/map1.png", "kept");

  program.ExpectMessage(FormatResourceStringValue(kCopyOverBasemap, "map1.png"), DialogResult::No);
  SaveAs(GetProgramFolder() + "Moved/Copy.survey");

  EXPECT_EQ(Moved("map0.png"), "image map0.png");
  EXPECT_EQ(Moved("map1.png"), "kept");
  EXPECT_EQ(Moved("map2.png"), "image map2.png");
}

TEST_F(JobSaveAs, CopiesNothingIntoTheSameFolderAndNothingFromOutsideIt) {
  AddBasemap("inside.png", 0);
  ASSERT_TRUE(QDir().mkpath(GetProgramFolder() + "Moved/Deep"));
  QFile outside(oldFolder + "../outside.png");
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("elsewhere");
  outside.close();
  ASSERT_TRUE(GetJobBasemaps(Document())
                  .Add(std::make_unique<CBasemapRecord>(1, 1, "../outside.png", true, platform::ColorRef{}, false,
                                                        platform::ColorRef{}, 0)));

  program.Expect(kFileChooser, [&] {
    program.Type(kFileName, "Second");
    program.Ok();
  });
  program.RunCommand(kSaveAs);
  EXPECT_EQ(QFileInfo(Document().GetJobFilePath()).fileName(), "Second.survey");
  EXPECT_EQ(QDir(oldFolder).entryList({"*.png"}).join(" "), "inside.png");

  SaveAs(GetProgramFolder() + "Moved/Deep/Copy.survey");
  EXPECT_EQ(Moved("Deep/inside.png"), "image inside.png");
  EXPECT_THAT(QDir(GetProgramFolder() + "Moved").entryList(QDir::Files), testing::IsEmpty());
}

TEST_F(JobSaveAs, AFailedSaveTakesNothingAlong) {
  AddBasemap("aerial.png", 0);
  const QString target = GetProgramFolder() + "Moved/Copy.survey";
  CSurveyFile elsewhere;
  ASSERT_TRUE(elsewhere.Create(target));  // Open, and so locked, as if another program had it.
  program.ExpectMessage(TextId{2217});
  SaveAs(target);
  EXPECT_FALSE(QFileInfo::exists(GetProgramFolder() + "Moved/aerial.png"));
  EXPECT_EQ(QFileInfo(Document().GetJobFilePath()).fileName(), "Site.survey");
}

TEST_F(JobSaveAs, AFullDiskIsToldAndLeavesBothFilesWhole) {
  for (int point = 1; point <= 20; ++point) {
    ASSERT_TRUE(
        JobPointStore(Document())
            .StorePoint(CNewKeyinPoint(Document(), QString::number(point), "fence post", {5000.0 + point, 5000, 100})));
  }
  const QString job = Document().GetJobFilePath();
  const QByteArray before = test::ReadFile(job);
  const QString target = test::WriteFile("Moved/Copy.survey", "an earlier job");
  {
    const test::FullDisk disk(before.size() / 2);
    program.ExpectMessage(TextId{2217});
    SaveAs(target);
  }
  EXPECT_EQ(test::ReadFile(target), "an earlier job");
  EXPECT_EQ(Document().GetJobFilePath(), job);
  EXPECT_EQ(test::ReadFile(job), before);
  EXPECT_THAT(QDir(GetProgramFolder() + "Moved").entryList(QDir::Files), testing::ElementsAre("Copy.survey"));
}

// A job from a card may name a picture as the job it is saved as; the copy would replace the job under itself, and
// all it stored afterwards would go to a file that had lost its name.
TEST_F(JobSaveAs, NoLinkedFileIsCopiedOverTheJobItWasSavedAs) {
  AddBasemap("Copy.survey", 0);
  AddBasemap("aerial.png", 1);
  program.ExpectMessage(
      FormatResourceStringValue(TextId{4223}, "Copy.survey") + "\n\n" + LoadResourceString(TextId{4225}),
      DialogResult::Yes);
  SaveAs(GetProgramFolder() + "Moved/Copy.survey");

  ASSERT_EQ(Document().GetJobFilePath(), GetProgramFolder() + "Moved/Copy.survey");
  EXPECT_TRUE(Moved("Copy.survey").startsWith("Orvalis Precision Survey File"));
  EXPECT_EQ(Moved("aerial.png"), "image aerial.png");
  EXPECT_THAT(QDir(GetProgramFolder() + "Moved").entryList(QDir::Files),
              testing::UnorderedElementsAre("Copy.survey", "aerial.png"));
}

// The job's feature library goes along to the new folder; one of its name there that another program holds open as its
// job is not copied over, which would leave that program writing to a file that had lost its name.
TEST_F(JobSaveAs, NoFeatureLibraryIsCopiedOverAJobThatAnotherProgramHasOpen) {
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "Codes.kdl",
                  R"(<FeatureLibrary><Features><Feature code="TREE"/></Features></FeatureLibrary>)");
  ASSERT_TRUE(Document().FeatureRecords().LoadFeatureLibrary("Codes.kdl"));
  const QString held = GetProgramFolder() + "Moved/Codes.kdl";
  CSurveyFile other;
  ASSERT_TRUE(other.Create(held));
  const QByteArray before = test::ReadFile(held);

  SaveAsFromTheCommand(GetProgramFolder() + "Moved/Copy.survey",
                       [&] { program.ExpectMessage(FormatResourceStringValue(kNotCopied, "Codes.kdl")); });

  EXPECT_EQ(Document().GetJobFilePath(), GetProgramFolder() + "Moved/Copy.survey");
  EXPECT_EQ(test::ReadFile(held), before);
  EXPECT_TRUE(other.IsOpen());
}

// A card whose lock is slid shut: the chooser refuses a new name on it, and a job already there is kept as it was,
// with the job still open where it was and still taking what is stored.
TEST_F(JobSaveAs, AReadOnlyCardIsRefusedInWordsAndNothingChanges) {
  test::SmallVolume card("Card", 256 * 1024);
  if (!card.IsMounted()) GTEST_SKIP() << card.WhyNotMounted().toStdString();
  const QString earlier = test::WriteFile("Card/Earlier.survey", "an earlier job");
  ASSERT_TRUE(card.MakeReadOnly());
  const QString job = Document().GetJobFilePath();

  SaveAsFromTheCommand(
      card.Path() + "New", [&] { program.ExpectMessage(FormatResourceToString(kNameUnusable, "New.survey")); },
      [&] { program.Cancel(); });
  EXPECT_EQ(Document().GetJobFilePath(), job);

  SaveAsFromTheCommand(card.Path() + "Earlier", [&] {
    program.ExpectMessage(FormatResourceToString(kOverwrite, "Earlier.survey"), DialogResult::Yes);
    program.ExpectMessage(FormatResourceStringValue(kCannotCreate, earlier));
  });
  EXPECT_EQ(Document().GetJobFilePath(), job);
  EXPECT_EQ(test::ReadFile(earlier), "an earlier job");
  EXPECT_THAT(QDir(card.Path()).entryList(QDir::Files | QDir::Hidden), testing::ElementsAre("Earlier.survey"));
  EXPECT_TRUE(JobPointStore(Document()).StorePoint(CNewKeyinPoint(Document(), "1", "pin", {5000, 5000, 100})));
}

// A copy named with the job's own name and a date, as "Site.survey.20240611-1", has the shape of what a stopped writer
// leaves beside a file; it is the surveyor's job all the same, and stays when it or another job of its folder opens.
TEST_F(JobSaveAs, ACopyNamedAfterTheJobWithADateStaysWhenJobsOfItsFolderOpen) {
  const QString site = Document().GetJobFilePath();
  SaveAsFromTheCommand(oldFolder + "Site.survey.20240611-1", [] {});
  const QString copy = oldFolder + "Site.survey.20240611-1.survey";
  ASSERT_EQ(Document().GetJobFilePath(), copy);
  ASSERT_TRUE(JobLifeCycle(Document()).OpenJob(copy));
  EXPECT_TRUE(QFileInfo::exists(copy)) << "the job opened was removed as a leftover";
  ASSERT_TRUE(JobLifeCycle(Document()).OpenJob(site));
  EXPECT_TRUE(QFileInfo::exists(copy)) << "another job's opening removed it as a leftover";
}

TEST_F(JobSaveAs, AJpegTakesEitherOfItsWorldFiles) {
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "a.jpg", "a");
  test::WriteFile(oldFolder.mid(GetProgramFolder().size()) + "a.jpw", "w");
  EXPECT_EQ(FindWorldFile(oldFolder, "a.jpg").toLower(), "a.jpw");
  EXPECT_EQ(FindWorldFile(oldFolder, "a.png"), "");
  EXPECT_EQ(FindWorldFile(oldFolder, "b.jpg"), "");
}

}  // namespace
}  // namespace corvane
