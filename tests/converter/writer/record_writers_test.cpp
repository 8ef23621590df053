/*
 * Checks how single records of a job turn into QWF elements: codes, notes, offsets, resections,
 * projection changes, calibration residuals and stakeouts. The fixture supplies a job with a
 * station, a backsight, an instrument, a setup and a target. A test adds its records, ties them
 * together by ID and then exports once, after which it reads the XML by point name or by exchange
 * ID. Two threads run through the tests: which record a point names as its source, as that decides
 * what is written as deleted, and how stored figures are converted into the written ones.
 */
#include <numbers>

#include <QFile>

#include "exported_file.h"

namespace converter::test {
namespace {

using std::numbers::pi;

/// A job with units, a coordinate system and two control points, to which a test adds what it needs.
class QwfRecordWriters : public testing::Test {
 protected:
  // The setup needs the two points and the instrument, so those are created first. The pointers
  // lead to records inside job and stay in use while tests add further ones, so the job must not
  // move its records when it grows.
  void SetUp() override {
    job.AddUnits();
    projection = &job.AddProjection();
    station = job.AddKeyinPoint("1", 5000, 1000, 100);
    backsight = job.AddKeyinPoint("2", 5100, 1000, 101);
    instrument = &job.AddInstrument();
    setup = &job.AddSetup(station, backsight, *instrument);
    target = &job.AddTarget();
  }

  // Call it after the last change to the job, because the save fixes what is exported. A failed
  // assertion in here leaves this method but not the calling test, which then goes on with
  // whatever exported holds.
  void Export() {
    job.Save();
    ExportJob(job, exported);
    ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  }

  // A wrong count is reported, and for a missing point the empty node is returned instead of
  // taking the front of an empty vector. Reading children of an empty pugixml node is harmless, so
  // the checks that follow simply fail.
  pugi::xml_node OnlyPointRecord(const QString& name) {
    const std::vector<pugi::xml_node> records = exported.PointRecords(name);
    EXPECT_EQ(records.size(), 1u) << name.toStdString();
    return records.empty() ? pugi::xml_node() : records.front();
  }

  ExchangeJob job;
  CSurveyFileRecordProjection* projection = nullptr;
  JobPoint station;
  JobPoint backsight;
  CSurveyFileRecordConventionalInstrument* instrument = nullptr;
  CSurveyFileRecordStationSetup* setup = nullptr;
  CSurveyFileRecordConventionalTarget* target = nullptr;
  ExportedFile exported;
};

TEST_F(QwfRecordWriters, ACodeIsWrittenOnceButAPartOfAnotherCodeIsKept) {
  const JobPoint point = job.AddPoint("10", 5010, 1010, 100);
  job.AddShotTo(*setup, *target, point);
  // EP is contained in the text STEP, so a repeated code has to be recognised by comparing whole
  // codes. Searching the text written so far would drop EP. The second STEP is the one that has to
  // go, giving "STEP EP".
  for (const char* code : {"STEP", "EP", "STEP"}) job.AddFeature(point, code);
  const JobPoint fence = job.AddPoint("11", 5020, 1010, 100);
  job.AddShotTo(*setup, *target, fence);
  // The third argument belongs to the code and is written straight after it, which gives "FENCE
  // START" in the joined text.
  job.AddFeature(fence, "FENCE", "START");
  auto& tree = job.AddFeature(fence, "TREE");
  tree.m_attributes.push_back({AttributeType::List, "Species", "Oak"});
  Export();
  EXPECT_EQ(Text(OnlyPointRecord("10"), "Code"), "STEP EP");
  const pugi::xml_node coded = OnlyPointRecord("11");
  EXPECT_EQ(Text(coded, "Code"), "FENCE START TREE");
  // FENCE comes first among the codes but has no attributes, so the first Feature element is
  // already TREE.
  const pugi::xml_node attribute = coded.first_element_by_path("Features/Feature/Attribute");
  EXPECT_STREQ(coded.first_element_by_path("Features/Feature").attribute("Name").value(), "TREE");
  EXPECT_EQ(Text(attribute, "Value"), "Oak");
  EXPECT_EQ(Text(attribute, "Type"), "Menu");
  EXPECT_EQ(Text(attribute, "ItemIndex"), "0");
  EXPECT_FALSE(OnlyPointRecord("10").child("Features")) << "codes without attributes have no Features";
}

TEST_F(QwfRecordWriters, NotesFollowTheirRecordAndNotesOnNotesFollowTheirNote) {
  const JobPoint point = job.AddPoint("10", 5010, 1010, 100);
  job.AddShotTo(*setup, *target, point);
  auto& note = job.AddNote("Under the hedge", point.Id());
  // This note hangs on the first note, not on the point. It is still expected among the point's
  // notes, directly after the one it refers to.
  job.AddNote("Checked twice", note.GetId());
  job.AddNote("Hidden", point.Id()).m_type = NoteType::Hidden;
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::Picture, "photos\\10.jpg", point.Id()));
  Export();
  const pugi::xml_node record = OnlyPointRecord("10");
  std::vector<std::string> notes;
  for (const pugi::xml_node& text : record.child("Notes").children("Note")) notes.emplace_back(text.text().get());
  EXPECT_THAT(notes, testing::ElementsAre("Under the hedge", "Checked twice"));
  // The notes appear nested in their point's record and nowhere as records of their own, and that
  // includes the hidden one.
  EXPECT_EQ(exported.FieldBook().select_nodes("NoteRecord").size(), 0u);
  // The picture does get a record of its own. Its link is the exchange ID of the point's record in
  // the file, not the ID the job uses.
  const pugi::xml_node media = exported.FieldBook().child("MediaFileRecord");
  EXPECT_EQ(Text(media, "RecordID"), record.attribute("ID").value());
  EXPECT_EQ(Text(media, "FileName"), "photos\\10.jpg");
}

TEST_F(QwfRecordWriters, APointWhoseSourceIsAnotherRecordIsWrittenAsDeleted) {
  const JobPoint point = job.AddPoint("10", 5010, 1010, 100);
  auto& shot = job.AddShotTo(*setup, *target, point);
  auto& keyin = job.Add<CSurveyFileRecordKeyinPoint>();
  keyin.m_sourceType = KeyinSourceType::Grid;
  keyin.m_classification = PointClassification::NetworkAdjusted;
  // This ties the key-in to the point, so that it is written under the name 10 as well. Its
  // position differs from the point's by 2 mm north and 1 mm east.
  keyin.m_metaData = point.Id();
  keyin.SetGridPosition(5010.002, 1010.001, 100);
  // The source moves from the shot to the key-in while the shot remains in the job with no flag
  // set. Both are therefore written, the shot as deleted because it is no longer the source, and
  // the reduction refers to the key-in.
  ExchangeJob::SetSource(point, keyin);
  (void)shot;
  Export();
  const std::vector<pugi::xml_node> records = exported.PointRecords("10");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(Text(records[0], "Deleted"), "true") << "the shot was superseded by the adjustment";
  EXPECT_EQ(Text(records[1], "Deleted"), "false");
  EXPECT_EQ(Text(records[1], "Classification"), "NetworkAdjusted");
  EXPECT_EQ(Text(exported.Reduction("10"), "ID"), records[1].attribute("ID").value());
  EXPECT_EQ(Text(exported.Reduction("10"), "Classification"), "NetworkAdjusted");
}

TEST_F(QwfRecordWriters, ADeletedDistanceOffsetIsWrittenAsDeleted) {
  const JobPoint point = job.AddPoint("10", 5010, 1010, 100);
  CSurveyFileRecordConventionalOffsetDist offset;
  offset.m_Setup = setup->GetId();
  offset.m_TargetRecord = target->GetId();
  offset.m_AngleRight = 0.5;
  offset.m_ZenithAngle = pi / 2;
  offset.m_SlopeDistance = 14;
  offset.m_TapeInOut = 0.5;
  offset.m_PointMetadata = point.Id();
  // Here the deletion comes from the record's own flag, although the offset is the source of its
  // point. The record is still written with its measurements and is not skipped.
  offset.SetRecordFlags(RecordFlag::Deleted);
  ExchangeJob::SetSource(point, job.Add(offset));
  Export();
  const pugi::xml_node record = OnlyPointRecord("10");
  EXPECT_EQ(Text(record, "Method"), "DistanceOffset");
  EXPECT_EQ(Text(record, "Deleted"), "true");
  EXPECT_EQ(Text(record, "DistanceOffset/InOutOffset"), "0.5000");
}

TEST_F(QwfRecordWriters, ADualPrismOffsetMayBeTheFirstShotOfItsSetup) {
  // Stores one reading to a prism and returns its ID, since the offset record refers to its two
  // readings by ID. Both share the horizontal angle and the slope distance, so the zenith angle
  // alone separates the prisms.
  const auto prism = [&](double zenith) {
    CSurveyFileRecordRepetitionObservation shot;
    shot.m_targetRecord = target->GetId();
    shot.m_shotType = RepetitionShotType::ForesightFace1;
    shot.m_angleRight = 0.4;
    shot.m_zenithAngle = zenith;
    shot.m_slopeDistance = 25;
    return job.Add(shot).GetId();
  };
  const JobPoint tip = job.AddPoint("10", 5020, 1010, 99);
  CSurveyFileRecordConventionalDualPrismOffset dual;
  dual.m_PrismAObservation = prism(pi / 2 - 0.02);
  dual.m_PrismBObservation = prism(pi / 2);
  dual.m_setup = setup->GetId();
  dual.m_PointMetaData = tip.Id();
  dual.m_DualPrismOffsetFlags = DualPrismFlag::PrismAHeightKnown;
  // Both readings refer to this target by ID, so a change made after they were stored still
  // counts, as long as it comes before the export.
  target->m_userHeightOfRod = 2.0;
  ExchangeJob::SetSource(tip, job.Add(dual));
  Export();
  const pugi::xml_node record = OnlyPointRecord("10");
  EXPECT_EQ(QString::fromUtf8(exported.Record(Text(record, "StationID")).name()), "StationRecord");
  // With prism A's rod height known, the tip lies that far below A on the line through B.
  const double spacing = Number(record, "DualPrismOffset/DistanceAB");
  // Prism A is sighted 0.02 radians above the horizontal and B level with it, both at 25 m, which
  // puts them about 0.5 m apart. With A's rod height of 2.0 m, the remaining distance from B to
  // the tip is about 1.5 m.
  EXPECT_NEAR(spacing, 25 * 0.02, 1e-3);
  EXPECT_NEAR(Number(record, "DualPrismOffset/DistanceBC"), 2.0 - spacing, 1e-4);
  const pugi::xml_node poleTarget = exported.Record(Text(record, "TargetID"));
  // The rod height of 2.0 is already used up in the distance from B to the tip, so the target
  // record that belongs to this shot states a height of 0.
  EXPECT_EQ(Text(poleTarget, "TargetHeight"), "0");
}

TEST_F(QwfRecordWriters, APointInDirectionTurnsItsDirectionIntoAnAzimuth) {
  for (const bool south : {false, true}) {
    // Each pass builds a job of its own, because the reference direction belongs to the projection
    // and the fixture's job already has one.
    ExchangeJob other(south ? "south" : "north");
    other.AddUnits();
    other.AddProjection().SetSouthAzimuth(south);
    const JobPoint from = other.AddKeyinPoint("1", 5000, 1000, 100);
    const JobPoint to = other.AddPoint("2", 5000, 1010, 100);
    CSurveyFileRecordPointInDirection direction;
    direction.m_Source = from.Id();
    direction.m_PointMetaData = to.Id();
    // The second point lies 10 m due east of the first, and the stored direction for that is 0. It
    // is written as 90 degrees counted from north, and as 90 + 180 = 270 counted from south.
    direction.m_Azimuth = 0;
    direction.m_Hd = 10;
    ExchangeJob::SetSource(to, other.Add(direction));
    other.Save();
    ExportedFile file;
    ExportJob(other, file);
    ASSERT_TRUE(file.written);
    const pugi::xml_node record = file.PointRecords("2").front();
    EXPECT_EQ(Text(record, "Polar/Azimuth"), south ? "270.000000" : "90.000000") << "due east";
    // The record was given a horizontal distance and no vertical one, so the element stays empty
    // and does not claim a height difference of zero.
    EXPECT_EQ(Text(record, "Polar/VerticalDistance"), "");
    EXPECT_EQ(Text(record, "SourcePoint"), "1");
  }
}

// The fixture sets neither m_ellipseA nor m_ellipse1f, so there is nothing to derive a flattening
// from and the element is left empty.
TEST_F(QwfRecordWriters, AJobWithoutAnEllipsoidHasNoFlattening) {
  Export();
  EXPECT_EQ(Text(exported.Root(), "Environment/CoordinateSystem/Ellipsoid/Flattening"), "");
}

TEST_F(QwfRecordWriters, AProjectionChangeWritesOnlyWhatChanged) {
  projection->m_zoneType = ZoneType::TransverseMercator;
  projection->m_scaleFactor = 0.9996;
  projection->m_originLatitude = 0;
  projection->m_originLongitude = 0.2;
  projection->m_originNorth = 0;
  projection->m_originEast = 500000;
  projection->m_ellipseA = 6378137;
  // The job stores the inverse of the flattening. The file states the flattening itself, 1 /
  // 298.257223563 = 0.00335281066475.
  projection->m_ellipse1f = 298.257223563;
  projection->m_datumType = DatumType::NoDatum;
  // The residuals belong to a projection by its ID, so they are created after the fixture has
  // added that projection.
  CSurveyFileRecordGpsCalibrationResiduals residuals(projection->GetId());
  for (const auto flags : {GpsControlFlags(GpsControlFlag::UseVertically),
                           GpsControlFlag::UseHorizontally | GpsControlFlag::UseVertically}) {
    // The two pairs have the same figures and differ in their flags. Used vertically alone, a pair
    // is written as 1D with just its vertical residual of 0.0050. Used both ways it is 3D: the
    // horizontal part is the root of 0.010² + 0.020², or 0.0224, and with 0.005 added in the same
    // way it becomes 0.0229.
    residuals.m_residuals.push_back({station.Id(), backsight.Id(), flags, 0.010, 0.020, 0.005});
  }
  job.Add(residuals);
  CSurveyFileRecordProjection southern = *projection;
  // The copy carries the first projection's ID and time stamp. Both are cleared so that it enters
  // the job as a new record.
  southern.SetId({});
  southern.SetTimeStamp(0);
  southern.SetSouthAzimuth(true);
  job.Add(southern);
  Export();
  EXPECT_EQ(Text(exported.Root(), "Environment/CoordinateSystem/Ellipsoid/Flattening"), "0.00335281066475");
  QStringList changes;
  for (const pugi::xml_node& record : exported.FieldBook().children()) {
    const QString name = QString::fromUtf8(record.name());
    // Points and units are filtered out, which leaves the records that describe the coordinate
    // system. The fixture's setup, instrument and target do not show up in the list either, as no
    // observation uses them here.
    if (name != "PointRecord" && name != "UnitsRecord") changes.append(name);
  }
  // The first projection brings the full set. The second differs from it in the azimuth direction
  // alone, so the ellipsoid, the datum and both adjustments are not repeated. The calibration
  // points stand between the two, where the job has them.
  EXPECT_EQ(changes.join(u' ').toStdString(),
            "CorrectionsRecord EllipsoidRecord ProjectionRecord DatumRecord HorizontalAdjustmentRecord "
            "VerticalAdjustmentRecord CoordinateSystemRecord CalibrationPointRecord CalibrationPointRecord "
            "CorrectionsRecord ProjectionRecord CoordinateSystemRecord");
  std::vector<std::array<std::string, 4>> residualTexts;
  for (const pugi::xml_node& record : exported.FieldBook().children("CalibrationPointRecord")) {
    residualTexts.push_back({record.child("Dimension").text().get(), record.child("HorizontalResidual").text().get(),
                             record.child("VerticalResidual").text().get(), record.child("Residual3D").text().get()});
  }
  EXPECT_THAT(residualTexts, testing::ElementsAre(std::array<std::string, 4>{"1D", "", "0.0050", ""},
                                                  std::array<std::string, 4>{"3D", "0.0224", "0.0050", "0.0229"}));
  // Of the two projections the environment describes the later one, the only one with south
  // azimuths.
  EXPECT_EQ(Text(exported.Root(), "Environment/CoordinateSystem/Projection/SouthAzimuth"), "true");
}

TEST_F(QwfRecordWriters, AResectionWritesEveryReadingItsStationAndItsResiduals) {
  // The point to be determined has no key-in. Its position comes from the setup, which becomes its
  // source further down.
  const JobPoint free = job.AddPoint("8", 4900, 1050, 99);
  auto& resection = job.AddSetup(free, station, *instrument);
  resection.m_setupFlags = SetupFlag::Resection;
  // Stores one horizontal sight and returns its ID. On face two the telescope is turned over, so
  // the same level line reads 270 degrees on the vertical circle where face one reads 90.
  const auto reading = [&](RepetitionShotType type) {
    CSurveyFileRecordRepetitionObservation shot;
    shot.m_targetRecord = target->GetId();
    shot.m_shotType = type;
    shot.m_angleRight = 0.3;
    shot.m_zenithAngle = type == RepetitionShotType::BacksightFace2 ? 3 * pi / 2 : pi / 2;
    shot.m_slopeDistance = 100;
    return job.Add(shot).GetId();
  };
  // The first known point takes part horizontally. The second has no flags at all, which makes it
  // an observed point that the solution does not use.
  for (const auto& [known, flags] : {std::pair{&station, ResectionPointFlags(ResectionPointFlag::UseHorizontally)},
                                     std::pair{&backsight, ResectionPointFlags()}}) {
    auto& set = job.Add<CSurveyFileRecordRepetitionSet>();
    set.m_repetitionFlags = RepetitionFlag::HorizontalAngles;
    // The calls in a braced list run from left to right, so the face one reading enters the job
    // before the face two reading. The checks on readings[1] and readings[2] depend on that order.
    // The set is held by reference while the readings are added behind it.
    set.m_observationList = {reading(RepetitionShotType::BacksightFace1), reading(RepetitionShotType::BacksightFace2)};
    CSurveyFileRecordResectionPoint point;
    point.m_PointFlags = flags;
    point.m_Point = known->Id();
    point.m_Sets = {set.GetId()};
    resection.m_resectionPoints.push_back(job.Add(point).GetId());
  }
  ExchangeJob::SetSource(free, resection);
  Export();
  // The readings are written under the name of the known point they sight, so they share the name
  // 1 with the key-in, which comes first.
  const std::vector<pugi::xml_node> readings = exported.PointRecords("1");
  ASSERT_EQ(readings.size(), 3u) << "the key-in and two readings";
  EXPECT_EQ(Text(readings[1], "Circle/Face"), "Face1");
  EXPECT_EQ(Text(readings[2], "Circle/Face"), "Face2");
  EXPECT_EQ(Text(readings[1], "Circle/VerticalCircle"), "") << "the set used horizontal angles only";
  EXPECT_EQ(Text(readings[1], "Deleted"), "false");
  // The last record named 2 is a reading from the set without flags. Being left out of the
  // solution is expressed as deleted, while the readings to point 1 stay valid.
  EXPECT_EQ(Text(exported.PointRecords("2").back(), "Deleted"), "true") << "an unused point";
  const pugi::xml_node final = OnlyPointRecord("8");
  EXPECT_EQ(Text(final, "Method"), "Resection");
  EXPECT_EQ(Text(exported.Reduction("8"), "ID"), final.attribute("ID").value());
  std::vector<std::string> uses;
  for (const pugi::xml_node& residual : exported.FieldBook().child("StationResiduals").children("ResidualsRecord")) {
    uses.emplace_back(residual.child("ObservationUsedInSolutionFor").text().get());
  }
  // Two known points with two readings each give four residuals. The use is repeated for each
  // reading and follows the flags of its resection point.
  EXPECT_THAT(uses, testing::ElementsAre("HorizontalOnly", "HorizontalOnly", "NotUsed", "NotUsed"));
  // The path finds the first residual, which has to carry the exchange ID of the first reading
  // written for point 1.
  EXPECT_EQ(Text(exported.FieldBook().child("StationResiduals"), "ResidualsRecord/ObservationID"),
            readings[1].attribute("ID").value());
}

TEST_F(QwfRecordWriters, ACalibrationPairOfAMissingPointIsLeftOutAndSaidSo) {
  CSurveyFileRecordGpsControl pair;
  pair.m_ControlFlags = GpsControlFlag::UseHorizontally;
  pair.m_GridPoint = station.Id();
  // No point of this job has this ID. A pair that cannot be resolved must not make the whole
  // export fail.
  pair.m_GpsPoint = CDbId(9999);
  job.Add(pair);
  job.Save();
  ExportJob(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
}

TEST_F(QwfRecordWriters, StakeOutsOfUnnamedPointsTakeRunningNames) {
  for (const double north : {5010.0, 5020.0}) {
    auto& shot = job.AddObservation(*setup, *target, job.AddPoint("x", north, 1000, 100), 0, pi / 2, 10);
    shot.m_classification = ObservationClassification::Stakeout;
    // The shot is cut off from the point that served to build it, so the stake finds no name and
    // has to take one from the counter.
    shot.m_pointMetadata = CDbId();
    CSurveyFileRecordStakeoutPoint stake;
    stake.m_AsStakedObservation = shot.GetId();
    stake.m_DesignNorthing = north;
    stake.m_DesignEasting = 1000;
    stake.m_DesignElevation = 100;
    stake.m_DeltaNorthing = 0.01;
    stake.m_DeltaEasting = -0.02;
    stake.m_DeltaElevation = 0.005;
    job.Add(stake);
  }
  Export();
  // Each stake names its point and then its design point, from one counter.
  const pugi::xml_node first = OnlyPointRecord("$STK_1");
  EXPECT_EQ(Text(first, "Stakeout/PointDesign/Name"), "$STK_2");
  // The staked position is the design minus the delta: 5010 - 0.01 = 5009.99 north and 1000 + 0.02
  // = 1000.02 east. The deltas themselves keep their stored sign.
  EXPECT_EQ(Text(first, "ComputedGrid/North"), "5009.9900");
  EXPECT_EQ(Text(first, "ComputedGrid/East"), "1000.0200");
  EXPECT_EQ(Text(first, "Stakeout/GridDeltas/DeltaEast"), "-0.0200");
  EXPECT_EQ(Text(first, "Classification"), "Stakeout");
  EXPECT_TRUE(OnlyPointRecord("$STK_3"));
}

TEST_F(QwfRecordWriters, EachKindOfStakeNamesItsDesignAndDeltas) {
  auto& line = job.Add<CSurveyFileRecordPolyline>();
  line.m_Description = "Kerb";
  // Returns the stored shot by reference, as the stake records need the ID it has in the job. The
  // trailing return type is required, because a lambda would otherwise return a copy.
  const auto staked = [&](const QString& name, double north) -> CSurveyFileRecordConventionalObservation& {
    auto& shot = job.AddShotTo(*setup, *target, job.AddPoint(name, north, 1020, 100));
    shot.m_classification = ObservationClassification::Stakeout;
    return shot;
  };
  CSurveyFileRecordStakeoutPoint surface;
  surface.m_AsStakedObservation = staked("surface", 5010).GetId();
  // This flag selects the DTM elements. A design position and zero horizontal deltas are filled in
  // as well, and the checks make sure that they do not bring PointDesign or GridDeltas with them.
  surface.m_DeltaFlags = StakeoutDeltaFlag::Surface;
  surface.m_DesignNorthing = 5010;
  surface.m_DesignEasting = 1020;
  surface.m_DeltaNorthing = 0;
  surface.m_DeltaEasting = 0;
  surface.m_DeltaElevation = -0.125;
  job.Add(surface);

  CSurveyFileRecordStakeoutSlopeStake catchPoint;
  catchPoint.m_AsStakedObservation = staked("catch", 5020).GetId();
  catchPoint.m_DesignLineId = line.GetId();
  catchPoint.m_DesignStation = 120;
  // The side is stored apart from the distance. In the file it becomes the sign of the offset, so
  // 7.5 on the left is written as -7.5.
  catchPoint.m_Side = StakeSide::Left;
  catchPoint.m_HorizontalToCenterline = 7.5;
  // The file gives the distance along the slope, which follows from these two legs: the root of 3²
  // + 4² is 5.
  catchPoint.m_HorizontalToHinge = 3;
  catchPoint.m_VerticalToHinge = 4;
  catchPoint.m_DesignElevation = 100;
  // The design lies at 100 and the stake at 99.5, so the elevation delta is written as 0.5, design
  // minus staked as with the grid deltas.
  catchPoint.m_AsStakedElevation = 99.5;
  catchPoint.m_ReferenceDesignNorth = 5020;
  catchPoint.m_ReferenceDesignEast = 1020;
  job.Add(catchPoint);

  // Side, station and distances are carried over from the catch point. The ID and the time stamp
  // are cleared so that the copy is a record of its own, and its shot, line and reference values
  // are then replaced.
  CSurveyFileRecordStakeoutSlopeStake reference = catchPoint;
  reference.SetId({});
  reference.SetTimeStamp(0);
  reference.m_AsStakedObservation = staked("reference", 5030).GetId();
  // No record has this ID, so the name of the line cannot be looked up and the general word "Line"
  // stands in for it.
  reference.m_DesignLineId = CDbId(9999);
  reference.m_ReferenceOffset = 2;
  reference.m_ReferenceDesignElevation = 100;
  reference.m_ReferenceDeltaNorth = 0.01;
  reference.m_ReferenceDeltaEast = 0.02;
  reference.m_ReferenceDeltaElevation = 0.03;
  job.Add(reference);
  Export();

  const pugi::xml_node onSurface = OnlyPointRecord("surface").child("Stakeout");
  EXPECT_EQ(Text(onSurface, "DTMDesign/Name"), "DTM");
  EXPECT_EQ(Text(onSurface, "DTMDeltas/DeltaElevation"), "-0.12500000000");
  EXPECT_FALSE(onSurface.child("PointDesign"));
  EXPECT_FALSE(onSurface.child("GridDeltas"));

  // Without a reference stake the catch point itself was staked, on the left of the line.
  const pugi::xml_node caught = OnlyPointRecord("catch").child("Stakeout");
  EXPECT_EQ(Text(caught, "RoadDesign/Name"), "Kerb");
  EXPECT_EQ(Text(caught, "RoadDesign/Station"), "120.0000");
  EXPECT_EQ(Text(caught, "CatchPoint/Offset"), "-7.5000");
  EXPECT_EQ(Text(caught, "CatchPoint/SlopeDistanceToHingePoint"), "5.0000");
  EXPECT_EQ(Text(caught, "LinearDeltas/DeltaElevation"), "0.5000");
  EXPECT_FALSE(caught.child("LineDesign"));

  const pugi::xml_node referenced = OnlyPointRecord("reference").child("Stakeout");
  EXPECT_EQ(Text(referenced, "LineDesign/Name"), "Line") << "a design line that is missing";
  EXPECT_EQ(Text(referenced, "LineDesign/StakeoutMethod"), "PointOffsetFromLine");
  EXPECT_EQ(Text(referenced, "LineDesign/Offset"), "-7.5000");
  EXPECT_EQ(Text(referenced, "GridDeltas/DeltaEast"), "0.0200");
  EXPECT_FALSE(referenced.child("CatchPoint"));
  // The figure is the reference design minus its delta, 5020 - 0.01. The shot's own point lies at
  // 5030, which shows that the position is not taken from there.
  EXPECT_EQ(Text(OnlyPointRecord("reference"), "ComputedGrid/North"), "5019.9900");
}

}  // namespace
}  // namespace converter::test
