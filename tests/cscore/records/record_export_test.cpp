/*
 * Exports records to a pair of files, one with the extension ZCW and an optional one with ZCX, and
 * checks what gets written and in which order. A job needs its target path from SetJob first; it
 * then gathers the records that the given ones depend on, sorts them and lists the support files
 * they use. The last test reaches the same files through CreateZcxFile, which starts from system
 * descriptions instead of record pointers.
 */
#include "cscore/records/record_export.h"

#include <QFileInfo>

#include "components/database/database.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/records_kit.h"
#include "platform/files/home.h"

namespace cscore {
namespace {

TEST(RecordExportTest, ASiteTakesEverythingItDependsOnInOrder) {
  SmallDatabase small;
  // Without a geoid on the zone, the one in the export can come from the site alone.
  small.zone->SetGeoid(nullptr);
  auto* site = small.Add(std::make_unique<tZoneBasedSiteRecord>(
      tSiteRecordData{.m_Identity = UserIdentity("Site"), .m_Geoid = small.geoid}, small.zone, false,
      tSiteAdjustmentParameters{}));
  tRecordExportJob job;
  ASSERT_TRUE(job.SetJob(platform::HomePath("sites.zcw"), {}));
  // The stale entry shows that the export replaces the list and does not append to it.
  QStringList supportFiles{"stale"};
  ASSERT_TRUE(job.ExportRecordsToFile({site}, supportFiles, 3, true));
  // The site is the one record passed in. The ellipsoid precedes the datum that needs it, but the
  // site comes before its zone and the zone before its group, so the order goes by kind and not
  // purely by dependency.
  EXPECT_EQ(job.GetOrdered(), (std::vector<tGeolibDatabaseRecord*>{small.ellipsoid, small.datum, small.geoid, site,
                                                                   small.zone, small.group}));
  EXPECT_EQ(supportFiles, QStringList{"geoid.ggf"});
  EXPECT_TRUE(QFileInfo::exists(platform::HomePath("sites.ZCX")));

  std::shared_ptr<components::Database> written;
  ASSERT_EQ(components::WorkAreaDatabase().LoadFile(platform::HomePath("sites.ZCW"), written), ResultCode::Ok);
  // The 3 passed to the export comes back as the upgrade level of the file.
  EXPECT_EQ(written->GetUpgradeLevel(), 3);
  EXPECT_EQ(written->GetSiteList().GetCount(), 1);
  EXPECT_EQ(written->GetGeoidList().GetCount(), 1);
}

TEST(RecordExportTest, DatumsComeAfterTheirEllipsoidAndSitesByExportName) {
  SmallDatabase small;
  tRecordExportJob job;
  ASSERT_TRUE(job.SetJob(platform::HomePath("datums.zcw"), {}));
  QStringList supportFiles;
  // The records are passed in the wrong order on purpose, and the last argument asks for no ZCX
  // file, which is checked below.
  ASSERT_TRUE(job.ExportRecordsToFile({small.datum, small.ellipsoid}, supportFiles, 0, false));
  EXPECT_EQ(job.GetOrdered(), (std::vector<tGeolibDatabaseRecord*>{small.ellipsoid, small.datum}));
  EXPECT_FALSE(QFileInfo::exists(platform::HomePath("datums.ZCX")));

  std::vector<tGeolibDatabaseRecord*> sites;
  for (const char* name : {"beta", "Alpha", "Gamma"}) {
    sites.push_back(small.Add(std::make_unique<tDirectSiteCalibrationRecord>(
        tSiteRecordData{.m_Identity = UserIdentity(name)}, tSiteTransformationParameters{})));
  }
  // Sorting ignores case: by plain character codes "beta" would come after "Gamma", but here it
  // takes the second place.
  SortRecordsByExportName(sites);
  EXPECT_EQ(sites.front()->GetName(), "Alpha");
  EXPECT_EQ(sites[1]->GetName(), "beta");
}

TEST(RecordExportTest, TheDatabaseExportsWhatIsVisibleAndAskedFor) {
  SmallDatabase small;
  small.group->SetHidden(true);
  small.ellipsoid->SetSystem(true);
  tRecordExportJob job;
  QStringList supportFiles;
  // No target has been set yet, so the job refuses, although both flags ask for records.
  EXPECT_FALSE(job.ExportDatabaseRecords(small.database, supportFiles, true, true));
  ASSERT_TRUE(job.SetJob(platform::HomePath("all.zcw"), {}));
  // With both flags off no kind of record is asked for, which counts as a failure and not as an
  // empty export.
  EXPECT_FALSE(job.ExportDatabaseRecords(small.database, supportFiles, false, false));
  ASSERT_TRUE(job.ExportDatabaseRecords(small.database, supportFiles, false, true));
  // The zone of a hidden group stays behind, and the ellipsoid comes along with its datum.
  EXPECT_EQ(std::ranges::count(job.GetOrdered(), small.zone), 0);
  EXPECT_EQ(job.GetOrdered().front(), small.ellipsoid);
}

TEST(RecordExportTest, SystemDescriptionsBecomeExportFiles) {
  SmallDatabase small;
  small.zone->SetGeoid(nullptr);
  // The description is built from the zone and datum with no geoid, in line with the zone, whose
  // geoid was removed above.
  const QString description = QString::fromLatin1(BuildSystemDescription(small.zone, small.datum, nullptr, 12.0));
  EXPECT_EQ(CreateZcxFile(small.database, platform::HomePath("one.zcx"), {description}, {}), ResultCode::Ok);
  EXPECT_TRUE(QFileInfo::exists(platform::HomePath("one.ZCW")));
  EXPECT_TRUE(QFileInfo::exists(platform::HomePath("one.ZCX")));
  // The two adjacent literals join into one string, so the list holds a single description. It
  // matches no record of the database, which gives another code than the empty list below.
  EXPECT_EQ(CreateZcxFile(small.database, platform::HomePath("none.zcx"),
                          {"00621"
                           "05Other"},
                          {}),
            ResultCode::RecordNotFound);
  EXPECT_EQ(CreateZcxFile(small.database, platform::HomePath("none.zcx"), {}, {}), ResultCode::InvalidValue);
}

}  // namespace
}  // namespace cscore
