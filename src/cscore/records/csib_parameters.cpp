/*
 * Turns a parameter set into the engine's definition and a definition back into a set, and has the
 * engine write a block. Outward, ToDefinition runs the completeness checks, fills the definition
 * part by part and lets ToProjection map the projection; CreateBlock then passes the result to
 * WriteBlock. Inward, FromDefinition starts from a default set, copies what the definition holds
 * and falls back to the default set for a system it cannot express. Both directions keep an unset
 * number apart from zero, so a change to how one kind is written usually needs its counterpart in
 * the reading code.
 */
#include "cscore/records/csib_parameters.h"

#include <algorithm>
#include <initializer_list>

#include "geodesy/csib.h"

namespace cscore {
namespace {

using geodesy::CentralLine;
using geodesy::DatumMethod;
using geodesy::GeoidMethod;
using geodesy::Item;
using geodesy::ProjectionKind;
using Kind = tCsibProjectionKind;

// Not the opposite of NoneSet: for a mix of set and unset values both are false, which is how
// ToDefinition recognises an extent that is only partly given.
bool AllSet(std::initializer_list<double> values) {
  return std::ranges::all_of(values, IsSet);
}

bool NoneSet(std::initializer_list<double> values) {
  return std::ranges::none_of(values, IsSet);
}

// These six kinds share one engine kind and differ only in the central line. ToProjection treats
// whatever passes here and is not an azimuth kind as a line through two points, so a kind added to
// this list needs its own case there too.
bool IsObliqueMercator(Kind kind) {
  switch (kind) {
    case Kind::ObliqueMercatorAzimuthAtCentre:
    case Kind::ObliqueMercatorAzimuthAtEquator:
    case Kind::ObliqueMercatorTwoPoints:
    case Kind::ObliqueMercatorTwoPointsRectified:
    case Kind::ObliqueMercatorAzimuthAtCentreRectified:
    case Kind::ObliqueMercatorAzimuthAtEquatorRectified:
      return true;
    default:
      return false;
  }
}

/// The engine's kind for the kinds of a set that need no values of their own beyond the five of the head.
std::optional<ProjectionKind> PlainKind(Kind kind) {
  // An empty result is no error; it sends ToProjection on to the kinds it handles itself. The
  // Lambert with one parallel also lives on the head alone, but it is left out because it shares
  // an engine kind with the two-parallel one, and ToProjection keeps the two together.
  switch (kind) {
    case Kind::Cassini:
      return ProjectionKind::Cassini;
    case Kind::Krovak:
      return ProjectionKind::Krovak;
    case Kind::Mercator:
      return ProjectionKind::Mercator;
    case Kind::NewZealand:
      return ProjectionKind::NewZealand;
    case Kind::ObliqueCylindrical:
      return ProjectionKind::ObliqueCylindrical;
    case Kind::ObliqueStereographic:
      return ProjectionKind::ObliqueStereographic;
    case Kind::PolarStereographic:
      return ProjectionKind::PolarStereographic;
    case Kind::RdStereographic:
      return ProjectionKind::RdStereographic;
    case Kind::TransverseMercator:
      return ProjectionKind::TransverseMercator;
    case Kind::Hungarian:
      return ProjectionKind::Hungarian;
    case Kind::DoubleStereographic:
      return ProjectionKind::DoubleStereographic;
    default:
      return std::nullopt;
  }
}

/// An unset value of a kind that does not use it is written as zero.
double OrZero(double value) {
  // Without this the marker for an unset value would reach the engine as if it were a real
  // coordinate.
  return IsSet(value) ? value : 0;
}

// Needs all ten numbers, while AddTransformation accepts a calibration as soon as one origin
// coordinate is set. An origin with x and y but no z is therefore stored there and turned down
// here, when the projection is checked.
bool IsTransformationSet(const tSiteTransformationParameters& values) {
  const tVector3& origin = values.m_Origin;
  return AllSet({origin.x, origin.y, origin.z, values.m_TranslationX, values.m_TranslationY, values.m_TranslationZ,
                 values.m_RotationX, values.m_RotationY, values.m_RotationZ, values.m_Scale});
}

}  // namespace

void tCsibParameters::AddTransformation(const tSiteTransformationParameters& transformation, tTransformationUse use) {
  const tVector3& origin = transformation.m_Origin;
  // Three unset coordinates mean that there is no calibration, and the set stays exactly as it
  // was, kinds included.
  if (NoneSet({origin.x, origin.y, origin.z})) return;
  // The set holds a single calibration for both uses, so a later call replaces the values of an
  // earlier one even when it names the other use.
  m_Transformation = transformation;
  // Each test excludes the one use that does not concern it, so ProjectionAndGeoid passes both.
  // Geoid alone leaves the datum and projection kinds untouched, and Projection alone leaves the
  // geoid kind.
  if (use != tTransformationUse::Geoid) {
    m_DatumKind = tCsibDatumKind::Wgs84;
    m_ProjectionKind = Kind::DirectCalibration;
  }
  if (use != tTransformationUse::Projection) m_GeoidKind = tCsibGeoidKind::SiteCalibrated;
}

// Checks numbers only. The names of grid and regression files are not looked at, so a missing name
// does not make the datum incomplete here.
bool tCsibParameters::IsDatumComplete() const {
  const auto& values = m_DatumValues;
  switch (m_DatumKind) {
    case tCsibDatumKind::Wgs84:
      // The axes are not asked for, because ToDefinition takes the engine's own WGS 84 ellipsoid
      // for this kind and does not read them.
      return true;
    case tCsibDatumKind::Grid:
    case tCsibDatumKind::MultipleRegression:
      return AllSet({m_SemiMajorAxis, m_SemiMinorAxis});
    case tCsibDatumKind::Molodensky:
      return AllSet({m_SemiMajorAxis, m_SemiMinorAxis, values[0], values[1], values[2]});
    case tCsibDatumKind::SevenParameter:
      return AllSet({m_SemiMajorAxis, m_SemiMinorAxis}) && std::ranges::all_of(values, IsSet);
    // A set whose datum was not chosen is incomplete whatever else it holds. FromDefinition relies
    // on this: the default set it returns for a system it cannot express can never be turned into
    // a block by CreateBlock.
    case tCsibDatumKind::NotChosen:
      break;
  }
  return false;
}

bool tCsibParameters::IsProjectionComplete() const {
  // The origin is kept apart from the rest of the head because the kinds with two parallels need
  // it but have no use for a scale factor.
  const bool origin = AllSet({m_OriginLatitude, m_OriginLongitude});
  const bool head = origin && AllSet({m_FalseNorthing, m_FalseEasting, m_ScaleFactor});
  switch (m_ProjectionKind) {
    // These kinds require no number from the set. ToProjection still fills a head for them, with
    // zeros for unset values and a scale of 1.
    case Kind::None:
    case Kind::Krovak:
    case Kind::NewZealand:
    case Kind::RdStereographic:
    case Kind::UnitedKingdom:
    case Kind::Hungarian:
    case Kind::DoubleStereographic:
      return true;
    case Kind::Albers:
    case Kind::LambertTwoParallels:
      return origin && AllSet({m_Parallel1, m_Parallel2, m_FalseNorthing, m_FalseEasting});
    case Kind::Cassini:
    case Kind::LambertOneParallel:
    case Kind::ObliqueCylindrical:
    case Kind::ObliqueStereographic:
    case Kind::PolarStereographic:
    case Kind::TransverseMercator:
    case Kind::Denmark:
      return head;
    // The origin latitude is not asked for. ToProjection writes zero for it when it is unset, and
    // FromDefinition leaves it unset, so a set read back does not show a latitude that nobody
    // gave.
    case Kind::Mercator:
      return AllSet({m_OriginLongitude, m_FalseNorthing, m_FalseEasting, m_ScaleFactor});
    case Kind::ObliqueMercatorAzimuthAtCentre:
    case Kind::ObliqueMercatorAzimuthAtCentreRectified:
      return head && IsSet(m_AzimuthAtCentre);
    case Kind::ObliqueMercatorAzimuthAtEquator:
    case Kind::ObliqueMercatorAzimuthAtEquatorRectified:
      return head && IsSet(m_AzimuthAtEquator);
    // The two points fix the line, so the origin longitude is not required and goes out as zero
    // when unset; the origin latitude is still needed.
    case Kind::ObliqueMercatorTwoPoints:
    case Kind::ObliqueMercatorTwoPointsRectified:
      return AllSet({m_OriginLatitude, m_Point1Latitude, m_Point1Longitude, m_Point2Latitude, m_Point2Longitude,
                     m_FalseNorthing, m_FalseEasting, m_ScaleFactor});
    case Kind::Plane:
      return head && AllSet({m_HeightAboveEllipsoid, m_HeightAboveGeoid, m_PlaneRotation});
    case Kind::DirectCalibration:
      return IsTransformationSet(m_Transformation);
  }
  // Every enumerator returns from the switch above, so only a number outside the enumeration gets
  // here, and it counts as incomplete. With no default label, compilers can warn when a new kind
  // has no case.
  return false;
}

bool tCsibParameters::AreAdjustmentsComplete() const {
  const tSiteAdjustmentParameters& adjustment = m_Adjustment;
  const bool projected = m_ProjectionKind != Kind::None;
  // An identity passes even without a projection, since there is nothing to apply. Anything else
  // needs a projection and all six values: a rotation without its origin, for instance, makes the
  // whole set incomplete. The vertical part follows the same pattern with its five values.
  const bool horizontal =
      adjustment.IsHorizontalIdentity() ||
      (projected && AllSet({adjustment.m_OriginNorth, adjustment.m_OriginEast, adjustment.m_TranslationNorth,
                            adjustment.m_TranslationEast, adjustment.m_Rotation, adjustment.m_Scale}));
  const bool vertical =
      adjustment.IsVerticalIdentity() ||
      (projected && AllSet({adjustment.m_VerticalOriginNorth, adjustment.m_VerticalOriginEast,
                            adjustment.m_ConstantAdjustment, adjustment.m_SlopeNorth, adjustment.m_SlopeEast}));
  return horizontal && vertical;
}

bool tCsibParameters::IsComplete() const {
  // The separation matters only for a constant geoid; a leftover or unset one does not affect the
  // other kinds.
  const bool geoid = m_GeoidKind != tCsibGeoidKind::Constant || IsSet(m_GeoidSeparation);
  return IsDatumComplete() && IsProjectionComplete() && geoid && AreAdjustmentsComplete();
}

// Expects a set that has passed IsComplete, as ToDefinition ensures. That is why azimuths, points,
// parallels and plane values are copied below without OrZero: the check has already established
// that the chosen kind has them.
std::optional<geodesy::ProjectionParameters> tCsibParameters::ToProjection() const {
  geodesy::ProjectionParameters projection;
  // An unset scale becomes 1 and not 0, because a factor of zero would collapse the grid to a
  // point. A Krovak set with no numbers at all thus gets origin 0, 0, false origin 0, 0 and scale
  // 1.
  projection.head = {{OrZero(m_OriginLatitude), OrZero(m_OriginLongitude)},
                     {OrZero(m_FalseNorthing), OrZero(m_FalseEasting)},
                     IsSet(m_ScaleFactor) ? m_ScaleFactor : 1};
  if (const std::optional<ProjectionKind> plain = PlainKind(m_ProjectionKind)) {
    projection.kind = *plain;
    return projection;
  }
  if (IsObliqueMercator(m_ProjectionKind)) {
    projection.kind = ProjectionKind::ObliqueMercator;
    CentralLine& line = projection.centralLine;
    // The set stores the opposite flag from the engine's, and FromDefinition inverts it back. A
    // set left at its default, with the origin at the equator, gives false here.
    line.originAtCentre = !m_OriginAtEquator;
    switch (m_ProjectionKind) {
      case Kind::ObliqueMercatorAzimuthAtCentre:
      case Kind::ObliqueMercatorAzimuthAtCentreRectified:
        line.given = CentralLine::Given::AzimuthAtCentre;
        line.azimuth = m_AzimuthAtCentre;
        line.rectified = m_ProjectionKind == Kind::ObliqueMercatorAzimuthAtCentreRectified;
        break;
      case Kind::ObliqueMercatorAzimuthAtEquator:
      case Kind::ObliqueMercatorAzimuthAtEquatorRectified:
        line.given = CentralLine::Given::AzimuthAtEquator;
        line.azimuth = m_AzimuthAtEquator;
        line.rectified = m_ProjectionKind == Kind::ObliqueMercatorAzimuthAtEquatorRectified;
        break;
      // Only the two kinds given by two points are left, as IsObliqueMercator let no others in and
      // the four azimuth kinds are handled above.
      default:
        line.given = CentralLine::Given::TwoPoints;
        line.firstPoint = {m_Point1Latitude, m_Point1Longitude};
        line.secondPoint = {m_Point2Latitude, m_Point2Longitude};
        line.rectified = m_ProjectionKind == Kind::ObliqueMercatorTwoPointsRectified;
        break;
    }
    return projection;
  }
  switch (m_ProjectionKind) {
    case Kind::None:
      projection.kind = ProjectionKind::None;
      return projection;
    case Kind::Albers:
    case Kind::LambertTwoParallels:
      projection.kind = m_ProjectionKind == Kind::Albers ? ProjectionKind::Albers : ProjectionKind::Lambert;
      // Overrides what the head was given, so a scale factor left in the set from another kind has
      // no effect on a projection with two parallels.
      projection.head.scaleFactor = 1;
      projection.parallels = geodesy::StandardParallels{m_Parallel1, m_Parallel2};
      return projection;
    case Kind::LambertOneParallel:
      // Leaves the parallels out; their absence is what makes FromDefinition read a Lambert
      // projection back as the kind with one parallel.
      projection.kind = ProjectionKind::Lambert;
      return projection;
    case Kind::Plane:
      projection.kind = ProjectionKind::Plane;
      // The order is rotation, height above the ellipsoid, height above the geoid. FromDefinition
      // reads the last two back as originHeight and originElevation, and swapping them would still
      // compile, since all are doubles.
      projection.plane = {m_PlaneRotation, m_HeightAboveEllipsoid, m_HeightAboveGeoid};
      return projection;
    case Kind::DirectCalibration:
      projection.kind = ProjectionKind::DirectCalibration;
      projection.calibration = ToEngine(m_Transformation);
      return projection;
    case Kind::UnitedKingdom:
      projection.kind = ProjectionKind::UnitedKingdom;
      projection.northShiftGrid.fileName = m_NorthGridFile;
      projection.eastShiftGrid.fileName = m_EastGridFile;
      return projection;
    case Kind::Denmark:
      projection.kind = ProjectionKind::Denmark;
      // The set keeps the engine's region value as a plain integer, and FromDefinition casts it
      // back the same way, so the two numberings must stay equal.
      projection.danishRegion = static_cast<geodesy::DanishRegion>(m_DenmarkArea);
      return projection;
    default:
      return std::nullopt;
  }
}

std::optional<geodesy::tCsibDefinition> tCsibParameters::ToDefinition() const {
  // Must come first: the code below copies the numbers that the chosen kinds need without checking
  // them again.
  if (!IsComplete()) return std::nullopt;
  geodesy::tCsibDefinition definition;
  definition[Item::Site] = m_Site;
  definition[Item::ZoneGroup] = m_ZoneGroup;
  definition[Item::Zone] = m_Zone;
  // Grid files are referred to by name, which is why WriteBlock is given a directory to look for
  // them in.
  definition.gridsByReference = true;

  const auto [south, west, north, east] = m_Extent;
  // Four set bounds are copied and four unset ones leave the definition's extent at its default.
  // Anything between, such as three bounds without the east one, gives no definition, since a
  // half-known area cannot be written.
  if (AllSet({south, west, north, east})) {
    definition.extent = {south, west, north, east};
  } else if (!NoneSet({south, west, north, east})) {
    return std::nullopt;
  }

  definition[Item::Ellipsoid] = m_Ellipsoid;
  const bool onWgs84 = m_DatumKind == tCsibDatumKind::Wgs84;
  // For WGS 84 the axes in the set are ignored, even when they are set.
  definition.ellipsoid = onWgs84 ? geodesy::kWgs84 : geodesy::Ellipsoid{m_SemiMajorAxis, m_SemiMinorAxis};
  definition[Item::DatumExtra].auxText = m_DatumExtraAuxText;
  definition[Item::Datum] = m_Datum;
  geodesy::DatumParameters& datum = definition.datum;
  const auto& values = m_DatumValues;
  switch (m_DatumKind) {
    case tCsibDatumKind::Grid:
      datum.method = DatumMethod::Grid;
      datum.latitudeGrid.fileName = m_LatitudeGridFile;
      datum.longitudeGrid.fileName = m_LongitudeGridFile;
      break;
    case tCsibDatumKind::Molodensky:
      datum.method = DatumMethod::Molodensky;
      // Only the translation is filled in; rotations or a scale left in the set from a
      // seven-parameter datum are not passed on.
      datum.helmert.translation = {values[0], values[1], values[2]};
      break;
    case tCsibDatumKind::MultipleRegression:
      datum.method = DatumMethod::MultipleRegression;
      datum.fileName = m_RegressionFile;
      break;
    case tCsibDatumKind::SevenParameter:
      datum.method = DatumMethod::SevenParameter;
      // Entries 0 to 2 are the translations, 3 to 5 the rotations and 6 the scale. FromDefinition
      // fills the array in the same order.
      datum.helmert = {{values[0], values[1], values[2]}, {values[3], values[4], values[5]}, values[6]};
      break;
    case tCsibDatumKind::Wgs84:
    // An unchosen datum has already been turned away by IsComplete, so in practice this branch
    // serves WGS 84, which needs no shift.
    case tCsibDatumKind::NotChosen:
      datum.method = DatumMethod::None;
      break;
  }

  definition[Item::ProjectionExtra].auxText = m_ProjectionExtraAuxText;
  const std::optional<geodesy::ProjectionParameters> projection = ToProjection();
  if (!projection) return std::nullopt;
  definition.projection = *projection;

  definition[Item::GeoidExtra].auxText = m_GeoidExtraAuxText;
  definition[Item::GeoidModel] = m_GeoidModel;
  geodesy::GeoidParameters& geoid = definition.geoid;
  switch (m_GeoidKind) {
    case tCsibGeoidKind::None:
      geoid.method = GeoidMethod::None;
      break;
    case tCsibGeoidKind::Grid:
      geoid.method = GeoidMethod::Grid;
      geoid.grid.fileName = m_GeoidGridFile;
      break;
    case tCsibGeoidKind::SiteCalibrated:
      geoid.method = GeoidMethod::SiteCalibrated;
      // Reads the same calibration that a DirectCalibration projection uses, so the two cannot
      // differ within one set.
      geoid.calibration = ToEngine(m_Transformation);
      break;
    case tCsibGeoidKind::Constant:
      geoid.method = GeoidMethod::Constant;
      geoid.separation = m_GeoidSeparation;
      break;
  }

  const tSiteAdjustmentParameters& adjustment = m_Adjustment;
  // An identity is written as no adjustment at all. When such a definition is read back, the
  // adjustment in the new set simply keeps its defaults.
  if (!adjustment.IsHorizontalIdentity()) {
    definition.horizontalAdjustment =
        geodesy::HorizontalAdjustment{{adjustment.m_OriginNorth, adjustment.m_OriginEast},
                                      {adjustment.m_TranslationNorth, adjustment.m_TranslationEast},
                                      adjustment.m_Rotation,
                                      adjustment.m_Scale};
  }
  if (!adjustment.IsVerticalIdentity()) {
    definition.verticalAdjustment =
        geodesy::VerticalAdjustment{{adjustment.m_VerticalOriginNorth, adjustment.m_VerticalOriginEast},
                                    adjustment.m_ConstantAdjustment,
                                    adjustment.m_SlopeNorth,
                                    adjustment.m_SlopeEast};
  }
  definition.localHelmert = m_LocalHelmert;
  definition.display = m_Display.ToDisplaySettings();
  return definition;
}

std::optional<QByteArray> tCsibParameters::CreateBlock(const std::string& searchDirectory) const {
  const std::optional<geodesy::tCsibDefinition> definition = ToDefinition();
  if (!definition) return std::nullopt;
  return WriteBlock(*definition, searchDirectory);
}

std::optional<QByteArray> tCsibParameters::WriteBlock(const geodesy::tCsibDefinition& definition,
                                                      const std::string& searchDirectory) {
  // With an empty name the engine still gets a call, with an empty list, before it builds the
  // system.
  std::vector<std::filesystem::path> directories;
  if (!searchDirectory.empty()) directories.emplace_back(searchDirectory);
  geodesy::csibSetSearchDirectories(directories);
  const auto handle = geodesy::csibCreateFromDefinition(definition);
  if (!handle) return std::nullopt;
  const auto block = geodesy::csibWriteBlock(*handle, true);
  // The handle is closed before the block is checked, so it is released even when writing failed.
  // A failed close also discards the block.
  const geodesy::Status closed = geodesy::csibClose(*handle);
  if (!block || closed != geodesy::Status::Ok) return std::nullopt;
  // This constructor copies the bytes, which it must, as the engine's buffer ends with this
  // function.
  return QByteArray(reinterpret_cast<const char*>(block->data()), static_cast<qsizetype>(block->size()));
}

// Each refusal returns a fresh default set and not the half-filled one, so a caller never sees
// part of a system. The datum comes before the projection because a direct calibration resets the
// datum kind.
tCsibParameters tCsibParameters::FromDefinition(const geodesy::tCsibDefinition& definition) {
  tCsibParameters set;
  set.m_ZoneGroup = definition[Item::ZoneGroup];
  set.m_Zone = definition[Item::Zone];
  set.m_Site = definition[Item::Site];
  const geodesy::Extent& extent = definition.extent;
  // A default extent is taken as none given and leaves the four bounds unset, the counterpart of
  // what ToDefinition writes for an absent extent.
  if (extent != geodesy::Extent{}) set.m_Extent = {extent.south, extent.west, extent.north, extent.east};

  set.m_DatumExtraAuxText = definition[Item::DatumExtra].auxText;
  set.m_Datum = definition[Item::Datum];
  set.m_Ellipsoid = definition[Item::Ellipsoid];
  set.m_SemiMajorAxis = definition.ellipsoid.a;
  set.m_SemiMinorAxis = definition.ellipsoid.b;
  const geodesy::DatumParameters& datum = definition.datum;
  const geodesy::SevenParameters& helmert = datum.helmert;
  switch (datum.method) {
    case DatumMethod::None:
      // The engine has no method for a system already on WGS 84; no datum shift is read as that
      // kind.
      set.m_DatumKind = tCsibDatumKind::Wgs84;
      break;
    case DatumMethod::Molodensky:
      set.m_DatumKind = tCsibDatumKind::Molodensky;
      set.m_DatumValues[0] = helmert.translation.x;
      set.m_DatumValues[1] = helmert.translation.y;
      set.m_DatumValues[2] = helmert.translation.z;
      break;
    case DatumMethod::MultipleRegression:
      set.m_DatumKind = tCsibDatumKind::MultipleRegression;
      set.m_RegressionFile = datum.fileName;
      break;
    case DatumMethod::SevenParameter:
      set.m_DatumKind = tCsibDatumKind::SevenParameter;
      set.m_DatumValues = {helmert.translation.x, helmert.translation.y, helmert.translation.z, helmert.rotation.x,
                           helmert.rotation.y,    helmert.rotation.z,    helmert.scale};
      break;
    case DatumMethod::Grid:
      set.m_DatumKind = tCsibDatumKind::Grid;
      set.m_LatitudeGridFile = datum.latitudeGrid.fileName;
      set.m_LongitudeGridFile = datum.longitudeGrid.fileName;
      break;
    default:
      return {};
  }

  const geodesy::ProjectionParameters& projection = definition.projection;
  // Without a projection the head carries nothing of meaning, so its values stay unset and do not
  // turn up as zeros.
  if (projection.kind != ProjectionKind::None) {
    set.m_ProjectionExtraAuxText = definition[Item::ProjectionExtra].auxText;
    set.m_OriginLatitude = projection.head.origin.latitude;
    set.m_OriginLongitude = projection.head.origin.longitude;
    set.m_FalseNorthing = projection.head.falseOrigin.northing;
    set.m_FalseEasting = projection.head.falseOrigin.easting;
    set.m_ScaleFactor = projection.head.scaleFactor;
  }
  const CentralLine& line = projection.centralLine;
  switch (projection.kind) {
    case ProjectionKind::None:
      break;
    case ProjectionKind::Albers:
      set.m_ProjectionKind = Kind::Albers;
      // Takes back the scale just copied from the head: it is the fixed 1 that ToProjection writes
      // and not a value of this kind.
      set.m_ScaleFactor = kUnset;
      set.m_Parallel1 = projection.parallels ? projection.parallels->first : kUnset;
      set.m_Parallel2 = projection.parallels ? projection.parallels->second : kUnset;
      break;
    case ProjectionKind::Lambert:
      // The engine has one Lambert kind, and the presence of parallels decides which of the set's
      // two kinds it becomes.
      if (projection.parallels) {
        set.m_ProjectionKind = Kind::LambertTwoParallels;
        set.m_ScaleFactor = kUnset;
        set.m_Parallel1 = projection.parallels->first;
        set.m_Parallel2 = projection.parallels->second;
      } else {
        set.m_ProjectionKind = Kind::LambertOneParallel;
      }
      break;
    case ProjectionKind::Mercator:
      set.m_ProjectionKind = Kind::Mercator;
      set.m_OriginLatitude = kUnset;
      break;
    case ProjectionKind::ObliqueMercator:
      set.m_OriginAtEquator = !line.originAtCentre;
      switch (line.given) {
        case CentralLine::Given::AzimuthAtCentre:
          set.m_ProjectionKind =
              line.rectified ? Kind::ObliqueMercatorAzimuthAtCentreRectified : Kind::ObliqueMercatorAzimuthAtCentre;
          set.m_AzimuthAtCentre = line.azimuth;
          break;
        case CentralLine::Given::AzimuthAtEquator:
          set.m_ProjectionKind =
              line.rectified ? Kind::ObliqueMercatorAzimuthAtEquatorRectified : Kind::ObliqueMercatorAzimuthAtEquator;
          set.m_AzimuthAtEquator = line.azimuth;
          break;
        case CentralLine::Given::TwoPoints:
          set.m_ProjectionKind =
              line.rectified ? Kind::ObliqueMercatorTwoPointsRectified : Kind::ObliqueMercatorTwoPoints;
          set.m_Point1Latitude = line.firstPoint.latitude;
          set.m_Point1Longitude = line.firstPoint.longitude;
          set.m_Point2Latitude = line.secondPoint.latitude;
          set.m_Point2Longitude = line.secondPoint.longitude;
          break;
      }
      break;
    case ProjectionKind::Plane:
      set.m_ProjectionKind = Kind::Plane;
      set.m_PlaneRotation = projection.plane.rotation;
      set.m_HeightAboveEllipsoid = projection.plane.originHeight;
      set.m_HeightAboveGeoid = projection.plane.originElevation;
      break;
    case ProjectionKind::DirectCalibration:
      // Besides storing the calibration this sets the projection kind and puts the datum on WGS
      // 84, replacing what the datum switch chose.
      set.AddTransformation(FromEngine(projection.calibration), tTransformationUse::Projection);
      break;
    case ProjectionKind::UnitedKingdom:
      set.m_ProjectionKind = Kind::UnitedKingdom;
      set.m_NorthGridFile = projection.northShiftGrid.fileName;
      set.m_EastGridFile = projection.eastShiftGrid.fileName;
      break;
    case ProjectionKind::Denmark:
      set.m_ProjectionKind = Kind::Denmark;
      set.m_DenmarkArea = static_cast<int>(projection.danishRegion);
      break;
    case ProjectionKind::Grid:
      return {};
    default: {
      // The inverse of PlainKind, apart from Mercator, which has its own case above because its
      // latitude is cleared. A kind added to one table belongs in the other, or a system that can
      // be written will come back as the default set.
      static constexpr std::pair<ProjectionKind, Kind> kPlain[] = {
          {ProjectionKind::Cassini, Kind::Cassini},
          {ProjectionKind::Krovak, Kind::Krovak},
          {ProjectionKind::NewZealand, Kind::NewZealand},
          {ProjectionKind::ObliqueCylindrical, Kind::ObliqueCylindrical},
          {ProjectionKind::ObliqueStereographic, Kind::ObliqueStereographic},
          {ProjectionKind::PolarStereographic, Kind::PolarStereographic},
          {ProjectionKind::RdStereographic, Kind::RdStereographic},
          {ProjectionKind::TransverseMercator, Kind::TransverseMercator},
          {ProjectionKind::Hungarian, Kind::Hungarian},
          {ProjectionKind::DoubleStereographic, Kind::DoubleStereographic}};
      const auto plain = std::ranges::find(kPlain, projection.kind, &std::pair<ProjectionKind, Kind>::first);
      if (plain == std::end(kPlain)) return {};
      set.m_ProjectionKind = plain->second;
      break;
    }
  }

  const geodesy::GeoidParameters& geoid = definition.geoid;
  if (geoid.method != GeoidMethod::None) {
    set.m_GeoidExtraAuxText = definition[Item::GeoidExtra].auxText;
    set.m_GeoidModel = definition[Item::GeoidModel];
  }
  switch (geoid.method) {
    case GeoidMethod::None:
      break;
    case GeoidMethod::Grid:
      set.m_GeoidKind = tCsibGeoidKind::Grid;
      set.m_GeoidGridFile = geoid.grid.fileName;
      break;
    case GeoidMethod::SiteCalibrated:
      // A direct calibration is the geoid of its own system too.
      if (projection.kind == ProjectionKind::DirectCalibration) {
        // Hands back the calibration stored by the projection step, so the geoid's own copy in the
        // definition is not read. The call marks both uses and leaves the values as they were.
        set.AddTransformation(set.m_Transformation, tTransformationUse::ProjectionAndGeoid);
      } else {
        // Marks the geoid only, so the projection and datum read above stay in force.
        set.AddTransformation(FromEngine(geoid.calibration), tTransformationUse::Geoid);
      }
      break;
    case GeoidMethod::Constant:
      set.m_GeoidKind = tCsibGeoidKind::Constant;
      set.m_GeoidSeparation = geoid.separation;
      break;
  }

  const bool projected = projection.kind != ProjectionKind::None;
  if (definition.horizontalAdjustment) {
    // AreAdjustmentsComplete demands a projection for an adjustment, so a definition without one
    // cannot become a valid set.
    if (!projected) return {};
    const geodesy::HorizontalAdjustment& horizontal = *definition.horizontalAdjustment;
    set.m_Adjustment.m_OriginNorth = horizontal.origin.northing;
    set.m_Adjustment.m_OriginEast = horizontal.origin.easting;
    set.m_Adjustment.m_TranslationNorth = horizontal.translation.northing;
    set.m_Adjustment.m_TranslationEast = horizontal.translation.easting;
    set.m_Adjustment.m_Rotation = horizontal.rotation;
    set.m_Adjustment.m_Scale = horizontal.scale;
  }
  if (definition.verticalAdjustment) {
    if (!projected) return {};
    const geodesy::VerticalAdjustment& vertical = *definition.verticalAdjustment;
    set.m_Adjustment.m_VerticalOriginNorth = vertical.origin.northing;
    set.m_Adjustment.m_VerticalOriginEast = vertical.origin.easting;
    set.m_Adjustment.m_ConstantAdjustment = vertical.constant;
    set.m_Adjustment.m_SlopeNorth = vertical.slopeNorth;
    set.m_Adjustment.m_SlopeEast = vertical.slopeEast;
  }
  // A system with a local Helmert section is one that a set does not describe.
  if (definition.localHelmert) return {};
  set.m_Display = tAziParameters::FromDisplaySettings(definition.display);
  return set;
}

}  // namespace cscore
