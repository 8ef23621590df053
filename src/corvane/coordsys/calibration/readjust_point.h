#pragma once

#include <cstdint>

#include <QFlags>
#include <QString>
#include <QStringList>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"
#include "platform/unset.h"

namespace corvane {

/// What the job says of a point, and what the readjust rules decide for it.
enum class ReadjustFlag : std::uint32_t {
  OnCurrentLayer = 0x1,
  Calibration = 0x2,
  CalibrationHorizontal = 0x4,
  CalibrationVertical = 0x8,
  HorizontalReadjust = 0x100,
  VerticalReadjust = 0x200,
  Excluded = 0x8000,
};
using ReadjustFlags = QFlags<ReadjustFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ReadjustFlags)

/// One job point while the job's coordinate system is replaced: the coordinates as stored, those in the new system, the
/// scale and convergence at the point in both systems, and what happened to it. Kinds are those of the transformer:
/// 0 none, 1 WGS 1984 geodetic, 4 local geodetic, 9 grid. Triples are latitude, longitude, height for the geodetic
/// kinds and easting, northing, elevation for the grid; radians and metres.
class CGeoCalcConvertPoint {
 public:
  static constexpr int kNoKind = 0;
  static constexpr int kWgs84 = 1;
  static constexpr int kLocalGeodetic = 4;
  static constexpr int kGrid = 9;

  CGeoCalcConvertPoint() = default;
  CGeoCalcConvertPoint(QString name, QString label) : m_strName(std::move(name)), m_strLabel(std::move(label)) {}
  /// The coordinates go to the geodetic fields for source kinds 1 and 4, and otherwise to the grid.
  CGeoCalcConvertPoint(const CDbId& id, double first, double second, double third, int sourceKind, int targetKind,
                       ReadjustFlags flags);
  CGeoCalcConvertPoint(QString name, QString label, double first, double second, double third, int sourceKind,
                       int targetKind, ReadjustFlags flags);
  /// Places the coordinates only for a geodetic or a grid source kind.
  void Reinitialize(QString name, QString label, double first, double second, double third, int sourceKind,
                    int targetKind, ReadjustFlags flags);

  [[nodiscard]] bool IsGeodeticKind() const { return IsGeodetic(m_nSourceKind); }
  [[nodiscard]] bool HasGeodeticPosition() const;
  [[nodiscard]] double GetX() const;
  [[nodiscard]] double GetY() const;
  [[nodiscard]] double GetZ() const;

  [[nodiscard]] bool HasFlag(ReadjustFlag flag) const { return m_dwFlags.testFlag(flag); }
  void SetFlag(ReadjustFlag flag, bool on = true) { m_dwFlags.setFlag(flag, on); }
  void SetFlags(bool excluded, bool onCurrentLayer, bool calibration, bool horizontal, bool vertical);

  [[nodiscard]] bool HorizontalChanged() const;
  [[nodiscard]] bool VerticalChanged() const;
  [[nodiscard]] bool Changed() const { return HorizontalChanged() || VerticalChanged(); }
  /// New over old combined scale factor; 1 and false while either is unset.
  [[nodiscard]] bool GetScaleRatio(double& ratio) const;
  /// New less old convergence; 0 and false while either is unset.
  [[nodiscard]] bool GetRotationChange(double& change) const;
  [[nodiscard]] bool GetScaleAndRotationChange(double& ratio, double& change) const;
  /// The change of scale along a line between two points: the mean of their new combined factors over the mean of
  /// their old ones; 1 and false while any of the four is unset.
  [[nodiscard]] static bool GetMeanScaleRatio(const CGeoCalcConvertPoint& first, const CGeoCalcConvertPoint& second,
                                              double& ratio);

  /// In the target kind after the change: the new value where the point was readjusted, else the stored one.
  [[nodiscard]] double GetResultX() const;
  [[nodiscard]] double GetResultY() const;
  [[nodiscard]] double GetResultZ() const;
  /// On the grid after the change, for a point wanted on the grid: the new value where the point was readjusted and
  /// did not fail, else the stored one; unset for a point wanted in another kind.
  [[nodiscard]] double GetGridNorthAfterChange() const;
  [[nodiscard]] double GetGridEastAfterChange() const;
  [[nodiscard]] double GetGridElevationAfterChange() const;
  /// Only what the readjust computed: unset where the point was not readjusted that way, or failed.
  [[nodiscard]] double GetNewNorth() const;
  [[nodiscard]] double GetNewEast() const;
  [[nodiscard]] double GetNewElevation() const;

  void AddMessage(const QString& text) { m_astrMessages.append(text); }
  void ClearMessages();
  /// The one message that says why the point failed.
  void SetError(const QString& text);
  [[nodiscard]] QString GetMessagesText() const;

  void ResetFactors();
  void ClearResults();
  /// The old system becomes the new one, and the results the stored coordinates.
  void Reverse();

  QString m_strName;
  QString m_strLabel;
  CDbId m_id;
  int m_nSourceKind = kNoKind;
  int m_nTargetKind = kNoKind;
  double m_dLatitude = platform::kUnset;
  double m_dLongitude = platform::kUnset;
  double m_dHeight = platform::kUnset;
  double m_dNorth = platform::kUnset;
  double m_dEast = platform::kUnset;
  double m_dElevation = platform::kUnset;
  double m_dOldGridScale = platform::kUnset;
  double m_dOldCombinedScale = platform::kUnset;
  double m_dOldConvergence = platform::kUnset;
  double m_dNewX = platform::kUnset;
  double m_dNewY = platform::kUnset;
  double m_dNewZ = platform::kUnset;
  double m_dNewGridScale = platform::kUnset;
  double m_dNewCombinedScale = platform::kUnset;
  double m_dNewConvergence = platform::kUnset;
  QStringList m_astrMessages;
  bool m_bError = false;
  ReadjustFlags m_dwFlags;

 private:
  [[nodiscard]] static bool IsGeodetic(int kind) { return kind == kWgs84 || kind == kLocalGeodetic; }
  void Place(double first, double second, double third);
  [[nodiscard]] double Result(double value, ReadjustFlag flag, double stored) const;
  [[nodiscard]] double GridAfterChange(double value, ReadjustFlag flag, double stored) const;
  [[nodiscard]] double NewValue(double value, ReadjustFlag flag) const;
};

}  // namespace corvane
