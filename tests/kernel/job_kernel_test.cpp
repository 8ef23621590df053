// The kernel on its own: a job is created, stored into, recalculated and opened again with no work area linked.
#include <gmock/gmock.h>

#include "branding/branding_info.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_readers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"

namespace corvane {
namespace {

using testing::DoubleEq;
using testing::Field;

// Compares each coordinate with DoubleEq, which allows only a few units in the last place, and
// names the one that differs. The expected values are copied into the matcher, so a temporary may
// be passed.
testing::Matcher<CLocation> IsAt(const CLocation& expected) {
  return testing::AllOf(Field("x", &CLocation::x, DoubleEq(expected.x)),
                        Field("y", &CLocation::y, DoubleEq(expected.y)),
                        Field("z", &CLocation::z, DoubleEq(expected.z)));
}

// GoogleTest builds a new fixture for each test, so each starts with its own document and a newly
// created job.
class JobKernel : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on an open job.
  void SetUp() override {
    NewJobOptions options;
    options.jobPath = GetProgramFolder() + "Kernel." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
    ASSERT_TRUE(JobLifeCycle(job).CreateNewJob(options));
  }

  // Loads the job again from its own path, so that later checks see what reached the file. A
  // failed ASSERT ends only this helper, not the test that called it.
  void Reopen() { ASSERT_TRUE(JobLifeCycle(job).OpenJob(job.GetJobFilePath())); }

  // Gives null for a name that is not found. The tests look a point up again after Recalculate or
  // Reopen instead of keeping an earlier pointer.
  [[nodiscard]] const CPointRecord* Point(const QString& name) const {
    return job.GetPointDatabase().FindPointByName(name);
  }

  CCorvaneDoc job{GetGlobals(), GetSettings()};
};

TEST_F(JobKernel, AStoredPointIsReadBackFromTheFileWithItsPositionAndDescription) {
  // These fractions (1/4, 1/2, 1/8) are exact in binary, so rounding of the input cannot blur the
  // comparison after reopening.
  ASSERT_TRUE(JobPointStore(job).StorePoint(CNewKeyinPoint(job, "1", "Fence", {1000.25, 2000.5, 50.125})));
  ASSERT_TRUE(JobPointStore(job).StorePoint(CNewKeyinPoint(job, "2", {}, {1010, 2010, 51})));
  Reopen();

  const CPointRecord* point = Point("1");
  ASSERT_NE(point, nullptr);
  EXPECT_THAT(point->GetGridLocation(), IsAt({1000.25, 2000.5, 50.125}));
  EXPECT_EQ(point->GetDescription(), "Fence");
  ASSERT_NE(Point("2"), nullptr);
  // Exactly two: reopening must neither lose a point nor load one twice.
  EXPECT_EQ(job.GetPointDatabase().Points().size(), 2U);
}

TEST_F(JobKernel, APointFollowsItsEditedRecordThroughRecalculationAndReopening) {
  ASSERT_TRUE(JobPointStore(job).StorePoint(CNewKeyinPoint(job, "1", {}, {1, 2, 3})));
  // The edited record keeps the name "1", so the same lookup finds the point before and after the
  // move.
  CNewKeyinPoint moved(job, "1", {}, {10, 20, 30});
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(*Point("1"), moved));
  // The new position is checked only after recalculation, which works the points out from their
  // records.
  job.Recalculate();
  EXPECT_THAT(Point("1")->GetGridLocation(), IsAt({10, 20, 30}));

  Reopen();
  EXPECT_THAT(Point("1")->GetGridLocation(), IsAt({10, 20, 30}));
}

TEST_F(JobKernel, WithoutTheExchangeAreaAnExchangeJobIsNotImportedAndTheJobIsUnchanged) {
  // The premise of the test: with a reader registered, the import below could succeed.
  ASSERT_FALSE(GetJobFileReaders().readExchangeJob);
  ASSERT_TRUE(JobPointStore(job).StorePoint(CNewKeyinPoint(job, "1", {}, {1, 2, 3})));
  EXPECT_FALSE(ExchangeXmlImport(job, {.mode = ImportMode::Merge}).Import(GetProgramFolder() + "Other.qwf", "Other"));
  // Merging adds to the open job, so a count still at 1 shows that the refused import left nothing
  // behind.
  EXPECT_EQ(job.GetPointDatabase().Points().size(), 1U);
}

}  // namespace
}  // namespace corvane
