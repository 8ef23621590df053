#include "cscore/editors/seven_parameters.h"

#include "components/database/datum_records.h"
#include "cscore/records/outside.h"

namespace cscore {

std::optional<tSevenValues> InvertSevenParameters(const tSevenValues& values, bool fromWgs84) {
  using components::DatumDirection;
  const auto record = CreateOutside<components::SevenParameterDatumRecord>(OutsideProgId("SevenParameterDatumRecord"));
  if (!record) return std::nullopt;
  const DatumDirection held = fromWgs84 ? DatumDirection::Wgs84ToLocal : DatumDirection::LocalToWgs84;
  const DatumDirection reverse = fromWgs84 ? DatumDirection::LocalToWgs84 : DatumDirection::Wgs84ToLocal;
  record->SetDirection(held);
  record->SetShifts(ToEngine(values.m_Translation));
  record->SetRotations(ToEngine(values.m_Rotation));
  record->SetScale(values.m_Scale);
  const geodesy::SevenParameters inverted = record->GetParameters(reverse);
  return tSevenValues{FromEngine(inverted.translation), FromEngine(inverted.rotation), inverted.scale};
}

}  // namespace cscore
