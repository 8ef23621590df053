/*
 * Works out what an edit of a point may touch, asks before it disturbs something that depends on
 * the point, and stores the result as key-in records through JobPointStore. InitialLocationAccess
 * and UnlockLocation give the access that travels in EditedPoint and later steers both the
 * questions and the storing. The Confirm functions only ask: setups named by
 * ConfirmCoordinateChange stay as they are until ClearSetups is called with its answer.
 * StoreEditedPoint and StoreNewPoint do not ask anything, so confirmation has to come before them.
 */
#include "corvane/editors/point_editing.h"

#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_engine.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr TextId kPointsLayerName{1116};
constexpr TextId kCancel{3563};
constexpr TextId kIsGnssBase{4831};
constexpr TextId kClearGnssSetup{4451};
constexpr TextId kIsStationOrBacksight{6626};
constexpr TextId kClearStationSetup{6648};
constexpr TextId kIsLevelBenchmark{6627};
constexpr TextId kChangeElevation{6646};
constexpr TextId kIsInUse{6647};
constexpr TextId kChangeAnyway{15030};
constexpr TextId kMoveOffControlLayer{4267};
constexpr TextId kMoveOntoControlLayer{4268};
constexpr TextId kMove{4012};

// Differences are tested with >=, for distances as well as elevations: a shift of 0.4 mm leaves
// the point as stored, one of 2 mm counts as a move.
constexpr double kSameCoordinate = 0.001;   // metres
constexpr double kSameGeodetic = 2.42e-11;  // radians, about 0.15 mm on the ground

/// Every use of a point that its coordinates change: those of the setups and of what was measured from it, and those of
/// the calibration and the job's control.
const PointUses kUsesInTheWay = kSetupCriticalUses | kCalibrationCriticalUses;

QString Text(TextId id) {
  return LoadResourceString(id);
}

// Null both when the point has no horizontal source and when that source is not a key-in, since a
// dynamic_cast of null gives null.
const CSurveyFileRecordKeyinPoint* KeyinOf(const CPointRecord& point) {
  return dynamic_cast<const CSurveyFileRecordKeyinPoint*>(point.GetHorizontalSourceRecord());
}

bool IsOnControlLayer(const CCorvaneDoc& document, const CDbId& layer) {
  const CDbId control = document.GetLayerDatabase().GetControlLayerId();
  // Without the first test, an unset layer id would match the unset control id of a job that has
  // no control layer.
  return control && layer == control;
}

/// The classification that a key-in gets on the layer: a control point's on the control layer, else what the model
/// point had, where that was not a control point's.
PointClassification ClassificationOnLayer(const CCorvaneDoc& document, const CPointRecord* model, const CDbId& layer) {
  if (IsOnControlLayer(document, layer)) return PointClassification::Control;
  const PointClassification own = model ? KeyinClassificationOf(*model) : PointClassification::None;
  // A control point that leaves the control layer therefore becomes Normal, and so does a point
  // that was not keyed in.
  if (own == PointClassification::None || own == PointClassification::Control) return PointClassification::Normal;
  return own;
}

bool GridDiffers(const CLocation& before, const CLocation& after, bool withElevation) {
  // A position missing on either side counts as a difference, which also keeps the distance below
  // from being taken with unset coordinates.
  if (!before.HasPosition() || !after.HasPosition()) return true;
  if (before.HorizontalDistanceTo(after) >= kSameCoordinate) return true;
  if (!withElevation) return false;
  if (!before.HasElevation() || !after.HasElevation()) return true;
  return std::abs(before.z - after.z) >= kSameCoordinate;
}

bool GeodeticDiffers(const CLocation& before, const CLocation& after) {
  if (!before.HasGeodeticPosition() || !after.HasGeodeticPosition()) return true;
  // Latitude and longitude are compared each on its own, as angles; only the height below is
  // compared in metres.
  if (std::abs(before.x - after.x) >= kSameGeodetic || std::abs(before.y - after.y) >= kSameGeodetic) return true;
  // A height on one side only is a difference, while two unset heights are equal.
  if (IsSet(before.z) != IsSet(after.z)) return true;
  return IsSet(before.z) && std::abs(before.z - after.z) >= kSameCoordinate;
}

// Grid fields hold y first and x second, so they are swapped here: the fields 5000, 200, 30 become
// x 200, y 5000, z 30. CoordinateFields::Of makes the opposite swap, and the two must stay in
// step.
CLocation GridOf(const CoordinateFields& fields) {
  return {fields.second, fields.first, fields.third};
}

// Geodetic fields keep their order, unlike grid ones.
CLocation GeodeticOf(const CoordinateFields& fields) {
  return {fields.first, fields.second, fields.third};
}

/// Whether the key-in's position is new to the point; the layer counts where it changes the classification.
bool KeyinChanges(const CPointRecord& point, const EditedPoint& edit, const CNewKeyinPoint& keyin, bool withElevation) {
  // An unlocked location is stored even when its numbers were left untouched, and so is one given
  // in another kind of coordinates.
  if (edit.access.unlocked || edit.kind != point.GetSourceCode()) return true;
  if (edit.layerId != point.GetLayerId() && keyin.m_classification != KeyinClassificationOf(point)) return true;
  if (edit.kind == CoordinateKind::Grid) return GridDiffers(point.GetGridLocation(), keyin.m_location, withElevation);
  return GeodeticDiffers(point.GetGeodeticPosition(), keyin.m_geodeticPosition);
}

CNewKeyinPoint MakeKeyin(CCorvaneDoc& document, const CPointRecord* model, const EditedPoint& edit,
                         bool withElevation) {
  // The location starts as null and stays so for a geodetic edit, which fills only the geodetic
  // position.
  CNewKeyinPoint keyin(document, edit.name, edit.description, CLocation::InitNull(), edit.kind);
  keyin.m_layerId = edit.layerId;
  keyin.m_classification = ClassificationOnLayer(document, model, edit.layerId);
  keyin.m_attributes = edit.attributes;
  if (edit.kind == CoordinateKind::Grid) {
    keyin.m_location = GridOf(edit.fields);
    // With the elevation not open for editing, the third field is dropped, so that a value merely
    // shown there is not stored as a keyed-in elevation.
    if (!withElevation) keyin.m_location.z = kUnset;
  } else {
    keyin.m_geodeticPosition = GeodeticOf(edit.fields);
  }
  return keyin;
}

/// The elevation that the third field gives: itself on the grid, else the height taken through the coordinate system
/// (its geoid among it) at the point's latitude and longitude; the height as it stands where nothing converts it.
double ElevationOf(CCorvaneDoc& document, const EditedPoint& edit) {
  if (edit.kind == CoordinateKind::Grid) return edit.fields.third;
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  const CoordinateFields grid = ConvertCoordinateFields(engine, edit.fields, edit.kind, CoordinateKind::Grid);
  // The conversion gives no complete set of fields when there is no projection or a field is
  // empty.
  return grid.AllSet() ? grid.third : edit.fields.third;
}

// Carries an elevation but no position; the first two fields serve only to convert a geodetic
// height.
CNewVerticalKeyinPoint MakeVerticalKeyin(CCorvaneDoc& document, const CPointRecord* model, const EditedPoint& edit) {
  CNewVerticalKeyinPoint keyin(document, edit.name, edit.description, ElevationOf(document, edit));
  keyin.m_layerId = edit.layerId;
  keyin.m_attributes = edit.attributes;
  keyin.m_classification = ClassificationOnLayer(document, model, edit.layerId);
  return keyin;
}

/// Gives the elevation to the key-in, or to the separate vertical key-in where the point has one.
bool PrepareVerticalSource(CCorvaneDoc& document, CPointRecord& point, const EditedPoint& edit) {
  // Without a separate vertical source, the key-in itself carries the elevation and there is
  // nothing to prepare.
  if (!point.GetVerticalSourceRecord()) return true;
  if (point.IsFromVerticalKeyin()) {
    CNewVerticalKeyinPoint vertical = MakeVerticalKeyin(document, &point, edit);
    return JobPointStore(document).UpdateVerticalKeyinPoint(point, vertical);
  }
  // Any other vertical source is taken off the point. Recalculation is left out here; StoreKeyinOf
  // stores the new key-in straight afterwards.
  return JobPointStore(document).RemovePointVerticalSource(point.GetMetaDataId(), /*recalculate=*/false);
}

CPointRecord* StoreKeyinOf(CCorvaneDoc& document, CPointRecord& point, const EditedPoint& edit, bool withElevation,
                           bool& changed) {
  CNewKeyinPoint keyin = MakeKeyin(document, &point, edit, withElevation);
  const bool moves = KeyinChanges(point, edit, keyin, withElevation);
  // Nothing is written for a position that has not moved, and the point itself is the answer, so
  // that null is left to mean failure.
  if (!moves) return &point;
  // Has to come before the key-in is stored, and applies only when the edit covers the elevation;
  // otherwise the vertical source stays untouched.
  if (withElevation && !PrepareVerticalSource(document, point, edit)) return nullptr;
  // The flag is only ever raised, so a change of properties that StoreEditedPoint noted earlier is
  // not lost.
  changed = true;
  return JobPointStore(document).ResolveExistingPoint(point, keyin, /*propertiesChanged=*/false,
                                                      /*positionChanged=*/true);
}

CPointRecord* StoreElevationOf(CCorvaneDoc& document, CPointRecord& point, const EditedPoint& edit, bool& changed) {
  CNewVerticalKeyinPoint keyin = MakeVerticalKeyin(document, &point, edit);
  bool moves = edit.access.unlocked || edit.kind != point.GetSourceCode() ||
               (edit.layerId != point.GetLayerId() && keyin.m_classification != KeyinClassificationOf(point));
  if (edit.kind == CoordinateKind::Grid) {
    const double before = point.GetElevation();
    // An elevation gained or lost counts as a move. The difference is taken only with both values
    // set: 102.3000 against 102.3004 does not move the point.
    moves = moves || IsSet(before) != IsSet(keyin.m_elevation) ||
            (IsSet(before) && std::abs(before - keyin.m_elevation) >= kSameCoordinate);
  }
  if (!moves) return &point;
  changed = true;
  return JobPointStore(document).ResolveExistingPoint(point, keyin, /*propertiesChanged=*/false,
                                                      /*elevationChanged=*/true);
}

}  // namespace

CoordinateFields CoordinateFields::Of(const CPointRecord& point, CoordinateKind kind) {
  if (kind == CoordinateKind::Grid) {
    const CLocation grid = point.GetGridLocation();
    return {grid.y, grid.x, grid.z};
  }
  if (kind == CoordinateKind::LocalGeodetic) {
    // Local geodetic values are read from the key-in's own source values, so a point that was not
    // keyed in gives default fields.
    const auto* keyin = KeyinOf(point);
    if (!keyin) return {};
    return {keyin->m_sourceA, keyin->m_sourceB, keyin->m_sourceC};
  }
  const CLocation geodetic = point.GetGeodeticPosition();
  return {geodetic.x, geodetic.y, geodetic.z};
}

CoordinateFields ConvertCoordinateFields(CProjectionEngine& engine, const CoordinateFields& fields, CoordinateKind from,
                                         CoordinateKind to) {
  // Comes before the checks below, so fields of the same kind pass through even when incomplete or
  // without a projection.
  if (from == to) return fields;
  // Translates to the engine's enumeration; every kind other than grid and local geodetic is taken
  // as WGS84.
  const auto kindOf = [](CoordinateKind kind) {
    switch (kind) {
      case CoordinateKind::Grid:
        return components::CoordinateKind::Grid;
      case CoordinateKind::LocalGeodetic:
        return components::CoordinateKind::LocalGeodetic;
      default:
        return components::CoordinateKind::Wgs84;
    }
  };
  // All three fields are needed, so a position without a height does not convert.
  if (!engine.HasProjection() || !fields.AllSet()) return {};
  const auto converted = engine.Convert(kindOf(from), {fields.first, fields.second, fields.third}, kindOf(to));
  if (!converted) return {};
  return {converted->first, converted->second, converted->third};
}

bool IsElevationFromLevelReduction(const CPointRecord& point) {
  return point.GetVerticalSourceType() == RecordType::LevelingReduced;
}

LocationAccess InitialLocationAccess(const CPointRecord& point, bool existing, bool locked, bool otherScreenBusy) {
  // The order of the tests matters: a lock outranks everything, and a new point is fully open even
  // while another screen is busy.
  if (locked) return {};
  if (!existing) return {.horizontal = true, .vertical = true};
  if (otherScreenBusy || point.IsKeyinClass1()) return {};
  const bool keyedIn = point.IsKeyedIn();
  const bool hasVerticalSource = point.GetVerticalSourceRecord() != nullptr;
  // The elevation follows its own source where it has one and otherwise goes with the position. A
  // point that is not keyed in but has a vertical key-in opens for its elevation only.
  return {.horizontal = keyedIn, .vertical = hasVerticalSource ? point.IsFromVerticalKeyin() : keyedIn};
}

LocationChoices GetLocationChoices(const CPointRecord& point) {
  const bool horizontal = point.GetHorizontalSourceRecord() != nullptr;
  const bool vertical = point.GetVerticalSourceRecord() != nullptr;
  // Tested first because such a point has a vertical source too and would otherwise be offered the
  // whole location by the cases below.
  if (IsElevationFromLevelReduction(point)) return {LocationPart::Horizontal, LocationPart::None};
  if (horizontal && vertical) return {LocationPart::All, LocationPart::None};
  // With a single source, the second choice is the part that has no source of its own; None as the
  // second choice means that there is just one.
  if (horizontal) return {LocationPart::All, LocationPart::Vertical};
  if (vertical) return {LocationPart::All, LocationPart::Horizontal};
  return {LocationPart::All, LocationPart::None};
}

// The unlocked flag set here is what makes KeyinChanges and StoreElevationOf store the part even
// with unchanged numbers.
LocationAccess UnlockLocation(LocationPart part) {
  switch (part) {
    case LocationPart::All:
      return {.horizontal = true, .vertical = true, .unlocked = true};
    case LocationPart::Horizontal:
      return {.horizontal = true, .unlocked = true};
    case LocationPart::Vertical:
      return {.vertical = true, .unlocked = true};
    case LocationPart::None:
      break;
  }
  return {};
}

// Not a mere query: the last step may add a layer to the job. A point that already has the
// proposed name decides first.
CDbId ProposeLayerForNewPoint(CCorvaneDoc& document, const QString& proposedName) {
  if (const CPointRecord* namesake = document.GetPointDatabase().FindPointByName(proposedName)) {
    return namesake->GetLayerId();
  }
  // The default layer counts only once the job holds a point that is not temporary. Before that,
  // or where there is no default layer, the points layer is found or created.
  if (document.GetPointDatabase().CountNonTemporaryPoints() > 0) {
    if (const CDbId layer = document.GetLayerDatabase().GetDefaultLayerId()) return layer;
  }
  return document.FindOrCreateLayer(Text(kPointsLayerName), /*shown=*/true, /*isDefault=*/true);
}

// An empty optional means that the user backed out. A value with no flag set means that the change
// may go ahead and no setup needs clearing.
std::optional<SetupsToClear> ConfirmCoordinateChange(const CPointRecord& point, PointUses uses,
                                                     const EditedPoint& edit) {
  SetupsToClear setups;
  if (!edit.access.horizontal && !edit.access.vertical) return setups;
  const bool moves = edit.fieldsEdited || edit.kind != point.GetSourceCode() || edit.access.unlocked;
  if (!moves || !(uses & kUsesInTheWay)) return setups;

  const QString name = point.GetName();
  if (uses.testFlag(PointUse::GnssBase)) {
    if (KeepsPoint(kIsGnssBase, name, kClearGnssSetup)) return std::nullopt;
    // Only noted, not carried out. A point that is both base and station brings two questions, and
    // refusing the second leaves the GNSS setup standing as well.
    setups.gnss = true;
  }
  if (uses & (PointUse::OccupiedStation | PointUse::Backsight)) {
    if (KeepsPoint(kIsStationOrBacksight, name, kClearStationSetup)) return std::nullopt;
    setups.station = true;
  }
  // A benchmark matters only when the elevation is open; an edit of the position alone does not
  // raise this question.
  const bool benchmark = edit.access.vertical && uses.testFlag(PointUse::ElevationFromLevelBenchmark);
  if (benchmark && KeepsPoint(kIsLevelBenchmark, name, kChangeElevation)) return std::nullopt;
  // The general question is for uses that none of the specific ones covered, so that the user does
  // not confirm the same change again.
  const bool askedAlready = setups.gnss || setups.station || benchmark;
  if (!askedAlready) {
    const QString question = FormatResourceStringValue(kIsInUse, GetPointUsageText(name, uses));
    // True is the first button, here Cancel, so a yes ends the change.
    if (AskYesNo(question, Text(kCancel), Text(kChangeAnyway))) return std::nullopt;
  }
  return setups;
}

bool ConfirmControlLayerChange(const CCorvaneDoc& document, const CPointRecord* point, const EditedPoint& edit) {
  const CDbId control = document.GetLayerDatabase().GetControlLayerId();
  if (!control) return true;
  // A new point comes as null and counts as not on the control layer.
  const bool wasOnControl = point && point->GetLayerId() == control;
  const bool goesOnControl = edit.layerId == control;
  // Only crossing the border of the control layer is asked about, in either direction.
  if (wasOnControl == goesOnControl) return true;
  const TextId question = wasOnControl ? kMoveOffControlLayer : kMoveOntoControlLayer;
  // The labels stand the other way round from the AskYesNo calls: the first one goes ahead, so Yes
  // means move.
  return MessageBoxTextWithLabels(FormatResourceStringValue(question, edit.name), MessageStyle::YesNo, Text(kMove),
                                  Text(kCancel)) == DialogResult::Yes;
}

// Null does not mean that nothing happened: the properties may already be stored, and `changed`
// raised, when storing the location or finishing the writes fails.
CPointRecord* StoreEditedPoint(CCorvaneDoc& document, CPointRecord& point, const EditedPoint& edit, bool& changed) {
  CSurveyFileDelayWriteHelper writes(document);
  const bool propertiesChange =
      edit.layerId != point.GetLayerId() || edit.name != point.GetName() || edit.description != point.GetDescription();
  if (propertiesChange) {
    CNewRecordData properties(document, edit.name, edit.description);
    properties.m_layerId = edit.layerId;
    if (!JobPointStore(document).ChangePointProperties(point, properties)) return nullptr;
    changed = true;
  }

  CPointRecord* stored = &point;
  const LocationAccess& access = edit.access;
  // Position alone and position with elevation both go through the key-in; a vertical key-in is
  // made only when the elevation alone is open. With neither open, just the properties are stored.
  if (access.horizontal) {
    stored = StoreKeyinOf(document, point, edit, /*withElevation=*/access.vertical, changed);
  } else if (access.vertical) {
    stored = StoreElevationOf(document, point, edit, changed);
  }
  // The outcome of the writes is known only here, so a stored point is handed back only after this
  // succeeds.
  if (!writes.Finish()) return nullptr;
  return stored;
}

CPointRecord* StoreNewPoint(CCorvaneDoc& document, const CPointRecord* model, const EditedPoint& edit) {
  CSurveyFileDelayWriteHelper writes(document);
  CPointRecord* stored = nullptr;
  // A grid point whose first field is empty is stored as an elevation without a position.
  if (edit.kind == CoordinateKind::Grid && !IsSet(edit.fields.first)) {
    CNewVerticalKeyinPoint keyin = MakeVerticalKeyin(document, model, edit);
    stored = JobPointStore(document).StorePoint(keyin);
  } else {
    CNewKeyinPoint keyin = MakeKeyin(document, model, edit, /*withElevation=*/true);
    stored = JobPointStore(document).StorePoint(keyin);
  }
  if (!writes.Finish()) return nullptr;
  return stored;
}

// None stands for a point whose position was not keyed in; ClassificationOnLayer relies on that to
// give such a point a classification of its own.
PointClassification KeyinClassificationOf(const CPointRecord& point) {
  const auto* keyin = KeyinOf(point);
  return keyin ? keyin->m_classification : PointClassification::None;
}

bool KeepsPoint(TextId question, const QString& name, TextId goOn) {
  // The first button keeps the point as it is.
  return AskYesNo(FormatResourceStringValue(question, name), Text(kCancel), Text(goOn));
}

// Carries out what ConfirmCoordinateChange answered. The two flags are independent, and with
// neither set nothing is touched.
void ClearSetups(CurrentSetup& current, const SetupsToClear& setups) {
  if (setups.gnss) current.GetGnssSetup().ClearGnssSetup();
  if (setups.station) current.ClearStationSetup();
}

}  // namespace corvane
