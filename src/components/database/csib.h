#pragma once

#include <QByteArray>

#include "components/database/site_records.h"
#include "geodesy/block/block.h"

namespace components {

/// What a block says of a record; the arguments are those of CSIB::CreateCsib(). Empty for a record of another kind.
[[nodiscard]] std::optional<geodesy::tCsibDefinition> DescribeSystem(const Record& system,
                                                                     const DatumRecord* datum = nullptr,
                                                                     const GeoidRecord* geoid = nullptr);

/// Turns records into coordinate-system information blocks and back.
class CSIB {
 public:
  static constexpr double kNewestVersion = -1;

  /// The version of the blocks to write. Reading a block sets it to that block's.
  double GetVersion() const { return m_version; }
  void SetVersion(double version) { m_version = version == kNewestVersion ? geodesy::kFieldBlockVersion : version; }

  /// A zone; a site when the block has ground coordinates, an adjustment or a name of its own; a datum when it has no
  /// projection. The records are in no database. `record` is null after a failure.
  [[nodiscard]] ResultCode CreateRecordFromCsib(QByteArrayView block, std::shared_ptr<Record>& record);

  /// `system` is a zone, a site, a datum or a geoid. `datum` serves when that has none; `geoid` replaces its own.
  [[nodiscard]] ResultCode CreateCsib(const Record& system, const DatumRecord* datum, const GeoidRecord* geoid,
                                      QByteArray& block) const;

 private:
  double m_version = geodesy::kFieldBlockVersion;
};

}  // namespace components
