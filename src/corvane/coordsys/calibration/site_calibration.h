#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/coordsys/calibration/calibration_point.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/coordsys/records/record_values.h"

namespace corvane {

/// A horizontal site adjustment: a similarity about an origin. Origins are in the record's raw form, metres;
/// the rotation is in radians and turns grid north towards east.
struct CalibrationHorizontal {
  double originNorth = kUnset;
  double originEast = kUnset;
  double translationNorth = kUnset;
  double translationEast = kUnset;
  double rotation = kUnset;
  double scale = kUnset;

  [[nodiscard]] bool IsComplete() const;
};

/// A vertical site adjustment: an inclined plane. Origins are raw, slopes metres per metre.
struct CalibrationVertical {
  double originNorth = kUnset;
  double originEast = kUnset;
  double slopeNorth = kUnset;
  double slopeEast = kUnset;
  double constant = kUnset;

  [[nodiscard]] bool IsComplete() const;
};

/// A site calibration: fits the job's coordinate system to local control by a similarity of the grid and an inclined
/// plane of elevations, solved from pairs of GNSS and known grid positions, or entered by hand. It works on its own
/// copy of the coordinate system, with the record's ground setup, and leaves the reason of its last failure in
/// GetError(). Radians and metres. User-interface thread only.
class CHvnLocalizer {
 public:
  CHvnLocalizer();
  /// Takes the other's options, record and pairs (without residuals), and solves again what it had complete.
  CHvnLocalizer(const CHvnLocalizer& other);
  CHvnLocalizer& operator=(const CHvnLocalizer& other);
  virtual ~CHvnLocalizer();

  /// Back to no record and default options; the pairs stay.
  void Reset();
  void ClearHorizontal();
  void ClearVertical();

  // Options.
  [[nodiscard]] bool IsHorizontalEnabled() const { return m_bHorizontalEnabled; }
  [[nodiscard]] bool IsVerticalEnabled() const { return m_bVerticalEnabled; }
  void SetHorizontalEnabled(bool enabled) { m_bHorizontalEnabled = enabled; }
  void SetVerticalEnabled(bool enabled) { m_bVerticalEnabled = enabled; }
  [[nodiscard]] bool IsHorizontalManual() const { return m_bHorizontalManual; }
  [[nodiscard]] bool IsVerticalManual() const { return m_bVerticalManual; }
  void SetHorizontalManual(bool manual) { m_bHorizontalManual = manual; }
  void SetVerticalManual(bool manual) { m_bVerticalManual = manual; }
  [[nodiscard]] bool IsFixedScale() const { return m_bFixedScale; }
  void SetFixedScale(bool fixed) { m_bFixedScale = fixed; }
  [[nodiscard]] bool ChecksUnusedWhenMinimal() const { return m_bCheckUnusedWhenMinimal; }
  void SetCheckUnusedWhenMinimal(bool check) { m_bCheckUnusedWhenMinimal = check; }
  [[nodiscard]] bool HasVerticalConstantWithGeoid() const { return m_bVerticalConstantWithGeoid; }
  void SetVerticalConstantWithGeoid(bool constantOnly) { m_bVerticalConstantWithGeoid = constantOnly; }
  /// Empty: the horizontal origin is the centroid of the horizontal pairs.
  [[nodiscard]] const QString& GetOriginPointName() const { return m_strOriginPointName; }
  void SetOriginPointName(const QString& name) { m_strOriginPointName = name; }
  /// Kept for the job's pair builder, which alone gives them a meaning.
  [[nodiscard]] bool GetBuilderMark() const { return m_bBuilderMark; }
  void SetBuilderMark(bool mark) { m_bBuilderMark = mark; }
  /// On: the job's pair builder takes the NMEA navigator's pairs alone; off: the others alone.
  [[nodiscard]] bool GetPairSource() const { return m_bPairSource; }
  void SetPairSource(bool source) { m_bPairSource = source; }

  // Pairs.
  [[nodiscard]] std::vector<CCalibrationPoint>& GetPairs() { return m_pairs; }
  [[nodiscard]] const std::vector<CCalibrationPoint>& GetPairs() const { return m_pairs; }
  void AddPair(CCalibrationPoint pair) { m_pairs.push_back(std::move(pair)); }
  /// Case-sensitive.
  [[nodiscard]] CCalibrationPoint* FindPair(const QString& name);
  [[nodiscard]] int CountHorizontalPairs() const;
  [[nodiscard]] int CountVerticalPairs() const;
  void GetHorizontalPairNames(QStringList& names) const;
  void GetVerticalPairNames(QStringList& names) const;

  // The adjustments as solved or entered, origins raw.
  [[nodiscard]] const CalibrationHorizontal& GetHorizontal() const { return m_horizontal; }
  [[nodiscard]] const CalibrationVertical& GetVertical() const { return m_vertical; }
  [[nodiscard]] bool IsHorizontalComplete() const { return m_horizontal.IsComplete(); }
  [[nodiscard]] bool IsVerticalComplete() const { return m_vertical.IsComplete(); }
  /// Raw, or with `grid` in the form of a grid coordinate.
  [[nodiscard]] double GetHorizontalOriginNorth(bool grid) const;
  [[nodiscard]] double GetHorizontalOriginEast(bool grid) const;
  [[nodiscard]] double GetVerticalOriginNorth(bool grid) const;
  [[nodiscard]] double GetVerticalOriginEast(bool grid) const;
  /// The horizontal adjustment as a site record stores it; none while incomplete.
  [[nodiscard]] std::optional<geodesy::HorizontalAdjustment> GetHorizontalAdjustment() const;
  [[nodiscard]] std::optional<geodesy::VerticalAdjustment> GetVerticalAdjustment() const;

  [[nodiscard]] bool IsHorizontalMinimal() const;
  [[nodiscard]] bool IsVerticalMinimal() const;
  /// A geoid carries the shape of the heights, so the plane is then a constant only.
  [[nodiscard]] bool IsVerticalConstantFromGeoid() const;

  // The coordinate system.
  [[nodiscard]] bool GetRecordCopy(CMorwickProjectionRecord& copy) const;
  /// Takes a copy of the record with its ground setup and adjustments, and builds a transformer on the bare copy.
  [[nodiscard]] ResultCode LoadFromRecord(const CMorwickProjectionRecord& record);
  [[nodiscard]] const CMorwickProjectionRecord& GetRecord() const { return m_record; }
  [[nodiscard]] const GroundParameters& GetGround() const { return m_ground; }
  /// Converts through the calibration's own copy of the coordinate system; a check point is measured through it.
  [[nodiscard]] CProjectionTransformer& GetTransformer() { return m_transformer; }
  ResultCode PrepareWithoutAdjustments();
  ResultCode ApplyHorizontal();
  ResultCode ApplyAdjustments();
  [[nodiscard]] bool ConvertToGrid(double latitude, double longitude, double height, double& northing, double& easting,
                                   double& elevation);

  // Solutions.
  [[nodiscard]] bool SolveHorizontal();
  [[nodiscard]] bool SolveVertical();

  // By hand (the calibration settings and the one-point calibration).
  void SetHorizontalAdjustment(double originNorth, double originEast, double translationNorth, double translationEast,
                               double scale, double rotation, bool raw);
  void SetVerticalAdjustment(double originNorth, double originEast, double constant, double slopeNorth,
                             double slopeEast, bool raw);
  [[nodiscard]] bool SetHorizontalFromBasePoint(double north, double east, double scale, double rotation);
  [[nodiscard]] bool SetHorizontalFromPoint(double north, double east, double latitude, double longitude, double scale,
                                            double rotation, double& baseNorth, double& baseEast);
  [[nodiscard]] bool SetVerticalFromPoint(double elevation, double latitude, double longitude, double height);
  [[nodiscard]] bool SetVerticalFromBasePoint(double elevation);
  [[nodiscard]] bool SetOnePointAdjustment(double north, double east, double elevation, double latitude,
                                           double longitude, double height, bool horizontal, bool vertical);
  /// The zone's origin, at the height where its scale and the elevation factor cancel.
  [[nodiscard]] bool GetBasePoint(double& latitude, double& longitude, double& height, double& north,
                                  double& east) const;
  void ClearVerticalToZero();
  void UnsetHorizontalValues();

  // Quality.
  [[nodiscard]] double GetHorizontalRms() const;
  [[nodiscard]] double GetNorthRms() const;
  [[nodiscard]] double GetEastRms() const;
  [[nodiscard]] double GetVerticalRms() const;
  [[nodiscard]] const CCalibrationPoint* FindLargestHorizontalResidual() const;
  [[nodiscard]] const CCalibrationPoint* FindLargestVerticalResidual() const;
  /// The pair's residual over the mean of the other pairs'.
  [[nodiscard]] std::optional<double> GetHorizontalResidualRatio(const CCalibrationPoint& pair) const;
  [[nodiscard]] std::optional<double> GetVerticalResidualRatio(const CCalibrationPoint& pair) const;

  [[nodiscard]] ProjectionError GetError() const { return m_error; }
  [[nodiscard]] QString GetErrorText() const { return FormatCoordinateSystemError(m_error.kind, m_error.result); }

 private:
  struct Centres;

  void CopyOptionsAndPairs(const CHvnLocalizer& other);
  ResultCode Rebuild();
  void NameOwnRecord();
  void SetOwnGroundSetup();
  [[nodiscard]] geodesy::GridPoint RawShift() const;
  [[nodiscard]] std::optional<Coordinates> Project(double latitude, double longitude, double height,
                                                   components::CoordinateKind to);
  [[nodiscard]] std::optional<Coordinates> ProjectPair(const CCalibrationPoint& pair, components::CoordinateKind to,
                                                       bool withHeight = true);
  bool Fail(ProjectionErrorKind kind, ResultCode result);
  bool FailFromTransformer();
  [[nodiscard]] std::optional<Centres> FindCentres(const std::vector<const CCalibrationPoint*>& pairs);
  [[nodiscard]] bool SolveHorizontalFromOnePair(const CCalibrationPoint& pair);
  [[nodiscard]] bool SolveSimilarity(const std::vector<const CCalibrationPoint*>& pairs);
  [[nodiscard]] bool ComputeHorizontalResiduals(int horizontalCount);
  [[nodiscard]] bool SetVerticalOriginFrom(const CCalibrationPoint& pair, components::CoordinateKind kind);
  [[nodiscard]] bool SolveVerticalConstant(const std::vector<const CCalibrationPoint*>& pairs);
  [[nodiscard]] bool SolveInclinedPlane(const std::vector<const CCalibrationPoint*>& pairs);
  [[nodiscard]] bool ComputeVerticalResiduals(int verticalCount);
  [[nodiscard]] std::vector<const CCalibrationPoint*> HorizontalPairs() const;
  [[nodiscard]] std::vector<const CCalibrationPoint*> VerticalPairs() const;
  [[nodiscard]] int VerticalMinimum() const;

  QString m_strOriginPointName;
  bool m_bBuilderMark = true;
  bool m_bCheckUnusedWhenMinimal = true;
  bool m_bVerticalConstantWithGeoid = false;
  bool m_bFixedScale = false;
  bool m_bPairSource = false;
  std::vector<CCalibrationPoint> m_pairs;
  bool m_bHorizontalManual = false;
  bool m_bVerticalManual = false;
  bool m_bHorizontalEnabled = true;
  bool m_bVerticalEnabled = true;
  CalibrationHorizontal m_horizontal;
  CalibrationVertical m_vertical;
  GroundParameters m_ground;
  CProjectionTransformer m_transformer;
  CMorwickProjectionRecord m_record;
  ProjectionError m_error;
};

}  // namespace corvane
