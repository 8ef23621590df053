/*
 * Translates the codes of a coordinate system to and from their exchange texts, and decides
 * whether two systems count as the same in one respect or another. The translations go through
 * constant code tables, except where the text depends on more than one field. The comparisons take
 * the current system as a pointer, null when there is none, and check the next one against it,
 * mostly through lists that pair a field with its tolerance. What null means differs between them,
 * so a caller cannot treat them alike.
 */
#include "converter/vocabulary/coordinate_system_vocabulary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "converter/vocabulary/code_table.h"

namespace converter {
namespace {

using Projection = CSurveyFileRecordProjection;

// Half of pi: latitudes are held in radians.
constexpr double kNorthPoleLatitude = 1.5707963267948966;
constexpr double kPoleTolerance = 1e-12;
// A scale this close to 1, or an offset this close to 0, counts as no ground setting at all.
constexpr double kNegligibleGroundValue = 1e-12;

// Both UPS names share code 2059. From text, either one gives 2059; from the code, the first line
// wins, so the table alone would answer UPSNorth for both poles. ProjectionTypeToText therefore
// settles the polar case before it looks here. Keep the order of these two lines.
constexpr std::array kProjectionTypes{
    CodeText{0, u"ScaleOnly"},
    CodeText{2049, u"AlbersEqualAreaConic"},
    CodeText{2050, u"CassiniSoldner"},
    CodeText{2051, u"Krovak"},
    CodeText{2052, u"Lambert1Parallel"},
    CodeText{2053, u"Mercator"},
    CodeText{2054, u"NewZealandMapGrid"},
    CodeText{2055, u"ObliqueConformalCylindrical"},
    CodeText{2056, u"ObliqueMercatorAngle"},
    CodeText{2057, u"ObliqueStereographic"},
    CodeText{2058, u"Plane"},
    CodeText{2059, u"UPSNorth"},
    CodeText{2059, u"UPSSouth"},
    CodeText{2060, u"RDStereographic"},
    CodeText{2062, u"TransverseMercator"},
    CodeText{2063, u"UnitedKingdomNationalGrid"},
    CodeText{2064, u"Denmark"},
    CodeText{2065, u"HungarianEOV"},
    CodeText{2066, u"Lambert2Parallel"},
    CodeText{2068, u"StereographicDouble"},
    CodeText{2069, u"ProjectionGrid"},
};
constexpr CodeTable kProjectionTypeTable{kProjectionTypes, u"ScaleOnly", 0};

// The two references number their choices oppositely.
constexpr std::array kAzimuthAt{CodeText{0, u"ProjectionCentre"}, CodeText{1, u"Equator"}};
// Only Equator needs a line: ProjectionCentre, like every other text, falls back to 0, which is
// its own code in the list above.
constexpr std::array kAzimuthAtFromText{CodeText{1, u"Equator"}};
constexpr CodeTable kAzimuthAtTable{kAzimuthAt, u"Equator", 0};
constexpr CodeTable kAzimuthAtFromTextTable{kAzimuthAtFromText, u"Equator", 0};

constexpr std::array kOriginAt{CodeText{0, u"Equator"}, CodeText{1, u"ProjectionCentre"}};
// Here the fallback 0 means Equator, so ProjectionCentre is the one text that must be listed.
constexpr std::array kOriginAtFromText{CodeText{1, u"ProjectionCentre"}};
constexpr CodeTable kOriginAtTable{kOriginAt, u"Equator", 0};
constexpr CodeTable kOriginAtFromTextTable{kOriginAtFromText, u"Equator", 0};

constexpr std::array kDenmarkAreas{CodeText{0, u"None"}, CodeText{1, u"Zeeland"}, CodeText{2, u"Jutland"},
                                   CodeText{3, u"Bornholm"}};
constexpr CodeTable kDenmarkAreaTable{kDenmarkAreas, u"None", 0};

constexpr std::array kGridOrientations{CodeText{0, u"IncreasingNorthEast"}, CodeText{1, u"IncreasingNorthWest"},
                                       CodeText{2, u"IncreasingSouthEast"}, CodeText{3, u"IncreasingSouthWest"}};
constexpr CodeTable kGridOrientationTable{kGridOrientations, u"IncreasingNorthEast", 0};

constexpr std::array kDatumTypes{CodeText{513, u"ThreeParameter"}, CodeText{515, u"SevenParameter"},
                                 CodeText{516, u"GridDatum"}, CodeText{517, u"NoDatum"}, CodeText{518, u"RTCMGrid"}};
// The two fallbacks differ: an unlisted code reads NoDatum, while an unlisted text gives 513, the
// code of ThreeParameter. Only the exact text NoDatum gives 517.
constexpr CodeTable kDatumTypeTable{kDatumTypes, u"NoDatum", 513};

// Tolerances of the comparisons: angles in radians, lengths in metres.
constexpr double kAngleTolerance = 2.42e-11;
// One second of arc in radians, pi / 648000. It is far wider than kAngleTolerance, which is about
// five millionths of a second, or some 0.15 mm on the ground at the Earth's radius.
constexpr double kOneSecond = 4.84813681109536e-6;
constexpr double kMillimetre = 0.001;
constexpr double kScaleTolerance = 1e-8;
// For lengths as large as an ellipsoid's axis this amounts to equality: near 6,378,137
// neighbouring doubles lie about 9e-10 apart, so any difference at all exceeds it.
constexpr double kExactTolerance = 1e-12;
constexpr double kPpmTolerance = 1e-10;
constexpr double kInverseFlatteningTolerance = 1e-9;
constexpr double kSlopeTolerance = 1e-9;

// Pairs a field, by pointer to member, with the difference allowed in it, so that one loop can
// compare any list of fields. A new number joins a comparison by a new line in its list.
struct Tolerance {
  double Projection::*field;
  double tolerance;
};

/// Both unset, or nearer than the tolerance.
bool Agree(double a, double b, double tolerance) {
  // The limit itself is excluded. With a millimetre allowed, 100.0000 and 100.0004 agree and
  // 100.0000 and 100.0020 do not. When just one value is unset, the plain difference decides.
  return (!IsSet(a) && !IsSet(b)) || std::abs(a - b) < tolerance;
}

// Stops at the first field that disagrees.
bool AllAgree(const Projection& a, const Projection& b, std::span<const Tolerance> fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [&](const Tolerance& field) { return Agree(a.*field.field, b.*field.field, field.tolerance); });
}

/// Plain differences, set or not.
bool NearlyEqual(double a, double b, double tolerance) {
  return std::abs(a - b) < tolerance;
}

// Reduces the scale mode to yes or no, so in SameCorrections a change between these two modes is
// no change, whereas SameProjection compares the modes themselves.
bool HasSeaLevelCorrection(const Projection& projection) {
  const ScaleMode mode = projection.GetScaleMode();
  return mode == ScaleMode::FixedWithElevation || mode == ScaleMode::Projection;
}

bool IsScaleOnly(const Projection& projection) {
  return projection.m_zoneType == ZoneType::ScaleOnly;
}

// One common bit is enough, also when the mask holds several.
bool HasAnyOf(std::uint16_t projectionType, std::uint16_t bits) {
  return (projectionType & bits) != 0;
}

constexpr std::array kProjectionNumbers{
    Tolerance{&Projection::m_originLatitude, kAngleTolerance},
    Tolerance{&Projection::m_originLongitude, kAngleTolerance},
    Tolerance{&Projection::m_originHeight, kMillimetre},
    Tolerance{&Projection::m_originNorth, kMillimetre},
    Tolerance{&Projection::m_originEast, kMillimetre},
    Tolerance{&Projection::m_originElevation, kMillimetre},
    Tolerance{&Projection::m_scaleFactor, kScaleTolerance},
    Tolerance{&Projection::m_orientationOne, kAngleTolerance},
    Tolerance{&Projection::m_orientationTwo, kAngleTolerance},
};

// Used by SameProjection only. SameDatum and SameEllipsoid compare their fields on their own with
// kExactTolerance, so a rotation that moves by half a second is the same here and a change there.
constexpr std::array kDatumNumbers{
    Tolerance{&Projection::m_ellipseA, kMillimetre},   Tolerance{&Projection::m_ellipse1f, kInverseFlatteningTolerance},
    Tolerance{&Projection::m_rotateX, kOneSecond},     Tolerance{&Projection::m_rotateY, kOneSecond},
    Tolerance{&Projection::m_rotateZ, kOneSecond},     Tolerance{&Projection::m_translateX, kMillimetre},
    Tolerance{&Projection::m_translateY, kMillimetre}, Tolerance{&Projection::m_translateZ, kMillimetre},
    Tolerance{&Projection::m_scalePpm, kPpmTolerance},
};

constexpr std::array kLocalSiteNumbers{
    Tolerance{&Projection::m_groundProjectLatitude, kAngleTolerance},
    Tolerance{&Projection::m_groundProjectLongitude, kAngleTolerance},
    Tolerance{&Projection::m_groundProjectHeight, kMillimetre},
    Tolerance{&Projection::m_groundScale, kScaleTolerance},
    Tolerance{&Projection::m_groundFalseNorthOffset, kMillimetre},
    Tolerance{&Projection::m_groundFalseEastOffset, kMillimetre},
};

// A rotation may differ by almost one second, which moves a point 1000 m from the origin by about
// 4.8 mm.
constexpr std::array kHorizontalAdjustmentNumbers{
    Tolerance{&Projection::m_horizontalOriginNorth, kMillimetre},
    Tolerance{&Projection::m_horizontalOriginEast, kMillimetre},
    Tolerance{&Projection::m_horizontalTranslationNorth, kMillimetre},
    Tolerance{&Projection::m_horizontalTranslationEast, kMillimetre},
    Tolerance{&Projection::m_horizontalRotation, kOneSecond},
    Tolerance{&Projection::m_horizontalScale, kScaleTolerance},
};

// The geoid name is no number, so SameVerticalAdjustment compares it apart from this list.
constexpr std::array kVerticalAdjustmentNumbers{
    Tolerance{&Projection::m_verticalOriginNorth, kMillimetre},
    Tolerance{&Projection::m_verticalOriginEast, kMillimetre},
    Tolerance{&Projection::m_verticalConstant, kMillimetre},
    Tolerance{&Projection::m_verticalSlopeNorth, kSlopeTolerance},
    Tolerance{&Projection::m_verticalSlopeEast, kSlopeTolerance},
};

/// The frame that the two adjustments share: nothing to compare with, or a change from a scale-only system.
std::optional<bool> CompareAdjustmentFrame(const Projection* current, const Projection& next) {
  // With no current system, a scale-only next one counts as unchanged and any other as a change.
  if (!current) return IsScaleOnly(next);
  // Only this direction is settled here. A change to a scale-only system goes on to the comparison
  // of the numbers.
  if (IsScaleOnly(*current) && !IsScaleOnly(next)) return false;
  // An empty result means undecided: the caller must compare the numbers itself, and current is
  // then known not to be null.
  return std::nullopt;
}

}  // namespace

QString ProjectionTypeToText(const Projection& projection) {
  if (projection.m_zoneType == ZoneType::PolarStereographic) {
    // Only an origin latitude of a quarter turn north reads as UPSNorth; every other latitude
    // reads as UPSSouth.
    const bool north = std::abs(projection.m_originLatitude - kNorthPoleLatitude) < kPoleTolerance;
    return north ? QStringLiteral("UPSNorth") : QStringLiteral("UPSSouth");
  }
  return kProjectionTypeTable.ToText(projection.m_zoneType);
}

// An unknown spelling becomes ScaleOnly. Both UPS names give the same zone type, so the pole is
// lost here and has to be carried by the origin latitude if the name is to be written back
// correctly.
ZoneType TextToProjectionType(QStringView text) {
  return kProjectionTypeTable.ToCodeAs<ZoneType>(text);
}

QString AzimuthAtToText(AzimuthAt code) {
  return kAzimuthAtTable.ToText(code);
}
AzimuthAt TextToAzimuthAt(QStringView text) {
  return kAzimuthAtFromTextTable.ToCodeAs<AzimuthAt>(text);
}
QString OriginAtToText(OriginAt code) {
  return kOriginAtTable.ToText(code);
}
OriginAt TextToOriginAt(QStringView text) {
  return kOriginAtFromTextTable.ToCodeAs<OriginAt>(text);
}
QString DenmarkAreaToText(DenmarkArea code) {
  return kDenmarkAreaTable.ToText(code);
}
DenmarkArea TextToDenmarkArea(QStringView text) {
  return kDenmarkAreaTable.ToCodeAs<DenmarkArea>(text);
}
QString GridOrientationToText(GridOrientation code) {
  return kGridOrientationTable.ToText(code);
}
GridOrientation TextToGridOrientation(QStringView text) {
  return kGridOrientationTable.ToCodeAs<GridOrientation>(text);
}
QString DatumTypeToText(DatumType code) {
  return kDatumTypeTable.ToText(code);
}
DatumType TextToDatumType(QStringView text) {
  return kDatumTypeTable.ToCodeAs<DatumType>(text);
}

// True when at least one of the scale and the two offsets has an effect. A scale of 1.0002 with
// offsets of 0 is a ground system; a scale of 1 with offsets of 0 is not.
bool IsGroundSystem(const Projection& projection) {
  if (HasAnyOf(projection.m_projectionType, Projection::kZoneKindBit)) return false;
  const double scale = projection.m_groundScale;
  const double north = projection.m_groundFalseNorthOffset;
  const double east = projection.m_groundFalseEastOffset;
  // All three must be set: an offset alone, without a scale, does not make a ground system.
  if (!IsSet(scale) || !IsSet(north) || !IsSet(east)) return false;
  return std::abs(scale - 1) >= kNegligibleGroundValue || std::abs(north) >= kNegligibleGroundValue ||
         std::abs(east) >= kNegligibleGroundValue;
}

QString GroundScaleFactorTypeText(const Projection& projection) {
  if (!IsGroundSystem(projection)) return QStringLiteral("Grid");
  return projection.IsGroundScaleComputed() ? QStringLiteral("CalculatedGroundScaleFactor")
                                            : QStringLiteral("KeyedInGroundScaleFactor");
}

bool HasPlaneAdjustment(const Projection& projection) {
  // The north origin stands for the whole adjustment: when it is unset there is none, whatever the
  // other horizontal fields hold.
  return HasAnyOf(projection.m_projectionType, Projection::kZoneBasedSite) && IsSet(projection.m_horizontalOriginNorth);
}

QString HorizontalAdjustmentTypeText(const Projection& projection) {
  return HasPlaneAdjustment(projection) ? QStringLiteral("PlaneAdjustment") : QStringLiteral("NoAdjustment");
}

// As with the plane adjustment, the north origin alone tells whether there is a plane, but no
// projection type bit is asked for.
bool HasInclinedPlane(const Projection& projection) {
  return IsSet(projection.m_verticalOriginNorth);
}

// The geoid model and the inclined plane are independent, which gives four texts for the four
// combinations.
QString VerticalAdjustmentTypeText(const Projection& projection) {
  const bool plane = HasInclinedPlane(projection);
  if (projection.m_geoidName.isEmpty()) return plane ? QStringLiteral("InclinedPlane") : QStringLiteral("NoAdjustment");
  return plane ? QStringLiteral("GeoidModelAndInclinedPlane") : QStringLiteral("GeoidModel");
}

bool SameCorrections(const Projection* current, const Projection& next) {
  // Unlike the ellipsoid, site, datum and adjustment comparisons, a missing current system is a
  // change here even when the next one is scale-only.
  if (!current) return false;
  return current->IsSouthAzimuth() == next.IsSouthAzimuth() &&
         current->GetGridOrientationCode() == next.GetGridOrientationCode() &&
         HasSeaLevelCorrection(*current) == HasSeaLevelCorrection(next);
}

// Compares by plain difference, without regard to whether the values are set.
bool SameEllipsoid(const Projection* current, const Projection& next) {
  if (!current) return IsScaleOnly(next);
  return NearlyEqual(current->m_ellipseA, next.m_ellipseA, kExactTolerance) &&
         NearlyEqual(current->m_ellipse1f, next.m_ellipse1f, kExactTolerance);
}

// The widest of the comparisons: it also covers the datum's type and numbers and the local site,
// so a change in one of those alone makes the projection differ. The names of the datum grid files
// are not part of it; SameDatum looks at those.
bool SameProjection(const Projection* current, const Projection& next) {
  if (!current) return false;
  const Projection& a = *current;
  // The survey scale factor is compared only between two scale-only systems; for other pairs a
  // difference in it goes unnoticed here.
  if (IsScaleOnly(a) && IsScaleOnly(next) &&
      (!NearlyEqual(a.m_surveyScaleFactor, next.m_surveyScaleFactor, kScaleTolerance) ||
       a.GetScaleMode() != next.GetScaleMode()))
    return false;
  // Modes and codes have no tolerance: one that differs settles the answer before any number is
  // looked at.
  if (a.m_horizontalProjectionMode != next.m_horizontalProjectionMode ||
      a.m_verticalProjectionMode != next.m_verticalProjectionMode || a.m_projectionType != next.m_projectionType ||
      a.m_option != next.m_option || a.m_zoneType != next.m_zoneType || a.GetScaleMode() != next.GetScaleMode() ||
      a.GetGridOrientationCode() != next.GetGridOrientationCode() || a.IsSouthAzimuth() != next.IsSouthAzimuth())
    return false;
  if (!AllAgree(a, next, kProjectionNumbers)) return false;
  if (a.m_originCenter != next.m_originCenter || a.m_azimuthFormat != next.m_azimuthFormat ||
      a.m_rectify != next.m_rectify || a.m_projecitonArea != next.m_projecitonArea || a.m_datumType != next.m_datumType)
    return false;
  if (!AllAgree(a, next, kDatumNumbers)) return false;
  // As current is not null by now, this always compares the numbers of the two sites.
  return SameLocalSite(current, next);
}

// Null is handled as in SameEllipsoid, so a first system that is scale-only reports no new site.
bool SameLocalSite(const Projection* current, const Projection& next) {
  if (!current) return IsScaleOnly(next);
  return AllAgree(*current, next, kLocalSiteNumbers);
}

bool SameDatum(const Projection* current, const Projection& next) {
  if (!current) return IsScaleOnly(next);
  const Projection& a = *current;
  // Past this line both systems have the same type, so the switch on the next one's type holds for
  // both.
  if (a.m_datumType != next.m_datumType) return false;
  switch (next.m_datumType) {
    case DatumType::ThreeParameter:
    case DatumType::SevenParameter: {
      const bool translations = NearlyEqual(a.m_translateX, next.m_translateX, kExactTolerance) &&
                                NearlyEqual(a.m_translateY, next.m_translateY, kExactTolerance) &&
                                NearlyEqual(a.m_translateZ, next.m_translateZ, kExactTolerance);
      // One return for two cases: differing translations give false for either type, and for a
      // three-parameter datum the translations are the whole answer, so its rotations and scale
      // are not looked at.
      if (!translations || next.m_datumType == DatumType::ThreeParameter) return translations;
      return NearlyEqual(a.m_rotateX, next.m_rotateX, kExactTolerance) &&
             NearlyEqual(a.m_rotateY, next.m_rotateY, kExactTolerance) &&
             NearlyEqual(a.m_rotateZ, next.m_rotateZ, kExactTolerance) &&
             NearlyEqual(a.m_scalePpm, next.m_scalePpm, kPpmTolerance);
    }
    case DatumType::Grid:
      // Names are compared as exact text, with regard to case; the files themselves are not
      // opened.
      return a.m_datumLatitudeFile == next.m_datumLatitudeFile && a.m_datumLongitudeFile == next.m_datumLongitudeFile &&
             a.m_datumVerticalFile == next.m_datumVerticalFile;
    case DatumType::RtcmGrid:
      // For this type only the latitude file counts, so a difference in the other two names is
      // passed over.
      return a.m_datumLatitudeFile == next.m_datumLatitudeFile;
    default:
      // For other types, such as no datum, the equal type is enough.
      return true;
  }
}

bool SameHorizontalAdjustment(const Projection* current, const Projection& next) {
  // A null current always gets an answer here, which is why the line below can dereference it.
  if (const auto frame = CompareAdjustmentFrame(current, next)) return *frame;
  return AllAgree(*current, next, kHorizontalAdjustmentNumbers);
}

// A move from scale-only to a full system is a change even when the geoid and all the numbers
// agree, because the frame is asked first.
bool SameVerticalAdjustment(const Projection* current, const Projection& next) {
  if (const auto frame = CompareAdjustmentFrame(current, next)) return *frame;
  // A change of geoid model alone is a change of the vertical adjustment too.
  return current->m_geoidName == next.m_geoidName && AllAgree(*current, next, kVerticalAdjustmentNumbers);
}

}  // namespace converter
