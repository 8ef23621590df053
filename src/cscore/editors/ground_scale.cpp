#include "cscore/editors/ground_scale.h"

#include "components/geodetic/coordinate_transformer.h"
#include "cscore/records/csib_builder.h"
#include "cscore/records/zone_record.h"
#include "platform/system/components.h"

namespace cscore {
namespace {

/// A combined factor below this is no scale at all.
constexpr double kSmallestFactor = 1e-6;

}  // namespace

std::optional<double> ComputeGroundScaleFactor(const tZoneRecord& zone, tGivenRecord<tDatumConversionRecord> datum,
                                               tGivenRecord<tGeoidConversionRecord> geoid, double latitude,
                                               double longitude, double height, const QString& resourceDirectory) {
  const tDatumConversionRecord* usedDatum = datum.m_Given ? datum.m_Record : zone.GetDatum();
  const tGeoidConversionRecord* usedGeoid = geoid.m_Given ? geoid.m_Record : zone.GetGeoid();
  const double separation = geoid.m_Given ? kUnset : zone.GetGeoidSeparation();
  tCsibBuilder builder(&zone, usedDatum, usedGeoid, separation, resourceDirectory);
  const auto block = builder.CreateSystemBlock();
  if (!block) return std::nullopt;
  const auto transformer =
      platform::CreateComponent<components::CoordinateTransformer>(components::kCoordinateTransformerId);
  if (!transformer || transformer->SetCoordinateSystemBlock(*block) != components::BlockStatus::Accepted) {
    return std::nullopt;
  }
  double factor = 0;
  if (components::Failed(transformer->GetCombinedScaleFactor(latitude, longitude, height, factor)) ||
      factor < kSmallestFactor) {
    return std::nullopt;
  }
  return 1 / factor;
}

}  // namespace cscore
