/*
 * Exports a single job that holds a wide range of record kinds and checks the resulting XML as a
 * whole rather than value by value. The constructor of EveryKindJob fills the job, with helper
 * methods for rounds, resection, satellite, levelling and stakeout records, and later records take
 * the ids of earlier ones, so its order matters. The test then saves and exports the job and walks
 * the field book: ids must run in sequence, references must point backwards to the right kind of
 * element, and the listed elements and methods must be present.
 */
#include <map>
#include <numbers>
#include <set>

#include <QFile>

#include "converter/vocabulary/exchange_values.h"
#include "exported_file.h"

namespace converter::test {
namespace {

using std::numbers::pi;

/// A job that holds one record of every kind that the exchange file carries, wired as the field program wires them.
struct EveryKindJob {
  EveryKindJob() {
    job.AddUnits();
    auto& projection = job.AddProjection();
    // The third argument is the point that a file belongs to. This file and the next are given
    // none, while the picture below is tied to point 3.
    job.Add(CSurveyFileRecordExternalFile(ExternalFileType::FeatureLibrary, "codes\\site.kdl", {}));
    job.Add(CSurveyFileRecordExternalFile(ExternalFileType::PostProcessing, "base.pdc", {}));
    job.AddNote("Started at the gate");

    const JobPoint one = job.AddKeyinPoint("1", 5000, 1000, 100);
    const JobPoint two = job.AddKeyinPoint("2", 5100, 1000, 101);
    // Instrument, setup and target are held by reference while many more records are added, so
    // this code relies on the job keeping its records in place.
    auto& instrument = job.AddInstrument();
    auto& setup = job.AddSetup(one, two, instrument);
    auto& target = job.AddTarget(1.5, -0.0344);
    const JobPoint shot = job.AddPoint("3", 5030, 1040, 100.5, "Fence & gate");
    job.AddShotTo(setup, target, shot);
    job.AddFeature(shot, "FENCE", "START");
    // Passing the id of point 3 ties the note to that point. The test expects it inside the
    // point's own record, unlike the first note, which belongs to no point.
    job.AddNote("Post leans", shot.Id());
    job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, "photos\\3.jpg", shot.Id()));

    const JobPoint beside = job.AddPoint("4", 5040, 1040, 100);
    CSurveyFileRecordConventionalOffsetAngle angle;
    angle.m_Setup = setup.GetId();
    angle.m_TargetRecord = target.GetId();
    // The reading is worked out towards the coordinates given to point 4, so the angles and the
    // distance agree with the stored position.
    const auto reading = job.ReadingTo(setup, target, 5040, 1040, 100);
    angle.m_AngleRight = reading.circle;
    angle.m_ZenithAngle = reading.zenith;
    angle.m_SlopeDistance = reading.distance;
    // The second circle reading differs by 0.01 radians, a little over half a degree, so that the
    // horizontal angle offset is not zero.
    angle.m_OffsetHorizAngle = reading.circle + 0.01;
    angle.m_PointMetadata = beside.Id();
    // The link runs both ways: the observation names its point, and SetSource ties the point to
    // the observation. It has to be given the record that Add returns, since the local one is not
    // part of the job.
    ExchangeJob::SetSource(beside, job.Add(angle));

    const JobPoint taped = job.AddPoint("5", 5050, 1040, 100);
    CSurveyFileRecordConventionalOffsetDist tape;
    tape.m_Setup = setup.GetId();
    tape.m_TargetRecord = target.GetId();
    const auto toTape = job.ReadingTo(setup, target, 5050, 1040, 100);
    tape.m_AngleRight = toTape.circle;
    tape.m_ZenithAngle = toTape.zenith;
    tape.m_SlopeDistance = toTape.distance;
    // With all three tape distances zero, the point is the very spot that the reading was worked
    // out for.
    tape.m_TapeInOut = 0;
    tape.m_TapeRightLeft = 0;
    tape.m_TapeUpDown = 0;
    tape.m_PointMetadata = taped.Id();
    ExchangeJob::SetSource(taped, job.Add(tape));

    // The two prisms share circle and distance and differ by 0.01 radians in zenith, which at a
    // distance of 30 puts them about 0.3 apart. Both have to be in the job before the offset
    // record can name them.
    auto& prismA = job.Add(RepetitionShot(target, 0.5, pi / 2, 30));
    auto& prismB = job.Add(RepetitionShot(target, 0.5, pi / 2 - 0.01, 30));
    const JobPoint tip = job.AddPoint("6", 5020, 1020, 99);
    CSurveyFileRecordConventionalDualPrismOffset dual;
    dual.m_PrismAObservation = prismA.GetId();
    dual.m_PrismBObservation = prismB.GetId();
    dual.m_setup = setup.GetId();
    dual.m_PointMetaData = tip.Id();
    dual.m_DualPrismOffsetFlags = DualPrismFlag::PrismBHeightKnown;
    ExchangeJob::SetSource(tip, job.Add(dual));

    AddRounds(setup, target, two);
    AddResection(instrument, target, one, two);
    AddGnss(projection);
    AddLevelling(one);
    // The stakeouts go back to the first setup, although AddResection has added another one in the
    // meantime.
    AddStakeouts(setup, target);
  }

  // Returns a loose record that is not yet in the job. Callers pass it to job.Add and take the id
  // from the result. The default type serves the dual prism and resection shots, while the rounds
  // pass their own.
  static CSurveyFileRecordRepetitionObservation RepetitionShot(
      const CSurveyFileRecordConventionalTarget& target, double circle, double zenith, double distance,
      RepetitionShotType type = RepetitionShotType::ForesightFace1) {
    CSurveyFileRecordRepetitionObservation shot;
    shot.m_targetRecord = target.GetId();
    shot.m_shotType = type;
    shot.m_angleRight = circle;
    shot.m_zenithAngle = zenith;
    shot.m_slopeDistance = distance;
    return shot;
  }

  // Adds one set of rounds to point 7 with its mean. The set is put into the job empty and filled
  // through the reference, which works because the job is saved later, after the constructor has
  // finished.
  void AddRounds(const CSurveyFileRecordStationSetup& setup, const CSurveyFileRecordConventionalTarget& target,
                 const JobPoint& backsight) {
    const JobPoint far = job.AddPoint("7", 5200, 1100, 102);
    auto& set = job.Add<CSurveyFileRecordRepetitionSet>();
    set.m_repetitionFlags = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
    // The sights go backsight and foresight on face 1, then foresight and backsight on face 2.
    // Turning to face 2 adds pi to the circle, so 0.46 becomes 0.46 + pi.
    for (const auto& [circle, type] :
         {std::pair{0.0, RepetitionShotType::BacksightFace1}, std::pair{0.46, RepetitionShotType::ForesightFace1},
          std::pair{0.46 + pi, RepetitionShotType::ForesightFace2},
          std::pair{pi, RepetitionShotType::BacksightFace2}}) {
      // On face 2 the zenith angle is the full circle less the face 1 angle: 2 pi - pi / 2 = 3 pi
      // / 2 for this level sight.
      const double zenith = type == RepetitionShotType::ForesightFace2 || type == RepetitionShotType::BacksightFace2
                                ? 2 * pi - pi / 2
                                : pi / 2;
      set.m_observationList.push_back(job.Add(RepetitionShot(target, circle, zenith, 200, type)).GetId());
    }
    auto& mean = job.AddObservation(setup, target, far, 0.46, pi / 2, 200);
    // The mean is an ordinary observation apart from this classification. It carries the foresight
    // circle of 0.46 less the backsight circle of 0, which is what the four readings reduce to.
    mean.m_classification = ObservationClassification::MeanTurnedAngle;
    CSurveyFileRecordRepetitionStore store;
    store.m_finalShot = mean.GetId();
    store.m_setup = setup.GetId();
    // The records are nested from the inside out: the set goes into the store with the mean and
    // the setup, and the store goes into the radial. Each has to be added first so that the next
    // can name its id.
    store.m_setList = {set.GetId()};
    CSurveyFileRecordRepetitionRadial radial;
    radial.m_storeList = {job.Add(store).GetId()};
    job.Add(radial);
    (void)backsight;
  }

  // Adds a setup on the free point 8 that is fixed by sights to points 1 and 2. Each known point
  // gets a set of its own with one shot, and a resection point that joins the two. The ids of the
  // resection points are then appended to the setup already in the job.
  void AddResection(const CSurveyFileRecordConventionalInstrument& instrument,
                    const CSurveyFileRecordConventionalTarget& target, const JobPoint& one, const JobPoint& two) {
    const JobPoint free = job.AddPoint("8", 4900, 1050, 99);
    auto& setup = job.AddSetup(free, one, instrument);
    setup.m_setupFlags = SetupFlag::Resection;
    for (const JobPoint* known : {&one, &two}) {
      auto& set = job.Add<CSurveyFileRecordRepetitionSet>();
      set.m_repetitionFlags = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles;
      set.m_observationList.push_back(job.Add(RepetitionShot(target, 0.3, pi / 2, 100)).GetId());
      CSurveyFileRecordResectionPoint point;
      point.m_PointFlags = ResectionPointFlag::UseBoth;
      point.m_Point = known->Id();
      point.m_Sets = {set.GetId()};
      setup.m_resectionPoints.push_back(job.Add(point).GetId());
    }
    // The source of the free point is the setup itself, not an observation, because its position
    // comes from the resection.
    ExchangeJob::SetSource(free, setup);
  }

  // Adds the satellite records in the order of their references: receiver, antennas, base, then
  // the vector that names the base and the rover antenna. Two offset points, a calibration pair
  // and its residuals follow, which in turn refer to points G1 and G2.
  void AddGnss(const CSurveyFileRecordProjection& projection) {
    auto& receiver = job.Add<CSurveyFileRecordGpsInstrument>();
    receiver.m_Model = "R9";
    receiver.m_SerialNumber = "12345";
    receiver.m_Firmware = "5.1";
    CSurveyFileRecordGpsAntenna antenna;
    antenna.m_GpsInstrument = receiver.GetId();
    antenna.m_IniType = "Zephyr";
    antenna.m_IniIndex = 12;
    antenna.m_Measured = 1.8;
    antenna.m_PhaseCenterOffset = 0.05;
    antenna.m_MeasureType = AntennaMeasureType::Raw;
    // The same template is added twice, so that base and rover have separate antenna records that
    // share one receiver.
    auto& baseAntenna = job.Add(antenna);
    auto& roverAntenna = job.Add(antenna);

    const JobPoint basePoint = job.AddKeyinPoint("BASE", 4000, 900, 90);
    // The base point gets a geographic position besides its grid coordinates. It is set through
    // the pointer to the reduction record, after the point has been added.
    basePoint.reduction->m_currentLatitude = 0.8;
    basePoint.reduction->m_currentLongitude = 0.2;
    basePoint.reduction->m_currentHeight = 120;
    CSurveyFileRecordGpsBase base;
    base.m_BasePoint = basePoint.Id();
    base.m_BaseAntenna = baseAntenna.GetId();
    base.m_BaseFlags = GpsBaseFlag::NtripService | GpsBaseFlag::NetworkSolution;
    base.m_NtripMountPoint = "VRS";
    base.m_Corrections = "RTCM3";
    auto& baseRecord = job.Add(base);

    const JobPoint rover = job.AddPoint("G1", 4100, 950, 91);
    CSurveyFileRecordGpsObservation vector;
    vector.m_GpsBase = baseRecord.GetId();
    vector.m_RoverAntenna = roverAntenna.GetId();
    vector.m_DeltaX = 10;
    vector.m_DeltaY = 20;
    vector.m_DeltaZ = 30;
    vector.m_SurveyMethod = GnssSurveyMethod::Fixed;
    vector.m_Classification = GnssClassification::Normal;
    vector.m_PointMetaData = rover.Id();
    vector.m_MaximumPdop = 1.5;
    vector.m_PositionsInSolution = 10;
    vector.m_GpsStartWeek = 2300;
    vector.m_GpsEndWeek = 2300;
    // These are the six distinct terms of a symmetric 3 by 3 matrix; all are set to the same small
    // number.
    vector.m_VCVxx = vector.m_VCVxy = vector.m_VCVxz = vector.m_VCVyy = vector.m_VCVyz = vector.m_VCVzz = 1e-6;
    ExchangeJob::SetSource(rover, job.Add(vector));

    const JobPoint autonomous = job.AddPoint("G2", 4200, 950, 91);
    // Unlike the vector above, this record holds a full position and names no base.
    CSurveyFileRecordGpsObservationCoordinate position;
    position.m_Latitude = 0.8;
    position.m_Longitude = 0.2;
    position.m_Height = 130;
    position.m_SurveyMethod = GnssSurveyMethod::Autonomous;
    position.m_Classification = GnssClassification::Normal;
    position.m_PointMetaData = autonomous.Id();
    ExchangeJob::SetSource(autonomous, job.Add(position));

    const JobPoint offsetPoint = job.AddPoint("G3", 4110, 960, 91);
    CSurveyFileRecordGpsOffset offset;
    offset.m_ReferencePoint = rover.Id();
    offset.m_AngleRight = pi / 2;
    offset.m_ZenithAngle = pi / 2;
    offset.m_SlopeDistance = 10;
    offset.m_HeightOfInstrument = 1.5;
    offset.m_HeightOfRod = 2;
    offset.m_PointMetaData = offsetPoint.Id();
    ExchangeJob::SetSource(offsetPoint, job.Add(offset));

    const JobPoint crossing = job.AddPoint("G4", 4120, 960, 91);
    CSurveyFileRecordGpsDistDistOffset distances;
    distances.m_ReferencePoint1 = rover.Id();
    distances.m_ReferencePoint2 = autonomous.Id();
    distances.m_PointMetaData = crossing.Id();
    ExchangeJob::SetSource(crossing, job.Add(distances));

    CSurveyFileRecordGpsControl pair;
    pair.m_ControlFlags = GpsControlFlag::UseHorizontally | GpsControlFlag::UseVertically;
    pair.m_GridPoint = rover.Id();
    pair.m_GpsPoint = autonomous.Id();
    job.Add(pair);
    CSurveyFileRecordGpsCalibrationResiduals residuals(projection.GetId());
    // The row repeats the points and flags of the calibration pair above, followed by three
    // residual numbers. The record itself is tied to the projection by the id given to its
    // constructor.
    residuals.m_residuals.push_back({rover.Id(), autonomous.Id(),
                                     GpsControlFlag::UseHorizontally | GpsControlFlag::UseVertically, 0.01, 0.02,
                                     0.005});
    job.Add(residuals);
  }

  // Adds a closed level loop: opening record, backsight to the benchmark, foresight to L1 and
  // closing record, all tied together by the id of the loop. The peg test at the end stands alone
  // and names no loop.
  void AddLevelling(const JobPoint& benchmark) {
    CSurveyFileRecordLeveling_LL_LevelOpenLoop open;
    open.m_NA_LoopName = "Loop 1";
    open.m_PN_LoopOpen_CBM_Id = benchmark.Id();
    auto& loop = job.Add(open);
    // Adds the raw observation first and then the reduced sight that lists its id, and returns the
    // reduced record stored in the job. The foresight uses that result as the source of its point.
    // A null point leaves the observed id empty.
    const auto sight = [&](LevelSight kind, const JobPoint* point,
                           double reading) -> CSurveyFileRecordLevelingReduced& {
      CSurveyFileRecordLevelingObservation observation;
      observation.m_eMethod = LevelMethod::ElectronicLevel;
      observation.SetElectronicReading(reading, 30);
      CSurveyFileRecordLevelingReduced reduced;
      reduced.m_LoopIdObserved = loop.GetId();
      reduced.m_eBacksightOrForesight = kind;
      reduced.m_PointObserved = point ? point->Id() : CDbId();
      reduced.m_eShotType = LevelShotType::BenchMark;
      reduced.m_ObservationList = {job.Add(observation).GetId()};
      reduced.m_VD = reading;
      // The height of the line of sight is the benchmark's 100 plus the backsight of 1.5. Less the
      // reading, that gives 100 for the backsight and 100.2 for the foresight of 1.3, which is the
      // elevation given to L1.
      reduced.m_FSEL = 100 + 1.5 - reading;
      reduced.m_BSEL = 100;
      return job.Add(reduced);
    };
    sight(LevelSight::Backsight, &benchmark, 1.5);
    const JobPoint levelled = job.AddPoint("L1", 5005, 1005, 100.2);
    ExchangeJob::SetSource(levelled, sight(LevelSight::Foresight, &levelled, 1.3));
    CSurveyFileRecordLeveling_LC_LevelCloseLoop close;
    close.m_LoopIdClosed = loop.GetId();
    close.m_ClosedOnPoint = benchmark.Id();
    close.m_ElevationOfKnownCBMatClose = 100;
    job.Add(close);
    CSurveyFileRecordLeveling_LP_LevelPegTest peg;
    peg.m_A1 = 1.1;
    peg.m_B1 = 1.2;
    peg.m_A2 = 1.3;
    peg.m_B2 = 1.4;
    peg.m_HD = 30;
    peg.m_ER = 0.001;
    job.Add(peg);
  }

  void AddStakeouts(const CSurveyFileRecordStationSetup& setup, const CSurveyFileRecordConventionalTarget& target) {
    const JobPoint staked = job.AddPoint("S1", 5010, 1030, 100);
    auto& shot = job.AddShotTo(setup, target, staked);
    // The shot is already in the job and is reclassified through the reference, then named by the
    // stakeout record.
    shot.m_classification = ObservationClassification::Stakeout;
    CSurveyFileRecordStakeoutPoint point;
    point.m_AsStakedObservation = shot.GetId();
    point.m_DesignNorthing = 5010.01;
    point.m_DesignEasting = 1030.02;
    point.m_DesignElevation = 100.03;
    // The differences are design less staked position: 5010.01 - 5010 = 0.01, and likewise for
    // east and elevation. Keep them in step with the coordinates of S1 if either changes.
    point.m_DeltaNorthing = 0.01;
    point.m_DeltaEasting = 0.02;
    point.m_DeltaElevation = 0.03;
    job.Add(point);

    const JobPoint onLine = job.AddPoint("S2", 5020, 1030, 100);
    auto& lineShot = job.AddShotTo(setup, target, onLine);
    lineShot.m_classification = ObservationClassification::Stakeout;
    CSurveyFileRecordStakeoutLine line;
    line.m_AsStakedObservation = lineShot.GetId();
    line.m_DesignStation = 20;
    line.m_DesignOffset = 1;
    line.m_AsStakedStation = 20.01;
    line.m_AsStakedOffset = 1.02;
    // The design position equals that of S2, so the coordinate differences are zero. The deviation
    // shows in station and offset instead, 20.01 against 20 and 1.02 against 1.
    line.m_DesignNorthing = 5020;
    line.m_DesignEasting = 1030;
    line.m_DeltaNorthing = 0;
    line.m_DeltaEasting = 0;
    job.Add(line);
  }

  // Declared after the methods but constructed before the constructor's body runs, so the body can
  // fill it.
  ExchangeJob job;
};

/// What each reference names.
const std::map<std::string, std::set<std::string>> kReferences{
    {"StationID", {"StationRecord"}},
    {"StationRecordID", {"StationRecord"}},
    {"BackBearingID", {"BackBearingRecord"}},
    {"TargetID", {"TargetRecord"}},
    {"InstrumentID", {"InstrumentRecord"}},
    {"AtmosphereID", {"AtmosphereRecord"}},
    {"AntennaID", {"AntennaRecord"}},
    {"GPSEquipmentID", {"GPSEquipmentRecord"}},
    {"LoopID", {"LevelLoopOpenRecord"}},
    {"ReducedLevelBacksightId", {"ReducedLevelDataRecord"}},
    {"ReducedLevelForesightId", {"ReducedLevelDataRecord"}},
    {"RecordID", {"PointRecord"}},
    {"ObservationID", {"PointRecord"}},
};

/// Every reference of a record names a record written before it, of the kind that it names.
void ExpectReferencesToEarlierRecords(const ExportedFile& exported) {
  // Maps the id of each record passed so far to its element name.
  std::map<std::string, std::string> written;
  // Counted so that an export without references cannot pass unnoticed.
  int references = 0;
  for (const pugi::xml_node& record : exported.FieldBook().children()) {
    // Looks at the elements at any depth below the record, since a reference may be nested.
    for (const pugi::xpath_node& found : record.select_nodes(".//*")) {
      const auto kind = kReferences.find(found.node().name());
      // Elements that are not references are skipped, and so are empty references, which name
      // nothing.
      if (kind == kReferences.end() || std::string(found.node().text().get()).empty()) continue;
      ++references;
      const auto target = written.find(found.node().text().get());
      // This has to be an ASSERT, because the next check dereferences the iterator.
      ASSERT_NE(target, written.end()) << record.name() << " " << record.attribute("ID").value() << " refers to "
                                       << found.node().text().get() << " by " << kind->first;
      EXPECT_TRUE(kind->second.contains(target->second)) << kind->first << " names a " << target->second;
    }
    // A record is entered after its own references have been checked, so one that named itself
    // would fail as well.
    written[record.attribute("ID").value()] = record.name();
  }
  EXPECT_GT(references, 30);
  for (const pugi::xml_node& point : exported.Root().child("Reductions").children("Point")) {
    // An id that was never written yields an empty name from the map and so fails the comparison,
    // too.
    EXPECT_EQ(written[point.child("ID").text().get()], "PointRecord") << point.child("Name").text().get();
  }
}

TEST(QwfRecords, AJobOfEveryKindIsWellFormedAndRefersOnlyBackwards) {
  EveryKindJob every;
  // Saving comes last, after the changes that the constructor makes through references to records
  // already added.
  every.job.Save();
  ExportedFile exported;
  ExportJob(every.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  // Success is not enough: a single message about any of these records fails the test.
  EXPECT_TRUE(exported.messages.isEmpty()) << exported.messages.join('\n').toStdString();
  EXPECT_TRUE(IsWellFormed(exported.path));

  // Ids start at 1 and rise by one in file order, so the first is "00000001". A skipped or
  // repeated number makes the records that follow fail as well.
  std::uint32_t expected = 1;
  for (const pugi::xml_node& record : exported.FieldBook().children()) {
    EXPECT_EQ(record.attribute("ID").value(), FormatExchangeId(expected++).toStdString()) << record.name();
  }
  ExpectReferencesToEarlierRecords(exported);

  // Every kind of record element appears.
  const QString names = exported.RecordNames();
  for (const char* kind : {"UnitsRecord",
                           "CorrectionsRecord",
                           "ProjectionRecord",
                           "CoordinateSystemRecord",
                           "FeatureCodingRecord",
                           "PostProcessRecord",
                           "NoteRecord",
                           "InstrumentRecord",
                           "AtmosphereRecord",
                           "StationRecord",
                           "BackBearingRecord",
                           "TargetRecord",
                           "StartRoundsRecord",
                           "StartRoundRecord",
                           "EndRoundRecord",
                           "EndRoundsRecord",
                           "StationResiduals",
                           "GPSEquipmentRecord",
                           "AntennaRecord",
                           "NTRIPDataSourceRecord",
                           "ReferenceRecord",
                           "LevelLoopOpenRecord",
                           "ReducedLevelDataRecord",
                           "LevelLoopCloseRecord",
                           "LevelTestResultsRecord",
                           "MediaFileRecord"}) {
    // The names are split at spaces and compared whole, so a longer element name that contains the
    // one sought does not count.
    EXPECT_TRUE(names.split(u' ').contains(kind)) << kind;
  }
  // Points measured in different ways all become PointRecord elements, so the list above cannot
  // tell them apart. Their Method text does, and one match for each is enough.
  for (const char* method : {"HorizontalAngleOffset", "DistanceOffset", "DualPrismOffset", "GpsStaticObservation",
                             "GpsSingleAutonomousPoint", "GpsContinuousOffsetPointOne", "CogoCalculated",
                             "ReducedLevelObservation", "Resection"}) {
    bool found = false;
    for (const pugi::xml_node& record : exported.FieldBook().children("PointRecord")) {
      found = found || Text(record, "Method") == method;
    }
    EXPECT_TRUE(found) << method;
  }
  // The two are S1, staked to a point, and S2, staked to a line.
  EXPECT_EQ(exported.FieldBook().select_nodes("PointRecord[Stakeout]").size(), 2u);
  // The calibration pair is used both horizontally and vertically, which makes three dimensions.
  EXPECT_EQ(Text(exported.Root(), "Environment/CoordinateSystem/CalibrationPointPairs/CalibrationPointPair/Dimension"),
            "3D");
  // The note on a point is written with the shot that measured it, and its code with both parts.
  const std::vector<pugi::xml_node> shot = exported.PointRecords("3");
  ASSERT_EQ(shot.size(), 1u);
  EXPECT_EQ(Text(shot[0], "Notes/Note"), "Post leans");
  EXPECT_EQ(Text(shot[0], "Code"), "FENCE START");
}

}  // namespace
}  // namespace converter::test
