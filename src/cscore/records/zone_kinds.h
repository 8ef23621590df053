/*
 * Declares the concrete zone records of the projections on top of the zone part they share in
 * tZoneRecord. A record gets its values from a constructor, from a stream or from an outside
 * component through ImportParameters(), and gives them back through WriteKindPart() and
 * ExportParameters(). tZoneRecord drives these overrides: it writes the zone part before the
 * kind's part, and compares two kind parts only after the types have matched. Kinds with common
 * parameters share an intermediate base, and tZoneKind is the template layer between a kind and
 * that base. The free functions at the end check parameter ranges without needing a record.
 */
#pragma once

// The projection kinds of the database. The records only hold and hand over their projection's parameters; angles
// are radians and lengths metres.

#include "cscore/records/zone_record.h"

namespace cscore {

/// What the kinds with the five parameters of a Transverse Mercator zone share.
class tFiveParameterZoneRecord : public tZoneRecord {
 public:
  // tZoneRecord::ImportFromOutside() calls this as its last step, so datum, geoid, display
  // defaults and area have been taken over by then.
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  // tZoneRecord::ExportToOutside() calls this after group, datum and geoid. A failure here ends
  // the export before display settings, extent and shift grid file are handed over.
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  // The four origin values start at kUnset and the scale factor at 1, which leaves lengths
  // unchanged. A default-constructed record therefore still needs its origin filled in.
  double m_CentralLatitude = kUnset;
  double m_CentralLongitude = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;
  double m_ScaleFactor = 1;

 protected:
  // Tells the stream constructor how to treat the five values. Read is the default, and
  // tFiveParameterZoneKind relies on it by passing the stream alone.
  enum class Part { Read, LeftToKind };

  // The constructors are protected because this class is only a base: a record has to be created
  // as a concrete kind, whose type also takes part in IsEqual().
  tFiveParameterZoneRecord() = default;
  tFiveParameterZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                           double falseNorthing, double falseEasting, double scaleFactor);
  explicit tFiveParameterZoneRecord(tInputStream& stream, Part part = Part::Read);

  // tZoneRecord::Write() calls this after the zone part, so only the kind's own values belong
  // here, in the order in which the stream constructor reads them.
  void WriteKindPart(tOutputStream& stream) const override;
  // IsEqual() calls this only when both records have the same dynamic type, so an override may
  // cast the other record to its own class without a further test.
  bool IsKindPartEqual(const tZoneRecord& other) const override;
  // Reading and writing the five values have to agree in order and width; a change to one of these
  // two helpers needs the same change in the other.
  void ReadFiveValues(tInputStream& stream);
  void WriteFiveValues(tOutputStream& stream) const;
};

/// A five-parameter kind that differs only in its identity and the block version it needs.
template <class Kind>
class tFiveParameterZoneKind : public tZoneKind<Kind, tFiveParameterZoneRecord> {
  using Base = tZoneKind<Kind, tFiveParameterZoneRecord>;

 public:
  // The constant is read inside the constructor bodies because Kind is still incomplete while this
  // base class is being instantiated; the bodies are compiled later. The prefix "this->" is
  // required since the base depends on a template parameter.
  tFiveParameterZoneKind() { this->SetMinimumVersion(Kind::kMinimumVersion); }
  tFiveParameterZoneKind(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                         double falseNorthing, double falseEasting, double scaleFactor)
      : Base(identity, centralLatitude, centralLongitude, falseNorthing, falseEasting, scaleFactor) {
    // Set anew in each of the three constructors; a further constructor has to do the same, or the
    // record does not carry its kind's version.
    this->SetMinimumVersion(Kind::kMinimumVersion);
  }
  explicit tFiveParameterZoneKind(tInputStream& stream) : Base(stream) {
    // The version comes from the kind's constant, not from the data just read by the base.
    this->SetMinimumVersion(Kind::kMinimumVersion);
  }

  // The outside name is a constant of its own and need not follow the C++ class name:
  // tPolarStereographicZoneRecord gives "StereographicZoneRecord".
  QString GetProgId() const override { return OutsideProgId(Kind::kOutsideClass); }
};

// Supplies only the two constants that the template reads. They must be public, because the base
// class accesses them from outside. The using-declaration takes over the constructors with
// parameters, while the default constructor is generated and calls the base's, so the minimum
// version is set on every path.
class tTransverseMercatorZoneRecord : public tFiveParameterZoneKind<tTransverseMercatorZoneRecord> {
 public:
  static constexpr double kMinimumVersion = 1.0;
  static constexpr char kOutsideClass[] = "TransverseMercatorZoneRecord";
  using tFiveParameterZoneKind::tFiveParameterZoneKind;
};

// Has the same five parameters as the Transverse Mercator kind and is told apart by its type, so
// two records with identical numbers are still unequal across the two kinds.
class tCassiniZoneRecord : public tFiveParameterZoneKind<tCassiniZoneRecord> {
 public:
  static constexpr double kMinimumVersion = 1.0;
  static constexpr char kOutsideClass[] = "CassiniZoneRecord";
  using tFiveParameterZoneKind::tFiveParameterZoneKind;
};

class tObliqueStereographicZoneRecord : public tFiveParameterZoneKind<tObliqueStereographicZoneRecord> {
 public:
  // A zone of this kind needs a block of version 1.1 or later; a 1.0 block cannot hold it.
  static constexpr double kMinimumVersion = 1.1;
  static constexpr char kOutsideClass[] = "ObliqueStereographicZoneRecord";
  using tFiveParameterZoneKind::tFiveParameterZoneKind;
};

// Names itself as the Kind argument of its base. A copied class that kept another kind's name
// there would silently take that kind's constants.
class tObliqueConformalCylindricalZoneRecord : public tFiveParameterZoneKind<tObliqueConformalCylindricalZoneRecord> {
 public:
  static constexpr double kMinimumVersion = 1.1;
  static constexpr char kOutsideClass[] = "ObliqueConformalCylindricalZoneRecord";
  using tFiveParameterZoneKind::tFiveParameterZoneKind;
};

// Stores a central latitude like the other five-parameter kinds, although
// CheckPolarStereographicParameters() takes none. Positions reported by that check therefore start
// at the central longitude.
class tPolarStereographicZoneRecord : public tFiveParameterZoneKind<tPolarStereographicZoneRecord> {
 public:
  static constexpr double kMinimumVersion = 1.0;
  static constexpr char kOutsideClass[] = "StereographicZoneRecord";
  using tFiveParameterZoneKind::tFiveParameterZoneKind;
};

class tDoubleStereographicZoneRecord : public tFiveParameterZoneKind<tDoubleStereographicZoneRecord> {
 public:
  // The highest of the fixed minimum versions among the five-parameter kinds: blocks of 1.0 to 1.2
  // cannot hold this zone.
  static constexpr double kMinimumVersion = 1.3;
  static constexpr char kOutsideClass[] = "DoubleStereographicZoneRecord";
  using tFiveParameterZoneKind::tFiveParameterZoneKind;
};

/// Blocks before 1.4 hold a Mercator zone only on the equator, and those before 1.1 none with its latitude.
class tMercatorZoneRecord : public tZoneKind<tMercatorZoneRecord, tFiveParameterZoneRecord> {
 public:
  // This kind derives from the five-parameter record directly instead of using
  // tFiveParameterZoneKind, because its minimum version depends on a value and not on a constant.
  tMercatorZoneRecord();
  /// On the equator.
  tMercatorZoneRecord(const tZoneIdentity& identity, double centralLongitude, double falseNorthing, double falseEasting,
                      double scaleFactor);
  // The latitude comes from the data here, so the zone may lie off the equator, unlike one built
  // by the constructor above.
  explicit tMercatorZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("MercatorZoneRecord"); }
  // Only the import is overridden; the export is inherited. An import can bring in a latitude off
  // the equator, and with it the need for a later block version.
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  // The minimum version follows the central latitude: a zone off the equator needs 1.4, one on it
  // fits earlier blocks. Assigning the public m_CentralLatitude does not run this by itself.
  void UpdateMinimumVersion();
};

/// Blocks before 1.4 hold a Krovak zone only with the Ferro constant of 17°40'.
class tKrovakZoneRecord : public tZoneKind<tKrovakZoneRecord, tZoneRecord> {
 public:
  // m_FerroConstant has no initializer in the class, so each constructor is responsible for giving
  // it a value.
  tKrovakZoneRecord();
  explicit tKrovakZoneRecord(const tZoneIdentity& identity);
  explicit tKrovakZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("KrovakZoneRecord"); }
  // The imported Ferro constant can differ from the one that older blocks imply, so the minimum
  // version depends on what is read here.
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  // Held in radians like the other angles: 17°40' is 17.6667 degrees, or about 0.30834.
  double m_FerroConstant;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
  // With a constant other than 17°40' the zone needs a 1.4 block. Since the field is public, a
  // direct assignment leaves the minimum version as it was.
  void UpdateMinimumVersion();
};

// An equal-area conic zone with two standard parallels. It takes nothing from the Lambert base and
// has no scale factor, so its six values are declared and streamed by this class itself.
class tAlbersZoneRecord : public tZoneKind<tAlbersZoneRecord, tZoneRecord> {
 public:
  tAlbersZoneRecord();
  // The northern parallel comes before the southern one. All six values are doubles, so the
  // compiler does not notice swapped arguments.
  tAlbersZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                    double northernParallel, double southernParallel, double falseNorthing, double falseEasting);
  explicit tAlbersZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("AlbersEqualAreaConicZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  double m_CentralLatitude = kUnset;
  double m_CentralLongitude = kUnset;
  double m_NorthernParallel = kUnset;
  double m_SouthernParallel = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;

 private:
  // All six values belong to this part, since tZoneRecord writes none of them.
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

// Adds a scale factor to the origin and false coordinates held by the Lambert base. With a single
// parallel there is no second latitude to store.
class tLambertOneParallelZoneRecord
    : public tZoneKind<tLambertOneParallelZoneRecord, tLambertConformalConicZoneRecord> {
 public:
  tLambertOneParallelZoneRecord() = default;
  tLambertOneParallelZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                                double falseNorthing, double falseEasting, double scaleFactor);
  // The base constructors run first, so the zone part and the Lambert part have been consumed
  // before this kind's own data is read.
  explicit tLambertOneParallelZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("LambertConformalConicOneParallelZoneRecord"); }
  // The Lambert base imports four named values and no scale factor; the scale factor is left to
  // this override.
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  double m_ScaleFactor = 1;

 private:
  // tZoneRecord::Write() does not write the Lambert part by itself. It has to come out here,
  // before the scale factor, because the base's stream constructor reads it first.
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

// Adds two standard parallels to the values of the Lambert base. There is no scale factor here, in
// contrast to the one-parallel kind.
class tLambertTwoParallelZoneRecord
    : public tZoneKind<tLambertTwoParallelZoneRecord, tLambertConformalConicZoneRecord> {
 public:
  tLambertTwoParallelZoneRecord() = default;
  // The parallels stand between the origin and the false coordinates, the same order as in
  // CheckTwoParallelParameters(), so a position reported by the check matches the argument after
  // the identity.
  tLambertTwoParallelZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                                double northernParallel, double southernParallel, double falseNorthing,
                                double falseEasting);
  explicit tLambertTwoParallelZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("LambertConformalConicTwoParallelZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  // Angles in radians, and the northern one must be the greater: 49° and 44° are about 0.8552 and
  // 0.7679.
  double m_NorthernParallel = kUnset;
  double m_SouthernParallel = kUnset;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  // The values of the Lambert base have to be compared here as well, since IsEqual() itself covers
  // only the zone part.
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// A plane tangent to the ellipsoid at a height, turned about its origin.
class tPlaneZoneRecord : public tZoneKind<tPlaneZoneRecord, tZoneRecord> {
 public:
  tPlaneZoneRecord() = default;
  // The eight values after the identity are all doubles in the order of CheckPlaneParameters().
  // The two heights and the rotation, an angle in radians, stand next to each other and are easily
  // swapped unnoticed.
  tPlaneZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                   double heightAboveEllipsoid, double heightAboveGeoid, double rotationAboutOrigin,
                   double falseNorthing, double falseEasting, double scaleFactor);
  explicit tPlaneZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("PlaneZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  double m_CentralLatitude = kUnset;
  double m_CentralLongitude = kUnset;
  // Both heights are stored separately, and neither is derived from the other in this class.
  double m_HeightAboveEllipsoid = kUnset;
  double m_HeightAboveGeoid = kUnset;
  double m_RotationAboutOrigin = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;
  double m_ScaleFactor = 1;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// The rectified skew orthomorphic projection, its central line given by an azimuth.
class tObliqueMercatorAngleZoneRecord : public tZoneKind<tObliqueMercatorAngleZoneRecord, tObliqueMercatorZoneRecord> {
 public:
  tObliqueMercatorAngleZoneRecord() = default;
  // The two flags at the end go to the oblique Mercator base, while azimuthAtCentre belongs to
  // this kind. A bool and a double convert into each other silently, so the argument order needs
  // care.
  tObliqueMercatorAngleZoneRecord(const tZoneIdentity& identity, double centralLatitude, double centralLongitude,
                                  bool azimuthAtCentre, double azimuth, double falseNorthing, double falseEasting,
                                  double scaleFactor, bool rectified, bool originAtEquator);
  explicit tObliqueMercatorAngleZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("ObliqueMercatorAzimuthZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  // The longitude is declared here and not in the oblique Mercator base, because the two-point
  // kind describes its line without one.
  double m_CentralLongitude = kUnset;
  /// The azimuth is given at the centre of the projection, not at the equator.
  bool m_AzimuthAtCentre = false;
  double m_Azimuth = kUnset;

 private:
  // The part of the oblique Mercator base goes first, as its stream constructor reads it before
  // this kind's values.
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// The oblique Mercator projection, its central line given by two points.
class tObliqueMercatorTwoPointsZoneRecord
    : public tZoneKind<tObliqueMercatorTwoPointsZoneRecord, tObliqueMercatorZoneRecord> {
 public:
  tObliqueMercatorTwoPointsZoneRecord() = default;
  // The points are given as latitude before longitude, point one before point two.
  tObliqueMercatorTwoPointsZoneRecord(const tZoneIdentity& identity, double centralLatitude, double pointOneLatitude,
                                      double pointOneLongitude, double pointTwoLatitude, double pointTwoLongitude,
                                      double falseNorthing, double falseEasting, double scaleFactor, bool rectified,
                                      bool originAtEquator);
  explicit tObliqueMercatorTwoPointsZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("ObliqueMercatorTwoPointsZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  // The central line runs through these two points, so swapping a latitude with a longitude
  // describes another line rather than causing an error at compile time.
  double m_PointOneLatitude = kUnset;
  double m_PointOneLongitude = kUnset;
  double m_PointTwoLatitude = kUnset;
  double m_PointTwoLongitude = kUnset;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// Northings and eastings taken from grid files: one combined file, or a latitude and a longitude file.
class tGridProjectionZoneRecord : public tZoneKind<tGridProjectionZoneRecord, tZoneRecord> {
 public:
  // Unlike most kinds here, this one has no constructor taking an identity; the file names are
  // filled in through the public fields, a stream or an import.
  tGridProjectionZoneRecord();
  explicit tGridProjectionZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("GridProjectionZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  QString m_LatitudeGridFile;
  QString m_LongitudeGridFile;
  QString m_CombinedGridFile;
  // Chooses which names count: true for m_CombinedGridFile, false for the latitude and longitude
  // files. It starts as true, so setting only the two separate names is not enough.
  bool m_UsesCombinedGridFile = true;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// The national grid with its two shift grids.
class tUKNationalGridZoneRecord : public tZoneKind<tUKNationalGridZoneRecord, tZoneRecord> {
 public:
  tUKNationalGridZoneRecord();
  // Both files are plain strings, north shift first; swapped names compile without complaint.
  tUKNationalGridZoneRecord(const tZoneIdentity& identity, const QString& northShiftGridFile,
                            const QString& eastShiftGridFile);
  explicit tUKNationalGridZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("UnitedKingdomNationalGridZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  QString m_NorthShiftGridFile;
  QString m_EastShiftGridFile;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// System 34 of Jutland (1) or Zeeland (2), or System 45 of Bornholm (3).
class tDenmarkZoneRecord : public tZoneKind<tDenmarkZoneRecord, tZoneRecord> {
 public:
  // The two constants mark the ends of the range of system codes. Zeeland, 2, lies between them
  // and has no constant of its own.
  static constexpr std::uint8_t kJutland = 1;
  static constexpr std::uint8_t kBornholm = 3;

  tDenmarkZoneRecord();
  tDenmarkZoneRecord(const tZoneIdentity& identity, std::uint8_t systemType);
  explicit tDenmarkZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("DenmarkZoneRecord"); }
  [[nodiscard]] ResultCode ImportParameters(const components::ZoneParameters& parameters) override;
  [[nodiscard]] ResultCode ExportParameters(components::ZoneParameters& parameters) const override;

  // Starts at a valid system, so a default-constructed record means Jutland and not an undefined
  // 0.
  std::uint8_t m_SystemType = kJutland;

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  bool IsKindPartEqual(const tZoneRecord& other) const override;
};

/// The kinds whose projection is fixed, and the geographic kind: nothing beyond the zone part.
class tFixedZoneRecord : public tZoneRecord {
 protected:
  tFixedZoneRecord() = default;
  explicit tFixedZoneRecord(const tZoneIdentity& identity) : tZoneRecord(identity) {}
  explicit tFixedZoneRecord(tInputStream& stream);

 private:
  void WriteKindPart(tOutputStream& stream) const override;
  // There is nothing left to compare: IsEqual() has already matched the types and the zone part,
  // so a Hungarian zone never equals a New Zealand one even though this returns true.
  bool IsKindPartEqual(const tZoneRecord&) const override { return true; }
};

// Differs from the other fixed kinds only in its type and its outside name; the type alone selects
// the projection.
class tHungarianZoneRecord : public tZoneKind<tHungarianZoneRecord, tFixedZoneRecord> {
 public:
  tHungarianZoneRecord();
  explicit tHungarianZoneRecord(const tZoneIdentity& identity);
  explicit tHungarianZoneRecord(tInputStream& stream);

  QString GetProgId() const override { return OutsideProgId("HungarianEOVZoneRecord"); }
};

// The constructors pass their argument through tZoneKind to tFixedZoneRecord; no projection values
// are added on the way.
class tNZMapGridZoneRecord : public tZoneKind<tNZMapGridZoneRecord, tFixedZoneRecord> {
 public:
  tNZMapGridZoneRecord() = default;
  explicit tNZMapGridZoneRecord(const tZoneIdentity& identity) : tZoneKind(identity) {}
  explicit tNZMapGridZoneRecord(tInputStream& stream) : tZoneKind(stream) {}

  QString GetProgId() const override { return OutsideProgId("NewZealandMapGridZoneRecord"); }
};

// Has no parameters to set, in contrast to the five-parameter stereographic kinds above.
class tRDStereographicZoneRecord : public tZoneKind<tRDStereographicZoneRecord, tFixedZoneRecord> {
 public:
  tRDStereographicZoneRecord() = default;
  explicit tRDStereographicZoneRecord(const tZoneIdentity& identity) : tZoneKind(identity) {}
  explicit tRDStereographicZoneRecord(tInputStream& stream) : tZoneKind(stream) {}

  QString GetProgId() const override { return OutsideProgId("RDStereographicZoneRecord"); }
};

/// A zone without projection, for a block that has none. The outside component has no such kind.
class tLatLongZoneRecord : public tZoneKind<tLatLongZoneRecord, tFixedZoneRecord> {
 public:
  // Declaring these constructors suppresses the default one, so such a zone starts from an
  // identity or a stream. GetProgId() is deliberately not overridden, as there is no outside name
  // to give.
  explicit tLatLongZoneRecord(const tZoneIdentity& identity) : tZoneKind(identity) {}
  explicit tLatLongZoneRecord(tInputStream& stream) : tZoneKind(stream) {}
};

// Range checks of the kinds' parameters, in the order of their arguments.
tRangeResult CheckPolarStereographicParameters(double centralLongitude, double falseNorthing, double falseEasting,
                                               double scaleFactor);
/// As CheckFiveParameters(), with the scale factor within 0.75 to 1.25.
tRangeResult CheckDoubleStereographicParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                                double falseEasting, double scaleFactor);
// With one argument, the only position a failure can name is 0.
tRangeResult CheckKrovakParameters(double ferroConstant);
/// The northern parallel must lie north of the southern one, and the two must not be opposite.
tRangeResult CheckTwoParallelParameters(double centralLatitude, double centralLongitude, double northernParallel,
                                        double southernParallel, double falseNorthing, double falseEasting);
/// As CheckFiveParameters(), and the central latitude off the equator.
tRangeResult CheckOneParallelParameters(double centralLatitude, double centralLongitude, double falseNorthing,
                                        double falseEasting, double scaleFactor);
// Positions run from 0 for the central latitude to 7 for the scale factor, in step with the
// constructor's values after the identity.
tRangeResult CheckPlaneParameters(double centralLatitude, double centralLongitude, double heightAboveEllipsoid,
                                  double heightAboveGeoid, double rotationAboutOrigin, double falseNorthing,
                                  double falseEasting, double scaleFactor);
// The flags of the constructor are left out, so positions differ from its arguments: the azimuth
// is 2 here but fourth after the identity there.
tRangeResult CheckObliqueMercatorAngleParameters(double centralLatitude, double centralLongitude, double azimuth,
                                                 double falseNorthing, double falseEasting, double scaleFactor);
// The false northing has position 5 here, after the central latitude and the four point
// coordinates.
tRangeResult CheckObliqueMercatorTwoPointsParameters(double centralLatitude, double pointOneLatitude,
                                                     double pointOneLongitude, double pointTwoLatitude,
                                                     double pointTwoLongitude, double falseNorthing,
                                                     double falseEasting, double scaleFactor);

}  // namespace cscore
