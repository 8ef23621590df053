#include <QDir>
#include <QFile>

#include "corvane/document/existing_points.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/text/resource_strings.h"
#include "support/program/job_builder.h"
#include "support/small_volume.h"
#include "support/surveyor.h"

// A job on a volume that really fills, as a data card does in the field: a write comes up short, the next one fails,
// and syncs fail, where a file-size limit refuses every byte past it at once.
namespace corvane {
namespace {

constexpr int kMostPoints = 5'000;
constexpr TextId kCannotWriteJob{1523};
constexpr TextId kImportNotWritten{3079};

TEST(FullVolume, EveryPointReportedAsStoredIsThereOnceTheCardHasRoom) {
  const test::SmallVolume volume("Card", 64 * 1024);
  if (!volume.IsMounted()) GTEST_SKIP() << volume.WhyNotMounted().toStdString();
  const QString photo = volume.Path() + "photo.jpg";
  test::WriteFile("Card/photo.jpg", QByteArray(16 * 1024, 'p'));
  test::Surveyor surveyor;
  JobBuilder job;
  const QString path = volume.Path() + "Site.survey";
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob({.jobPath = path}));
  JobLifeCycle(job).SetUpJob();

  int stored = 0;
  while (stored < kMostPoints) {
    CNewKeyinPoint point(job, QString::number(stored + 1), "Fence", {1000.0 + stored, 2000, 30});
    if (!JobPointStore(job).StoreKeyinPoint(point)) break;
    ++stored;
  }
  ASSERT_LT(stored, kMostPoints) << "The card never filled";
  ASSERT_GT(stored, 10);

  // Nor can the job be compacted or copied, and that leaves it as it was, with nothing beside it.
  const QByteArray full = test::ReadFile(path);
  EXPECT_FALSE(JobLifeCycle(job).CompactJob());
  EXPECT_FALSE(JobLifeCycle(job).SaveAs(volume.Path() + "Copy.survey"));
  EXPECT_EQ(test::ReadFile(path), full);
  EXPECT_THAT(QDir(volume.Path()).entryList(QDir::Files), testing::UnorderedElementsAre("Site.survey", "photo.jpg"));

  // Every opening is noted in the job, which a full card refuses: the surveyor is told to make room.
  surveyor.ExpectMessage(FormatResourceStringValue(kCannotWriteJob, "Site.survey"));
  EXPECT_FALSE(JobLifeCycle(job).OpenJob(path));
  EXPECT_FALSE(job.GetJobFile().IsOpen());

  ASSERT_TRUE(QFile::remove(photo));
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(path));
  for (int name = 1; name <= stored; ++name) {
    EXPECT_NE(job.GetPointDatabase().FindPointByName(QString::number(name)), nullptr) << name;
  }
  EXPECT_EQ(job.GetPointDatabase().FindPointByName(QString::number(stored + 1)), nullptr);
}

TEST(FullVolume, AnImportThatEndsWithoutFinishingSaysItsPointsWereNotWritten) {
  const test::SmallVolume volume("Card", 64 * 1024);
  if (!volume.IsMounted()) GTEST_SKIP() << volume.WhyNotMounted().toStdString();
  test::Surveyor surveyor;
  JobBuilder job;
  const QString path = volume.Path() + "Site.survey";
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob({.jobPath = path}));
  JobLifeCycle(job).SetUpJob();
  // What is left of the card is too little for the points held back for one write.
  test::WriteFile("Card/photo.jpg", QByteArray(static_cast<int>(60 * 1024 - test::ReadFile(path).size()), 'p'));

  surveyor.ExpectMessage(kImportNotWritten);
  {
    ImportedPointStore store(job, {}, job.GetLayerDatabase().GetDefaultLayerId());
    for (int name = 1; name <= 40; ++name) {
      const ImportedPoint point{QString::number(name), "Fence", {1000.0 + name, 2000, 30}};
      if (!store.Store(point, [](const CPointRecord&, const ImportedPoint&) { return false; })) break;
    }
  }
}

}  // namespace
}  // namespace corvane
