/*
 * Corrects a wrongly placed or oriented station by finding the one record its points derive from
 * and rewriting that record. A point leads through its metadata and reduction to an observation,
 * from there to the setup it was measured from, and so back to a keyed-in point or a keyed
 * azimuth. Both corrections write their result lines first, and a preview stops there. Applying
 * asks and backs up before a record is stored, and reduces the whole job last, which gives the
 * dependent points their new positions.
 */
#include "corvane/routines/fix_station_setup.h"

#include <vector>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/point_derivation.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/format/axis_labels.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace corvane {
namespace {

using Setup = CSurveyFileRecordStationSetup;
using MetaData = CSurveyFileRecordPointMetaData;

constexpr TextId kOrientationNotKeyed{7440};
constexpr TextId kNoCommonRoot{7441};
constexpr TextId kCorrectAzimuth{7446};
constexpr TextId kTranslateTitle{7447};
constexpr TextId kRotateTitle{7448};
constexpr TextId kFirstPointLabel{7449};
constexpr TextId kSecondPointLabel{7450};
constexpr TextId kCurrentAzimuth{7451};
constexpr TextId kRotationLabel{7522};
constexpr TextId kDependentPoints{7233};
constexpr TextId kTwoPoints{6928};
constexpr TextId kStationOf{6908};
constexpr TextId kBacksightAzimuth{1553};
constexpr TextId kNewBacksightAzimuth{3448};
constexpr TextId kPointLabel{2950};
constexpr TextId kMeasuredPointLabel{2807};
constexpr TextId kKnownPointLabel{6292};
constexpr TextId kShift{1723};
constexpr TextId kCoordinates{1859};
constexpr TextId kMovedTo{3274};
constexpr TextId kSetupInUse{8922};
constexpr TextId kSetupWillBeCleared{6974};
constexpr TextId kStationMoves{7102};

constexpr auto kBackupName = "FIX_SETUP";

// With a resection or several backsights the orientation rests on more than one sight, so no
// single azimuth can be corrected to put the setup right.
bool IsTiedToOtherStations(const Setup& setup) {
  return setup.m_setupFlags.testFlag(SetupFlag::Resection) ||
         setup.m_setupFlags.testFlag(SetupFlag::MultipleBacksights);
}

/// The station setup that an observation was measured from.
CDbId SetupOfObservation(const CSurveyFileRecord& source) {
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&source)) return shot->m_setupRecord;
  if (const auto* offset = dynamic_cast<const ConventionalOffsetRecord*>(&source)) return offset->m_Setup;
  return {};
}

bool IsObservation(const CSurveyFileRecord& record) {
  return RecordCast<CSurveyFileRecordConventionalObservation>(&record) ||
         dynamic_cast<const ConventionalOffsetRecord*>(&record);
}

/// The record from which the point of this metadata takes its horizontal position.
const CSurveyFileRecord* HorizontalSource(const CCorvaneDoc& document, const MetaData& metadata) {
  // Two links are followed: the metadata names its reduction, and the reduction names the source.
  // A break in either gives null, which ends the root search without a root.
  const auto* reduction = document.FindRecord<CSurveyFileRecordPointReduction>(metadata.m_reduction);
  return reduction ? document.FindRecord(reduction->m_horizontalSource) : nullptr;
}

bool IsKeyedIn(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  return source && RecordCast<CSurveyFileRecordKeyinPoint>(source);
}

bool IsJobPoint(const CPointRecord* point) {
  return point && !point->IsTemporary() && !point->IsExternalReference() && point->GetMetaDataRecord();
}

}  // namespace

const CSurveyFileRecord* StationRootFinder::FindRootRecord(const CPointRecord& point) {
  return FindRootOf(point.GetMetaDataId());
}

// Remembered roots are answered first; otherwise the point is marked as on the way while it is
// searched. SearchRoot calls back here for each backsight, so the mark keeps two points that
// orient each other from recursing without end.
const CSurveyFileRecord* StationRootFinder::FindRootOf(const CDbId& metaDataId) {
  if (const auto known = m_roots.find(metaDataId); known != m_roots.end()) return known->second;
  // A chain that comes back to a point on its way has no root, however it is walked.
  if (!m_onPath.insert(metaDataId).second) return nullptr;
  const CSurveyFileRecord* root = SearchRoot(metaDataId);
  m_onPath.erase(metaDataId);
  m_roots[metaDataId] = root;
  return root;
}

// Walks the stations in a loop and their backsights by recursion. Say point 3 was measured from
// setup S2 on point 2 with backsight 1, and point 2 from setup S1 on keyed-in point 1 with a keyed
// azimuth. The first pass notes the root of 1, its own metadata, and moves on to point 2; the
// second finds S1 without a backsight point and takes it. The two agree because S1 occupies point
// 1, so S1 is returned.
const CSurveyFileRecord* StationRootFinder::SearchRoot(const CDbId& pointId) {
  std::vector<const CSurveyFileRecord*> backsightRoots;
  std::vector<CDbId> stations;
  const CSurveyFileRecord* root = nullptr;
  const Setup* previousSetup = nullptr;
  CDbId id = pointId;
  // Takes this walk's stations off the path again. An exit that skipped it would make a later
  // search through the same station look like a loop.
  const auto leaveStations = [&] {
    for (const CDbId& station : stations) m_onPath.erase(station);
  };
  for (;;) {
    const auto* metadata = m_document.FindRecord<MetaData>(id);
    const CSurveyFileRecord* source = metadata ? HorizontalSource(m_document, *metadata) : nullptr;
    if (!source) return leaveStations(), nullptr;
    if (RecordCast<CSurveyFileRecordKeyinPoint>(source)) {
      // A start point that is itself keyed in is its own root. Reached later, the keyed-in point
      // is the station of the setup just passed, so previousSetup is set by then and becomes the
      // root.
      root = id == pointId ? static_cast<const CSurveyFileRecord*>(metadata) : previousSetup;
      break;
    }
    const auto* setup = IsObservation(*source) ? m_document.FindRecord<Setup>(SetupOfObservation(*source)) : nullptr;
    if (!setup) return leaveStations(), nullptr;
    // Without a backsight point the setup is oriented by its keyed azimuth, so the search ends
    // here even where the occupied point was itself measured.
    if (!setup->m_backsightPoint) {
      root = setup;
      break;
    }
    const auto* backsightData = m_document.FindRecord<MetaData>(setup->m_backsightPoint);
    // The lookup goes by name, so the walk follows the point now in the database under that name,
    // whose metadata may differ from the record the setup refers to.
    const CPointRecord* backsight =
        backsightData ? m_document.GetPointDatabase().FindPointByName(backsightData->m_pointName) : nullptr;
    const CSurveyFileRecord* backsightRoot = backsight ? FindRootOf(backsight->GetMetaDataId()) : nullptr;
    if (!backsightRoot || IsTiedToOtherStations(*setup)) return leaveStations(), nullptr;
    backsightRoots.push_back(backsightRoot);
    previousSetup = setup;
    id = setup->m_occupyPoint;
    // The station's own origin is on the way too.
    if (id != pointId) {
      if (!m_onPath.insert(id).second) return leaveStations(), nullptr;
      stations.push_back(id);
    }
  }
  leaveStations();
  if (!root) return nullptr;
  // The root to compare with is known only now. One backsight that leads elsewhere makes the
  // origin ambiguous, and correcting a single record would not carry the whole chain along.
  for (const CSurveyFileRecord* other : backsightRoots)
    if (!RootsAgree(*other, *root)) return nullptr;
  return root;
}

// Setups are compared by occupied point: two different setups on point 10 agree, as does either
// with the metadata of keyed-in point 10. Two metadata records must be the very same one.
bool RootsAgree(const CSurveyFileRecord& first, const CSurveyFileRecord& second) {
  const auto* firstSetup = RecordCast<Setup>(&first);
  const auto* secondSetup = RecordCast<Setup>(&second);
  if (firstSetup && secondSetup)
    return firstSetup == secondSetup || firstSetup->m_occupyPoint == secondSetup->m_occupyPoint;
  if (firstSetup && RecordCast<MetaData>(&second)) return firstSetup->m_occupyPoint == second.GetId();
  if (secondSetup && RecordCast<MetaData>(&first)) return secondSetup->m_occupyPoint == first.GetId();
  if (RecordCast<MetaData>(&first) && RecordCast<MetaData>(&second)) return &first == &second;
  return true;
}

void CFixStationSetup::AddDependentPoints(ResultLines& lines, const CPointRecord* station) const {
  lines.AddLine(kDependentPoints);
  if (!station) return;
  PointList dependents = GetDependentPoints(m_document, *station);
  SortPointListByName(dependents);
  for (const CPointRecord* point : dependents) lines.AddNamedObjectLine(kPointLabel, point);
}

// Stricter than RootsAgree: two different setups on one station are turned down, since only one
// record's azimuth is going to be changed. Two keyed-in points have no setup to turn and also end
// without a choice.
const Setup* CFixStationSetup::ChooseSetupToRotate(ResultLines& lines) {
  CPointDatabase& points = m_document.GetPointDatabase();
  const CPointRecord* a = points.FindPointByName(m_pointA);
  const CPointRecord* b = points.FindPointByName(m_pointB);
  StationRootFinder finder(m_document);
  const CSurveyFileRecord* rootA = a ? finder.FindRootRecord(*a) : nullptr;
  const CSurveyFileRecord* rootB = b ? finder.FindRootRecord(*b) : nullptr;
  const auto* setupA = RecordCast<Setup>(rootA);
  const auto* setupB = RecordCast<Setup>(rootB);
  const Setup* chosen = nullptr;
  if (setupA && setupB) {
    chosen = setupA == setupB ? setupA : nullptr;
  } else if (setupA && rootB && RecordCast<MetaData>(rootB)) {
    chosen = setupA->m_occupyPoint == rootB->GetId() ? setupA : nullptr;
  } else if (setupB && rootA && RecordCast<MetaData>(rootA)) {
    chosen = setupB->m_occupyPoint == rootA->GetId() ? setupB : nullptr;
  }
  if (!chosen) {
    lines.AddLine(kNoCommonRoot);
    return nullptr;
  }
  if (!chosen->m_backsightPoint) return chosen;

  // Oriented on a point measured from an earlier setup on the same station: that setup's keyed azimuth is the one.
  const auto* backsight = m_document.FindRecord<MetaData>(chosen->m_backsightPoint);
  if (!backsight || !m_document.FindRecord<CSurveyFileRecordPointReduction>(backsight->m_reduction)) return nullptr;
  const CSurveyFileRecord* source = HorizontalSource(m_document, *backsight);
  // Example: S2 on point 10 sights point 11, which was measured from S1 on point 10 with a keyed
  // azimuth. S2's orientation follows from where 11 lies, so the azimuth to turn is that of S1.
  const Setup* earlier =
      source && IsObservation(*source) ? m_document.FindRecord<Setup>(SetupOfObservation(*source)) : nullptr;
  if (earlier && earlier->m_occupyPoint == chosen->m_occupyPoint && !IsTiedToOtherStations(*earlier) &&
      !earlier->m_backsightPoint) {
    return earlier;
  }
  lines.AddLine(kOrientationNotKeyed);
  return nullptr;
}

// Both questions come before the backup, so a refusal makes none, and the callers store their
// record only after true. An empty station name skips the question about dependants.
bool CFixStationSetup::PrepareToApply(bool touchesCurrentSetup, const QString& stationName) {
  CurrentSetup& current = m_document.GetCurrentSetup();
  if (touchesCurrentSetup && current.IsBacksightKnown()) {
    const QString text = LoadResourceString(kSetupInUse) + u' ' + LoadResourceString(kSetupWillBeCleared);
    if (MessageBoxTextType(text, MessageStyle::OkCancel) != DialogResult::Ok) return false;
    current.ClearStationSetup();
  }
  if (!stationName.isEmpty() && !ConfirmChangeOfUsedPoint(m_document, stationName, LoadResourceString(kStationMoves)))
    return false;
  // The correction goes on whether or not the backup could be made; the surveyor is told either way.
  BackupJob(m_document, kBackupName);
  return true;
}

bool CFixStationSetup::ComputeRotation(ResultLines& lines, bool apply) {
  lines.AddLine(kRotateTitle);
  lines.AddBlankLine();
  if (m_pointA.isEmpty() || m_pointB.isEmpty()) return false;
  const Setup* fixed = ChooseSetupToRotate(lines);
  if (!fixed) return false;

  CPointDatabase& points = m_document.GetPointDatabase();
  // Neither a nor b can be null below: a setup is chosen only when both names led to a root.
  const CPointRecord* a = points.FindPointByName(m_pointA);
  const CPointRecord* b = points.FindPointByName(m_pointB);
  const double currentAzimuth = a->GetGridLocation().InverseTo(b->GetGridLocation()).direction;
  // Example in radians: A to B now runs at 1.50 and should run at 1.20, so the rotation is -0.30,
  // give or take a full turn, and a keyed backsight azimuth of 2.00 becomes 1.70.
  const double rotation = mod2PI(m_correctAzimuth - currentAzimuth);
  const CPointRecord* station = points.FindPointById(fixed->m_occupyPoint);

  lines.AddLine(LoadResourceString(kTwoPoints) + u':');
  lines.AddNamedObjectLine(kFirstPointLabel, a);
  lines.AddNamedObjectLine(kSecondPointLabel, b);
  lines.AddDirectionLine(kCurrentAzimuth, kCurrentAzimuth, currentAzimuth);
  lines.AddDirectionLine(kCorrectAzimuth, kCorrectAzimuth, m_correctAzimuth);
  lines.AddBlankLine();
  lines.AddLine(FormatResourceStringValue(kStationOf, station ? station->GetName() : QString()));
  lines.AddDirectionLine(kBacksightAzimuth, kBacksightAzimuth, fixed->m_backsightAzimuth);
  lines.AddDirectionLine(kNewBacksightAzimuth, kNewBacksightAzimuth, mod2PI(fixed->m_backsightAzimuth + rotation));
  lines.AddBlankLine();
  // Directions turn counter-clockwise and azimuths clockwise: the surveyor reads the turn as the circle runs.
  lines.AddAngleLine(kRotationLabel, mod2PI(-rotation));
  lines.AddBlankLine();
  AddDependentPoints(lines, station);
  if (!apply) return true;

  const bool touchesCurrent = m_document.GetCurrentSetup().GetStationSetupRecordId() == fixed->GetId();
  if (!PrepareToApply(touchesCurrent, station ? station->GetName() : QString())) return false;
  auto corrected = std::make_unique<Setup>(*fixed);
  corrected->m_backsightAzimuth = mod2PI(fixed->m_backsightAzimuth + rotation);
  if (!m_document.StoreRecord(std::move(corrected))) return false;
  m_document.ReduceAllRecords();
  return true;
}

bool CFixStationSetup::ComputeTranslation(ResultLines& lines, bool apply) {
  lines.AddLine(kTranslateTitle);
  lines.AddBlankLine();
  if (m_measuredPoint.isEmpty() || m_knownPoint.isEmpty()) return false;
  CPointDatabase& points = m_document.GetPointDatabase();
  const CPointRecord* known = points.FindPointByName(m_knownPoint);
  const CPointRecord* measured = points.FindPointByName(m_measuredPoint);
  // The known point must be keyed in: were it measured, the recomputation could move the very mark
  // at which the shift is aimed.
  if (!IsJobPoint(known) || !IsJobPoint(measured) || !IsKeyedIn(*known)) return false;

  StationRootFinder finder(m_document);
  const CSurveyFileRecord* root = finder.FindRootRecord(*measured);
  const auto* setup = RecordCast<Setup>(root);
  // With a setup as root, the station is the point it occupies. A metadata root means that the
  // measured point is itself keyed in, and is then the station to be moved.
  const auto* stationData = setup ? m_document.FindRecord<MetaData>(setup->m_occupyPoint) : RecordCast<MetaData>(root);
  if (!stationData) return false;
  CPointRecord* station = points.FindPointByName(stationData->m_pointName);
  if (!station || station == known) return false;

  const CLocation from = measured->GetGridLocation();
  const CLocation to = known->GetGridLocation();
  // Example: P at east 100.00, north 200.00 and K at 100.50, 199.80 give a shift of +0.50 and
  // -0.20, so a station at 50.00, 50.00 goes to 50.50, 49.80. No height difference enters the
  // shift.
  const double dEast = to.x - from.x;
  const double dNorth = to.y - from.y;
  const CLocation stationAt = station->GetGridLocation();
  const CLocation moved = stationAt.AddScaledVector(1.0, dEast, dNorth);

  lines.AddCoordinatesLines(LoadResourceString(kMeasuredPointLabel) + u' ' + measured->GetName(), from);
  lines.AddBlankLine();
  lines.AddCoordinatesLines(LoadResourceString(kKnownPointLabel) + QStringLiteral(": ") + known->GetName(), to);
  lines.AddBlankLine();
  lines.AddLine(kShift, FormatCoordinateDifferences({dEast, dNorth, kUnset}));
  lines.AddBlankLine();
  lines.AddLine(FormatResourceStringValue(kStationOf, station->GetName()));
  lines.AddCoordinatesLines(LoadResourceString(kCoordinates), stationAt);
  lines.AddCoordinatesLines(LoadResourceString(kMovedTo) + u':', moved);
  lines.AddBlankLine();
  AddDependentPoints(lines, station);
  if (!apply) return true;

  const CurrentSetup& current = m_document.GetCurrentSetup();
  const bool touchesCurrent =
      setup ? current.GetStationSetupRecordId() == setup->GetId() : current.GetOccupiedPoint() == measured;
  if (!PrepareToApply(touchesCurrent, station->GetName())) return false;
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(HorizontalSource(m_document, *stationData));
  CNewKeyinPoint rekeyed(m_document, station->GetName(), station->GetDescription(), moved);
  // The classification of the old keyed-in record is carried over. A station that was itself
  // measured has no such record, and the new point keeps its initial one.
  if (keyin) rekeyed.m_classification = keyin->m_classification;
  if (!JobPointStore(m_document).ResolveExistingPoint(*station, rekeyed, false, true)) return false;
  m_document.ReduceAllRecords();
  return true;
}

}  // namespace corvane
