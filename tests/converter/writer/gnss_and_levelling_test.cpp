/*
 * Builds small jobs with satellite positions, base vectors, level loops and angle rounds, exports
 * them and checks which records the exchange file holds, in which order and how they refer to each
 * other. Each test fills the fixture's job first and calls Export once, since the export works on
 * the saved job and doesn't see later changes. The checks then follow IDs and names from record to
 * record in the parsed document.
 */
#include <numbers>

#include "exported_file.h"

namespace converter::test {
namespace {

using std::numbers::pi;

class QwfGnssAndLevelling : public testing::Test {
 protected:
  void SetUp() override {
    job.AddUnits();
    job.AddProjection();
  }

  // Receiver, height and serial number are the only things that vary between antennas, so a
  // difference in the exported equipment can be traced to one of them. A null receiver ID makes an
  // antenna without a receiver record.
  CSurveyFileRecordGpsAntenna& AddAntenna(const CDbId& receiver, double height, const QString& serial = "A1") {
    CSurveyFileRecordGpsAntenna antenna;
    antenna.m_GpsInstrument = receiver;
    antenna.m_IniType = "Zephyr";
    antenna.m_IniIndex = 12;
    antenna.m_SerialNumber = serial;
    antenna.m_Measured = height;
    antenna.m_PhaseCenterOffset = 0.05;
    antenna.m_MeasureType = AntennaMeasureType::Raw;
    return job.Add(antenna);
  }

  // Adds a point and the position that is its source, linked both ways: the position holds the
  // point's ID, and SetSource ties the point to the position. The reference returned is to the
  // record in the job, so a test can still set quality values on it before Export.
  CSurveyFileRecordGpsObservationCoordinate& AddPosition(const QString& name, const CDbId& antenna,
                                                         GnssSurveyMethod method) {
    const JobPoint point = job.AddPoint(name, 4000, 900, 90);
    CSurveyFileRecordGpsObservationCoordinate position;
    position.m_RoverAntenna = antenna;
    position.m_Latitude = 0.8;
    position.m_Longitude = 0.2;
    position.m_Height = 130;
    position.m_SurveyMethod = method;
    position.m_Classification = GnssClassification::Normal;
    position.m_PointMetaData = point.Id();
    auto& added = job.Add(position);
    ExchangeJob::SetSource(point, added);
    return added;
  }

  // Saving comes first because ExportJob loads the job from its path and not from memory. The
  // writer's messages are printed if the export fails.
  void Export() {
    job.Save();
    ExportJob(job, exported);
    ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  }

  ExchangeJob job;
  ExportedFile exported;
};

// The antennas differ step by step: the second from the first in height, the third from the second
// in serial number, and the fourth has no receiver. That makes four antenna records but three
// pieces of equipment, as the first two share one.
TEST_F(QwfGnssAndLevelling, AntennasOfOneReceiverShareItsEquipmentUntilTheyDiffer) {
  auto& receiver = job.Add<CSurveyFileRecordGpsInstrument>();
  receiver.m_Model = "R9";
  const CDbId first = AddAntenna(receiver.GetId(), 1.8).GetId();
  const CDbId higher = AddAntenna(receiver.GetId(), 2.0).GetId();
  const CDbId other = AddAntenna(receiver.GetId(), 2.0, "B7").GetId();
  const CDbId unknown = AddAntenna({}, 1.5).GetId();
  AddPosition("1", first, GnssSurveyMethod::Fixed);
  AddPosition("2", higher, GnssSurveyMethod::Fixed);
  AddPosition("3", other, GnssSurveyMethod::Float);
  auto& autonomous = AddPosition("4", unknown, GnssSurveyMethod::Autonomous);
  autonomous.m_MaximumPdop = 2.5;
  autonomous.m_PositionsInSolution = 5;
  autonomous.m_GpsStartSecond = 1000;
  autonomous.m_GpsEndSecond = 1010;
  AddPosition("5", {}, GnssSurveyMethod::Fixed);
  // Point 6 has a horizontal dilution but no PDOP, the reverse of point 4, which shows which of
  // the two values decides whether the quality element is written.
  auto& withoutPdop = AddPosition("6", first, GnssSurveyMethod::Float);
  withoutPdop.m_MaximumHdop = 1.25;
  withoutPdop.m_PositionsInSolution = 3;
  withoutPdop.m_GpsStartSecond = 2000;
  withoutPdop.m_GpsEndSecond = 2002;
  Export();

  std::vector<std::string> equipment;
  // The records come in document order, so the index into equipment follows the order in which
  // points 1 to 4 first use their antennas. Point 6 uses the first antenna again and adds no
  // record.
  for (const pugi::xml_node& antenna : exported.FieldBook().children("AntennaRecord")) {
    equipment.emplace_back(antenna.child("GPSEquipmentID").text().get());
  }
  ASSERT_EQ(equipment.size(), 4u);
  EXPECT_EQ(equipment[0], equipment[1]) << "the height alone does not make new equipment";
  EXPECT_NE(equipment[1], equipment[2]) << "another serial number does";
  EXPECT_EQ(exported.FieldBook().select_nodes("GPSEquipmentRecord").size(), 3u);
  // The fourth antenna has no receiver to take a firmware version from, yet its equipment record
  // still carries one, written as 0.
  const pugi::xml_node onlyAntenna = exported.Record(QString::fromStdString(equipment[3]));
  EXPECT_EQ(Text(onlyAntenna, "ReceiverFirmwareVersion"), "0");
  // The measured height of 1.8 plus the phase centre offset of 0.05 gives 1.85, written with four
  // decimals.
  EXPECT_EQ(Text(exported.FieldBook().child("AntennaRecord"), "ReducedHeight"), "1.8500");

  const pugi::xml_node fixed = exported.PointRecords("1").front();
  EXPECT_EQ(Text(fixed, "SurveyMethod"), "Fix");
  EXPECT_TRUE(fixed.child("ECEF"));
  EXPECT_FALSE(fixed.child("QualityControl1"));
  const pugi::xml_node single = exported.PointRecords("4").front();
  EXPECT_EQ(Text(single, "Method"), "GpsSingleAutonomousPoint");
  EXPECT_EQ(Text(single, "WGS84/Height"), "130.0000");
  EXPECT_EQ(Text(single, "QualityControl1/PDOP"), "2.50000000000");
  // Point 4 never sets its HDOP; once the element is written, the value goes out as zero instead
  // of being dropped.
  EXPECT_EQ(Text(single, "QualityControl1/HDOP"), "0.00000000000");
  EXPECT_TRUE(exported.PointRecords("5").empty()) << "a fixed position without an antenna is left out";
  EXPECT_FALSE(exported.PointRecords("6").front().child("QualityControl1"))
      << "a position's quality goes out with its position dilution";
}

// Two vectors, G1 and G2, refer to the same base record, and the file must hold a single
// ReferenceRecord for both. The antenna is shared as well, by the base and both rovers.
TEST_F(QwfGnssAndLevelling, AVectorWritesItsBaseOnceBeforeItsFirstUse) {
  auto& antenna = AddAntenna({}, 1.8);
  const JobPoint basePoint = job.AddKeyinPoint("BASE", 4000, 900, 90);
  CSurveyFileRecordGpsBase base;
  base.m_BasePoint = basePoint.Id();
  base.m_BaseAntenna = antenna.GetId();
  auto& baseRecord = job.Add(base);
  for (const char* name : {"G1", "G2"}) {
    const JobPoint rover = job.AddPoint(name, 4100, 950, 91);
    CSurveyFileRecordGpsObservation vector;
    vector.m_GpsBase = baseRecord.GetId();
    vector.m_RoverAntenna = antenna.GetId();
    vector.m_DeltaX = 10;
    vector.m_SurveyMethod = GnssSurveyMethod::Fixed;
    vector.m_Classification = GnssClassification::Normal;
    vector.m_PointMetaData = rover.Id();
    // Only the X tilt is set, so there is no complete pair of tilts from which an orientation
    // could be written.
    vector.m_LevelTiltX = 0.001;
    ExchangeJob::SetSource(rover, job.Add(vector));
  }
  Export();
  EXPECT_EQ(exported.FieldBook().select_nodes("ReferenceRecord").size(), 1u);
  EXPECT_EQ(exported.FieldBook().select_nodes("NTRIPDataSourceRecord").size(), 0u);
  for (const char* name : {"G1", "G2"}) {
    const pugi::xml_node rover = exported.PointRecords(name).front();
    // The rover names its base by point name and not by record ID.
    EXPECT_EQ(Text(rover, "RTK_Base"), "BASE");
    EXPECT_FALSE(rover.child("DeviceAxisOrientation")) << "one tilt alone gives no attitude";
    EXPECT_FALSE(rover.child("QualityControl2"));
  }
}

// The loop runs from BM1 over one turning point to L1. The turning point has no point record in
// the job, so the export has to make up a name for it and use the same name for the foresight that
// reaches it and the backsight that leaves it.
TEST_F(QwfGnssAndLevelling, ALevelLoopNamesItsTurningPointsAndCountsOnlyLiveReadings) {
  const JobPoint benchmark = job.AddKeyinPoint("BM1", 5000, 1000, 100);
  CSurveyFileRecordLeveling_LL_LevelOpenLoop open;
  open.m_NA_LoopName = "Loop";
  open.m_PN_LoopOpen_CBM_Id = benchmark.Id();
  auto& loop = job.Add(open);
  // Adds one sight with its readings and returns its ID. A null point makes it a turning point
  // with a null PointObserved, and the first of the readings, as many as deleted says, are flagged
  // as deleted.
  const auto sight = [&](LevelSight kind, const JobPoint* point, int readings, int deleted) {
    CSurveyFileRecordLevelingReduced reduced;
    reduced.m_LoopIdObserved = loop.GetId();
    reduced.m_eBacksightOrForesight = kind;
    reduced.m_PointObserved = point ? point->Id() : CDbId();
    reduced.m_eShotType = point ? LevelShotType::BenchMark : LevelShotType::TurningPoint;
    reduced.m_FSEL = 100.5;
    for (int reading = 0; reading < readings; ++reading) {
      CSurveyFileRecordLevelingObservation observation;
      observation.m_eMethod = LevelMethod::SingleWire;
      observation.SetSingleWireReading(1.25);
      if (reading < deleted) observation.SetRecordFlags(RecordFlag::Deleted);
      reduced.m_ObservationList.push_back(job.Add(observation).GetId());
    }
    return job.Add(reduced).GetId();
  };
  sight(LevelSight::Backsight, &benchmark, 3, 1);
  sight(LevelSight::Foresight, nullptr, 1, 0);
  sight(LevelSight::Backsight, nullptr, 1, 0);
  const JobPoint levelled = job.AddPoint("L1", 5005, 1005, 100.5);
  // The foresight is made the source of the height of L1, which connects the point to the
  // levelling; its horizontal position comes from AddPoint.
  levelled.reduction->m_verticalSource = sight(LevelSight::Foresight, &levelled, 2, 0);
  Export();

  std::vector<std::string> observed;
  std::vector<std::string> counts;
  for (const pugi::xml_node& reduced : exported.FieldBook().children("ReducedLevelDataRecord")) {
    observed.emplace_back(reduced.child("PointObserved").text().get());
    counts.emplace_back(reduced.child("NumberOfMeasurements").text().get());
  }
  EXPECT_THAT(observed, testing::ElementsAre("BM1", "$TP_1", "$TP_1", "L1"));
  // The first sight has three readings, one of them deleted, which leaves 2. The other sights have
  // no deleted readings and keep their full counts of 1, 1 and 2.
  EXPECT_THAT(counts, testing::ElementsAre("2", "1", "1", "2"));
  // A foresight is a point, which names the loop's latest backsight.
  const pugi::xml_node turning = exported.PointRecords("$TP_1").front();
  const pugi::xml_node backsight = exported.Record(Text(turning, "ReducedLevelObsReferences/ReducedLevelBacksightId"));
  EXPECT_EQ(Text(backsight, "PointObserved"), "BM1");
  const pugi::xml_node point = exported.PointRecords("L1").back();
  EXPECT_EQ(Text(point, "Grid/Elevation"), "100.5000");
  // By the time L1 is sighted, the backsight on the turning point has followed the one on BM1, so
  // L1 must refer to the later one.
  EXPECT_EQ(Text(exported.Record(Text(point, "ReducedLevelObsReferences/ReducedLevelBacksightId")), "PointObserved"),
            "$TP_1");
}

// Points A and B each get a repetition set of four shots, backsight and foresight in both faces,
// and a store that ties the set to its mean. The radial record lists the two stores and so joins
// the sets into one round.
TEST_F(QwfGnssAndLevelling, RoundsRunOutAndBackInFaceTwo) {
  const JobPoint station = job.AddKeyinPoint("1", 5000, 1000, 100);
  const JobPoint backsight = job.AddKeyinPoint("2", 5100, 1000, 101);
  auto& instrument = job.AddInstrument();
  auto& setup = job.AddSetup(station, backsight, instrument);
  auto& target = job.AddTarget();
  std::vector<CDbId> stores;
  for (const char* name : {"A", "B"}) {
    const JobPoint point = job.AddPoint(name, 5050, 1050, 100);
    auto& set = job.Add<CSurveyFileRecordRepetitionSet>();
    // The shots below also carry a zenith angle and a slope distance, but this flag limits the set
    // to horizontal angles, and the export must leave the distance out.
    set.m_repetitionFlags = RepetitionFlag::HorizontalAngles;
    for (const RepetitionShotType type : {RepetitionShotType::BacksightFace1, RepetitionShotType::ForesightFace1,
                                          RepetitionShotType::ForesightFace2, RepetitionShotType::BacksightFace2}) {
      CSurveyFileRecordRepetitionObservation shot;
      shot.m_targetRecord = target.GetId();
      shot.m_shotType = type;
      shot.m_angleRight = 0.5;
      shot.m_zenithAngle = pi / 2;
      shot.m_slopeDistance = 70;
      set.m_observationList.push_back(job.Add(shot).GetId());
    }
    auto& mean = job.AddShotTo(setup, target, point);
    // The mean is a shot of its own, which the store names as its final result. It is exported
    // after the observations it was formed from.
    mean.m_classification = ObservationClassification::MeanTurnedAngle;
    CSurveyFileRecordRepetitionStore store;
    store.m_finalShot = mean.GetId();
    store.m_setup = setup.GetId();
    store.m_setList = {set.GetId()};
    stores.push_back(job.Add(store).GetId());
  }
  CSurveyFileRecordRepetitionRadial radial;
  radial.m_storeList = stores;
  job.Add(radial);
  Export();

  // Face 2 was observed foresights first, so it walks back from the last store and closes on the backsight.
  QStringList order;
  bool inRound = false;
  for (const pugi::xml_node& record : exported.FieldBook().children()) {
    const QString name = QString::fromUtf8(record.name());
    if (name == "StartRoundRecord") inRound = true;
    if (name == "EndRoundRecord") inRound = false;
    // Counting only between the start and end records keeps out the keyed-in points and the means,
    // which are PointRecords too.
    if (inRound && name == "PointRecord") order.append(Text(record, "Name") + u' ' + Text(record, "Circle/Face"));
  }
  // Both sets contain the backsight in both faces, eight shots in all, but the round sights it
  // once per face. Six records remain: out over A and B in face 1, then back over B and A in face
  // 2.
  EXPECT_EQ(order.join(", ").toStdString(), "2 Face1, A Face1, B Face1, B Face2, A Face2, 2 Face2");
  EXPECT_EQ(Text(exported.FieldBook().child("StartRoundRecord"), "Round"), "1");
  const pugi::xml_node foresight = exported.PointRecords("A")[0];
  EXPECT_EQ(Text(foresight, "Method"), "HorizontalAngleOnly");
  EXPECT_EQ(Text(foresight, "Circle/EDMDistance"), "") << "the set used its horizontal angles only";
  EXPECT_EQ(Text(exported.PointRecords("A").back(), "Classification"), "MTA") << "the mean comes last";
}

}  // namespace
}  // namespace converter::test
