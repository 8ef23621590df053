/*
 * Holds the parameters of each kind of zone as a list of named, typed values and converts them to
 * and from the engine's projection structure. The record kind decides the list once, at
 * construction: the common head first, then what the kind adds. Tables that pair a parameter's
 * name with a field of the engine serve both directions of the conversion, and a name that the
 * kind lacks is passed over. The archive holds the values without their names, so the order of the
 * list is part of the file format.
 */
#include "components/database/zone_parameters.h"

#include <algorithm>
#include <cmath>

#include "components/database/record_archive.h"
#include "platform/text/code_pages.h"

namespace components {
namespace {

using namespace parameter;
using geodesy::CentralLine;
using geodesy::ProjectionKind;
using geodesy::ProjectionParameters;

struct ZoneKind {
  RecordKind kind;
  ProjectionKind projection;
  const char* name;
};

// Lambert and ObliqueMercator each stand here twice. A search by record kind finds one row, but
// ZoneKindOf() searches by projection and takes the first, so the rows for one parallel and for an
// azimuth must stay ahead of those for two parallels and two points.
constexpr ZoneKind kZoneKinds[] = {
    {RecordKind::AlbersZone, ProjectionKind::Albers, "Albers Equal Area Conic"},
    {RecordKind::CassiniZone, ProjectionKind::Cassini, "Cassini-Soldner"},
    {RecordKind::KrovakZone, ProjectionKind::Krovak, "Krovak"},
    {RecordKind::LambertOneParallelZone, ProjectionKind::Lambert, "Lambert Conformal Conic 1 Parallel"},
    {RecordKind::MercatorZone, ProjectionKind::Mercator, "Mercator"},
    {RecordKind::NewZealandMapGridZone, ProjectionKind::NewZealand, "New Zealand Map Grid"},
    {RecordKind::ObliqueConformalZone, ProjectionKind::ObliqueCylindrical, "Oblique Conformal Cylindrical"},
    {RecordKind::ObliqueMercatorAzimuthZone, ProjectionKind::ObliqueMercator, "Oblique Mercator Angle"},
    {RecordKind::ObliqueStereographicZone, ProjectionKind::ObliqueStereographic, "Oblique Stereographic"},
    {RecordKind::PlaneZone, ProjectionKind::Plane, "Plane"},
    {RecordKind::PolarStereographicZone, ProjectionKind::PolarStereographic, "Polar Stereographic"},
    {RecordKind::RdStereographicZone, ProjectionKind::RdStereographic, "RD Stereographic"},
    {RecordKind::TransverseMercatorZone, ProjectionKind::TransverseMercator, "Transverse Mercator"},
    {RecordKind::UnitedKingdomNationalGridZone, ProjectionKind::UnitedKingdom, "United Kingdom National Grid"},
    {RecordKind::DenmarkZone, ProjectionKind::Denmark, "Denmark"},
    {RecordKind::HungarianEovZone, ProjectionKind::Hungarian, "Hungarian EOV"},
    {RecordKind::LambertTwoParallelZone, ProjectionKind::Lambert, "Lambert Conformal Conic 2 Parallel"},
    {RecordKind::ObliqueMercatorTwoPointsZone, ProjectionKind::ObliqueMercator, "Oblique Mercator Two Points"},
    {RecordKind::DoubleStereographicZone, ProjectionKind::DoubleStereographic, "Double Stereographic"},
    {RecordKind::GridProjectionZone, ProjectionKind::Grid, "Projection Grid"},
};

// The place of a wording in its list is the code that is stored, so reordering a list changes what
// existing records mean. The first two lists run opposite ways: code 0 is the centre for an
// azimuth but the equator for an origin.
constexpr const char* kAzimuthTypes[] = {"At the centre of the projection", "At the equator"};
constexpr const char* kOriginTypes[] = {"At the equator", "At the centre of the projection"};
constexpr const char* kDanishSystems[] = {"System 34 Jutland", "System 34 Zeeland", "System 45 Bornholm"};
constexpr const char* kYesAndNo[] = {"Yes", "No"};

ZoneKind Describe(RecordKind kind) {
  for (const ZoneKind& entry : kZoneKinds) {
    if (entry.kind == kind) return entry;
  }
  // A kind that is not in the table is no error here: it gets no projection and an empty name.
  return {kind, ProjectionKind::None, ""};
}

/// The head of a zone that has none of its own, with the false origin the surveyor's way round.
std::optional<geodesy::ProjectionHead> ReadOnlyHead(ProjectionKind kind,
                                                    geodesy::DanishRegion region = geodesy::DanishRegion::Jutland) {
  // The default head still counts as a fixed one, so the origin, false origin and scale of a
  // projection grid are read-only.
  if (kind == ProjectionKind::Grid) return geodesy::ProjectionHead{};
  auto head = geodesy::FixedHead(kind, region);
  // The swap needs a head to work on, so FixedHead() must give one for the Hungarian grid. The
  // constructor and ToProjection() both come through here and so agree on the order.
  if (kind == ProjectionKind::Hungarian) std::swap(head->falseOrigin.northing, head->falseOrigin.easting);
  return head;
}

bool HasTwoParallels(RecordKind kind) {
  // For these kinds the constructor leaves out the scale factor, and ToProjection() keeps the
  // parallels.
  return kind == RecordKind::AlbersZone || kind == RecordKind::LambertTwoParallelZone;
}

std::vector<ZoneParameter> ParametersBeyondHead(RecordKind kind) {
  // The type of the initial value settles the type of the parameter, as SetValue() accepts no
  // other: 0.0 makes a number, 0 a code, false a flag and QString() a text. Writing 0 for 0.0
  // would turn an angle into a code.
  const ZoneParameter rectified{kRectified, false};
  const ZoneParameter originType{kOriginType, 0, false, kOriginTypes};
  switch (kind) {
    case RecordKind::AlbersZone:
    case RecordKind::LambertTwoParallelZone:
      return {{kNorthernParallel, 0.0}, {kSouthernParallel, 0.0}};
    case RecordKind::KrovakZone:
      return {{kFerroConstant, geodesy::kFerroOffset}};
    case RecordKind::ObliqueMercatorAzimuthZone:
      return {{kAzimuth, 0.0}, {kAzimuthType, 0, false, kAzimuthTypes}, originType, rectified};
    case RecordKind::ObliqueMercatorTwoPointsZone:
      return {{kFirstPointLatitude, 0.0},
              {kFirstPointLongitude, 0.0},
              {kSecondPointLatitude, 0.0},
              {kSecondPointLongitude, 0.0},
              originType,
              rectified};
    case RecordKind::PlaneZone:
      return {{kRotationAboutOrigin, 0.0}, {kHeightAboveEllipsoid, 0.0}, {kHeightAboveGeoid, 0.0}};
    case RecordKind::UnitedKingdomNationalGridZone:
      return {{kNorthShiftGridFile, QString()}, {kEastShiftGridFile, QString()}};
    case RecordKind::DenmarkZone:
      return {{kSystemType, 0, false, kDanishSystems}};
    case RecordKind::GridProjectionZone:
      return {{kLatitudeGridFile, QString()},
              {kLongitudeGridFile, QString()},
              {kCombinedGridFile, QString()},
              {kUsesCombinedGridFile, 0, false, kYesAndNo}};
    default:
      return {};
  }
}

/// Where the engine keeps each parameter that is a number. The projection must have its parallels.
std::vector<std::pair<const char*, double*>> NumberFields(ProjectionParameters& projection) {
  geodesy::ProjectionHead& head = projection.head;
  CentralLine& line = projection.centralLine;
  // The pointers lead into the caller's projection: ToProjection() writes through them and
  // SetFromProjection() reads. They hold only while that object stays in place and its parallels
  // are set.
  return {{kCentralLatitude, &head.origin.latitude},
          {kCentralLongitude, &head.origin.longitude},
          {kFalseNorthing, &head.falseOrigin.northing},
          {kFalseEasting, &head.falseOrigin.easting},
          {kScaleFactor, &head.scaleFactor},
          {kNorthernParallel, &projection.parallels->first},
          {kSouthernParallel, &projection.parallels->second},
          {kFerroConstant, &projection.ferroOffset},
          {kAzimuth, &line.azimuth},
          {kFirstPointLatitude, &line.firstPoint.latitude},
          {kFirstPointLongitude, &line.firstPoint.longitude},
          {kSecondPointLatitude, &line.secondPoint.latitude},
          {kSecondPointLongitude, &line.secondPoint.longitude},
          {kRotationAboutOrigin, &projection.plane.rotation},
          {kHeightAboveEllipsoid, &projection.plane.originHeight},
          {kHeightAboveGeoid, &projection.plane.originElevation}};
}

std::vector<std::pair<const char*, std::string*>> FileFields(ProjectionParameters& projection) {
  return {{kNorthShiftGridFile, &projection.northShiftGrid.fileName},
          {kEastShiftGridFile, &projection.eastShiftGrid.fileName},
          {kCombinedGridFile, &projection.combinedGridFile}};
}

}  // namespace

std::optional<QString> ZoneParameter::GetText() const {
  const auto code = GetCode();
  if (!code) return Get<QString>();
  // A code without a wording gives an empty text, not nothing. Of the three Danish systems, code 2
  // gives "System 45 Bornholm", while 3 and -1 give the empty text.
  return *code >= 0 && *code < std::ssize(m_choices) ? QString(m_choices[static_cast<std::size_t>(*code)]) : QString();
}

bool ZoneParameter::CanHold(const Value& value) const {
  const double* number = std::get_if<double>(&value);
  // Flags, codes and texts pass unchecked; only numbers have values that a zone cannot apply.
  if (!number) return true;
  // A scale of nothing puts every point on the false origin, and one below it turns the grid inside out.
  return std::isfinite(*number) && (m_name != QLatin1String(kScaleFactor) || geodesy::IsUsableScaleFactor(*number));
}

ResultCode ZoneParameter::SetValue(Value value) {
  if (m_readOnly) return ResultCode::ParameterReadOnly;
  // The index is the type that the variant holds, so the number 1.0 is refused for a code although
  // the code 1 is accepted.
  if (value.index() != m_value.index() || !CanHold(value)) return ResultCode::InvalidValue;
  m_value = std::move(value);
  return ResultCode::Ok;
}

ZoneParameters::ZoneParameters(RecordKind kind) : m_kind(kind) {
  // No region is known yet, so a Danish zone shows the head for Jutland until ToProjection() asks
  // again with the region chosen.
  const auto fixed = ReadOnlyHead(Describe(kind).projection);
  const geodesy::ProjectionHead head = fixed.value_or(geodesy::ProjectionHead{});
  const bool readOnly = fixed.has_value();
  // Transfer() walks the parameters in this order, so a new one in the middle would shift every
  // later value in existing files.
  m_parameters = {{kCentralLatitude, head.origin.latitude, readOnly},
                  {kCentralLongitude, head.origin.longitude, readOnly},
                  {kFalseNorthing, head.falseOrigin.northing, readOnly},
                  {kFalseEasting, head.falseOrigin.easting, readOnly}};
  if (!HasTwoParallels(kind)) m_parameters.emplace_back(kScaleFactor, head.scaleFactor, readOnly);
  for (ZoneParameter& further : ParametersBeyondHead(kind)) m_parameters.push_back(std::move(further));
}

const ZoneParameter* ZoneParameters::GetParameter(const QString& name) const {
  const auto found = std::find_if(m_parameters.begin(), m_parameters.end(),
                                  [&name](const ZoneParameter& candidate) { return candidate.GetName() == name; });
  return found == m_parameters.end() ? nullptr : &*found;
}

ZoneParameter* ZoneParameters::GetParameter(const QString& name) {
  // The cast is sound because this overload runs only on an object that is not const.
  return const_cast<ZoneParameter*>(std::as_const(*this).GetParameter(name));
}

QString ZoneParameters::GetProjectionName() const {
  return Describe(m_kind).name;
}

ProjectionParameters ZoneParameters::ToProjection() const {
  // NumberFields() dereferences the parallels, so they are filled in for every kind first and
  // removed again below where the kind has none.
  ProjectionParameters projection{.kind = Describe(m_kind).projection, .parallels = geodesy::StandardParallels{}};
  for (const auto& [name, field] : NumberFields(projection)) {
    // GetNumber() cannot be empty here, as each name in NumberFields() belongs to a parameter that
    // was created as a number.
    if (const ZoneParameter* found = GetParameter(name)) *field = *found->GetNumber();
  }
  // Parallels left in place would make ZoneKindOf() take a Lambert zone of one parallel for one of
  // two.
  if (!HasTwoParallels(m_kind)) projection.parallels.reset();
  for (const auto& [name, field] : FileFields(projection)) {
    if (const ZoneParameter* found = GetParameter(name)) *field = platform::EncodeText(*found->GetText()).toStdString();
  }

  const auto is = [this](const char* name, const ZoneParameter::Value& value) {
    const ZoneParameter* found = GetParameter(name);
    // Variants are equal only when type and value both match, and a parameter that the kind lacks
    // matches nothing. A code outside the choices, such as 7, therefore fails each test below and
    // acts as 0.
    return found && found->m_value == value;
  };
  CentralLine& line = projection.centralLine;
  if (is(kAzimuthType, 1)) line.given = CentralLine::Given::AzimuthAtEquator;
  // Two points follow from the kind of record alone; no parameter states them.
  if (m_kind == RecordKind::ObliqueMercatorTwoPointsZone) line.given = CentralLine::Given::TwoPoints;
  line.originAtCentre = is(kOriginType, 1);
  line.rectified = is(kRectified, true);
  if (is(kSystemType, 1)) projection.danishRegion = geodesy::DanishRegion::Zeeland;
  if (is(kSystemType, 2)) projection.danishRegion = geodesy::DanishRegion::Bornholm;
  // This has to come after the region is settled, since the fixed head is looked up by it. A zone
  // with a head of its own keeps the values filled in above.
  projection.head = ReadOnlyHead(projection.kind, projection.danishRegion).value_or(projection.head);
  return projection;
}

void ZoneParameters::SetFromProjection(const ProjectionParameters& given) {
  const auto set = [this](const char* name, ZoneParameter::Value value) {
    ZoneParameter* found = GetParameter(name);
    // The value goes in without a check of its type, so each call below must pass the type that
    // the parameter was created with.
    if (found && !found->IsReadOnly()) found->m_value = std::move(value);
  };
  // The copy is needed because NumberFields() wants a projection it can point into, with
  // parallels. Default parallels added here reach only a kind that has such parameters.
  ProjectionParameters projection = given;
  projection.parallels = given.parallels.value_or(geodesy::StandardParallels{});
  for (const auto& [name, field] : NumberFields(projection)) set(name, *field);
  for (const auto& [name, field] : FileFields(projection)) set(name, platform::DecodeText(*field));

  set(kAzimuthType, given.centralLine.given == CentralLine::Given::AzimuthAtEquator ? 1 : 0);
  set(kOriginType, given.centralLine.originAtCentre ? 1 : 0);
  set(kRectified, given.centralLine.rectified);
  set(kSystemType, static_cast<std::int32_t>(given.danishRegion) - 1);
}

void ZoneParameters::Transfer(RecordArchive& archive) {
  for (ZoneParameter& each : m_parameters) {
    // Fixed values come from the kind at construction, so they take no place in the archive.
    if (each.IsReadOnly()) continue;
    // The visit hands over the value in its present type, so reading fills a parameter without
    // changing what type it is.
    std::visit([&archive](auto& value) { archive(value); }, each.m_value);
    // The check comes after the transfer, so it also covers a value just read, such as a scale
    // factor of 0 from a file.
    if (!each.CanHold(each.m_value)) archive.Refuse();
  }
}

RecordKind ZoneKindOf(const ProjectionParameters& projection) {
  // The table alone cannot tell the two Lambert kinds apart: with parallels the projection is
  // settled here, and without them it falls through to the row for one parallel. Oblique Mercator
  // is split likewise by how its central line is given.
  if (projection.kind == ProjectionKind::Lambert && projection.parallels) return RecordKind::LambertTwoParallelZone;
  if (projection.kind == ProjectionKind::ObliqueMercator &&
      projection.centralLine.given == CentralLine::Given::TwoPoints) {
    return RecordKind::ObliqueMercatorTwoPointsZone;
  }
  for (const ZoneKind& entry : kZoneKinds) {
    if (entry.projection == projection.kind) return entry.kind;
  }
  // Reached when no row has the projection, as for ProjectionKind::None.
  return RecordKind::None;
}

}  // namespace components
