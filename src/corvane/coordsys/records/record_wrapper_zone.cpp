// Zones of every kind, to and from the values of the job's projection record.
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/grid_files.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/coordsys/system_tolerances.h"

namespace corvane {
namespace {

using namespace components::parameter;
using components::RecordAs;
using components::ZoneParameter;
using components::ZoneParameters;
using components::ZoneRecord;

// On the earth this angle spans a few micrometres: 6.4e6 m times 1e-12 is 6.4e-6 m. It decides
// when two parallels count as equal and when an extent counts as zero.
constexpr double kSameAngleRadians = 1e-12;
/// The job numbers the Danish systems from 2, and has 1 for any other; the database numbers them from 0.
constexpr int kFirstDanishArea = 2;
constexpr int kDanishAreaCount = 3;
constexpr DenmarkArea kUnknownDanishArea{1};

// Ties a parameter's name to the member of ZoneValues that holds it and to its bit in the mask.
// The pointer to member lets WriteParameters and ReadNumbers share a single table, so a row added
// to it works both ways.
struct NumberParameter {
  const char* name;
  double ZoneValues::*value;
  ZoneField field;
};

/// No kind of zone has two parameters for one field.
constexpr NumberParameter kNumberParameters[] = {
    {kCentralLatitude, &ZoneValues::latitude, ZoneField::Latitude},
    {kCentralLongitude, &ZoneValues::longitude, ZoneField::Longitude},
    {kHeightAboveEllipsoid, &ZoneValues::height, ZoneField::Height},
    {kFalseNorthing, &ZoneValues::falseNorthing, ZoneField::FalseNorthing},
    {kFalseEasting, &ZoneValues::falseEasting, ZoneField::FalseEasting},
    {kHeightAboveGeoid, &ZoneValues::elevation, ZoneField::Elevation},
    {kScaleFactor, &ZoneValues::scaleFactor, ZoneField::ScaleFactor},
    {kNorthernParallel, &ZoneValues::orientationOne, ZoneField::OrientationOne},
    {kAzimuth, &ZoneValues::orientationOne, ZoneField::OrientationOne},
    {kFerroConstant, &ZoneValues::orientationOne, ZoneField::OrientationOne},
    {kRotationAboutOrigin, &ZoneValues::orientationOne, ZoneField::OrientationOne},
    {kSouthernParallel, &ZoneValues::orientationTwo, ZoneField::OrientationTwo},
};

template <class Code>
std::int32_t Widened(Code code) {
  return static_cast<std::uint16_t>(code);
}

/// Writes those of the values for which the kind of zone has a parameter.
ResultCode WriteParameters(const ZoneValues& values, ZoneParameters& parameters) {
  // The list holds the candidates for any kind of zone, which is why gridFileOne stands under two
  // names; the loop below sorts out which apply. The Danish area 1 is written as 1 - 2 = -1, which
  // ReadCodes turns back into 1.
  std::vector<std::pair<const char*, ZoneParameter::Value>> written{
      {kAzimuthType, Widened(values.azimuthType)},  {kOriginType, Widened(values.originType)},
      {kRectified, values.rectify == Rectify::Yes}, {kSystemType, Widened(values.projectionArea) - kFirstDanishArea},
      {kNorthShiftGridFile, values.gridFileOne},    {kEastShiftGridFile, values.gridFileTwo},
      {kCombinedGridFile, values.gridFileOne},
  };
  for (const NumberParameter& number : kNumberParameters) written.emplace_back(number.name, values.*number.value);

  for (const auto& [name, value] : written) {
    // A name that the zone lacks is passed over, not reported. A value that is refused ends the
    // loop with those before it already written; CreateZone drops the record in that case.
    if (!parameters.GetParameter(name)) continue;
    if (const ResultCode result = SetParameterValue(name, parameters, value); Failed(result)) return result;
  }
  return ResultCode::Ok;
}

void ReadNumbers(const ZoneParameters& parameters, ZoneValues& values) {
  for (const ZoneParameter& parameter : parameters.GetAll()) {
    for (const NumberParameter& number : kNumberParameters) {
      if (parameter.GetName() != QLatin1String(number.name)) continue;
      // The mask says that the zone has the parameter, not that a number was stored: a parameter
      // without a number gives kUnset and still sets the bit. Fields without a parameter keep
      // their defaults and a clear bit.
      values.*number.value = parameter.GetNumber().value_or(kUnset);
      values.mask |= number.field;
    }
  }
}

void ReadCodes(const ZoneParameters& parameters, ZoneValues& values) {
  if (const ZoneParameter* origin = parameters.GetParameter(kOriginType)) {
    // The codes for origin and azimuth run in opposite senses: 1 means the projection centre for
    // the origin, but the equator for the azimuth. A missing code is unequal to 1 and falls to the
    // other choice.
    values.originType = origin->GetCode() == 1 ? OriginAt::ProjectionCentre : OriginAt::Equator;
    values.mask |= ZoneField::OriginType;
  }
  if (const ZoneParameter* azimuth = parameters.GetParameter(kAzimuthType)) {
    values.azimuthType = azimuth->GetCode() == 1 ? AzimuthAt::Equator : AzimuthAt::ProjectionCentre;
    values.mask |= ZoneField::AzimuthType;
  }
  if (const ZoneParameter* rectified = parameters.GetParameter(kRectified)) {
    values.rectify = rectified->GetFlag() == true ? Rectify::Yes : Rectify::No;
    values.mask |= ZoneField::Rectify;
  }
  if (const ZoneParameter* system = parameters.GetParameter(kSystemType)) {
    // A missing code becomes -1 and so fails the range test like any unknown number. Codes 0 to 2
    // map to 2 to 4, and a code of 3 gives area 1.
    const int code = system->GetCode().value_or(-1);
    const bool known = code >= 0 && code < kDanishAreaCount;
    values.projectionArea = known ? static_cast<DenmarkArea>(code + kFirstDanishArea) : kUnknownDanishArea;
    values.mask |= ZoneField::ProjectionArea;
  }
}

/// A name whose file is missing or invalid stays as it is.
template <class Reader>
void TakeNameFromHeader(QString& name, ZoneField field, ZoneFields& mask) {
  if (name.isEmpty()) return;
  // Names are resolved in the database folder. The name kept in the file replaces the given one,
  // and the mask bit is set just when that worked, so a set bit tells the caller that the name
  // could be read.
  const auto stored = ReadGridName<Reader>(PathInFolder(CCoordinateSystemSelect::Instance().GetFolder(), name));
  if (!stored) return;
  name = *stored;
  mask |= field;
}

void CheckGridFiles(ZoneValues& values) {
  if (values.kind == ZoneType::UnitedKingdomNationalGrid) {
    TakeNameFromHeader<CMorwickGridFile>(values.gridFileOne, ZoneField::GridFileOne, values.mask);
    TakeNameFromHeader<CMorwickGridFile>(values.gridFileTwo, ZoneField::GridFileTwo, values.mask);
  } else {
    TakeNameFromHeader<CMorwickCombinedGridFile>(values.gridFileOne, ZoneField::GridFileOne, values.mask);
    TakeNameFromHeader<CMorwickShiftGridFile>(values.gridFileTwo, ZoneField::GridFileTwo, values.mask);
  }
}

ZoneType KindToBuild(const ZoneValues& values) {
  if (values.kind != ZoneType::Lambert1Parallel && values.kind != ZoneType::Lambert2Parallel) return values.kind;
  // The number of Lambert parallels follows from the angles, not from the requested kind:
  // parallels of 0.8 and 0.8 give one, 0.8 and 0.9 give two. CreateZone relies on this, while
  // UpdateZone takes the kind as given.
  return IsNear(values.orientationOne, values.orientationTwo, kSameAngleRadians) ? ZoneType::Lambert1Parallel
                                                                                 : ZoneType::Lambert2Parallel;
}

/// Null for a number that is no kind of zone.
std::shared_ptr<ZoneRecord> MakeZone(ZoneType kind) {
  return RecordAs<ZoneRecord>(components::CreateRecord(static_cast<components::RecordKind>(kind)));
}

void Orient(ZoneRecord& zone, const OrientationFlags& flags) {
  components::DisplaySettings& display = zone.GetDisplaySettings();
  display.southAzimuth = flags.southAzimuth;
  display.southGrid = flags.southGrid;
  display.westGrid = flags.westGrid;
}

ResultCode FillZone(ZoneRecord& zone, const QString& name, const ZoneValues& values, const OrientationFlags& flags) {
  SetRecordName(zone, name);
  Orient(zone, flags);
  return WriteParameters(values, zone.GetParameters());
}

}  // namespace

ResultCode CMorwickProjectionRecord::CreateZone(const QString& name, const ZoneValues& values,
                                                const OrientationFlags& flags) {
  const auto zone = MakeZone(KindToBuild(values));
  if (!zone) return ResultCode::Fail;
  zone->SetZoneGroup(MakeNamedRecord<components::ZoneGroupRecord>("Default Zone Group"));
  const ResultCode result = FillZone(*zone, name, values, flags);
  // A failed fill empties the wrapper, including any record it held before, whereas a kind that
  // cannot be built returns above and leaves it alone.
  m_pRecord = Succeeded(result) ? zone : nullptr;
  return result;
}

ResultCode CMorwickProjectionRecord::UpdateZone(const QString& name, const ZoneValues& values,
                                                const OrientationFlags& flags) {
  const auto zone = GetZone();
  if (!zone || !IsCommonZoneKind(values.kind)) return ResultCode::Fail;
  if (GetZoneKind() == values.kind) return FillZone(*zone, name, values, flags);

  const auto replacement = MakeZone(values.kind);
  replacement->SetZoneGroup(zone->GetZoneGroup());
  replacement->SetDatum(zone->GetDatum());
  // The new zone is filled before AttachZone swaps it in, so a failure keeps the old one.
  const ResultCode result = FillZone(*replacement, name, values, flags);
  return Failed(result) ? result : AttachZone(replacement);
}

void CMorwickProjectionRecord::CreateZoneGroup(const QString& name) {
  m_pRecord = MakeNamedRecord<components::ZoneGroupRecord>(name);
}

ResultCode CMorwickProjectionRecord::AttachZone(const std::shared_ptr<ZoneRecord>& zone) {
  if (!zone || !IsZoneOrSite()) return ResultCode::Fail;
  // Within a site the zone is swapped and the adjustments and ground setup stay; a bare zone is
  // replaced outright.
  if (const auto site = GetSite()) {
    site->SetZone(zone);
  } else {
    m_pRecord = zone;
  }
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::AssignZoneGroup(const QString& name, const RecordPtr& group) {
  const auto zone = GetZone();
  // The two arguments are alternatives. A site's own group is renamed and the passed group
  // ignored; a bare zone gets the passed group and the name is ignored.
  const auto target = IsZoneBasedSite() ? GetZoneGroupObject() : RecordAs<components::ZoneGroupRecord>(group);
  if (!zone || !target) return ResultCode::Fail;
  if (IsZoneBasedSite()) SetRecordName(*target, name);
  zone->SetZoneGroup(target);
  return ResultCode::Ok;
}

std::optional<ZoneValues> CMorwickProjectionRecord::GetZoneParameters(GridFileCheck check) const {
  const auto zone = GetZone();
  if (!zone) return std::nullopt;
  ZoneValues values{.kind = GetZoneKind()};
  ReadNumbers(zone->GetParameters(), values);
  ReadCodes(zone->GetParameters(), values);

  const ZoneGridFiles files = GetZoneGridFileNames();
  values.gridFileOne = files.first;
  // Outside the British grid the second name is the shift grid, which is kept on the zone and not
  // among its parameters. The mask bits for both names come from CheckGridFiles alone, so with the
  // check off they stay clear.
  values.gridFileTwo = values.kind == ZoneType::UnitedKingdomNationalGrid ? files.second : zone->GetShiftGridFile();
  if (check == GridFileCheck::On) CheckGridFiles(values);
  return values;
}

std::optional<ZoneOrigin> CMorwickProjectionRecord::GetZoneOrigin() const {
  const auto values = GetZoneParameters(GridFileCheck::Off);
  if (!values) return std::nullopt;
  return ZoneOrigin{{values->latitude, values->longitude}, {values->falseNorthing, values->falseEasting}};
}

ZoneGridFiles CMorwickProjectionRecord::GetZoneGridFileNames() const {
  const auto text = [this](const char* name) {
    // Neither the zone nor the parameter is tested for null, so a new case below may name just a
    // parameter that its kind of zone has.
    return GetZone()->GetParameters().GetParameter(name)->GetText().value_or(QString());
  };
  switch (GetZoneKind()) {
    case ZoneType::UnitedKingdomNationalGrid:
      return {text(kNorthShiftGridFile), text(kEastShiftGridFile)};
    case ZoneType::ProjectionGrid:
      return {text(kCombinedGridFile)};
    default:
      return {};
  }
}

QString CMorwickProjectionRecord::GetZoneSecondText() const {
  const auto zone = GetZone();
  return zone ? zone->GetSecondText() : QString();
}

QString CMorwickProjectionRecord::GetShiftGridFileName() const {
  const auto zone = GetZone();
  return zone ? zone->GetShiftGridFile() : QString();
}

ResultCode CMorwickProjectionRecord::SetShiftGridFileName(const QString& name) {
  const auto zone = GetZone();
  if (!zone) return ResultCode::Fail;
  zone->SetShiftGridFile(name);
  return ResultCode::Ok;
}

std::optional<OrientationFlags> CMorwickProjectionRecord::GetOrientationFlags() const {
  const auto zone = GetZone();
  if (!zone) return std::nullopt;
  const components::DisplaySettings& display = zone->GetDisplaySettings();
  return OrientationFlags{display.southAzimuth, display.southGrid, display.westGrid};
}

ResultCode CMorwickProjectionRecord::SetOrientationFlags(const OrientationFlags& flags) {
  const auto zone = GetZone();
  if (!zone) return ResultCode::Fail;
  // The adjustments of a site are stored as north and east, so changing the flags leaves them as
  // they are but changes how GetHorizontalAdjustment and GetVerticalAdjustment report them.
  Orient(*zone, flags);
  return ResultCode::Ok;
}

std::optional<geodesy::Extent> CMorwickProjectionRecord::GetZoneExtent() const {
  const auto zone = GetZone();
  if (!zone || !zone->GetExtent()) return std::nullopt;
  const auto [south, west, north, east] = *zone->GetExtent();
  // An extent whose four bounds are all near zero counts as none: 0, 0, 0, 0 gives nothing, while
  // 0, 0, 0, 0.1 is returned unchanged. The magnitudes are compared because southern and western
  // bounds can be negative.
  const double largest = std::max({std::abs(south), std::abs(west), std::abs(north), std::abs(east)});
  return largest < kSameAngleRadians ? std::nullopt : zone->GetExtent();
}

}  // namespace corvane
