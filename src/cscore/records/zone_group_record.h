#pragma once

#include "cscore/base/azi_parameters.h"
#include "cscore/records/record.h"

namespace cscore {

/// A named group of coordinate systems (a "Coordinate System Group"), with the display settings that its new systems
/// start with. Only its identity goes to the outside component; the settings stay in this database.
class tZoneGroupRecord : public tGeolibDatabaseRecord {
 public:
  tZoneGroupRecord() = default;
  tZoneGroupRecord(const tRecordIdentity& identity, const tAziParameters& defaults)
      : tGeolibDatabaseRecord(identity), m_DefaultParameters(defaults) {}
  explicit tZoneGroupRecord(tInputStream& stream);

  void Write(tOutputStream& stream) const override;
  std::unique_ptr<tGeolibDatabaseRecord> Clone() const override { return CloneOf(*this); }
  QByteArray GetKey() const override { return KindKey('5', '0'); }
  /// With `ignoreDefaults`, any two groups are equal.
  bool IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool includeGeoid) const override;
  QString GetProgId() const override { return OutsideProgId("ZoneGroupRecord"); }

  const tAziParameters& GetDefaultParameters() const { return m_DefaultParameters; }
  void SetDefaultParameters(const tAziParameters& parameters) { m_DefaultParameters = parameters; }

 private:
  tAziParameters m_DefaultParameters;
};

}  // namespace cscore
