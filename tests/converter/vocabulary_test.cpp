/*
 * Pins the texts that the vocabulary functions give for job values, the values they read from such
 * texts, and what they fall back on when a value or text is unknown, unset or empty. The
 * coordinate system tests fill projection records, partly through Zone, and change one field at a
 * time to show which fields decide an answer. The height tests compare with the slant geometry
 * worked out in place. Each test builds its own records, so none relies on another having run, but
 * within a test the changes to a record often add up and the order of the steps matters.
 */
#include <cmath>

#include <QDateTime>

#include "converter/vocabulary/coordinate_system_vocabulary.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "support/test_kit.h"

namespace converter {
namespace {

TEST(ExchangeValues, WritesIdsTimesAndAzimuths) {
  // Ids are eight lowercase hexadecimal digits, padded with zeros: 26 is 0x1a. The largest 32-bit
  // value fills all eight.
  EXPECT_EQ(FormatExchangeId(26), "0000001a");
  EXPECT_EQ(FormatExchangeId(0xFFFFFFFF), "ffffffff");
  EXPECT_EQ(FormatInteger(-12), "-12");

  // The time is built in the machine's own time zone and expected back in it, so the check does
  // not depend on where it runs. The one-digit month, day, hour, minute and second show the zero
  // padding.
  const QDateTime local(QDate(2024, 3, 5), QTime(9, 7, 2));
  EXPECT_EQ(FormatTimeStamp(local.toSecsSinceEpoch()), "2024-03-05T09:07:02");

  // Directions are radians counter-clockwise from east, azimuths are degrees clockwise from north,
  // so the azimuth is 90 minus the direction, brought into the full circle: pi gives 90 - 180 =
  // -90, written as 270. South azimuths add 180, so direction 0 becomes 270 instead of 90.
  EXPECT_EQ(DirectionToAzimuthText(0, false), "90.00000000000");
  EXPECT_EQ(DirectionToAzimuthText(0, true), "270.00000000000");
  EXPECT_EQ(DirectionToAzimuthText(M_PI / 2, false), "0.00000000000");
  EXPECT_EQ(DirectionToAzimuthText(M_PI, false), "270.00000000000");
  EXPECT_EQ(DirectionToAzimuthText(kUnset, false), "");
}

TEST(ExchangeValues, UnitTablesAreExactAndFallBack) {
  EXPECT_EQ(DistanceUnitToText(DistanceUnit::UsSurveyFeet), "USSurveyFeet");
  EXPECT_EQ(TextToDistanceUnit(u"InternationalFeet"), DistanceUnit::InternationalFeet);
  EXPECT_EQ(TextToDistanceUnit(u"metres"), DistanceUnit::Metres);
  // The match is exact: one trailing space is enough to miss USSurveyFeet and fall back to metres.
  EXPECT_EQ(TextToDistanceUnit(u"USSurveyFeet "), DistanceUnit::Metres);
  // A number cast straight to a unit still gets a text, here DMSDegrees, and mmHg for the pressure
  // unit 7 below.
  EXPECT_EQ(AngleUnitToText(static_cast<AngleUnit>(2)), "DMSDegrees");
  EXPECT_EQ(TextToAngleUnit(u"Gons"), AngleUnit::Gons);
  EXPECT_EQ(TemperatureUnitToText(TemperatureUnit::Fahrenheit), "Fahrenheit");
  EXPECT_EQ(TextToTemperatureUnit(u"Kelvin"), TemperatureUnit::Celsius);
  EXPECT_EQ(PressureUnitToText(static_cast<PressureUnit>(7)), "mmHg");
  EXPECT_EQ(TextToPressureUnit(u"InchHg"), PressureUnit::InchesOfMercury);
  // The two formats differ in where the plus sign splits the station: 1000 is 1+000.0 in metres,
  // with three digits after the sign, and 10+00.0 in feet, with two.
  EXPECT_EQ(StationingFormatToText(DistanceUnit::Metres), "1+000.0");
  EXPECT_EQ(StationingFormatToText(DistanceUnit::UsSurveyFeet), "10+00.0");
}

TEST(ExchangeValues, AreaUnitsFollowTheirDistanceUnit) {
  EXPECT_EQ(AreaUnitToText(DistanceUnit::Metres), "SquareMetres");
  // The area text is not simply "Square" before the distance text: international feet lose their
  // qualifier, while US survey feet keep it.
  EXPECT_EQ(AreaUnitToText(DistanceUnit::InternationalFeet), "SquareFeet");
  EXPECT_EQ(AreaUnitToText(DistanceUnit::UsSurveyFeet), "SquareUSSurveyFeet");
}

TEST(ExchangeValues, SwitchesReleasesAndNames) {
  EXPECT_EQ(BoolToText(true), "true");
  EXPECT_TRUE(TextToBool(u"true"));
  // Just the lowercase word counts as true. Other spellings, and the digit 1, read as false rather
  // than as an error.
  EXPECT_FALSE(TextToBool(u"True"));
  EXPECT_FALSE(TextToBool(u"1"));

  EXPECT_EQ(ProductVersionText(700), "570");
  EXPECT_EQ(ProductVersionText(2), "501");
  EXPECT_EQ(ProductVersionText(701), "500");

  // The printable ASCII from '!' to '~' but the eight forbidden, and Latin-1 letters.
  for (const char16_t* name : {u"1-2", u"10", u"A0", u"\u00e9t\u00e9", u"!", u"~", u"#'()*+,./:;<=>?@^_`|\"A"})
    EXPECT_TRUE(IsValidExchangePointName(name)) << QString::fromUtf16(name).toStdString();
  // A name made of zeros alone is refused, although "10" above is accepted. U+0100 is the first
  // character past Latin-1, and U+0085 is a control character inside it.
  for (const char16_t* name : {u"", u"0", u"000", u"P 1", u"P{1}", u"$A", u"a\tb", u"\u0100", u"x\u0085", u"A%", u"A&",
                               u"A[", u"A\\", u"A]", u"A}", u"A\u007f", u"\u001f"})
    EXPECT_FALSE(IsValidExchangePointName(name)) << QString::fromUtf16(name).toStdString();
  // Identifiers are narrower than point names: the hyphen and the accented letter fail here but
  // pass above. Zeros alone fail in both.
  EXPECT_TRUE(IsValidIdentifier(u"Stn_10"));
  for (const char16_t* name : {u"", u"00", u"A-1", u"\u00e9"}) EXPECT_FALSE(IsValidIdentifier(name));

  // The stale text proves that a successful call replaces what the string held.
  QString version = "stale";
  EXPECT_TRUE(GetConverterFileVersion(version));
  EXPECT_EQ(version, "5.7.0");
}

// Makes a plain zone projection, with the zone type and the projection type holding the same
// number. The ground and adjustment tests set the projection type to kZoneBasedSite instead, which
// changes their answers. The origin latitude is in radians and matters for the polar type, where
// it tells north from south.
CSurveyFileRecordProjection Zone(ZoneType type, double originLatitude = 0) {
  CSurveyFileRecordProjection projection;
  projection.m_zoneType = type;
  projection.m_projectionType = static_cast<std::uint16_t>(type);
  projection.m_originLatitude = originLatitude;
  return projection;
}

TEST(CoordinateSystemVocabulary, ProjectionTypesAndReferences) {
  // These numbers share the text of the named ScaleOnly type, so the text does not tell which of
  // them was written.
  for (const ZoneType type : {ZoneType::ScaleOnly, ZoneType{2061}, ZoneType{2067}, ZoneType{9999}})
    EXPECT_EQ(ProjectionTypeToText(Zone(type)), "ScaleOnly");
  // One zone type has two texts, and the origin latitude picks between them: +90 degrees gives
  // north, -90 degrees gives south.
  EXPECT_EQ(ProjectionTypeToText(Zone(ZoneType::PolarStereographic, M_PI / 2)), "UPSNorth");
  EXPECT_EQ(ProjectionTypeToText(Zone(ZoneType::PolarStereographic, -M_PI / 2)), "UPSSouth");
  EXPECT_EQ(ProjectionTypeToText(Zone(ZoneType::TransverseMercator)), "TransverseMercator");
  // Reading is case-sensitive, and a text that does not match gives ScaleOnly.
  EXPECT_EQ(TextToProjectionType(u"transversemercator"), ZoneType::ScaleOnly);
  // The result is the zone type alone. Which pole was meant is not part of it and has to be
  // carried by the origin latitude.
  EXPECT_EQ(TextToProjectionType(u"UPSSouth"), ZoneType::PolarStereographic);
  EXPECT_EQ(TextToProjectionType(u"HungarianEOV"), ZoneType::HungarianEov);

  // The two references number their choices oppositely.
  EXPECT_EQ(AzimuthAtToText(AzimuthAt::ProjectionCentre), "ProjectionCentre");
  EXPECT_EQ(OriginAtToText(OriginAt::Equator), "Equator");
  // The defaults depend on the direction: an unset azimuth reference is written as Equator, but an
  // empty text is read as ProjectionCentre. For the origin reference an empty text reads as
  // Equator.
  EXPECT_EQ(AzimuthAtToText(AzimuthAt::Unset), "Equator");
  EXPECT_EQ(TextToAzimuthAt(u"Equator"), AzimuthAt::Equator);
  EXPECT_EQ(TextToAzimuthAt(u""), AzimuthAt::ProjectionCentre);
  EXPECT_EQ(TextToOriginAt(u"ProjectionCentre"), OriginAt::ProjectionCentre);
  EXPECT_EQ(TextToOriginAt(u""), OriginAt::Equator);

  EXPECT_EQ(DenmarkAreaToText(DenmarkArea::Bornholm), "Bornholm");
  EXPECT_EQ(DenmarkAreaToText(DenmarkArea::Unset), "None");
  EXPECT_EQ(TextToDenmarkArea(u"Jutland"), DenmarkArea::Jutland);
  EXPECT_EQ(GridOrientationToText(GridOrientation::SouthWest), "IncreasingSouthWest");
  EXPECT_EQ(TextToGridOrientation(u"IncreasingNorthWest"), GridOrientation::NorthWest);

  EXPECT_EQ(DatumTypeToText(DatumType::MultipleRegression), "NoDatum");
  EXPECT_EQ(DatumTypeToText(DatumType::RtcmGrid), "RTCMGrid");
  // An empty text also reads as ThreeParameter, so a missing datum type does not come back as a
  // lack of datum.
  EXPECT_EQ(TextToDatumType(u"Molodensky"), DatumType::ThreeParameter);
  EXPECT_EQ(TextToDatumType(u""), DatumType::ThreeParameter);
  EXPECT_EQ(TextToDatumType(u"GridDatum"), DatumType::Grid);
}

// A ground scale with its two offsets, and whether IsGroundSystem should hold for them on a
// zone-based site.
struct GroundCase {
  double scale, north, east;
  bool ground;
};

TEST(CoordinateSystemVocabulary, AnyGroundScaleOrOffsetMakesAGroundSystem) {
  CSurveyFileRecordProjection site;
  site.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  // Either a scale other than 1 or a single offset is enough. A scale of 1 + 1e-13 counts as 1, so
  // the comparison has a tolerance, and an unset scale rules out a ground system even when offsets
  // are present.
  for (const GroundCase& c :
       {GroundCase{1.0001, 0.5, 0.5, true}, GroundCase{1.0001, 0, 0, true}, GroundCase{1, 0, 12.5, true},
        GroundCase{1, 0, 0, false}, GroundCase{1 + 1e-13, 0, 0, false}, GroundCase{kUnset, 0.5, 0.5, false}}) {
    site.m_groundScale = c.scale;
    site.m_groundFalseNorthOffset = c.north;
    site.m_groundFalseEastOffset = c.east;
    EXPECT_EQ(IsGroundSystem(site), c.ground) << c.scale << " " << c.north << " " << c.east;
  }

  // The offsets are still 0.5 from the last case of the loop. Replacing the unset scale makes this
  // a ground system again, and the computed flag then picks between the two texts.
  site.m_groundScale = 1.0001;
  site.SetGroundScaleComputed(true);
  EXPECT_EQ(GroundScaleFactorTypeText(site), "CalculatedGroundScaleFactor");
  site.SetGroundScaleComputed(false);
  EXPECT_EQ(GroundScaleFactorTypeText(site), "KeyedInGroundScaleFactor");

  CSurveyFileRecordProjection zone = Zone(ZoneType::TransverseMercator);
  zone.m_groundScale = 1.0001;
  // The same scale of 1.0001 is ignored on a plain zone, which is therefore written as Grid.
  EXPECT_FALSE(IsGroundSystem(zone));
  EXPECT_EQ(GroundScaleFactorTypeText(zone), "Grid");
}

TEST(CoordinateSystemVocabulary, AdjustmentKinds) {
  CSurveyFileRecordProjection projection;
  EXPECT_EQ(HorizontalAdjustmentTypeText(projection), "NoAdjustment");
  // An origin alone does not make a plane adjustment. The same value counts once the projection
  // type is kZoneBasedSite, two lines further on.
  projection.m_horizontalOriginNorth = 5000;
  EXPECT_EQ(HorizontalAdjustmentTypeText(projection), "NoAdjustment");
  projection.m_projectionType = CSurveyFileRecordProjection::kZoneBasedSite;
  EXPECT_EQ(HorizontalAdjustmentTypeText(projection), "PlaneAdjustment");

  EXPECT_EQ(VerticalAdjustmentTypeText(projection), "NoAdjustment");
  // The vertical text combines two independent facts, a set origin for the inclined plane and a
  // geoid name. The steps add them one by one, then unset the origin so that the geoid is left
  // alone.
  projection.m_verticalOriginNorth = 5000;
  EXPECT_EQ(VerticalAdjustmentTypeText(projection), "InclinedPlane");
  projection.m_geoidName = "World";
  EXPECT_EQ(VerticalAdjustmentTypeText(projection), "GeoidModelAndInclinedPlane");
  projection.m_verticalOriginNorth = kUnset;
  EXPECT_EQ(VerticalAdjustmentTypeText(projection), "GeoidModel");
}

TEST(CoordinateSystemVocabulary, ComparesCoordinateSystemsPartByPart) {
  CSurveyFileRecordProjection a = Zone(ZoneType::TransverseMercator);
  a.m_originNorth = 1000;
  a.m_datumType = DatumType::ThreeParameter;
  a.m_translateX = a.m_translateY = a.m_translateZ = 10;
  // The copy b is reset from a before most of the changes below, so that a failed comparison
  // points at the one field just altered.
  CSurveyFileRecordProjection b = a;

  EXPECT_TRUE(SameProjection(&a, b));
  // A null first system never matches this zone, but it does match a default projection in datum
  // and ellipsoid, as the checks further down show.
  EXPECT_FALSE(SameProjection(nullptr, b));
  // Half a millimetre counts as equal and two millimetres do not, taking the coordinates as
  // metres, so the tolerance lies between 0.0005 and 0.002.
  b.m_originNorth = 1000.0005;
  EXPECT_TRUE(SameProjection(&a, b));
  b.m_originNorth = 1000.002;
  EXPECT_FALSE(SameProjection(&a, b));
  b = a;
  b.m_groundScale = 1.001;
  EXPECT_FALSE(SameProjection(&a, b)) << "the local site is part of the projection";

  b = a;
  EXPECT_TRUE(SameDatum(&a, b));
  b.m_translateZ += 0.1;
  EXPECT_FALSE(SameDatum(&a, b));
  EXPECT_FALSE(SameDatum(nullptr, a));
  EXPECT_TRUE(SameDatum(nullptr, CSurveyFileRecordProjection{}));

  b = a;
  b.SetSouthAzimuth(true);
  EXPECT_FALSE(SameCorrections(&a, b));
  EXPECT_TRUE(SameCorrections(&a, a));
  b = a;
  b.SetScaleMode(ScaleMode::Projection);
  // This changes a itself, so the remaining comparisons see this scale mode in it.
  a.SetScaleMode(ScaleMode::FixedWithElevation);
  EXPECT_TRUE(SameCorrections(&a, b)) << "both apply the sea-level correction";

  CSurveyFileRecordProjection scaleOnly;
  EXPECT_FALSE(SameHorizontalAdjustment(&scaleOnly, a));
  EXPECT_TRUE(SameHorizontalAdjustment(&a, a));
  EXPECT_TRUE(SameEllipsoid(nullptr, scaleOnly));
  EXPECT_FALSE(SameEllipsoid(nullptr, a));
}

TEST(CoordinateSystemVocabulary, AChangeOfGeoidModelIsAChangeOfTheVerticalAdjustment) {
  CSurveyFileRecordProjection a = Zone(ZoneType::TransverseMercator);
  a.m_geoidName = "Model A";
  CSurveyFileRecordProjection b = a;
  EXPECT_TRUE(SameVerticalAdjustment(&a, b));
  b.m_geoidName = "Model B";
  EXPECT_FALSE(SameVerticalAdjustment(&a, b));
  b = a;
  // A slope of 1e-6 is 0.001 over a length of 1000. It still counts as a change, so slopes need a
  // far finer tolerance than the origin coordinates of the test above.
  b.m_verticalSlopeNorth = 1e-6;
  EXPECT_FALSE(SameVerticalAdjustment(&a, b));
}

TEST(PointVocabulary, ClassificationsAndMethods) {
  EXPECT_EQ(PointClassificationToText(PointClassification::Normal), "Normal");
  EXPECT_EQ(PointClassificationToText(PointClassification::FromBase), "Normal");
  EXPECT_EQ(PointClassificationToText(PointClassification{6}), "None");
  EXPECT_EQ(PointMethodToText(PointClassification::NetworkAdjusted), "Coordinates");
  EXPECT_EQ(PointMethodToText(PointClassification::None), "Unknown");
  // Texts that serve as observation classifications, the wrong case and the empty text all read as
  // Normal, the default for points.
  for (const char16_t* text : {u"MTA", u"Stakeout", u"Check", u"normal", u""})
    EXPECT_EQ(TextToPointClassification(text), PointClassification::Normal) << QString::fromUtf16(text).toStdString();
  // Two spellings are read as the same classification.
  EXPECT_EQ(TextToPointClassification(u"Adjusted"), PointClassification::NetworkAdjusted);
  EXPECT_EQ(TextToPointClassification(u"NetworkAdjusted"), PointClassification::NetworkAdjusted);
  EXPECT_EQ(TextToPointClassification(u"Control"), PointClassification::Control);
  EXPECT_EQ(ObservationClassificationToText(ObservationClassification::MeanTurnedAngle), "MTA");
  EXPECT_EQ(ObservationMethodToText(ObservationClassification::MeanTurnedAngle), "MatchedPair");
  EXPECT_EQ(ObservationMethodToText(ObservationClassification::Check), "DirectReading");

  EXPECT_EQ(LevelMethodToText(LevelMethod::TrigonometricAlternating), "TrigLeveling");
  EXPECT_EQ(LevelPointTypeToText(LevelShotType::None), "UndefinedPointType");
  EXPECT_EQ(HeightMethodToText(HeightMethod::BottomNotch), "BottomNotch");
  EXPECT_EQ(HeightMethodToText(HeightMethod::None), "TrueHeight");
  EXPECT_EQ(GnssSolutionToText(GnssSurveyMethod::Fixed), "Fix");
  EXPECT_EQ(GnssSolutionToText(GnssSurveyMethod::AutonomousBase), "Fix");
  // The same unknown method falls back differently in the two functions: the solution reads
  // Autonomous, the kind of observation Unknown.
  EXPECT_EQ(GnssSolutionToText(GnssSurveyMethod{9}), "Autonomous");
  EXPECT_EQ(GnssObservationKindToText(GnssSurveyMethod{9}), "Unknown");
  EXPECT_EQ(GnssClassificationToText(GnssClassification::Check), "Check");
  EXPECT_EQ(AttributeTypeToText(AttributeType::List), "Menu");
  EXPECT_EQ(AttributeTypeToText(AttributeType{12}), "Text");
  EXPECT_EQ(FaceToText(2), "Face2");
  // A face number other than a plain 1 or 2 still gets a text: 0 is written as Face1.
  EXPECT_EQ(FaceToText(0), "Face1");
}

TEST(PointVocabulary, RepetitionMethods) {
  CSurveyFileRecordRepetitionSet set;
  CSurveyFileRecordRepetitionObservation observation;
  // When an observation is passed, the angles it holds decide the method: a circle alone is
  // HorizontalAngleOnly, and adding the zenith angle makes AngleOnly.
  observation.m_angleRight = 1;
  EXPECT_EQ(RepetitionMethodToText(set, &observation), "HorizontalAngleOnly");
  observation.m_zenithAngle = 1;
  EXPECT_EQ(RepetitionMethodToText(set, &observation), "AngleOnly");
  EXPECT_EQ(RepetitionMethodToText(set, nullptr), "Unknown");

  // Without an observation the flags of the set decide. Distances add nothing to horizontal angles
  // here and mean Unknown by themselves; together with zenith angles they give DirectReading.
  set.m_repetitionFlags = RepetitionFlag::HorizontalAngles | RepetitionFlag::Distances;
  EXPECT_EQ(RepetitionMethodToText(set, nullptr), "HorizontalAngleOnly");
  set.m_repetitionFlags = RepetitionFlag::Distances;
  EXPECT_EQ(RepetitionMethodToText(set, nullptr), "Unknown");
  set.m_repetitionFlags = RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  EXPECT_EQ(RepetitionMethodToText(set, nullptr), "DirectReading");
}

TEST(PointVocabulary, SetupsPrismsAndCalibrationPairs) {
  CSurveyFileRecordStationSetup setup;
  setup.m_setupFlags = SetupFlag::Resection | SetupFlag::MultipleBacksights;
  // With false as the second argument the flags do not show in the text. With true they do, and a
  // resection takes precedence over multiple backsights.
  EXPECT_EQ(StationSetupKindText(setup, false), "StationSetup");
  EXPECT_EQ(StationSetupKindText(setup, true), "StandardResection");
  setup.m_setupFlags = SetupFlag::MultipleBacksights;
  EXPECT_EQ(StationSetupKindText(setup, true), "StationSetupPlus");

  EXPECT_EQ(PrismTypeToText(PrismType::TrackingPassive, TargetType{5}), "ZNQSeriesVeloran");
  EXPECT_EQ(PrismTypeToText(PrismType::Prism360, TargetType::Reflectorless), "QSeries360Prism");
  // For a custom prism the target type decides the text. For the two prism types above, the
  // prism's own name is given, even with a reflectorless target.
  EXPECT_EQ(PrismTypeToText(PrismType::Custom, TargetType{5}), "UnknownPrism");
  EXPECT_EQ(PrismTypeToText(PrismType::Custom, TargetType::LongRange), "CustomPrism");
  EXPECT_EQ(PrismTypeToText(PrismType::Custom, TargetType::Reflectorless), "DRTarget");

  // Horizontal use counts for two dimensions and vertical use for one. The Origin flag adds none,
  // so vertical use with it stays 1D.
  EXPECT_EQ(DimensionText(GpsControlFlag::UseHorizontally | GpsControlFlag::UseVertically), "3D");
  EXPECT_EQ(DimensionText(GpsControlFlag::UseVertically | GpsControlFlag::Origin), "1D");
  EXPECT_EQ(DimensionText(GpsControlFlag::NotUsed), "0D");

  CSurveyFileRecordGpsAntenna antenna;
  EXPECT_EQ(AntennaMeasurementTypeText(antenna), "Corrected");
  // An index alone turns the default antenna from Corrected to Raw, but a measure type that is set
  // explicitly overrides it.
  antenna.m_IniIndex = 4;
  EXPECT_EQ(AntennaMeasurementTypeText(antenna), "Raw");
  antenna.m_MeasureType = AntennaMeasureType::Corrected;
  EXPECT_EQ(AntennaMeasurementTypeText(antenna), "Corrected");
}

TEST(PointVocabulary, HeightsOfInstrumentsTargetsAndAntennas) {
  CSurveyFileRecordStationSetup setup;
  setup.m_heightOfInstrumentMeasureMethod = HeightMethod::BottomNotch;
  setup.m_heightOfInstrumentMeasured = 1.60;
  setup.m_heightOfInstrumentInstrumentRadius = 0.12;
  setup.m_heightOfInstrumentInstrumentSlantOffset = 0.05;
  // The tape runs on a slant to the notch, so the vertical part is the other leg of a right
  // triangle: the root of 1.60 squared less 0.12 squared is about 1.5955, and the offset of 0.05
  // makes 1.6455. A true height uses neither radius nor offset.
  EXPECT_NEAR(InstrumentHeight(setup), std::sqrt(2.56 - 0.0144) + 0.05, 1e-12);
  setup.m_heightOfInstrumentMeasureMethod = HeightMethod::TrueHeight;
  EXPECT_EQ(InstrumentHeight(setup), 1.60);
  // With this bit set in the record's flags the height is unset, although the measured values are
  // still there.
  setup.SetRecordFlags(RecordFlags::fromInt(0x1));
  EXPECT_EQ(InstrumentHeight(setup), kUnset);

  CSurveyFileRecordConventionalTarget target;
  target.m_userHeightOfRod = 2.0;
  target.m_userEnteredVerticalOffset = 0.1;
  target.m_slantRadius = 0.3;
  target.m_slantVerticalOffset = 0.02;
  // The rod height is present, but until a measure mark is set it has no meaning and the result is
  // unset.
  EXPECT_EQ(TargetHeight(target), kUnset);
  target.m_measureMark = HeightMethod::TrueHeight;
  EXPECT_DOUBLE_EQ(TargetHeight(target), 2.1);
  target.m_measureMark = HeightMethod::BottomNotch;
  // The root of 2.0 squared less 0.3 squared is about 1.9774; the slant offset and the offset
  // entered by the user bring it to about 2.0974. The true height above takes just the user's
  // offset.
  EXPECT_DOUBLE_EQ(TargetHeight(target), std::sqrt(4.0 - 0.09) + 0.02 + 0.1);

  CSurveyFileRecordGpsAntenna antenna;
  antenna.m_Measured = 1.5;
  antenna.m_PhaseCenterOffset = 0.06;
  EXPECT_DOUBLE_EQ(AntennaHeight(antenna), 1.56);
  // A slant radius switches the antenna from a plain sum, 1.5 + 0.06, to the slant formula, about
  // 1.4973 + 0.06.
  antenna.m_SlantRadius = 0.09;
  EXPECT_DOUBLE_EQ(AntennaHeight(antenna), std::sqrt(2.25 - 0.0081) + 0.06);
  antenna.m_MeasureType = AntennaMeasureType::Corrected;
  // A corrected height is returned as measured, so neither the radius nor the phase centre offset
  // may be applied again.
  EXPECT_EQ(AntennaHeight(antenna), 1.5);
}

}  // namespace
}  // namespace converter
