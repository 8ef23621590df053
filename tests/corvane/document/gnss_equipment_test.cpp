/*
 * Stores GNSS receivers, antennas and bases in a job and checks how the records refer to each
 * other, which base point is found by name and when the job counts as having GNSS data. The links
 * run from base to antenna to receiver by record id, so equipment is stored in the opposite order:
 * receiver, antenna, base. The fixture builds the same sample values on each call, and the tests
 * vary only what they are about.
 */
#include "corvane/document/job_setup_records.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

class GnssEquipment : public testing::Test {
 protected:
  static CSurveyFileRecordGpsInstrument Receiver() {
    CSurveyFileRecordGpsInstrument receiver;
    receiver.m_ProfileName = "Rover 1";
    receiver.m_Brand = "Brand";
    receiver.m_Model = "R10";
    receiver.m_SerialNumber = "5555555555";
    receiver.m_Firmware = "4.2";
    receiver.m_Option1Tag = "Radio";
    receiver.m_Option1 = "UHF";
    return receiver;
  }

  static CSurveyFileRecordGpsAntenna Antenna(const CDbId& receiver) {
    CSurveyFileRecordGpsAntenna antenna;
    antenna.m_GpsInstrument = receiver;
    antenna.m_IniType = "Zephyr";
    antenna.m_IniIndex = 12;
    antenna.m_Measured = 1.8;
    antenna.m_PhaseCenterOffset = 0.06;
    return antenna;
  }

  /// A base of the antenna on the point, from a new receiver.
  void SetUpBase(const QString& pointName) {
    // The ASSERT macros return from the function they stand in, so this helper must be void, and a
    // failure here ends the helper but not the test that called it.
    const CSurveyFileRecordGpsInstrument* receiver = job.SetupRecords().StoreGpsInstrument(Receiver(), {}, true);
    ASSERT_TRUE(receiver);
    const CSurveyFileRecordGpsAntenna* antenna =
        job.SetupRecords().StoreGpsAntenna(Antenna(receiver->GetId()), /*write=*/false);
    ASSERT_TRUE(antenna);
    CSurveyFileRecordGpsBase values;
    values.m_Corrections = "RTCM 3";
    ASSERT_TRUE(job.SetupRecords().StoreGpsBase(&job.Point(pointName), antenna->GetId(), values, {}));
  }

  template <class Record>
  std::vector<Record*> All() const {
    return job.GetRecordIndex().FindAll<Record>();
  }

  JobBuilder job;
};

TEST_F(GnssEquipment, TheReceiverAntennaAndBaseAreWrittenLinkedToEachOtherAndTheReceiverIsNoted) {
  // Three receivers with equal values are stored and three records are expected later, so equal
  // receivers are not merged. The last argument selects the base wording of the note, and an empty
  // port gives no note, hence two notes for three receivers.
  const CSurveyFileRecordGpsInstrument* rover = job.SetupRecords().StoreGpsInstrument(Receiver(), "port 2", false);
  ASSERT_TRUE(rover);
  // The id is kept as a value because it is compared after the job has been reopened.
  const CDbId roverId = rover->GetId();
  ASSERT_TRUE(job.SetupRecords().StoreGpsInstrument(Receiver(), "port 3", true));
  ASSERT_TRUE(job.SetupRecords().StoreGpsInstrument(Receiver(), {}, true));

  // An antenna that waits for its base is in the job but not in the file until the base is written.
  job.AddPoint("B1", {1000, 2000, 50});
  const CSurveyFileRecordGpsAntenna* antenna = job.SetupRecords().StoreGpsAntenna(Antenna(roverId), /*write=*/false);
  ASSERT_TRUE(antenna);
  const CDbId antennaId = antenna->GetId();
  // Both refusals come before the valid call, and the later count of one base shows that neither
  // left a record behind.
  EXPECT_FALSE(job.SetupRecords().StoreGpsBase(nullptr, antennaId, {}, {})) << "no point";
  EXPECT_FALSE(job.SetupRecords().StoreGpsBase(&job.Point("B1"), CDbId(), {}, {})) << "no antenna";
  CSurveyFileRecordGpsBase values;
  values.m_Corrections = "RTCM 3";
  values.m_IpAddress = "192.0.2.7";
  values.m_IpPort = 2101;
  ASSERT_TRUE(job.SetupRecords().StoreGpsBase(&job.Point("B1"), antennaId, values, {}));
  // This antenna is written at once. Together with the one that was written with its base it makes
  // the two expected after reopening; had the waiting one been lost, there would be one.
  ASSERT_TRUE(job.SetupRecords().StoreGpsAntenna(Antenna(roverId), /*write=*/true));
  job.Reopen();

  const auto receivers = All<CSurveyFileRecordGpsInstrument>();
  ASSERT_EQ(receivers.size(), 3);
  EXPECT_EQ(receivers[0]->m_SerialNumber, "5555555555");
  EXPECT_EQ(receivers[0]->m_Option1, "UHF");
  EXPECT_EQ(job.Notes().filter("receiver"),
            QStringList({"Rover receiver is logging to port 2", "Base receiver is logging to port 3"}));

  ASSERT_EQ(All<CSurveyFileRecordGpsAntenna>().size(), 2);
  const auto bases = All<CSurveyFileRecordGpsBase>();
  ASSERT_EQ(bases.size(), 1);
  EXPECT_EQ(bases[0]->m_BasePoint, job.Point("B1").GetMetaDataId());
  EXPECT_EQ(bases[0]->m_Corrections, "RTCM 3");
  EXPECT_EQ(bases[0]->m_IpPort, 2101);
  // Follows the links back from the base: its antenna id leads to the antenna, whose receiver id
  // must be that of the rover stored first.
  const auto* baseAntenna = job.FindRecord<CSurveyFileRecordGpsAntenna>(bases[0]->m_BaseAntenna);
  ASSERT_TRUE(baseAntenna);
  EXPECT_EQ(baseAntenna->m_GpsInstrument, roverId);
  EXPECT_DOUBLE_EQ(baseAntenna->m_Measured, 1.8);
}

TEST_F(GnssEquipment, TheFirstListedBasePointIsFound) {
  for (const char* name : {"B1", "B2", "P"}) job.AddPoint(name, {1000, 2000, 50});
  // Both points exist but no base stands on them yet, so the result is empty.
  EXPECT_EQ(job.SetupRecords().FindGnssBasePointName({"B1", "B2"}), "");
  SetUpBase("B2");
  // The match ignores case, and the name comes back as the caller spelled it: "b2" for the point
  // B2.
  EXPECT_EQ(job.SetupRecords().FindGnssBasePointName({"P", "b2"}), "b2");
  SetUpBase("B1");
  // The order of the list decides, not the order in which the bases were stored: B2 is older, yet
  // the next call returns B1 because it is listed first.
  EXPECT_EQ(job.SetupRecords().FindGnssBasePointName({"P", "B2", "B1"}), "B2");
  EXPECT_EQ(job.SetupRecords().FindGnssBasePointName({"B1", "B2"}), "B1");
  EXPECT_EQ(job.SetupRecords().FindGnssBasePointName({}), "");
}

TEST_F(GnssEquipment, AJobHasGnssDataOnceAPointHasAPositionFromGnss) {
  using Method = GnssSurveyMethod;
  const auto position = [](Method method) {
    CSurveyFileRecordGpsObservationCoordinate record;
    record.m_SurveyMethod = method;
    return record;
  };
  job.AddPoint("P", {1000, 2000, 50});
  EXPECT_FALSE(job.SetupRecords().HasGnssData()) << "grid points only";
  // These three methods can share one job, because none of them may count; a single check after
  // the last covers them all.
  job.Add(position(Method::Code));
  job.Add(position(Method::Autonomous));
  job.Add(position(Method::Waas));
  EXPECT_FALSE(job.SetupRecords().HasGnssData()) << "no corrected solution";

  for (const Method method :
       {Method::Float, Method::Fixed, Method::NetworkFloat, Method::NetworkFixed, Method::AutonomousBase}) {
    // Each method gets a fresh job; otherwise the first one that counts would make the answer true
    // for those after it.
    job.StartJob("Tied");
    job.Add(position(method));
    EXPECT_TRUE(job.SetupRecords().HasGnssData()) << static_cast<int>(method);
  }

  job.StartJob("Vector");
  // A vector counts by its presence alone, with no values filled in.
  job.Add(CSurveyFileRecordGpsObservation());
  EXPECT_TRUE(job.SetupRecords().HasGnssData());

  job.StartJob("Keyed");
  job.AddGeodeticPoint("G", {0.8, 0.2, 300});
  EXPECT_TRUE(job.SetupRecords().HasGnssData());

  job.StartJob("Base");
  job.AddPoint("B", {1000, 2000, 50});
  // A grid point alone gave false at the start of this test, so here it is the base on it that
  // turns the answer to true.
  SetUpBase("B");
  EXPECT_TRUE(job.SetupRecords().HasGnssData());
}

}  // namespace
}  // namespace corvane
