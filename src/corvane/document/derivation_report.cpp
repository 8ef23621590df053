/*
 * Writes into a list of result lines how a point got its horizontal position and its elevation.
 * AddPointDerivationReport empties the list, sums up the two source records and passes each to a
 * dispatcher, which casts it to one record kind after another; the writer of a kind returns at
 * once on null, so only a matching kind leaves lines. The writers of instrument shots share the
 * helpers for reduced readings, target and setup. Records refer to one another by id, and one that
 * cannot be found shortens its section without an error.
 */
#include "corvane/document/derivation_report.h"

#include <functional>
#include <tuple>

#include "corvane/document/job_document.h"
#include "corvane/document/point_uses.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/source_texts.h"
#include "corvane/setup/observation_reduction.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

// These are ids of resource strings, turned into text when a line is written, so the numbers have
// to agree with the string table. Several labels serve more than one writer: kMethod stands in the
// summary as well as in the keyed-in, levelling and GNSS sections.
constexpr TextId kPosition{2112};
constexpr TextId kElevation{2254};
constexpr TextId kType{4648};
constexpr TextId kMethod{6531};
constexpr TextId kSource{6503};
constexpr TextId kReferenceFile{7751};
constexpr TextId kNotInJob{4296};
constexpr TextId kKeyedIn{6501};
constexpr TextId kPointInDirection{3433};
constexpr TextId kFromPoint{6836};
constexpr TextId kHorizontalDistance{6796};
constexpr TextId kNewElevation{5771};
constexpr TextId kVerticalDistance{2803};
constexpr TextId kRemoteElevation{3140};
constexpr TextId kFinalElevation{6778};
constexpr TextId kBenchmarkElevation{2871};
constexpr TextId kKeyedInElevation{5928};

constexpr TextId kObservation{6502};
constexpr TextId kClassification{4288};
constexpr TextId kNormal{6496};
constexpr TextId kAngleOffset{6556};
constexpr TextId kDistanceOffset{6557};
constexpr TextId kOffsetHorizontalAngle{3523};
constexpr TextId kOffsetZenithAngle{6775};
constexpr TextId kDualPrismOffset{4484};
constexpr TextId kPrismA{4485};
constexpr TextId kPrismB{7390};
constexpr TextId kHeightFrom{1562};
constexpr TextId kHorizontalAngle{7242};
constexpr TextId kZenithAngle{7240};
constexpr TextId kSlopeDistance{7241};
constexpr TextId kTarget{6904};
constexpr TextId kTargetName{1445};
constexpr TextId kPrism{6905};
constexpr TextId kTrackingPrism{6750};
constexpr TextId kTargetHeight{5320};
constexpr TextId kOccupiedPoint{1148};
constexpr TextId kInstrumentHeight{6760};
constexpr TextId kBacksightAzimuth{1553};
constexpr TextId kBacksightBearing{1552};
constexpr TextId kBacksight{6072};
constexpr TextId kCircleOnBacksight{3937};

constexpr TextId kGnssOffset{1925};
constexpr TextId kZenithAngleRead{6722};
constexpr TextId kSlopeDistanceRead{1418};
constexpr TextId kHeightOfInstrument{4041};
constexpr TextId kRodHeight{5171};
constexpr TextId kMagneticDeclination{6723};
constexpr TextId kGnssObservation{6608};
constexpr TextId kGnssCoordinates{6607};
constexpr TextId kRoverAntenna{6744};
constexpr TextId kAntenna{2284};
constexpr TextId kVector{4586};
constexpr TextId kAntennaPosition{7269};
constexpr TextId kDeltaX{6817};
constexpr TextId kDeltaY{6818};
constexpr TextId kDeltaZ{6819};
constexpr TextId kHorizontalPrecision{6729};
constexpr TextId kVerticalPrecision{6730};
constexpr TextId kAntennaType{6706};
constexpr TextId kMeasuredTo{6747};
constexpr TextId kMeasuredHeight{6707};
constexpr TextId kBasePoint{6711};
constexpr TextId kPointNumbered{7848};
constexpr TextId kMeasurementNumbered{7844};
constexpr TextId kLaserSlopeDistance{2063};
constexpr TextId kLaserZenithAngle{1214};
constexpr TextId kLaserHeight{7792};
constexpr TextId kLaserTargetHeight{7793};
constexpr TextId kSolution{6794};
constexpr TextId kIntersectionNumbered{7849};
// The readings of a laser measurement stand this far in, under numbered headings whose indent is
// 0.
constexpr int kMeasurementIndent = 2;

constexpr TextId kLevelled{5423};
constexpr TextId kLevelLoop{7270};
constexpr TextId kBacksightReading{4039};
constexpr TextId kForesightReading{4043};
constexpr TextId kBacksightDistance{7261};
constexpr TextId kForesightDistance{7262};

constexpr TextId kResection{1329};
constexpr TextId kKnownPoints{31801};  // Not 6928, which names the two points of a fixed station.
constexpr TextId kHorizontalUse{1299};
constexpr TextId kVerticalUse{2882};
constexpr TextId kUsed{31802};  // Not 6924, which heads the lists' columns of check boxes.
constexpr TextId kNotUsed{6925};

// Both trigonometric methods share one text, so the report does not tell them apart.
constexpr std::pair<LevelMethod, TextId> kLevelMethods[] = {
    {LevelMethod::ThreeWire, TextId{4331}},
    {LevelMethod::SingleWire, TextId{4332}},
    {LevelMethod::ElectronicLevel, TextId{4333}},
    {LevelMethod::Trigonometric, TextId{4334}},
    {LevelMethod::TrigonometricAlternating, TextId{4334}},
};
constexpr std::pair<LevelShotType, TextId> kLevelShotTypes[] = {
    {LevelShotType::TurningPoint, TextId{4324}}, {LevelShotType::BenchMark, TextId{4321}},
    {LevelShotType::SideShot, TextId{4322}},     {LevelShotType::PegTest, TextId{7247}},
    {LevelShotType::Stakeout, TextId{4323}},     {LevelShotType::ControlBenchMark, TextId{4320}},
};
/// The report's own names of an observation's classification, apart from those of the point's method: a mean of sets
/// is named for its repetitions, and a matched pair has no name here.
constexpr std::pair<ObservationClassification, TextId> kObservationClassifications[] = {
    {ObservationClassification::MeanTurnedAngle, TextId{2709}}, {ObservationClassification::Normal, kNormal},
    {ObservationClassification::Stakeout, TextId{6499}},        {ObservationClassification::Check, TextId{2850}},
    {ObservationClassification::MeanOfTwoEnds, TextId{2232}},
};

/// The text of a code, or an empty one for a code that the table lacks.
template <class Code, std::size_t N>
QString TextOf(const std::pair<Code, TextId> (&table)[N], Code code) {
  // The search takes the first entry with the code. A caller that writes the result without
  // testing it shows a label with an empty value when nothing matches.
  for (const auto& [entry, text] : table) {
    if (entry == code) return LoadResourceString(text);
  }
  return {};
}

/// By the record's code, which older jobs may hold beyond the kinds the program still offers.
constexpr std::pair<int, TextId> kTargetKinds[] = {
    {0, TextId{2525}}, {1, TextId{2405}}, {2, TextId{2537}}, {3, TextId{2692}}};
constexpr auto k360PrismText = "360°(2mm)";

/// A tape's length with the direction that its sign gives; none counts as the second.
struct TapeDirections {
  TextId positive;
  TextId otherwise;
};
constexpr TapeDirections kInOut{TextId{6409}, TextId{6774}};
constexpr TapeDirections kRightLeft{TextId{3417}, TextId{1160}};
constexpr TapeDirections kUpDown{TextId{6773}, TextId{6408}};

// Ties a kind of keyed-in coordinates to its name, which serves twice: before the record's name in
// the summary and as the title over the coordinates themselves.
struct KeyinKind {
  KeyinSourceType kind;
  TextId heading;
};

constexpr KeyinKind kKeyinKinds[] = {
    {KeyinSourceType::Grid, TextId{3368}},
    {KeyinSourceType::Wgs84, TextId{3514}},
    {KeyinSourceType::LocalGeodetic, TextId{3515}},
};

QString Heading(TextId text) {
  return LoadResourceString(text) + ':';
}

// Null means a type that the table lacks. SourcePrefix then adds nothing, and
// AddKeyinPointSourceLines ends before the coordinates, as it could not tell in which form to
// write them.
const KeyinKind* FindKeyinKind(KeyinSourceType type) {
  for (const KeyinKind& kind : kKeyinKinds) {
    if (kind.kind == type) return &kind;
  }
  return nullptr;
}

/// A keyed-in position names its kind of coordinates before its record's.
QString SourcePrefix(const CSurveyFileRecord& source) {
  const auto* keyin = dynamic_cast<const CSurveyFileRecordKeyinPoint*>(&source);
  const KeyinKind* kind = keyin ? FindKeyinKind(keyin->m_sourceType) : nullptr;
  return kind ? LoadResourceString(kind->heading) + ' ' : QString();
}

// HasJob is tested first, so the point database is not asked for while no job is open. Callers
// treat null as a point that is not there and leave out what depends on it.
const CPointRecord* FindPoint(const CCorvaneDoc& job, const CDbId& id) {
  return job.HasJob() ? job.GetPointDatabase().FindPointById(id) : nullptr;
}

template <class Record>
const Record* FindJobRecord(const CCorvaneDoc& job, const CDbId& id) {
  // A null pointer passes through dynamic_cast as null, so callers need a single test for no job,
  // no record under the id and a record of another kind.
  return job.HasJob() ? dynamic_cast<const Record*>(job.FindRecord(id)) : nullptr;
}

void AddTape(ResultLines& lines, const TapeDirections& directions, double length) {
  // The label alone carries the sign: with kInOut, 1.5 is written as 1.5 under the first text and
  // -1.5 as 1.5 under the second. Zero and an unset length also take the second. An unset length
  // is passed on as kUnset and kept out of std::abs, so that the marker arrives unchanged.
  const bool positive = IsSet(length) && length > 0;
  lines.AddDistanceLine(positive ? directions.positive : directions.otherwise,
                        IsSet(length) ? std::abs(length) : kUnset);
}

/// What the observation tells, once its setup and target are found; false when either is missing.
bool AddObservationLines(const CCorvaneDoc& job, ResultLines& lines, const CDbId& setupId, const CDbId& targetId,
                         double horizontalAngle, double zenithAngle, double slopeDistance,
                         const std::function<void()>& extra = {}) {
  const auto* setup = FindJobRecord<CSurveyFileRecordStationSetup>(job, setupId);
  const auto* target = FindJobRecord<CSurveyFileRecordConventionalTarget>(job, targetId);
  // Both records are needed to reduce the readings, so nothing is written here when one is
  // missing, and extra is not run. The callers ignore the result; the position and classification
  // lines they wrote beforehand stay.
  if (!setup || !target) return false;
  AddReducedObservationLines(lines, setup, target, horizontalAngle, zenithAngle, slopeDistance);
  // The offset writers put their own lines here, between the readings and the target. The test is
  // needed because calling an empty std::function throws.
  if (extra) extra();
  AddTargetLines(lines, target);
  AddSetupLines(job, lines, setup);
  return true;
}

}  // namespace

void AddPointDerivationReport(const CCorvaneDoc& job, ResultLines& lines, const CPointRecord* point) {
  // Clearing comes before the null test, so that a call without a point leaves an empty list and
  // not the report of the point shown before.
  lines.DeleteAllLines();
  if (!point) return;
  lines.AddLine(kType, GetPointStatusText(*point));
  // For a temporary point the method line only says whether it comes from a reference file or is
  // not in the job, and its source records are not consulted.
  if (point->IsTemporary()) {
    lines.AddLine(kMethod, LoadResourceString(point->IsExternalReference() ? kReferenceFile : kNotInJob));
  } else {
    const CSurveyFileRecord* horizontal = point->GetHorizontalSourceRecord();
    const CSurveyFileRecord* vertical = point->GetVerticalSourceRecord();
    if (horizontal) {
      lines.AddLine(Heading(kPosition));
      lines.AddLine(kSource, SourcePrefix(*horizontal) + GetRecordTypeName(horizontal->GetTypeId()));
      lines.AddLine(kMethod, point->GetHorizontalMethodText());
    }
    if (vertical) {
      lines.AddLine(Heading(kElevation));
      lines.AddLine(kSource, GetRecordTypeName(vertical->GetTypeId()));
      lines.AddLine(kMethod, point->GetVerticalMethodText());
    }
    // The details follow once both summaries are written, so position and elevation can be
    // compared at the top. Either record may be null, which these calls take as nothing to add.
    AddHorizontalSourceLines(job, lines, horizontal);
    AddVerticalSourceLines(job, lines, vertical);
  }
  // This comes last so that the widths can take account of all the lines above.
  lines.AutoSizeColumns();
}

void AddHorizontalSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecord* source) {
  if (!source) return;
  lines.AddBlankLine();
  // Each cast gives null unless the record is of that class or one derived from it, and each
  // writer takes null as nothing to do. A new kind of source needs its own call here; until then
  // it leaves only the blank line. If one listed class were derived from another, both writers
  // would run.
  AddKeyinPointSourceLines(lines, dynamic_cast<const CSurveyFileRecordKeyinPoint*>(source));
  AddConventionalObservationSourceLines(job, lines,
                                        dynamic_cast<const CSurveyFileRecordConventionalObservation*>(source));
  AddOffsetDistanceSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordConventionalOffsetDist*>(source));
  AddOffsetAngleSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordConventionalOffsetAngle*>(source));
  AddPointInDirectionSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordPointInDirection*>(source));
  AddDualPrismOffsetSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordConventionalDualPrismOffset*>(source));
  AddGpsOffsetSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordGpsOffset*>(source));
  AddGpsObservationSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordGpsObservation*>(source));
  AddGpsCoordinateSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordGpsObservationCoordinate*>(source));
  AddGpsDistDistOffsetSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordGpsDistDistOffset*>(source));
  AddResectionSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordStationSetup*>(source));
}

void AddVerticalSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecord* source) {
  if (!source) return;
  lines.AddBlankLine();
  // This works like the horizontal dispatcher, but for the kinds that give an elevation alone. A
  // vertical source of another kind adds just the blank line, its name and method being in the
  // summary already.
  AddRemoteElevationSourceLines(lines, dynamic_cast<const CSurveyFileRecordRemoteElevation*>(source));
  AddVerticalKeyinSourceLines(lines, dynamic_cast<const CSurveyFileRecordVerticalKeyinPoint*>(source));
  AddLevelingSourceLines(job, lines, dynamic_cast<const CSurveyFileRecordLevelingReduced*>(source));
}

void AddKeyinPointSourceLines(ResultLines& lines, const CSurveyFileRecordKeyinPoint* keyin) {
  if (!keyin) return;
  lines.AddLine(kPosition, LoadResourceString(kKeyedIn));
  lines.AddLine(kMethod, GetKeyinClassificationText(keyin));
  const KeyinKind* kind = FindKeyinKind(keyin->m_sourceType);
  if (!kind) return;
  lines.AddLine(kind->heading);
  if (kind->kind == KeyinSourceType::Grid) {
    // A grid position is stored with its first two values the other way round from a location:
    // stored values of 100, 200 and 10 are passed as 200, 100 and 10. The geodetic kinds keep
    // their order, which is latitude, longitude and height, as in AddGpsCoordinateSourceLines.
    lines.AddCoordinatesLines({}, CLocation(keyin->m_sourceB, keyin->m_sourceA, keyin->m_sourceC));
  } else {
    lines.AddGeodeticPositionLines({}, CLocation(keyin->m_sourceA, keyin->m_sourceB, keyin->m_sourceC));
  }
}

void AddPointInDirectionSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                    const CSurveyFileRecordPointInDirection* direction) {
  if (!direction) return;
  lines.AddLine(kPosition, LoadResourceString(kPointInDirection));
  const CPointRecord* from = FindPoint(job, direction->m_Source);
  // The direction and distances are measured from this point and say nothing without it, so the
  // section ends after its first line when the point is not found.
  if (!from) return;
  lines.AddLine(kFromPoint, from->GetName());
  lines.AddAzimuthBearingLines(direction->m_Azimuth);
  lines.AddDistanceLine(kHorizontalDistance, direction->m_Hd);
  // One field holds two kinds of value, and the flag tells which. A stored 12.5 is the new point's
  // elevation when the flag is set, and otherwise the vertical distance from the starting point.
  // Reading the field without the flag would mix up the two.
  if (direction->m_PointInDirectionFlags.testFlag(PointInDirectionFlag::IsElevation)) {
    lines.AddConvertedDistanceLine(kNewElevation, direction->m_VdElevation);
  } else {
    lines.AddDistanceLine2(kVerticalDistance, direction->m_VdElevation);
  }
}

void AddRemoteElevationSourceLines(ResultLines& lines, const CSurveyFileRecordRemoteElevation* remote) {
  if (!remote) return;
  lines.AddLine(kElevation, LoadResourceString(kRemoteElevation));
  lines.AddDistanceLine(kFinalElevation, remote->m_FinalElevation);
  lines.AddDistanceLine(kBenchmarkElevation, remote->m_BenchmarkElevation);
}

void AddVerticalKeyinSourceLines(ResultLines& lines, const CSurveyFileRecordVerticalKeyinPoint* keyin) {
  if (!keyin) return;
  lines.AddLine(kElevation, LoadResourceString(kKeyedIn));
  lines.AddConvertedDistanceLine(kKeyedInElevation, keyin->m_Elevation);
}

void AddLevelingSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                            const CSurveyFileRecordLevelingReduced* observation) {
  if (!observation) return;
  lines.AddLine(kElevation, LoadResourceString(kLevelled));
  const auto* loop = FindJobRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(job, observation->m_LoopIdObserved);
  if (!loop) return;
  lines.AddLine(kLevelLoop, loop->m_NA_LoopName);
  // Only the first reading is looked up, and only for its method; the figures below come from the
  // reduced observation. Calling front() on an empty list is undefined, hence the test before it.
  // Without a reading the section ends at the loop's name.
  const auto* reading = observation->m_ObservationList.empty() ? nullptr
                                                               : FindJobRecord<CSurveyFileRecordLevelingObservation>(
                                                                     job, observation->m_ObservationList.front());
  if (!reading) return;
  lines.AddLine(kMethod, TextOf(kLevelMethods, reading->m_eMethod));
  lines.AddLine(kType, TextOf(kLevelShotTypes, observation->m_eShotType));
  // m_VD holds the reading of whichever sight this is, so it goes under the backsight label in one
  // case and under the foresight label in the other. Any other sight keeps the method and type
  // lines and adds no figures.
  switch (observation->m_eBacksightOrForesight) {
    case LevelSight::Backsight:
      // The elevation that the backsight was read on. Showing the height of instrument here, as well as on its own
      // line, would give the surveyor a wrong elevation.
      lines.AddConvertedDistanceLine(kNewElevation, observation->m_BSEL);
      lines.AddConvertedDistanceLine(kBacksightReading, observation->m_VD);
      lines.AddConvertedDistanceLine(kHeightOfInstrument, observation->m_ComputedHeightOfInstrument);
      if (IsSet(observation->m_FSEL)) lines.AddConvertedDistanceLine(kForesightReading, observation->m_FSEL);
      if (IsSet(observation->m_HD_BS)) lines.AddDistanceLine(kBacksightDistance, observation->m_HD_BS);
      break;
    case LevelSight::Foresight:
      // Each value of a foresight is left out when unset. The first three lines of a backsight are
      // written without such a test.
      if (IsSet(observation->m_ComputedHeightOfInstrument)) {
        lines.AddConvertedDistanceLine(kHeightOfInstrument, observation->m_ComputedHeightOfInstrument);
      }
      if (IsSet(observation->m_VD)) lines.AddConvertedDistanceLine(kForesightReading, observation->m_VD);
      if (IsSet(observation->m_FSEL)) lines.AddConvertedDistanceLine(kNewElevation, observation->m_FSEL);
      if (IsSet(observation->m_HD_FS)) lines.AddDistanceLine(kForesightDistance, observation->m_HD_FS);
      break;
    default:
      break;
  }
}

void AddConventionalObservationSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                           const CSurveyFileRecordConventionalObservation* observation) {
  if (!observation) return;
  lines.AddLine(kPosition, LoadResourceString(kObservation));
  // The line stands even for a classification without a name.
  lines.AddLine(kClassification, TextOf(kObservationClassifications, observation->m_classification));
  // The lines above stand even if the setup or target is not found, in which case this call adds
  // nothing.
  AddObservationLines(job, lines, observation->m_setupRecord, observation->m_targetRecord, observation->m_angleRight,
                      observation->m_zenithAngle, observation->m_slopeDistance);
}

void AddOffsetAngleSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                               const CSurveyFileRecordConventionalOffsetAngle* offset) {
  if (!offset) return;
  lines.AddLine(kPosition, LoadResourceString(kAngleOffset));
  lines.AddLine(kClassification, LoadResourceString(kNormal));
  // The lambda captures by reference, which holds because AddObservationLines runs it before
  // returning and does not keep it. Each offset angle appears only if it is set, so a shot offset
  // in one direction gets one extra line.
  AddObservationLines(job, lines, offset->m_Setup, offset->m_TargetRecord, offset->m_AngleRight, offset->m_ZenithAngle,
                      offset->m_SlopeDistance, [&] {
                        if (IsSet(offset->m_OffsetHorizAngle)) {
                          lines.AddAngleLine(kOffsetHorizontalAngle, offset->m_OffsetHorizAngle);
                        }
                        if (IsSet(offset->m_OffsetZenithAngle)) {
                          lines.AddAngleLine(kOffsetZenithAngle, offset->m_OffsetZenithAngle);
                        }
                      });
}

void AddOffsetDistanceSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                  const CSurveyFileRecordConventionalOffsetDist* offset) {
  if (!offset) return;
  lines.AddLine(kPosition, LoadResourceString(kDistanceOffset));
  lines.AddLine(kClassification, LoadResourceString(kNormal));
  AddObservationLines(job, lines, offset->m_Setup, offset->m_TargetRecord, offset->m_AngleRight, offset->m_ZenithAngle,
                      offset->m_SlopeDistance, [&] {
                        // All three tapes are written, even unset ones, unlike the angles of an
                        // angle offset. An unset tape appears under its second direction, as
                        // AddTape decides.
                        AddTape(lines, kInOut, offset->m_TapeInOut);
                        AddTape(lines, kRightLeft, offset->m_TapeRightLeft);
                        AddTape(lines, kUpDown, offset->m_TapeUpDown);
                      });
}

void AddDualPrismOffsetSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                   const CSurveyFileRecordConventionalDualPrismOffset* offset) {
  if (!offset) return;
  const auto* setup = FindJobRecord<CSurveyFileRecordStationSetup>(job, offset->m_setup);
  const auto* prismA = FindJobRecord<CSurveyFileRecordRepetitionObservation>(job, offset->m_PrismAObservation);
  const auto* prismB = FindJobRecord<CSurveyFileRecordRepetitionObservation>(job, offset->m_PrismBObservation);
  const auto* targetA =
      prismA ? FindJobRecord<CSurveyFileRecordConventionalTarget>(job, prismA->m_targetRecord) : nullptr;
  const auto* targetB =
      prismB ? FindJobRecord<CSurveyFileRecordConventionalTarget>(job, prismB->m_targetRecord) : nullptr;
  // All records are looked up before the first line is written, so one that is missing leaves the
  // section empty, without even a position line. The prisms need no test of their own: a target is
  // null whenever its prism is.
  if (!setup || !targetA || !targetB) return;
  lines.AddLine(kPosition, LoadResourceString(kDualPrismOffset));
  lines.AddLine(kClassification, LoadResourceString(kNormal));
  // The first tuple fixes the element type, and the braces of the second are converted to it. Each
  // prism has its own target, so the prism constant used in the reduction can differ between the
  // two.
  for (const auto& [heading, prism, target] : {std::tuple(kPrismA, prismA, targetA), {kPrismB, prismB, targetB}}) {
    lines.AddLine(heading);
    AddReducedObservationLines(lines, setup, target, prism->m_angleRight, prism->m_zenithAngle, prism->m_slopeDistance);
    AddTargetLines(lines, target);
  }
  // If both flags are set, prism A is named; if neither is, the line is left out.
  if (offset->m_DualPrismOffsetFlags.testFlag(DualPrismFlag::PrismAHeightKnown)) {
    lines.AddLine(kHeightFrom, LoadResourceString(kPrismA));
  } else if (offset->m_DualPrismOffsetFlags.testFlag(DualPrismFlag::PrismBHeightKnown)) {
    lines.AddLine(kHeightFrom, LoadResourceString(kPrismB));
  }
  // Both prisms were observed from the same setup, so it is written once, after the pair.
  AddSetupLines(job, lines, setup);
}

void AddReducedObservationLines(ResultLines& lines, const CSurveyFileRecordStationSetup* setup,
                                const CSurveyFileRecordConventionalTarget* target, double horizontalAngle,
                                double zenithAngle, double slopeDistance) {
  if (!setup || !target) return;
  ObservationReduction reduction;
  reduction.m_prismConstant = target->m_prismConstant;
  reduction.m_prismKind = target->m_prismType;
  // The ppm factor counts only when the setup says to apply it; otherwise the reduction keeps the
  // value it starts with. Curvature follows a flag too, while the refraction coefficient is handed
  // over in either case.
  if (setup->m_setupFlags.testFlag(SetupFlag::ApplyPpm)) reduction.m_ppm = setup->m_ppmFactor;
  reduction.m_applyCurvature = setup->m_setupFlags.testFlag(SetupFlag::EarthCurvature);
  reduction.m_refractionCoefficient = setup->m_earthRefractionCorrectionFactor;
  CShotData shot;
  shot.m_horizontalAngle = horizontalAngle;
  shot.m_zenithAngle = zenithAngle;
  shot.m_slopeDistance = slopeDistance;
  // When the reduction fails no readings are written, not even the raw ones, which could be
  // mistaken for corrected values.
  if (!reduction.ReduceObservation(shot)) return;
  double shownAngle = shot.m_reducedHorizontalAngle;
  double shownZenith = shot.m_reducedZenithAngle;
  // A raw zenith angle above 180 degrees marks a shot taken in face two. If the reduction returned
  // it as face one, it is turned back, so that the surveyor sees angles like those on the
  // instrument. For a raw zenith of 270 degrees reduced to 90, with a horizontal angle of 10, the
  // lines show 10 + 180 = 190 and 360 - 90 = 270. A reduced zenith already above 180 is left
  // alone, as turning it again would undo the face.
  const bool face2 = IsSet(zenithAngle) && zenithAngle > kPi;
  if (face2 && IsSet(shownZenith) && shownZenith < kPi) {
    shownAngle = mod2PI(shownAngle + kPi);
    shownZenith = mod2PI(kTwoPi - shownZenith);
  }
  lines.AddAngleLine(kHorizontalAngle, shownAngle);
  lines.AddAngleLine(kZenithAngle, shownZenith);
  lines.AddDistanceLine3(kSlopeDistance, shot.m_reducedSlopeDistance);
}

void AddTargetLines(ResultLines& lines, const CSurveyFileRecordConventionalTarget* target) {
  if (!target) return;
  // The type is compared as a plain number, because the table is kept by stored code. A code that
  // is not listed writes no line at all, unlike a classification without a name.
  for (const auto& [code, text] : kTargetKinds) {
    if (static_cast<int>(target->m_targetType) == code) lines.AddLine(kTarget, LoadResourceString(text));
  }
  if (!target->m_userName.isEmpty()) lines.AddLine(kTargetName, target->m_userName);
  switch (target->m_prismType) {
    case PrismType::Prism360:
      // The degree sign lies outside ASCII, so the bytes are decoded as UTF-8. This text is fixed
      // in the code and does not come from the string resources.
      lines.AddLine(kPrism, QString::fromUtf8(k360PrismText));
      break;
    case PrismType::Tracking:
    case PrismType::TrackingPassive:
    case PrismType::TrackingActive:
      lines.AddLine(kPrism, LoadResourceString(kTrackingPrism));
      break;
    default:
      break;
  }
  double height = target->m_userHeightOfRod;
  // The height shown includes the entered vertical offset: a rod height of 1.80 with an offset of
  // 0.05 gives 1.85. Both values are tested first, since adding to or from an unset marker would
  // yield a figure that looks real. An offset without a rod height shows nothing.
  if (IsSet(height) && IsSet(target->m_userEnteredVerticalOffset)) height += target->m_userEnteredVerticalOffset;
  if (IsSet(height)) lines.AddDistanceLine2(kTargetHeight, height);
}

void AddSetupLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordStationSetup* setup) {
  if (!setup) return;
  if (const CPointRecord* station = FindPoint(job, setup->m_occupyPoint))
    lines.AddLine(kOccupiedPoint, station->GetName());
  if (IsSet(setup->m_heightOfInstrumentMeasured)) {
    lines.AddDistanceLine2(kInstrumentHeight, setup->m_heightOfInstrumentMeasured);
  }
  if (IsSet(setup->m_backsightAzimuth)) {
    lines.AddDirectionLine(kBacksightAzimuth, kBacksightBearing, setup->m_backsightAzimuth);
  }
  // A setup may have no backsight point, only an azimuth. The id is tested before the lookup, and
  // the azimuth line above does not depend on it.
  if (const CPointRecord* backsight =
          setup->m_backsightPoint.IsNone() ? nullptr : FindPoint(job, setup->m_backsightPoint)) {
    lines.AddLine(kBacksight, backsight->GetName());
  }
  // This line is written without a test, unlike those above, and takes the circle reading as the
  // setup corrects it, not a stored field.
  lines.AddAngleLine(kCircleOnBacksight, setup->GetCorrectedInstrumentCircle());
}

void AddResectionSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordStationSetup* setup) {
  // The dispatcher's cast matches any station setup, so the flag is what tells a resection from
  // other setups. Without it the section stays empty.
  if (!setup || !setup->m_setupFlags.testFlag(SetupFlag::Resection)) return;
  lines.AddLine(kPosition, LoadResourceString(kResection));
  lines.AddLine(kClassification, LoadResourceString(kNormal));
  // This counts the ids in the list, not the records found. With three ids of which one has no
  // record, it says 3 and that id gets no line below.
  lines.AddLine(kKnownPoints, QString::number(setup->m_resectionPoints.size()));
  // The word for used or not used is put into the format of its direction, so a known point gets
  // one line with two such parts, horizontal first.
  const auto useText = [](TextId format, bool used) {
    return FormatResourceStringValue(format, LoadResourceString(used ? kUsed : kNotUsed));
  };
  for (const CDbId& id : setup->m_resectionPoints) {
    const auto* known = FindJobRecord<CSurveyFileRecordResectionPoint>(job, id);
    if (!known) continue;
    const ResectionPointFlags use = known->m_PointFlags;
    // A direction counts as used when its own flag or UseBoth is set. A point with none of the
    // three flags is still listed, as not used in either direction.
    const bool horizontal = use & (ResectionPointFlag::UseBoth | ResectionPointFlag::UseHorizontally);
    const bool vertical = use & (ResectionPointFlag::UseBoth | ResectionPointFlag::UseVertically);
    const auto* name = FindJobRecord<CSurveyFileRecordPointMetaData>(job, known->m_Point);
    if (!name) return;
    lines.AddLine(name->m_pointName,
                  useText(kHorizontalUse, horizontal) + QStringLiteral(", ") + useText(kVerticalUse, vertical));
  }
}

void AddGpsOffsetSourceLines(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordGpsOffset* offset) {
  if (!offset) return;
  lines.AddLine(kPosition, LoadResourceString(kGnssOffset));
  const CPointRecord* from = FindPoint(job, offset->m_ReferencePoint);
  if (!from) return;
  lines.AddLine(kFromPoint, from->GetName());
  // The stored angle is written as an azimuth or bearing from the reference point, whatever the
  // field's name suggests.
  lines.AddAzimuthBearingLines(offset->m_AngleRight);
  lines.AddAngleLine(kZenithAngleRead, offset->m_ZenithAngle);
  lines.AddDistanceLine3(kSlopeDistanceRead, offset->m_SlopeDistance);
  lines.AddDistanceLine2(kHeightOfInstrument, offset->m_HeightOfInstrument);
  lines.AddDistanceLine2(kRodHeight, offset->m_HeightOfRod);
  if (IsSet(offset->m_MagneticDeclination)) lines.AddAngleLine(kMagneticDeclination, offset->m_MagneticDeclination);
}

void AddGpsObservationSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                  const CSurveyFileRecordGpsObservation* observation) {
  if (!observation) return;
  lines.AddLine(kPosition, LoadResourceString(kGnssObservation));
  // The base and the antenna are looked up separately, and each helper accepts null. If either is
  // missing its lines are left out, while the vector and precisions below come from the
  // observation itself and are still written.
  AddBasePointLine(job, lines, FindJobRecord<CSurveyFileRecordGpsBase>(job, observation->m_GpsBase));
  AddAntennaLines(lines, LoadResourceString(kRoverAntenna),
                  FindJobRecord<CSurveyFileRecordGpsAntenna>(job, observation->m_RoverAntenna));
  lines.AddLine(Heading(kVector));
  lines.AddDistanceLine(kDeltaX, observation->m_DeltaX);
  lines.AddDistanceLine(kDeltaY, observation->m_DeltaY);
  lines.AddDistanceLine(kDeltaZ, observation->m_DeltaZ);
  lines.AddLine(kMethod, GetSurveyMethodText(observation->m_SurveyMethod));
  lines.AddDistanceLine(kHorizontalPrecision, observation->m_HorizontalPrecision);
  lines.AddDistanceLine2(kVerticalPrecision, observation->m_VerticalPrecision);
}

void AddGpsCoordinateSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                 const CSurveyFileRecordGpsObservationCoordinate* observation) {
  if (!observation) return;
  lines.AddLine(kPosition, LoadResourceString(kGnssCoordinates));
  AddAntennaLines(lines, LoadResourceString(kAntenna),
                  FindJobRecord<CSurveyFileRecordGpsAntenna>(job, observation->m_RoverAntenna));
  // The title tells the reader that the coordinates are the antenna's. This kind of record brings
  // a finished position, so the section has no base point and no vector.
  lines.AddLine(Heading(kAntennaPosition));
  lines.AddGeodeticPositionLines({},
                                 CLocation(observation->m_Latitude, observation->m_Longitude, observation->m_Height));
  lines.AddLine(kMethod, GetSurveyMethodText(observation->m_SurveyMethod));
  lines.AddDistanceLine(kHorizontalPrecision, observation->m_HorizontalPrecision);
  lines.AddDistanceLine2(kVerticalPrecision, observation->m_VerticalPrecision);
}

void AddGpsDistDistOffsetSourceLines(const CCorvaneDoc& job, ResultLines& lines,
                                     const CSurveyFileRecordGpsDistDistOffset* offset) {
  if (!offset) return;
  lines.AddLine(LoadIndentedLabel(kPosition, 0), LoadResourceString(kGnssOffset));
  const CPointRecord* first = FindPoint(job, offset->m_ReferencePoint1);
  const CPointRecord* second = FindPoint(job, offset->m_ReferencePoint2);
  // The position comes from intersecting distances from two points, so one point alone would not
  // explain it, and the section ends here if either is not found.
  if (!first || !second) return;
  // Each row keeps a point together with its own four readings, so the loop writes both
  // measurements alike and the second set cannot end up under the first point.
  const struct {
    const CPointRecord* point;
    double slopeDistance, zenithAngle, laserHeight, targetHeight;
  } measurements[] = {
      {first, offset->m_SlopeDistance1, offset->m_ZenithAngle1, offset->m_LaserHI1, offset->m_LaserHR1},
      {second, offset->m_SlopeDistance2, offset->m_ZenithAngle2, offset->m_LaserHI2, offset->m_LaserHR2},
  };
  int number = 1;
  for (const auto& [point, slopeDistance, zenithAngle, laserHeight, targetHeight] : measurements) {
    // The number is taken before it is raised, so the rows are numbered 1 and 2, and the point and
    // its measurement carry the same number.
    const QString numbered = QString::number(number++);
    lines.AddLine(MakeIndentedLabel(FormatResourceStringValue(kPointNumbered, numbered), 0), point->GetName());
    lines.AddLine(MakeIndentedLabel(FormatResourceStringValue(kMeasurementNumbered, numbered), 0));
    lines.AddDistanceLine3(LoadIndentedLabel(kLaserSlopeDistance, kMeasurementIndent), slopeDistance);
    lines.AddAngleLine(LoadIndentedLabel(kLaserZenithAngle, kMeasurementIndent), zenithAngle);
    lines.AddDistanceLine2(LoadIndentedLabel(kLaserHeight, kMeasurementIndent), laserHeight);
    lines.AddDistanceLine2(LoadIndentedLabel(kLaserTargetHeight, kMeasurementIndent), targetHeight);
  }
  lines.AddLine(LoadIndentedLabel(kSolution, 0),
                FormatResourceStringValue(kIntersectionNumbered, QString::number(offset->m_SolutionIndex + 1)));
}

void AddAntennaLines(ResultLines& lines, const QString& title, const CSurveyFileRecordGpsAntenna* antenna) {
  if (!antenna) return;
  lines.AddLine(title + ':');
  lines.AddLine(kAntennaType, antenna->m_IniType);
  // The mark's name is looked up by antenna type and measuring method together, so both have to
  // come from the same antenna record.
  lines.AddLine(kMeasuredTo, rtkGetAntennaMeasureMarkName(antenna->m_IniType, antenna->m_MeasureMethod));
  lines.AddDistanceLine2(kMeasuredHeight, antenna->m_Measured);
}

void AddBasePointLine(const CCorvaneDoc& job, ResultLines& lines, const CSurveyFileRecordGpsBase* base) {
  if (!base) return;
  // A base whose point is not found leaves no line, just like a missing base record.
  if (const CPointRecord* point = FindPoint(job, base->m_BasePoint)) lines.AddLine(kBasePoint, point->GetName());
}

}  // namespace corvane
