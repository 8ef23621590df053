#pragma once

#include <optional>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/document/point_uses.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/records/point_records.h"

// What the point editor does with a point: which coordinates may be changed, what must be confirmed first, and how
// the changes reach the job through the key-in builders.
namespace corvane {

/// Which coordinates the surveyor may change.
struct LocationAccess {
  bool horizontal = false;
  bool vertical = false;
  /// Opened by the surveyor on a point whose coordinates come from elsewhere, which a key-in then overrides.
  bool unlocked = false;

  bool operator==(const LocationAccess&) const = default;
};

/// The parts of a position that the surveyor may choose to open; the values are those of the location prompt.
enum class LocationPart { None = 0, All = 1, Horizontal = 2, Vertical = 3 };

struct LocationChoices {
  LocationPart first = LocationPart::None;
  LocationPart second = LocationPart::None;
};

/// The three coordinate fields: northing, easting and elevation on the grid, or latitude, longitude (radians) and
/// height.
struct CoordinateFields {
  double first = kUnset;
  double second = kUnset;
  double third = kUnset;

  [[nodiscard]] static CoordinateFields Of(const CPointRecord& point, CoordinateKind kind);
  [[nodiscard]] bool AllSet() const { return IsSet(first) && IsSet(second) && IsSet(third); }
};

class CCorvaneDoc;
class CProjectionEngine;
class CurrentSetup;

/// The same position in another kind of coordinates, through the job's coordinate system; all unset when it has none,
/// a value is missing or the conversion fails.
[[nodiscard]] CoordinateFields ConvertCoordinateFields(CProjectionEngine& engine, const CoordinateFields& fields,
                                                       CoordinateKind from, CoordinateKind to);

/// What the editor's pages hold when OK is pressed.
struct EditedPoint {
  QString name;
  QString description;
  CDbId layerId;
  CoordinateKind kind = CoordinateKind::Grid;
  CoordinateFields fields;
  LocationAccess access;
  /// Whether a coordinate field no longer reads as it was first shown.
  bool fieldsEdited = false;
  /// The feature codes of a new point.
  KdlFeatureCodeInfoList attributes;
};

/// The setups that rest on a point whose coordinates the surveyor has agreed to change.
struct SetupsToClear {
  bool station = false;
  bool gnss = false;
};

[[nodiscard]] bool IsElevationFromLevelReduction(const CPointRecord& point);
/// Editability as the point opens in the editor. A point of the job may be edited only while no other screen is in
/// the middle of its work.
[[nodiscard]] LocationAccess InitialLocationAccess(const CPointRecord& point, bool existing, bool locked,
                                                   bool otherScreenBusy);
[[nodiscard]] LocationChoices GetLocationChoices(const CPointRecord& point);
[[nodiscard]] LocationAccess UnlockLocation(LocationPart part);

/// For a new point of `document`: the layer of a stored point of the proposed name, else the job's default layer,
/// else the points' layer, which is created if need be.
[[nodiscard]] CDbId ProposeLayerForNewPoint(CCorvaneDoc& document, const QString& proposedName);

/// Asks before the coordinates of a point in use change. Nothing when the surveyor declines.
[[nodiscard]] std::optional<SetupsToClear> ConfirmCoordinateChange(const CPointRecord& point, PointUses uses,
                                                                   const EditedPoint& edit);
/// Asks before a point is moved onto or off the control layer. False when the surveyor declines.
[[nodiscard]] bool ConfirmControlLayerChange(const CCorvaneDoc& document, const CPointRecord* point,
                                             const EditedPoint& edit);

/// Writes the changes to a stored point of `document`. Gives the point as it now stands, or null when a store failed;
/// `changed` tells whether anything was written.
CPointRecord* StoreEditedPoint(CCorvaneDoc& document, CPointRecord& point, const EditedPoint& edit, bool& changed);
/// Stores a new keyed-in point in `document`; `model` is the point that the editor was opened with, which may be a
/// temporary one.
CPointRecord* StoreNewPoint(CCorvaneDoc& document, const CPointRecord* model, const EditedPoint& edit);
void ClearSetups(CurrentSetup& setup, const SetupsToClear& setups);

/// The classification of the point's key-in; none for a point that was not keyed in.
[[nodiscard]] PointClassification KeyinClassificationOf(const CPointRecord& point);
/// Asks whether a change that ends a setup on the point is to go on, with Cancel first; true when the surveyor keeps
/// the point as it is.
[[nodiscard]] bool KeepsPoint(TextId question, const QString& name, TextId goOn);

}  // namespace corvane
