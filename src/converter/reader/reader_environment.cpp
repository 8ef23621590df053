/*
 * Turns the Environment element of a QWF document into a units record and a projection record,
 * each handed to Write as soon as it is complete. Small tables pair an element name with the
 * projection field it fills and with a NumberForm, which bounds the number in the file's own unit
 * and converts it afterwards. ReadRequired and the optional-child helpers run these tables, and
 * the section readers of CSurveyFileWriter add the choices that depend on a Type text. One
 * Projection object passes through the sections in a fixed order, because later steps use names
 * and types that earlier ones stored. A false result stops the reading at once, with the reason in
 * the writer's messages.
 */
#include <cmath>
#include <functional>
#include <optional>

#include "converter/reader/reader_elements.h"
#include "converter/reader/survey_file_writer.h"
#include "converter/vocabulary/coordinate_system_vocabulary.h"
#include "converter/vocabulary/exchange_values.h"
#include "framework/angles.h"
#include "jobfile/records/job_records.h"
#include "platform/text/numbers.h"

namespace converter {
namespace {

using Projection = CSurveyFileRecordProjection;

constexpr QLatin1StringView kDefaultGroundGroup{"Orvalis Default Ground Group"};
// How far a scale may lie from 1 and still count as no scale at all: 1.0000000000001 is within it,
// 0.9996 is not.
constexpr double kNegligibleScale = 1e-12;

using platform::NumberRange;

/// How a number of the environment is read: the values it may take in the file, and how it becomes the record's
/// value. An empty text is unset; the degrees of orientations are scaled even then, and so stay far below the set
/// threshold.
struct NumberForm {
  // Tested against the number as written, before `convert`, so the bounds are in the file's unit,
  // such as degrees, and not in the record's.
  NumberRange range;
  // Passes the number through unchanged unless a form names another conversion.
  double (*convert)(double value) = [](double value) { return value; };
  // When true, an empty text yields convert(kUnset) and not kUnset itself, so such a field has to
  // be tested with IsSet rather than compared with kUnset.
  bool scalesUnset = false;
};

// Serves longitudes as well as latitudes: 90 becomes about 1.5708. It multiplies before it
// divides, so its result can differ in the last bit from that of DegreesToRadians; swapping one
// for the other may change the stored values.
double LatitudeRadians(double degrees) {
  return degrees * kPi / 180;
}

// Used by the forms that scale an empty text too, so its argument can be kUnset as well as a real
// angle.
double DegreesToRadians(double degrees) {
  return degrees * kRadiansPerDegree;
}

// All defaults: the number is kept as written, and an empty text gives kUnset. The forms are
// namespace constants because RequiredChild and IntoNumber hold references to them.
const NumberForm kAnyNumber{};
/// Scales of every kind, and an ellipsoid's radius: nothing, or less, is no scale.
const NumberForm kPositive{NumberRange::Above(0)};
// 45 is checked against the bounds in degrees and then stored as about 0.7854. An empty text stays
// exactly kUnset, unlike with kParallel, which has the same bounds.
const NumberForm kLatitude{NumberRange::Between(-90, 90), LatitudeRadians};
/// Longitudes are written east of Greenwich from 0 to 360 as well as from -180 to 180.
const NumberForm kLongitude{NumberRange::Between(-360, 360), LatitudeRadians};
// Same bounds as a latitude, but an empty text is scaled like a number.
const NumberForm kParallel{NumberRange::Between(-90, 90), DegreesToRadians, true};
// Sets no bounds of its own, so a rotation of 400 degrees is converted as it stands and not
// brought back into one turn.
const NumberForm kDegrees{{}, DegreesToRadians, true};
/// 0 for a sphere, or for a job without an ellipsoid; 1 would flatten the earth to a disc.
const NumberForm kFlattening{NumberRange{0, 1, false, true}};
/// The zones of the world lie from 12 hours behind to 14 ahead.
const NumberForm kHoursToUtc{NumberRange::Between(-14, 14)};

/// The number of a child's text, or none after the message that names the element.
std::optional<double> ReadNumberAs(const QString& text, const NumberForm& form, const QString& element,
                                   QStringList& messages) {
  const platform::NumberReading<double> reading = platform::ReadNumber(text, form.range);
  // Has to come before the general fault test, so that an element that is present but empty gives
  // an unset value without a message. Neither form of the unset value is checked against the
  // range.
  if (reading.fault == platform::NumberFault::Empty) return form.scalesUnset ? form.convert(kUnset) : kUnset;
  if (!reading) {
    messages.append("The QWF " + platform::DescribeNumberFault(element, text, reading.fault, form.range) + '!');
    return std::nullopt;
  }
  return form.convert(*reading);
}

/// A flattening of 0 or none, as a job without an ellipsoid writes it, gives no inverse rather than an infinite one.
double InverseFlattening(double flattening) {
  // A flattening of 0.005 gives 200. The IsSet test keeps an empty element from being inverted
  // into a tiny number that would pass for a real value.
  return IsSet(flattening) && flattening != 0 ? 1 / flattening : kUnset;
}

/// The children of an element that are read one after another, each into its field, and the message when one is
/// missing.
struct RequiredChild {
  const char* name;
  double Projection::*field;
  // A reference, so it must name one of the constants above; a temporary form would be gone once
  // the table is built.
  const NumberForm& form;
  // The whole message, appended as it stands; only messages about unfit numbers are put together
  // from the section and the name.
  const char* missing;
};

/// An optional child: applied when it is there, false when its text does not fit.
struct OptionalChild {
  const char* name;
  std::function<bool(Projection&, const QString& text, QStringList& messages)> apply;
};

// Makes an entry that reads a number into `field`. When the text does not fit, the field keeps
// what it had, ReadNumberAs has left its message, and the false result ends the reading.
OptionalChild IntoNumber(const char* name, double Projection::*field, const NumberForm& form, const QString& element) {
  // `form` is captured by reference and so has to outlive the returned entry, which the namespace
  // constants do. `element` is captured by value because callers pass a temporary string.
  return {name, [field, &form, element](Projection& projection, const QString& text, QStringList& messages) {
            const std::optional<double> value = ReadNumberAs(text, form, element, messages);
            if (value) projection.*field = *value;
            return value.has_value();
          }};
}

// For texts that a conversion function maps to a field. The entry reports success whatever the
// text was, so an unknown word cannot stop the reading here; what is stored is up to `convert`.
template <typename Field, typename Convert>
OptionalChild Into(const char* name, Field Projection::*field, Convert convert) {
  return {name, [field, convert](Projection& projection, const QString& text, QStringList&) {
            projection.*field = convert(text);
            return true;
          }};
}

OptionalChild IntoText(const char* name, QString Projection::*field) {
  return {name, [field](Projection& projection, const QString& text, QStringList&) {
            projection.*field = text;
            return true;
          }};
}

/// Reads the children in order, stopping at the first that is missing or holds no fitting number. `section` names
/// the parent in messages, as "CoordinateSystem Datum".
bool ReadRequired(const pugi::xml_node& parent, const char* section, std::initializer_list<RequiredChild> children,
                  Projection& projection, QStringList& messages) {
  // Children read before a failure have already changed the projection, so a caller must drop it
  // on false. A child that is there but empty is not missing: its field becomes unset and the walk
  // goes on.
  for (const RequiredChild& child : children) {
    const auto text = ChildText(parent, child.name);
    if (!text) {
      messages.append(QString::fromLatin1(child.missing));
      return false;
    }
    // With section "CoordinateSystem Datum" and child "RotationX", a message names
    // "CoordinateSystem Datum RotationX".
    const std::optional<double> value = ReadNumberAs(
        *text, child.form, QString::fromLatin1(section) + u' ' + QString::fromLatin1(child.name), messages);
    if (!value) return false;
    projection.*child.field = *value;
  }
  return true;
}

}  // namespace

// The units record goes to Write before the coordinate system is looked at, so a failure in the
// second part comes after the first record has been handed on.
bool CSurveyFileWriter::ReadEnvironment(const Element& root) {
  const Element environment = root.child("Environment");
  if (!environment) return Fail("No Environment element in QWF file!");
  return ReadUnits(environment) && ReadCoordinateSystem(environment);
}

// The four display units are required, and the first one missing ends the reading. Nothing is
// written until the time zone has been settled too, so a failure before that leaves no units
// record.
bool CSurveyFileWriter::ReadUnits(const Element& environment) {
  const Element display = environment.child("DisplaySettings");
  if (!display) return Fail("No DisplaySettings element in QWF file!");

  CSurveyFileRecordUnits units;
  const auto distance = ChildText(display, "DistanceUnits");
  if (!distance) return Fail("No DistanceUnits element in QWF file!");
  units.m_distanceUnit = TextToDistanceUnit(*distance);
  const auto angle = ChildText(display, "AngleUnits");
  if (!angle) return Fail("No AngleUnits element in QWF file!");
  units.m_angleUnit = TextToAngleUnit(*angle);
  const auto temperature = ChildText(display, "TemperatureUnits");
  if (!temperature) return Fail("No TemperatureUnits element in QWF file!");
  units.m_temperatureUnit = TextToTemperatureUnit(*temperature);
  const auto pressure = ChildText(display, "PressureUnits");
  if (!pressure) return Fail("No PressureUnits element in QWF file!");
  units.m_pressureUnit = TextToPressureUnit(*pressure);

  // The element as a whole may be absent, but once it is there its HoursToUTC has to be there as
  // well and within kHoursToUtc.
  if (const Element timeZone = environment.child("TimeZone")) {
    const auto hours = ChildText(timeZone, "HoursToUTC");
    if (!hours) return Fail("No HoursToUTC element in the QWF TimeZone!");
    const std::optional<double> offset = ReadNumberAs(*hours, kHoursToUtc, "TimeZone HoursToUTC", m_messages);
    if (!offset) return false;
    units.m_timeZoneOffset = static_cast<float>(*offset);
  } else {
    // Noted for the user without stopping: the job goes on with an offset of 0.
    m_messages.append("No TimeZone element in QWF file!");
    units.m_timeZoneOffset = 0;
  }

  if (!Write(units)) return Fail("Failed to write units record to survey file !");
  return true;
}

// Gathers names, then the six sections, then the overall type, and writes a single projection
// record at the end. The names come first because ReadProjection compares m_zoneGroupName and the
// zone name is built from m_recordName.
bool CSurveyFileWriter::ReadCoordinateSystem(const Element& environment) {
  const Element system = environment.child("CoordinateSystem");
  if (!system) return Fail("No CoordinateSystem element in QWF file!");

  Projection projection;
  projection.m_zoneGroupName = OptionalText(system, "SystemName");
  projection.m_recordName = OptionalText(system, "ZoneName");
  projection.m_datumName = OptionalText(system, "DatumName");
  // A missing SystemName reads as an empty text and so counts as a map projection. For the default
  // ground group the mode stays as the record was constructed.
  if (projection.m_zoneGroupName.compare(kDefaultGroundGroup, Qt::CaseInsensitive) != 0)
    projection.m_horizontalProjectionMode = HorizontalProjectionMode::MapProjection;

  // Pairs an element name with the method that reads it, so that the test for a missing section is
  // written once for them all.
  struct Section {
    const char* name;
    bool (CSurveyFileWriter::*read)(const Element&, Projection&);
  };
  // Each of the six must be present, even where its Type asks for nothing more. Their order
  // decides which message comes first when several are at fault.
  for (const Section& part :
       {Section{"Ellipsoid", &CSurveyFileWriter::ReadEllipsoid},
        Section{"Projection", &CSurveyFileWriter::ReadProjection},
        Section{"LocalSite", &CSurveyFileWriter::ReadLocalSite}, Section{"Datum", &CSurveyFileWriter::ReadDatum},
        Section{"HorizontalAdjustment", &CSurveyFileWriter::ReadHorizontalAdjustment},
        Section{"VerticalAdjustment", &CSurveyFileWriter::ReadVerticalAdjustment}}) {
    const Element element = system.child(part.name);
    if (!element) return Fail(QString("No %1 element in QWF file CoordinateSystem!").arg(part.name));
    if (!(this->*part.read)(element, projection)) return false;
  }

  // Decided only after all the sections, since the tests look at the filled projection. Both
  // branches assign m_projectionType, so the type written is the one chosen here. A ZoneName of
  // "North" becomes "North_Zone" in the first branch and stays "North" in the second.
  if (IsGroundSystem(projection) || HasPlaneAdjustment(projection) || HasInclinedPlane(projection)) {
    projection.m_projectionType = Projection::kZoneBasedSite;
    projection.m_zoneName = projection.m_recordName + "_Zone";
  } else {
    projection.m_projectionType = static_cast<std::uint16_t>(projection.m_zoneType);
    projection.m_zoneName = projection.m_recordName;
  }

  if (!Write(projection)) return Fail("Failed to write projection to survey file!");
  // Kept only once the record has been written, so m_projection does not take on a system whose
  // reading or writing failed.
  m_projection = projection;
  return true;
}

// Both children are required, though either may be empty. The record holds the inverse of the
// flattening, so a sphere's 0 is stored as unset.
bool CSurveyFileWriter::ReadEllipsoid(const Element& ellipsoid, Projection& projection) {
  const auto radius = ChildText(ellipsoid, "EarthRadius");
  if (!radius) return Fail("No EarthRadius in the QWF CoordinateSystem Ellipsoid!");
  const std::optional<double> semiMajorAxis =
      ReadNumberAs(*radius, kPositive, "CoordinateSystem Ellipsoid EarthRadius", m_messages);
  if (!semiMajorAxis) return false;
  projection.m_ellipseA = *semiMajorAxis;
  const auto flattening = ChildText(ellipsoid, "Flattening");
  if (!flattening) return Fail("No Flattening in the QWF CoordinateSystem Ellipsoid!");
  const std::optional<double> value =
      ReadNumberAs(*flattening, kFlattening, "CoordinateSystem Ellipsoid Flattening", m_messages);
  if (!value) return false;
  projection.m_ellipse1f = InverseFlattening(*value);
  return true;
}

// Stores the type, applies whichever optional children are there, reads the two required
// orientation settings, and last derives the scale mode. That last step needs both m_zoneType and
// the Scale child, so it cannot move up.
bool CSurveyFileWriter::ReadProjection(const Element& element, Projection& projection) {
  const auto type = ChildText(element, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem Projection!");
  projection.m_zoneType = TextToProjectionType(*type);

  // In this order: where two elements fill one field, the later one wins.
  const auto number = [](const char* name, double Projection::*field, const NumberForm& form) {
    return IntoNumber(name, field, form, QString("CoordinateSystem Projection ") + name);
  };
  // Parallel1, Azimuth and FerroConstant share m_orientationOne; NorthGridFile and
  // ProjectionGridFile share m_ukFileOne; ShiftGridFileName and EastGridFile share m_ukFileTwo.
  // With a Parallel1 of 30 and an Azimuth of 45, the field ends up with 45 degrees in radians. The
  // order counts here in the table, not in the document.
  const OptionalChild optional[] = {
      number("Scale", &Projection::m_scaleFactor, kPositive),
      IntoText("ShiftGridFileName", &Projection::m_ukFileTwo),
      number("CentralLatitude", &Projection::m_originLatitude, kLatitude),
      number("CentralLongitude", &Projection::m_originLongitude, kLongitude),
      number("FalseNorthing", &Projection::m_originNorth, kAnyNumber),
      number("FalseEasting", &Projection::m_originEast, kAnyNumber),
      number("Parallel1", &Projection::m_orientationOne, kParallel),
      number("Parallel2", &Projection::m_orientationTwo, kParallel),
      number("Azimuth", &Projection::m_orientationOne, kDegrees),
      Into("AzimuthAt", &Projection::m_azimuthFormat, TextToAzimuthAt),
      Into("OriginAt", &Projection::m_originCenter, TextToOriginAt),
      Into("Rectify", &Projection::m_rectify,
           [](const QString& text) { return TextToBool(text) ? Rectify::Yes : Rectify::No; }),
      number("FerroConstant", &Projection::m_orientationOne, kDegrees),
      IntoText("NorthGridFile", &Projection::m_ukFileOne),
      IntoText("EastGridFile", &Projection::m_ukFileTwo),
      Into("Area", &Projection::m_projecitonArea, TextToDenmarkArea),
      IntoText("ProjectionGridFile", &Projection::m_ukFileOne),
  };
  for (const OptionalChild& child : optional) {
    const auto text = ChildText(element, child.name);
    // Only an absent child is skipped. One that is present but empty is still applied, and so
    // replaces what an earlier entry put into the same field.
    if (text && !child.apply(projection, *text, m_messages)) return false;
  }

  const auto south = ChildText(element, "SouthAzimuth");
  if (!south) return Fail("No SouthAzimuth in the QWF CoordinateSystem Projection!");
  projection.SetSouthAzimuth(TextToBool(*south));
  const auto orientation = ChildText(element, "GridOrientation");
  if (!orientation) return Fail("No GridOrientation in the QWF CoordinateSystem Projection!");
  projection.SetGridOrientationCode(TextToGridOrientation(*orientation));
  // May be absent, unlike the two settings above, and matters only to the scale-only branch below.
  const bool seaLevel = TextToBool(OptionalText(element, "ApplySeaLevelCorrection"));

  if (projection.m_zoneType != ZoneType::ScaleOnly) {
    const bool defaultGround = projection.m_zoneGroupName == kDefaultGroundGroup;
    if (defaultGround) projection.m_surveyScaleFactor = 1.0;
    projection.SetScaleMode(defaultGround ? ScaleMode::None : ScaleMode::Projection);
  } else {
    // A scale-only system has no projection to scale, so the Scale child, read into m_scaleFactor
    // by the table, moves to the survey scale. The copy has to come before the field is unset.
    projection.m_surveyScaleFactor = projection.m_scaleFactor;
    projection.m_scaleFactor = kUnset;
    const bool unitScale = std::abs(projection.m_surveyScaleFactor - 1) < kNegligibleScale;
    // The sea level correction is asked first, so a scale of exactly 1 with the correction still
    // gives FixedWithElevation. Without it, 1 gives None and 0.9996 gives Fixed.
    projection.SetScaleMode(seaLevel ? ScaleMode::FixedWithElevation : unitScale ? ScaleMode::None : ScaleMode::Fixed);
  }
  return true;
}

// The project location is required for every Type; the ground scale and its offsets only for the
// two ground scale types.
bool CSurveyFileWriter::ReadLocalSite(const Element& site, Projection& projection) {
  const auto type = ChildText(site, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem LocalSite!");
  if (!ReadRequired(site, "CoordinateSystem LocalSite",
                    {{"ProjectLocationLatitude", &Projection::m_groundProjectLatitude, kLatitude,
                      "No ProjectLocationLatitude in the QWF CoordinateSystem LocalSite!"},
                     {"ProjectLocationLongitude", &Projection::m_groundProjectLongitude, kLongitude,
                      "No ProjectLocationLongitude in the QWF CoordinateSystem LocalSite!"},
                     {"ProjectLocationHeight", &Projection::m_groundProjectHeight, kAnyNumber,
                      "No ProjectLocationHeight in the QWF CoordinateSystem LocalSite!"}},
                    projection, m_messages))
    return false;

  const bool calculated = *type == u"CalculatedGroundScaleFactor";
  // The comparison is exact, case included. Any other type ends here successfully, with the ground
  // scale fields untouched.
  if (!calculated && *type != u"KeyedInGroundScaleFactor") return true;
  projection.SetGroundScaleComputed(calculated);
  if (!ReadRequired(site, "CoordinateSystem LocalSite",
                    {{"GroundScaleFactor", &Projection::m_groundScale, kPositive,
                      "No GroundScaleFactor in the QWF CoordinateSystem LocalSite!"},
                     {"NorthingOffset", &Projection::m_groundFalseNorthOffset, kAnyNumber,
                      "No NorthingOffset in the QWF CoordinateSystem LocalSite!"},
                     {"EastingOffset", &Projection::m_groundFalseEastOffset, kAnyNumber,
                      "No EastingOffset in the QWF CoordinateSystem LocalSite!"}},
                    projection, m_messages))
    return false;
  projection.m_projectionType = Projection::kZoneBasedSite;
  return true;
}

// The type decides which children are required: a grid needs its name, three parameters need the
// translations, and seven need rotations, scale and translations. Other types need nothing beyond
// Type itself.
bool CSurveyFileWriter::ReadDatum(const Element& datum, Projection& projection) {
  const auto type = ChildText(datum, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem Datum!");
  projection.m_datumType = TextToDatumType(*type);
  const DatumType kind = projection.m_datumType;

  if (kind == DatumType::Grid || kind == DatumType::RtcmGrid) {
    const auto grid = ChildText(datum, "GridName");
    if (!grid) return Fail("No GridName in the QWF CoordinateSystem Datum!");
    projection.m_datumLatitudeFile = *grid;
  }
  // Rotations are given in degrees and stored in radians. Scale goes into m_scalePpm under
  // kAnyNumber, so zero and negative values pass, which kPositive would refuse for a scale factor.
  if (kind == DatumType::SevenParameter &&
      !ReadRequired(datum, "CoordinateSystem Datum",
                    {{"RotationX", &Projection::m_rotateX, kDegrees, "No RotationX in the QWF CoordinateSystem Datum!"},
                     {"RotationY", &Projection::m_rotateY, kDegrees, "No RotationY in the QWF CoordinateSystem Datum!"},
                     {"RotationZ", &Projection::m_rotateZ, kDegrees, "No RotationZ in the QWF CoordinateSystem Datum!"},
                     {"Scale", &Projection::m_scalePpm, kAnyNumber, "No Scale in the QWF CoordinateSystem Datum!"}},
                    projection, m_messages))
    return false;
  // Shared by both kinds, so a seven-parameter datum gets here after its rotations and scale have
  // been read.
  if ((kind == DatumType::SevenParameter || kind == DatumType::ThreeParameter) &&
      !ReadRequired(datum, "CoordinateSystem Datum",
                    {{"TranslationX", &Projection::m_translateX, kAnyNumber,
                      "No TranslationX in the QWF CoordinateSystem Datum!"},
                     {"TranslationY", &Projection::m_translateY, kAnyNumber,
                      "No TranslationY in the QWF CoordinateSystem Datum!"},
                     {"TranslationZ", &Projection::m_translateZ, kAnyNumber,
                      "No TranslationZ in the QWF CoordinateSystem Datum!"}},
                    projection, m_messages))
    return false;
  return true;
}

// Reads six values for a plane adjustment, all of them required. Any other Type succeeds without
// reading further, and leaves the horizontal fields as they were.
bool CSurveyFileWriter::ReadHorizontalAdjustment(const Element& adjustment, Projection& projection) {
  const auto type = ChildText(adjustment, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem HorizontalAdjustment!");
  if (*type != u"PlaneAdjustment") return true;
  if (!ReadRequired(adjustment, "CoordinateSystem HorizontalAdjustment",
                    {{"OriginNorth", &Projection::m_horizontalOriginNorth, kAnyNumber,
                      "No OriginNorth in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"OriginEast", &Projection::m_horizontalOriginEast, kAnyNumber,
                      "No OriginEast in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"TranslationNorth", &Projection::m_horizontalTranslationNorth, kAnyNumber,
                      "No TranslationNorth in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"TranslationEast", &Projection::m_horizontalTranslationEast, kAnyNumber,
                      "No TranslationEast in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"Rotation", &Projection::m_horizontalRotation, kDegrees,
                      "No Rotation in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"ScaleFactor", &Projection::m_horizontalScale, kPositive,
                      "No ScaleFactor in the QWF CoordinateSystem HorizontalAdjustment!"}},
                    projection, m_messages))
    return false;
  projection.m_projectionType = Projection::kZoneBasedSite;
  return true;
}

bool CSurveyFileWriter::ReadVerticalAdjustment(const Element& adjustment, Projection& projection) {
  const auto type = ChildText(adjustment, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem VerticalAdjustment!");
  // The combined type sets both flags, so both blocks below run for it, the plane first. A type
  // that matches none of the three names sets neither and reads nothing more.
  const bool plane = *type == u"InclinedPlane" || *type == u"GeoidModelAndInclinedPlane";
  const bool geoid = *type == u"GeoidModel" || *type == u"GeoidModelAndInclinedPlane";

  if (plane) {
    if (!ReadRequired(adjustment, "CoordinateSystem VerticalAdjustment",
                      {{"OriginNorth", &Projection::m_verticalOriginNorth, kAnyNumber,
                        "No OriginNorth in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"OriginEast", &Projection::m_verticalOriginEast, kAnyNumber,
                        "No OriginEast in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"SlopeNorthPerUnit", &Projection::m_verticalSlopeNorth, kAnyNumber,
                        "No SlopeNorthPerUnit in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"SlopeEastPerUnit", &Projection::m_verticalSlopeEast, kAnyNumber,
                        "No SlopeEastPerUnit in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"ConstantAdjustment", &Projection::m_verticalConstant, kAnyNumber,
                        "No ConstantAdjustment in the QWF CoordinateSystem VerticalAdjustment!"}},
                      projection, m_messages))
      return false;
    projection.m_projectionType = Projection::kZoneBasedSite;
  }
  if (geoid) {
    const auto name = ChildText(adjustment, "GeoidName");
    if (!name) return Fail("No GeoidName in the QWF CoordinateSystem VerticalAdjustment!");
    projection.m_geoidName = *name;
    // GeoidName must be present but may be empty, and then heights are taken as ellipsoid heights.
    // An inclined plane alone does not reach this line and leaves the mode as it was.
    projection.m_verticalProjectionMode =
        name->isEmpty() ? VerticalProjectionMode::EllipsoidHeights : VerticalProjectionMode::GeoidOrCalibration;
  }
  return true;
}

}  // namespace converter
