/*
 * Applies one description, layer or elevation to several points, each by way of a key-in that
 * replaces its present values. The checks and questions stand apart from the storing:
 * StoreEditedPoints asks nothing, so the confirmations have to come before it. They change nothing
 * themselves, and the setups to be cleared are only handed back to the caller. While storing, a
 * point that the change would leave as it is gets skipped, and a failure does not stop the rest.
 */
#include "corvane/editors/points_editing.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr TextId kIsGnssBase{4831};
constexpr TextId kClearGnssSetup{4451};
constexpr TextId kIsStationOrBacksight{6626};
constexpr TextId kClearStationSetup{6648};
constexpr TextId kIsLevelBenchmark{6627};
constexpr TextId kChangeElevation{6646};
constexpr TextId kIsInUse{6647};
constexpr TextId kMoveOffControlLayer{4267};
constexpr TextId kMoveOntoControlLayer{4268};
constexpr TextId kYes{4012};
constexpr TextId kYesToAll{4270};

constexpr double kSameElevation = 0.001;  // metres

QString Text(TextId id) {
  return LoadResourceString(id);
}

/// Yes goes on, No goes on without asking again, Cancel stops.
DialogResult AskForEach(const QString& question) {
  return MessageBoxTextWithLabels(question, MessageStyle::YesNoCancel, Text(kYes), Text(kYesToAll));
}

// Gaining or losing an elevation counts as a difference. Two set values must be at least a
// millimetre apart: 12.3400 and 12.3404 are the same, 12.340 and 12.342 are not.
bool ElevationDiffers(double before, double after) {
  if (IsSet(before) != IsSet(after)) return true;
  return IsSet(before) && std::abs(before - after) >= kSameElevation;
}

/// Null when the change leaves the point as it is.
std::optional<CNewKeyinPoint> MakeChange(CCorvaneDoc& document, const CPointRecord& point, const PointsChange& change,
                                         bool& moves, bool& properties) {
  const bool description =
      change.description && change.description->compare(point.GetDescription(), Qt::CaseInsensitive) != 0;
  const bool layer = change.layerId && *change.layerId != point.GetLayerId();
  moves = change.elevation && ElevationDiffers(point.GetElevation(), *change.elevation);
  properties = description || layer;
  if (!moves && !properties) return std::nullopt;

  CLocation grid = point.GetGridLocation();
  if (change.elevation) grid.z = *change.elevation;
  // The key-in describes the whole point, so what the change does not mention is copied from the
  // point; otherwise it would be missing from the key-in.
  CNewKeyinPoint keyin(document, point.GetName(), description ? *change.description : point.GetDescription(), grid,
                       point.GetSourceCode());
  keyin.m_geodeticPosition = point.GetGeodeticPosition();
  keyin.m_layerId = layer ? *change.layerId : point.GetLayerId();
  keyin.m_classification = point.IsKeyedIn() ? KeyinClassificationOf(point) : PointClassification::Normal;
  // The classification follows the layer. A point moved onto the control layer becomes Control, a
  // Control point moved to another layer becomes Normal, and other classifications stay. The test
  // of `control` keeps a job without a control layer from matching an unset layer id.
  if (layer && point.IsKeyinNonClass1()) {
    const CDbId control = document.GetLayerDatabase().GetControlLayerId();
    const PointClassification own = KeyinClassificationOf(point);
    keyin.m_classification = control && keyin.m_layerId == control ? PointClassification::Control
                             : own == PointClassification::Control ? PointClassification::Normal
                                                                   : own;
    // A changed classification is passed on as a move even when the elevation stays the same.
    moves = moves || keyin.m_classification != own;
  }
  return keyin;
}

}  // namespace

// One unsuitable point rules out the whole selection; an empty selection passes.
bool CanChangeElevations(const std::vector<CPointRecord*>& points) {
  return std::ranges::all_of(points, [](const CPointRecord* point) {
    return point->IsKeyedIn() && point->GetSourceCode() == CoordinateKind::Grid && !point->GetVerticalSourceRecord();
  });
}

std::optional<SetupsToClear> ConfirmElevationChanges(const std::vector<CPointRecord*>& points) {
  SetupsToClear setups;
  // Turned off by No, and only for the general question at the end of the chain. The questions on
  // the base, the station and the level benchmark are still put for each such point.
  bool asksOtherUses = true;
  const PointUses otherUses =
      PointUse::LevelLoopPoint | PointUse::HasDependents | PointUse::NotInJob | kCalibrationCriticalUses;
  for (const CPointRecord* point : points) {
    const PointUses uses = GetPointDisplayFlags(*point);
    const QString name = point->GetName();
    if (uses.testFlag(PointUse::GnssBase)) {
      // Keeping one point calls off the change for all of them, including those already agreed to,
      // and no setups are handed back.
      if (KeepsPoint(kIsGnssBase, name, kClearGnssSetup)) return std::nullopt;
      setups.gnss = true;
    } else if (uses & (PointUse::OccupiedStation | PointUse::Backsight)) {
      if (KeepsPoint(kIsStationOrBacksight, name, kClearStationSetup)) return std::nullopt;
      setups.station = true;
    } else if (uses.testFlag(PointUse::ElevationFromLevelBenchmark)) {
      if (KeepsPoint(kIsLevelBenchmark, name, kChangeElevation)) return std::nullopt;
    } else if (asksOtherUses && (uses & otherUses)) {
      const DialogResult answer = AskForEach(FormatResourceStringValue(kIsInUse, GetPointUsageText(name, uses)));
      if (answer == DialogResult::Cancel) return std::nullopt;
      asksOtherUses = answer != DialogResult::No;
    }
  }
  return setups;
}

bool ConfirmLayerChanges(const CCorvaneDoc& document, const std::vector<CPointRecord*>& points, const CDbId& layerId) {
  const CDbId control = document.GetLayerDatabase().GetControlLayerId();
  // Without a control layer no move can touch it, so there is nothing to ask.
  if (!control) return true;
  bool asksOff = true;
  bool asksOnto = true;
  for (const CPointRecord* point : points) {
    if (point->GetLayerId() == layerId) continue;
    // Both cannot be true: a point that is on the control layer and is meant to go there was
    // skipped above.
    const bool off = point->GetLayerId() == control;
    const bool onto = layerId == control;
    // A reference, so that the answer below is kept for the direction that was asked about.
    bool& asks = off ? asksOff : asksOnto;
    if ((!off && !onto) || !asks) continue;
    const TextId question = off ? kMoveOffControlLayer : kMoveOntoControlLayer;
    const DialogResult answer = AskForEach(FormatResourceStringValue(question, point->GetName()));
    if (answer == DialogResult::Cancel) return false;
    asks = answer != DialogResult::No;
  }
  return true;
}

PointsChangeResult StoreEditedPoints(CCorvaneDoc& document, const std::vector<CPointRecord*>& points,
                                     const PointsChange& change) {
  PointsChangeResult result;
  // Holds the writes of the whole loop together until Finish, whose result counts as part of the
  // outcome.
  CSurveyFileDelayWriteHelper writes(document);
  for (CPointRecord* point : points) {
    bool moves = false;
    bool properties = false;
    std::optional<CNewKeyinPoint> keyin = MakeChange(document, *point, change, moves, properties);
    // A point that needs no change counts neither as changed nor as failed.
    if (!keyin) continue;
    if (JobPointStore(document).ResolveExistingPoint(*point, *keyin, properties, moves)) {
      ++result.changed;
    } else {
      ++result.failed;
    }
  }
  // A failed Finish belongs to no single point, so it only makes sure that a failure is reported:
  // 0 becomes 1, while 3 stays 3. The count of changed points is left as it was.
  if (!writes.Finish()) result.failed = std::max(result.failed, 1);
  return result;
}

}  // namespace corvane
