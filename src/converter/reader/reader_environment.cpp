#include <cmath>
#include <functional>

#include "converter/reader/reader_elements.h"
#include "converter/reader/survey_file_writer.h"
#include "converter/vocabulary/coordinate_system_vocabulary.h"
#include "converter/vocabulary/exchange_values.h"
#include "framework/angles.h"
#include "jobfile/records/job_records.h"

namespace converter {
namespace {

using Projection = CSurveyFileRecordProjection;

constexpr QLatin1StringView kDefaultGroundGroup{"Orvalis Default Ground Group"};
constexpr double kNegligibleScale = 1e-12;

double Number(const QString& text) {
  return ParseDouble(text);
}

double Latitude(const QString& text) {
  return DegreesTextToRadians(text);
}

/// An empty text stays far below the set threshold, as the number is scaled after it is read.
double Degrees(const QString& text) {
  return ParseDouble(text) * kRadiansPerDegree;
}

/// A flattening of 0 or none, as a job without an ellipsoid writes it, gives no inverse rather than an infinite one.
double InverseFlattening(double flattening) {
  return IsSet(flattening) && flattening != 0 ? 1 / flattening : kUnset;
}

/// The children of an element that are read one after another, each into its field, and the message when one is
/// missing.
struct RequiredChild {
  const char* name;
  double Projection::*field;
  double (*read)(const QString& text);
  const char* missing;
};

struct OptionalChild {
  const char* name;
  std::function<void(Projection&, const QString&)> apply;
};

template <typename Field, typename Convert>
OptionalChild Into(const char* name, Field Projection::*field, Convert convert) {
  return {name, [field, convert](Projection& projection, const QString& text) { projection.*field = convert(text); }};
}

OptionalChild IntoText(const char* name, QString Projection::*field) {
  return {name, [field](Projection& projection, const QString& text) { projection.*field = text; }};
}

/// Reads the children in order, stopping at the first that is missing.
bool ReadRequired(const pugi::xml_node& parent, std::initializer_list<RequiredChild> children, Projection& projection,
                  QStringList& messages) {
  for (const RequiredChild& child : children) {
    const auto text = ChildText(parent, child.name);
    if (!text) {
      messages.append(QString::fromLatin1(child.missing));
      return false;
    }
    projection.*child.field = child.read(*text);
  }
  return true;
}

}  // namespace

bool CSurveyFileWriter::ReadEnvironment(const Element& root) {
  const Element environment = root.child("Environment");
  if (!environment) return Fail("No Environment element in QWF file!");
  return ReadUnits(environment) && ReadCoordinateSystem(environment);
}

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

  if (const Element timeZone = environment.child("TimeZone")) {
    const auto hours = ChildText(timeZone, "HoursToUTC");
    if (!hours) return Fail("No HoursToUTC element in the QWF TimeZone!");
    units.m_timeZoneOffset = ParseFloat(*hours);
  } else {
    m_messages.append("No TimeZone element in QWF file!");
    units.m_timeZoneOffset = 0;
  }

  if (!Write(units)) return Fail("Failed to write units record to survey file !");
  return true;
}

bool CSurveyFileWriter::ReadCoordinateSystem(const Element& environment) {
  const Element system = environment.child("CoordinateSystem");
  if (!system) return Fail("No CoordinateSystem element in QWF file!");

  Projection projection;
  projection.m_zoneGroupName = OptionalText(system, "SystemName");
  projection.m_recordName = OptionalText(system, "ZoneName");
  projection.m_datumName = OptionalText(system, "DatumName");
  if (projection.m_zoneGroupName.compare(kDefaultGroundGroup, Qt::CaseInsensitive) != 0)
    projection.m_horizontalProjectionMode = HorizontalProjectionMode::MapProjection;

  struct Section {
    const char* name;
    bool (CSurveyFileWriter::*read)(const Element&, Projection&);
  };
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

  if (IsGroundSystem(projection) || HasPlaneAdjustment(projection) || HasInclinedPlane(projection)) {
    projection.m_projectionType = Projection::kZoneBasedSite;
    projection.m_zoneName = projection.m_recordName + "_Zone";
  } else {
    projection.m_projectionType = static_cast<std::uint16_t>(projection.m_zoneType);
    projection.m_zoneName = projection.m_recordName;
  }

  if (!Write(projection)) return Fail("Failed to write projection to survey file!");
  m_projection = projection;
  return true;
}

bool CSurveyFileWriter::ReadEllipsoid(const Element& ellipsoid, Projection& projection) {
  const auto radius = ChildText(ellipsoid, "EarthRadius");
  if (!radius) return Fail("No EarthRadius in the QWF CoordinateSystem Ellipsoid!");
  projection.m_ellipseA = Number(*radius);
  const auto flattening = ChildText(ellipsoid, "Flattening");
  if (!flattening) return Fail("No Flattening in the QWF CoordinateSystem Ellipsoid!");
  projection.m_ellipse1f = InverseFlattening(Number(*flattening));
  return true;
}

bool CSurveyFileWriter::ReadProjection(const Element& element, Projection& projection) {
  const auto type = ChildText(element, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem Projection!");
  projection.m_zoneType = TextToProjectionType(*type);

  // In this order: where two elements fill one field, the later one wins.
  const OptionalChild optional[] = {
      Into("Scale", &Projection::m_scaleFactor, Number),
      IntoText("ShiftGridFileName", &Projection::m_ukFileTwo),
      Into("CentralLatitude", &Projection::m_originLatitude, Latitude),
      Into("CentralLongitude", &Projection::m_originLongitude, Latitude),
      Into("FalseNorthing", &Projection::m_originNorth, Number),
      Into("FalseEasting", &Projection::m_originEast, Number),
      Into("Parallel1", &Projection::m_orientationOne, Degrees),
      Into("Parallel2", &Projection::m_orientationTwo, Degrees),
      Into("Azimuth", &Projection::m_orientationOne, Degrees),
      Into("AzimuthAt", &Projection::m_azimuthFormat, TextToAzimuthAt),
      Into("OriginAt", &Projection::m_originCenter, TextToOriginAt),
      Into("Rectify", &Projection::m_rectify,
           [](const QString& text) { return TextToBool(text) ? Rectify::Yes : Rectify::No; }),
      Into("FerroConstant", &Projection::m_orientationOne, Degrees),
      IntoText("NorthGridFile", &Projection::m_ukFileOne),
      IntoText("EastGridFile", &Projection::m_ukFileTwo),
      Into("Area", &Projection::m_projecitonArea, TextToDenmarkArea),
      IntoText("ProjectionGridFile", &Projection::m_ukFileOne),
  };
  for (const OptionalChild& child : optional)
    if (const auto text = ChildText(element, child.name)) child.apply(projection, *text);

  const auto south = ChildText(element, "SouthAzimuth");
  if (!south) return Fail("No SouthAzimuth in the QWF CoordinateSystem Projection!");
  projection.SetSouthAzimuth(TextToBool(*south));
  const auto orientation = ChildText(element, "GridOrientation");
  if (!orientation) return Fail("No GridOrientation in the QWF CoordinateSystem Projection!");
  projection.SetGridOrientationCode(TextToGridOrientation(*orientation));
  const bool seaLevel = TextToBool(OptionalText(element, "ApplySeaLevelCorrection"));

  if (projection.m_zoneType != ZoneType::ScaleOnly) {
    const bool defaultGround = projection.m_zoneGroupName == kDefaultGroundGroup;
    if (defaultGround) projection.m_surveyScaleFactor = 1.0;
    projection.SetScaleMode(defaultGround ? ScaleMode::None : ScaleMode::Projection);
  } else {
    projection.m_surveyScaleFactor = projection.m_scaleFactor;
    projection.m_scaleFactor = kUnset;
    const bool unitScale = std::abs(projection.m_surveyScaleFactor - 1) < kNegligibleScale;
    projection.SetScaleMode(seaLevel ? ScaleMode::FixedWithElevation : unitScale ? ScaleMode::None : ScaleMode::Fixed);
  }
  return true;
}

bool CSurveyFileWriter::ReadLocalSite(const Element& site, Projection& projection) {
  const auto type = ChildText(site, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem LocalSite!");
  if (!ReadRequired(site,
                    {{"ProjectLocationLatitude", &Projection::m_groundProjectLatitude, Latitude,
                      "No ProjectLocationLatitude in the QWF CoordinateSystem LocalSite!"},
                     {"ProjectLocationLongitude", &Projection::m_groundProjectLongitude, Latitude,
                      "No ProjectLocationLongitude in the QWF CoordinateSystem LocalSite!"},
                     {"ProjectLocationHeight", &Projection::m_groundProjectHeight, Number,
                      "No ProjectLocationHeight in the QWF CoordinateSystem LocalSite!"}},
                    projection, m_messages))
    return false;

  const bool calculated = *type == u"CalculatedGroundScaleFactor";
  if (!calculated && *type != u"KeyedInGroundScaleFactor") return true;
  projection.SetGroundScaleComputed(calculated);
  if (!ReadRequired(site,
                    {{"GroundScaleFactor", &Projection::m_groundScale, Number,
                      "No GroundScaleFactor in the QWF CoordinateSystem LocalSite!"},
                     {"NorthingOffset", &Projection::m_groundFalseNorthOffset, Number,
                      "No NorthingOffset in the QWF CoordinateSystem LocalSite!"},
                     {"EastingOffset", &Projection::m_groundFalseEastOffset, Number,
                      "No EastingOffset in the QWF CoordinateSystem LocalSite!"}},
                    projection, m_messages))
    return false;
  projection.m_projectionType = Projection::kZoneBasedSite;
  return true;
}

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
  if (kind == DatumType::SevenParameter &&
      !ReadRequired(datum,
                    {{"RotationX", &Projection::m_rotateX, Degrees, "No RotationX in the QWF CoordinateSystem Datum!"},
                     {"RotationY", &Projection::m_rotateY, Degrees, "No RotationY in the QWF CoordinateSystem Datum!"},
                     {"RotationZ", &Projection::m_rotateZ, Degrees, "No RotationZ in the QWF CoordinateSystem Datum!"},
                     {"Scale", &Projection::m_scalePpm, Number, "No Scale in the QWF CoordinateSystem Datum!"}},
                    projection, m_messages))
    return false;
  if ((kind == DatumType::SevenParameter || kind == DatumType::ThreeParameter) &&
      !ReadRequired(
          datum,
          {{"TranslationX", &Projection::m_translateX, Number, "No TranslationX in the QWF CoordinateSystem Datum!"},
           {"TranslationY", &Projection::m_translateY, Number, "No TranslationY in the QWF CoordinateSystem Datum!"},
           {"TranslationZ", &Projection::m_translateZ, Number, "No TranslationZ in the QWF CoordinateSystem Datum!"}},
          projection, m_messages))
    return false;
  return true;
}

bool CSurveyFileWriter::ReadHorizontalAdjustment(const Element& adjustment, Projection& projection) {
  const auto type = ChildText(adjustment, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem HorizontalAdjustment!");
  if (*type != u"PlaneAdjustment") return true;
  if (!ReadRequired(adjustment,
                    {{"OriginNorth", &Projection::m_horizontalOriginNorth, Number,
                      "No OriginNorth in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"OriginEast", &Projection::m_horizontalOriginEast, Number,
                      "No OriginEast in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"TranslationNorth", &Projection::m_horizontalTranslationNorth, Number,
                      "No TranslationNorth in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"TranslationEast", &Projection::m_horizontalTranslationEast, Number,
                      "No TranslationEast in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"Rotation", &Projection::m_horizontalRotation, Degrees,
                      "No Rotation in the QWF CoordinateSystem HorizontalAdjustment!"},
                     {"ScaleFactor", &Projection::m_horizontalScale, Number,
                      "No ScaleFactor in the QWF CoordinateSystem HorizontalAdjustment!"}},
                    projection, m_messages))
    return false;
  projection.m_projectionType = Projection::kZoneBasedSite;
  return true;
}

bool CSurveyFileWriter::ReadVerticalAdjustment(const Element& adjustment, Projection& projection) {
  const auto type = ChildText(adjustment, "Type");
  if (!type) return Fail("No Type in the QWF CoordinateSystem VerticalAdjustment!");
  const bool plane = *type == u"InclinedPlane" || *type == u"GeoidModelAndInclinedPlane";
  const bool geoid = *type == u"GeoidModel" || *type == u"GeoidModelAndInclinedPlane";

  if (plane) {
    if (!ReadRequired(adjustment,
                      {{"OriginNorth", &Projection::m_verticalOriginNorth, Number,
                        "No OriginNorth in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"OriginEast", &Projection::m_verticalOriginEast, Number,
                        "No OriginEast in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"SlopeNorthPerUnit", &Projection::m_verticalSlopeNorth, Number,
                        "No SlopeNorthPerUnit in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"SlopeEastPerUnit", &Projection::m_verticalSlopeEast, Number,
                        "No SlopeEastPerUnit in the QWF CoordinateSystem VerticalAdjustment!"},
                       {"ConstantAdjustment", &Projection::m_verticalConstant, Number,
                        "No ConstantAdjustment in the QWF CoordinateSystem VerticalAdjustment!"}},
                      projection, m_messages))
      return false;
    projection.m_projectionType = Projection::kZoneBasedSite;
  }
  if (geoid) {
    const auto name = ChildText(adjustment, "GeoidName");
    if (!name) return Fail("No GeoidName in the QWF CoordinateSystem VerticalAdjustment!");
    projection.m_geoidName = *name;
    projection.m_verticalProjectionMode =
        name->isEmpty() ? VerticalProjectionMode::EllipsoidHeights : VerticalProjectionMode::GeoidOrCalibration;
  }
  return true;
}

}  // namespace converter
