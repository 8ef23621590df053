#pragma once

#include <optional>

#include <QString>

#include "components/geodetic/coordinate_transformer.h"
#include "corvane/core/location.h"

namespace corvane {

class CGpsDataSheetPoint;
class CProjectionTransformer;

/// One job point chosen as control by the control import, and the control coordinates given for it: a mark of a data
/// sheet or keyed-in values, converted to the job's grid without its site calibration. It borrows the mark and the
/// transformer, which the import owns.
class CGpsImportControlPointContainer {
 public:
  CGpsImportControlPointContainer(QString jobPointName, CProjectionTransformer& transformer)
      : m_name(std::move(jobPointName)), m_transformer(&transformer) {}

  [[nodiscard]] const QString& GetName() const { return m_name; }

  /// Forgets the mark, the values, the grid location and the point stored for them; the kind of the values stays.
  void Clear();
  /// Keyed-in grid coordinates.
  bool SetGrid(double northing, double easting, double elevation);
  /// Keyed-in latitude, longitude (radians) and height on the job's datum, or on WGS 1984. A conversion that fails
  /// tells the surveyor why and leaves no assignment.
  [[nodiscard]] bool SetFromLocalGeodetic(double latitude, double longitude, double height);
  [[nodiscard]] bool SetFromGlobalGeodetic(double latitude, double longitude, double height);
  /// The mark's preferred position with its ellipsoid height; false when it has none or it cannot be converted.
  [[nodiscard]] bool AssignDataSheetPoint(const CGpsDataSheetPoint& mark);
  /// As AssignDataSheetPoint, with the mark's orthometric height as the elevation.
  [[nodiscard]] bool AssignDataSheetPointOrthometric(const CGpsDataSheetPoint& mark);

  /// Whether control coordinates have been given: the grid location has a northing and an easting.
  [[nodiscard]] bool HasAssignment() const { return m_location.HasPosition(); }
  [[nodiscard]] CLocation GetLocation() const { return m_location; }
  /// A mark of WGS 1984 whose only height is above the geoid: vertical control alone.
  [[nodiscard]] bool IsOrthometricElevation() const;
  [[nodiscard]] const CGpsDataSheetPoint* GetDataSheetPoint() const { return m_mark; }
  [[nodiscard]] QString GetDataSheetPointName() const;
  [[nodiscard]] std::optional<components::CoordinateKind> GetKind() const { return m_kind; }

  /// The point stored in the job for these control coordinates; empty while none is. Control given anew forgets it,
  /// so that it is stored again.
  [[nodiscard]] const QString& GetStoredPointName() const { return m_storedAs; }
  void SetStoredPointName(const QString& name) { m_storedAs = name; }

 private:
  bool SetFromGeodetic(components::CoordinateKind kind, double latitude, double longitude, double height);

  QString m_name;
  CProjectionTransformer* m_transformer;
  const CGpsDataSheetPoint* m_mark = nullptr;
  std::optional<components::CoordinateKind> m_kind;
  components::Coordinates m_input{kUnset, kUnset, kUnset};
  CLocation m_location = CLocation::InitNull();
  QString m_storedAs;
};

}  // namespace corvane
