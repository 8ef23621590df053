#pragma once

#include "cscore/records/range_result.h"
#include "cscore/records/record.h"

namespace cscore {

/// A reference ellipsoid, defined by its semi-major axis and one more quantity. Edits here always give that quantity
/// as the semi-minor axis; one read from the outside component may carry another, until the semi-minor axis is set.
class tEllipsoidRecord : public tGeolibDatabaseRecord {
 public:
  /// What the definition value is, as the outside component numbers it.
  static constexpr std::uint8_t kBySemiMinorAxis = 1;
  static constexpr std::uint8_t kLastDefinitionKind = 7;

  tEllipsoidRecord() = default;
  tEllipsoidRecord(const tRecordIdentity& identity, double semiMajorAxis, double semiMinorAxis);
  explicit tEllipsoidRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return KindKey('1', '0'); }
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("EllipsoidRecord"); }
  [[nodiscard]] ResultCode ExportToOutside(std::shared_ptr<components::Record>& object) const override;
  [[nodiscard]] ResultCode ImportFromOutside(const components::Record& object,
                                             const tGeolibDatabase& database) override;

  double GetSemiMajorAxis() const { return m_SemiMajorAxis; }
  void SetSemiMajorAxis(double axis) { m_SemiMajorAxis = axis; }
  double GetSemiMinorAxis() const { return m_SemiMinorAxis; }
  /// Also makes the semi-minor axis the definition.
  void SetSemiMinorAxis(double axis);
  std::uint8_t GetDefinitionKind() const { return m_DefinitionKind; }
  double GetDefinitionValue() const { return m_DefinitionValue; }

 private:
  double m_SemiMajorAxis = kUnset;
  double m_SemiMinorAxis = kUnset;
  std::uint8_t m_DefinitionKind = kBySemiMinorAxis;
  double m_DefinitionValue = kUnset;
};

/// Checks a pair of axes in metres before they are stored: the semi-major axis (index 0) lies between 6 300 000 and
/// 6 400 000, and the semi-minor one (index 1) between 6 300 000 and the semi-major axis.
tRangeResult CheckEllipsoidAxes(double semiMajorAxis, double semiMinorAxis);

}  // namespace cscore
