/*
 * Checks how reference stations reach the manager's list and RefStations.ini, from a base recorded
 * in a job or from direct calls. A base record that qualifies becomes a job station, and one with
 * the NTRIP flag is also stored in the file under a free name. Tests that write stations directly
 * reopen the job before they look at the list or search by position. Names() shows the manager's
 * view and StoredSections() the file's, and the two are compared because they can differ.
 */
#include "corvane/gnss/receivers/gnss_ref_stations.h"

#include "corvane/document/job_setup_records.h"
#include "framework/files/path_names.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kAlreadyStored{7140};

/// Radians of latitude that a distance north takes, on the sphere that the tolerance tests use.
constexpr double kRadius = 6378000;
// Angles are in radians and the height is in metres; the fixture's mark stands exactly here, so an
// Offset of zero is the mark itself.
constexpr double kLatitude = 0.8;
constexpr double kLongitude = 0.2;
constexpr double kHeight = 300;

CLocation Offset(double north, double east, double up = 0) {
  return {kLatitude + north / (kRadius + kHeight), kLongitude + east / (std::cos(kLatitude) * (kRadius + kHeight)),
          kHeight + up};
}

CSurveyFileRecordGpsAntenna AntennaRecord(const QString& type, double height) {
  CSurveyFileRecordGpsAntenna record;
  record.m_IniType = type;
  record.m_Measured = height;
  return record;
}

// The default antenna type and height are those that StoreBase gives a base.
CGnssRefStnData StoredStation(const QString& name, const CLocation& at, const QString& antenna = "Unknown Broadcast",
                              double height = 1.5) {
  CGnssRefStnData station;
  station.m_name = name;
  station.SetPosition(at.x, at.y, at.z);
  station.SetAntenna(antenna, height, 0);
  return station;
}

class GnssRefStations : public rtk::test::ReceiverLibraryTest {
 protected:
  GnssRefStations() {
    // An earlier test's job may have started the manager over the reference stations of another home.
    ReleaseGnssRefStationManager();
    // StoreBase looks the mark up by this name, so it has to exist before any base is stored.
    job.AddGeodeticPoint("Mark", {kLatitude, kLongitude, kHeight});
    // The antenna's phase centre is where the active receiver puts it.
    std::ignore = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
  }
  // The body runs before the member job is destroyed, so the manager is released while the job
  // still exists.
  ~GnssRefStations() override { ReleaseGnssRefStationManager(); }

  /// Stores a base on the mark, with its antenna, as the GNSS setup does.
  const CSurveyFileRecordGpsBase* StoreBase(GpsBaseFlags flags, const QString& antennaType = "Unknown Broadcast") {
    // The antenna goes first because the base record refers to it by its id.
    const CSurveyFileRecordGpsAntenna* antenna =
        job.SetupRecords().StoreGpsAntenna(AntennaRecord(antennaType, 1.5), true);
    CSurveyFileRecordGpsBase base;
    base.m_BaseFlags = flags;
    // Every base gets a mount point, with or without the NTRIP flag, so the flags alone decide
    // what is kept.
    base.m_NtripMountPoint = "MOUNT1";
    return job.SetupRecords().StoreGpsBase(&job.Point("Mark"), antenna->GetId(), base, {});
  }

  // A star marks a job station. The order is the manager's own, and the tests rely on it.
  static QStringList Names() {
    QStringList names;
    for (const auto& station : GetGnssRefStationManager().GetStations())
      names.append(station->m_name + (station->IsJobStation() ? "*" : ""));
    return names;
  }

  static QStringList StoredSections() {
    CIniFile file("RefStations.ini");
    EXPECT_TRUE(file.Open());
    return file.GetSectionNames();
  }

  JobBuilder job;
};

TEST_F(GnssRefStations, AnNtripBaseIsStoredOnceUnderAFreeName) {
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  // Both stations lie hundreds of metres from the mark, so they take the names "Mark" and "Mark_1"
  // without counting as the base that is stored next.
  ASSERT_TRUE(stations.WriteStation("Mark", StoredStation("Mark", Offset(500, 0))));
  ASSERT_TRUE(stations.WriteStation("Mark_1", StoredStation("Mark_1", Offset(900, 0))));
  job.Reopen();
  EXPECT_EQ(Names(), QStringList({"Mark", "Mark_1"}));

  ASSERT_NE(StoreBase(GpsBaseFlag::NtripService), nullptr);
  // One base adds two entries: the job station, and a stored copy under the first free name,
  // "Mark_2". New entries go to the end; only reopening the job puts job stations first.
  EXPECT_EQ(Names(), QStringList({"Mark", "Mark_1", "Mark*", "Mark_2"}));
  EXPECT_EQ(StoredSections(), QStringList({"Mark", "Mark_1", "Mark_2"}));
  // The lookup ignores case: "mark_2" finds "Mark_2".
  const CGnssRefStnData* stored = stations.FindStationByName("mark_2");
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->m_ntrip);
  EXPECT_EQ(stored->m_mountPoint, "MOUNT1");
  EXPECT_THAT(stored->GetPosition(), IsAt({kLatitude, kLongitude, kHeight}, 1e-9));

  ASSERT_NE(StoreBase(GpsBaseFlag::NtripService), nullptr);
  EXPECT_EQ(Names(), QStringList({"Mark", "Mark_1", "Mark*", "Mark_2"})) << "one job station, nothing stored again";
  // Same mark and same height, but another antenna type is enough to make it a different station,
  // so "Mark_3" is stored.
  ASSERT_NE(StoreBase(GpsBaseFlag::NtripService, "Other antenna"), nullptr);
  EXPECT_EQ(StoredSections(), QStringList({"Mark", "Mark_1", "Mark_2", "Mark_3"})) << "another antenna is stored";

  job.Reopen();
  EXPECT_EQ(Names(), QStringList({"Mark*", "Mark", "Mark_1", "Mark_2", "Mark_3"})) << "job stations first";
}

TEST_F(GnssRefStations, BasesThatAreNotKeptLeaveTheListAlone) {
  // The flags act one by one: a virtual base needs KeepVirtualBase to be listed at all, and
  // NtripService to reach the file.
  ASSERT_NE(StoreBase(GpsBaseFlag::VirtualBase), nullptr);
  EXPECT_TRUE(Names().isEmpty()) << "a virtual base that is not to be kept";
  ASSERT_NE(StoreBase(GpsBaseFlag::VirtualBase | GpsBaseFlag::KeepVirtualBase), nullptr);
  EXPECT_EQ(Names(), QStringList{"Mark*"}) << "without the NTRIP flag nothing is stored";
  EXPECT_TRUE(StoredSections().isEmpty());
}

TEST_F(GnssRefStations, ReadsTheFileAsItStands) {
  // The manager is released before the file is written, so the one started afterwards reads this
  // text.
  ReleaseGnssRefStationManager();
  ::test::WriteFile(GetProgramFolder() + "RefStations.ini",
                    "[Capital]\r\nIsNtrip=True\r\nLat=0.8\r\nLng=0.2\r\nHt=\r\n\r\n[Exact]\r\nIsNtrip=true\r\n\r\n");
  job.Reopen();
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  const CGnssRefStnData* capital = stations.FindStationByName("Capital");
  ASSERT_NE(capital, nullptr);
  EXPECT_FALSE(capital->m_ntrip) << "only the exact word";
  // An empty Ht leaves the height unset instead of 0, and the station can still be found by name.
  EXPECT_FALSE(platform::IsSet(capital->GetPosition().z));
  EXPECT_TRUE(stations.FindStationByName("Exact")->m_ntrip);
  QStringList near;
  stations.FindStationsNear({kLatitude, kLongitude, kHeight}, near);
  EXPECT_TRUE(near.isEmpty()) << "a station without a height is never near";
}

TEST_F(GnssRefStations, FindsStationsAtAndNearAPosition) {
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  struct Case {
    const char* name;
    CLocation at;
    bool isAt;
    bool isNear;
  };
  // Far25m is about 35 m away on the level and still near, while East31m at 31 m is not, so
  // nearness is not judged by the straight distance. Twice shares the position of NorthEast2mm and
  // is in neither result, since a position is given only once.
  const Case cases[] = {
      {"NorthEast2mm", Offset(0.002, 0.002), true, true}, {"South4mm", Offset(-0.004, 0), false, true},
      {"Far25m", Offset(25, 25, 10), false, true},        {"East31m", Offset(0, 31), false, false},
      {"Twice", Offset(0.002, 0.002), false, false},
  };
  for (const Case& item : cases) ASSERT_TRUE(stations.WriteStation(item.name, StoredStation(item.name, item.at)));
  job.Reopen();
  QStringList at;
  stations.FindStationsAt({kLatitude, kLongitude, kHeight}, CAntenna(), at);
  QStringList near;
  stations.FindStationsNear({kLatitude, kLongitude, kHeight}, near);
  for (const Case& item : cases) {
    EXPECT_EQ(at.contains(item.name), item.isAt) << item.name;
    EXPECT_EQ(near.contains(item.name), item.isNear) << item.name;
  }

  // With an antenna the base position stands at its phase centre, above the mark.
  CAntenna antenna;
  antenna.SetUnknownAntenna(2.0);
  const double up = antenna.AntennaHeightBroadcastPc();
  // The station is lowered by the phase centre's height. With the antenna taken into account it is
  // the only match; the stations level with the given position now stand too high.
  ASSERT_TRUE(stations.WriteStation("Below", StoredStation("Below", Offset(0, 0, -up))));
  job.Reopen();
  QStringList atAntenna;
  stations.FindStationsAt({kLatitude, kLongitude, kHeight}, antenna, atAntenna);
  EXPECT_EQ(atAntenna, QStringList{"Below"});
}

TEST_F(GnssRefStations, TheSurveyorStoresRenamesAndDeletesStations) {
  ASSERT_NE(StoreBase(GpsBaseFlag::VirtualBase | GpsBaseFlag::KeepVirtualBase), nullptr);
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  const CGnssRefStnData& jobStation = *stations.GetStations().front();
  // The list hands out constant stations; the cast is there only to reach the setter and see it
  // refuse.
  EXPECT_FALSE(const_cast<CGnssRefStnData&>(jobStation).SetPosition(0, 0, 0)) << "a job station keeps the job's";
  stations.AddStoredStation(jobStation);
  EXPECT_EQ(Names(), QStringList({"Mark*", "Mark"}));
  ::test::Surveyor surveyor;
  // The message has to be announced before the call that shows it. The second attempt finds the
  // station already stored and adds no section.
  surveyor.ExpectMessage(kAlreadyStored);
  stations.AddStoredStation(jobStation);
  EXPECT_EQ(StoredSections(), QStringList{"Mark"});

  // Changing only the case of a station's own name is allowed and does not count as a clash with
  // itself.
  EXPECT_TRUE(stations.RenameStation("Mark", "MARK"));
  EXPECT_EQ(Names(), QStringList({"Mark*", "MARK"}));
  EXPECT_FALSE(stations.RenameStation("Nothing", "Other"));
  CGnssRefStnData other;
  other.CopyFrom(*stations.GetStations().back());
  ASSERT_TRUE(stations.WriteStation("Other", other));
  {
    // A file that cannot be written keeps what it held, and the change says it failed.
    const ::test::FullDisk disk(0);
    EXPECT_FALSE(stations.WriteStation("MARK", other));
    EXPECT_FALSE(stations.DeleteStation("MARK"));
  }
  EXPECT_EQ(StoredSections(), QStringList({"MARK", "Other"}));
  EXPECT_TRUE(stations.DeleteStation("Other"));
  EXPECT_EQ(Names(), QStringList{"Mark*"});
  EXPECT_FALSE(CGnssRefStationManager::IsValidStationName("has blank"));
  EXPECT_FALSE(CGnssRefStationManager::IsValidStationName("cost$"));
  EXPECT_TRUE(CGnssRefStationManager::IsValidStationName("Mark2"));
}

}  // namespace
}  // namespace corvane
