#include "corvane/frame/coordinate_system_store.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "support/program/coordinate_systems.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using test::RecordsOf;

constexpr auto kQuiet = CCoordinateSystemSelect::Messages::Quiet;
const QString kJob = "/data/jobs/North Road.job";

class SiteName : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_database.LoadDatabase(kQuiet), ResultCode::Ok); }

  void StoreZone(const QString& group, const QString& name) {
    auto zone = RecordsOf(test::Utm32());
    ASSERT_EQ(zone.SetZoneGroupName(name, group), ResultCode::Ok);
    ASSERT_EQ(m_database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
    ASSERT_EQ(m_database.SaveDatabase(), ResultCode::Ok);
  }

  CCoordinateSystemSelect& m_database = CCoordinateSystemSelect::Instance();
};

TEST_F(SiteName, IsTheJobNameCutToTheLengthOfARecordName) {
  EXPECT_EQ(MakeSiteName(kJob, false, m_database), "North Road");
  const QString longName = "/jobs/" + QString(40, u'a') + ".job";
  EXPECT_EQ(MakeSiteName(longName, false, m_database), QString(32, u'a'));
  EXPECT_EQ(MakeSiteName(longName, true, m_database), "1 " + QString(30, u'a'));
}

TEST_F(SiteName, AUniqueOneTakesTheFirstNumberThatNoRecordOfAnyGroupHas) {
  EXPECT_EQ(MakeSiteName(kJob, true, m_database), "1 North Road");
  StoreZone("Site", "1 North Road");
  StoreZone("Other", "2 North Road");
  EXPECT_EQ(MakeSiteName(kJob, true, m_database), "3 North Road");
}

}  // namespace
}  // namespace corvane
