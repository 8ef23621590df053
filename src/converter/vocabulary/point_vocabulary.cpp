/*
 * Gives the exchange texts for the codes of points, observations, levelling, GNSS and attributes,
 * and reduces measured heights to vertical ones. Plain codes are looked up in constant tables with
 * a fallback; texts that depend on several fields of a record are chosen by ordered tests, where
 * the first match wins. The height functions share one slant reduction and differ in the offsets
 * they add. Nothing is stored between calls, and the records are only read.
 */
#include "converter/vocabulary/point_vocabulary.h"

#include <array>
#include <cmath>

#include "converter/vocabulary/code_table.h"

namespace converter {
namespace {

// Used for writing only. Codes 3 and 5 both become "Normal", so the text alone cannot restore the
// code: 5 is written as "Normal", which reads back as 3. That is why reading has a table of its
// own.
constexpr std::array kPointClassifications{CodeText{0, u"Control"},         CodeText{1, u"Averaged"},
                                           CodeText{2, u"NetworkAdjusted"}, CodeText{3, u"Normal"},
                                           CodeText{4, u"Construction"},    CodeText{5, u"Normal"}};
constexpr CodeTable kPointClassificationTable{kPointClassifications, u"None", 3};

// Looked up with the same classification code as the table above. Here code 5 stays distinct: its
// point is "Normal" by classification and "FromBase" by method.
constexpr std::array kPointMethods{CodeText{0, u"Coordinates"},    CodeText{1, u"Coordinates"},
                                   CodeText{2, u"Coordinates"},    CodeText{3, u"Coordinates"},
                                   CodeText{4, u"CogoCalculated"}, CodeText{5, u"FromBase"}};
constexpr CodeTable kPointMethodTable{kPointMethods, u"Unknown", 3};

// Read in this order; the first that matches counts.
constexpr std::array kPointClassificationsFromText{
    CodeText{4, u"Construction"}, CodeText{3, u"Normal"},   CodeText{5, u"FromBase"}, CodeText{3, u"MTA"},
    CodeText{2, u"Adjusted"},     CodeText{1, u"Averaged"}, CodeText{0, u"Control"},  CodeText{2, u"NetworkAdjusted"},
    CodeText{3, u"Stakeout"},     CodeText{3, u"Check"}};
// Several texts share a code, such as "MTA", "Stakeout" and "Check" for 3, so this table suits
// reading only; an unknown text also gives 3.
constexpr CodeTable kPointClassificationFromTextTable{kPointClassificationsFromText, u"Normal", 3};

constexpr std::array kObservationClassifications{CodeText{1, u"Normal"}, CodeText{2, u"Stakeout"},
                                                 CodeText{4, u"Check"}, CodeText{5, u"Normal"}};
// Codes 0 and 3 are not listed and become "MTA" through the fallback. The method table below
// leaves out the same codes, so "MTA" goes together with "MatchedPair"; a code added to one table
// belongs in the other as well.
constexpr CodeTable kObservationClassificationTable{kObservationClassifications, u"MTA", 0};

constexpr std::array kObservationMethods{CodeText{1, u"DirectReading"}, CodeText{2, u"DirectReading"},
                                         CodeText{4, u"DirectReading"}, CodeText{5, u"DirectReading"}};
constexpr CodeTable kObservationMethodTable{kObservationMethods, u"MatchedPair", 0};

constexpr std::array kLevelMethods{CodeText{0, u"ThreeWireLeveling"}, CodeText{1, u"SingleWireLeveling"},
                                   CodeText{2, u"ElectronicLevel"},   CodeText{3, u"TrigLeveling"},
                                   CodeText{4, u"TrigLeveling"},      CodeText{5, u"Unknown"}};
constexpr CodeTable kLevelMethodTable{kLevelMethods, u"Unknown", 0};

constexpr std::array kLevelPointTypes{CodeText{0, u"TurningPoint"}, CodeText{1, u"BenchMark"},
                                      CodeText{2, u"SideShot"},     CodeText{3, u"PegTest"},
                                      CodeText{4, u"Stakeout"},     CodeText{5, u"ControlBenchMark"}};
constexpr CodeTable kLevelPointTypeTable{kLevelPointTypes, u"UndefinedPointType", 0};

// Looked up with the same GnssSurveyMethod as kGnssSolutions below: code 6 gives
// "GpsStaticObservation" here and "NetworkFix" there. The fallbacks differ: an unlisted code is an
// "Unknown" kind with an "Autonomous" solution.
constexpr std::array kGnssObservationKinds{
    CodeText{0, u"GpsSingleAutonomousPoint"}, CodeText{1, u"GpsStaticObservation"},
    CodeText{2, u"GpsStaticObservation"},     CodeText{3, u"GpsStaticObservation"},
    CodeText{4, u"GpsStaticObservation"},     CodeText{5, u"GpsStaticObservation"},
    CodeText{6, u"GpsStaticObservation"},     CodeText{7, u"GpsSingleAutonomousPoint"},
    CodeText{8, u"GpsStaticObservation"}};
constexpr CodeTable kGnssObservationKindTable{kGnssObservationKinds, u"Unknown", 0};

constexpr std::array kGnssSolutions{CodeText{0, u"Autonomous"}, CodeText{1, u"Float"}, CodeText{2, u"Fix"},
                                    CodeText{3, u"Code"},       CodeText{4, u"WAAS"},  CodeText{5, u"NetworkFloat"},
                                    CodeText{6, u"NetworkFix"}, CodeText{7, u"Fix"},   CodeText{8, u"NVQ"}};
constexpr CodeTable kGnssSolutionTable{kGnssSolutions, u"Autonomous", 0};

constexpr std::array kGnssClassifications{CodeText{0, u"Normal"}, CodeText{1, u"Stakeout"}, CodeText{2, u"Check"}};
constexpr CodeTable kGnssClassificationTable{kGnssClassifications, u"Unknown", 0};

constexpr std::array kAttributeTypes{CodeText{0, u"Numeric"}, CodeText{1, u"Integer"}, CodeText{2, u"Text"},
                                     CodeText{3, u"Date"},    CodeText{4, u"Time"},    CodeText{5, u"Menu"},
                                     CodeText{6, u"File"},    CodeText{7, u"Photo"}};
constexpr CodeTable kAttributeTypeTable{kAttributeTypes, u"Text", 2};

/// A bit of the record head that only station setups use: their instrument height is to be left out.
constexpr std::uint16_t kInstrumentHeightLeftOut = 0x1;
constexpr int kFaceTwo = 2;

/// √(measured² − radius²): a slant height to a notch brought to the vertical.
double VerticalOfSlant(double measured, double radius) {
  // A slant of 1.5 with a radius of 0.9 gives √(2.25 - 0.81) = 1.2. The measured value must be at
  // least as large as the radius, or the result is NaN.
  return std::sqrt(measured * measured - radius * radius);
}

}  // namespace

QString PointClassificationToText(PointClassification code) {
  return kPointClassificationTable.ToText(code);
}
QString PointMethodToText(PointClassification code) {
  return kPointMethodTable.ToText(code);
}
PointClassification TextToPointClassification(QStringView text) {
  return kPointClassificationFromTextTable.ToCodeAs<PointClassification>(text);
}
QString ObservationClassificationToText(ObservationClassification code) {
  return kObservationClassificationTable.ToText(code);
}
QString ObservationMethodToText(ObservationClassification code) {
  return kObservationMethodTable.ToText(code);
}

QString RepetitionMethodToText(const CSurveyFileRecordRepetitionSet& set,
                               const CSurveyFileRecordRepetitionObservation* observation) {
  const RepetitionFlags flags = set.m_repetitionFlags;
  // The observation is consulted only here, so it may be null for a set that has flags. Any flag,
  // even one not tested below, keeps the values out of the decision.
  if (flags.toInt() == 0) return ObservationMethodFromValues(observation);
  if (flags.testFlag(RepetitionFlag::ZenithAngles) && flags.testFlag(RepetitionFlag::Distances))
    return QStringLiteral("DirectReading");
  if (flags.testFlag(RepetitionFlag::ZenithAngles)) return QStringLiteral("AngleOnly");
  // Reached only without zenith angles. A set with horizontal angles and distances therefore still
  // gives "HorizontalAngleOnly", and one with distances alone gives "Unknown".
  if (flags.testFlag(RepetitionFlag::HorizontalAngles)) return QStringLiteral("HorizontalAngleOnly");
  return QStringLiteral("Unknown");
}

QString ObservationMethodFromValues(const CSurveyFileRecordRepetitionObservation* observation) {
  if (!observation) return QStringLiteral("Unknown");
  // The same ladder as for the flags of a set, from the fullest measurement down, so the test for
  // both values has to come before the one for the zenith angle alone.
  if (IsSet(observation->m_zenithAngle) && IsSet(observation->m_slopeDistance)) return QStringLiteral("DirectReading");
  if (IsSet(observation->m_zenithAngle)) return QStringLiteral("AngleOnly");
  if (IsSet(observation->m_angleRight)) return QStringLiteral("HorizontalAngleOnly");
  return QStringLiteral("Unknown");
}

QString LevelMethodToText(LevelMethod code) {
  return kLevelMethodTable.ToText(code);
}
QString LevelPointTypeToText(LevelShotType code) {
  return kLevelPointTypeTable.ToText(code);
}
QString HeightMethodToText(HeightMethod code) {
  // Every method but the notch is written as "TrueHeight", including those for which
  // InstrumentHeight and TargetHeight return kUnset.
  return code == HeightMethod::BottomNotch ? QStringLiteral("BottomNotch") : QStringLiteral("TrueHeight");
}

QString AntennaMeasurementTypeText(const CSurveyFileRecordGpsAntenna& antenna) {
  if (antenna.m_MeasureType == AntennaMeasureType::Corrected) return QStringLiteral("Corrected");
  // A height not marked as corrected still counts as raw only when m_IniIndex is not zero.
  return antenna.m_IniIndex != 0 ? QStringLiteral("Raw") : QStringLiteral("Corrected");
}

QString GnssObservationKindToText(GnssSurveyMethod code) {
  return kGnssObservationKindTable.ToText(code);
}
QString GnssSolutionToText(GnssSurveyMethod code) {
  return kGnssSolutionTable.ToText(code);
}
QString GnssClassificationToText(GnssClassification code) {
  return kGnssClassificationTable.ToText(code);
}

QString StationSetupKindText(const CSurveyFileRecordStationSetup& setup, bool asResection) {
  // Tested first, so a setup that carries both flags is a "StandardResection".
  if (asResection && setup.m_setupFlags.testFlag(SetupFlag::Resection)) return QStringLiteral("StandardResection");
  if (asResection && setup.m_setupFlags.testFlag(SetupFlag::MultipleBacksights))
    return QStringLiteral("StationSetupPlus");
  return QStringLiteral("StationSetup");
}

QString PrismTypeToText(PrismType prism, TargetType target) {
  // The prism type decides first; the target type matters only for prisms not named here. A
  // tracking prism keeps its text even with a reflectorless target.
  switch (prism) {
    case PrismType::Prism360:
      return QStringLiteral("QSeries360Prism");
    case PrismType::Tracking:
    case PrismType::TrackingPassive:
    case PrismType::TrackingActive:
      return QStringLiteral("ZNQSeriesVeloran");
    default:
      break;
  }
  switch (target) {
    case TargetType::Prism:
    case TargetType::LongRange:
      return QStringLiteral("CustomPrism");
    case TargetType::Reflectorless:
      return QStringLiteral("DRTarget");
    default:
      return QStringLiteral("UnknownPrism");
  }
}

QString FaceToText(int face) {
  // Codes such as 0 or 3 are not refused but written as "Face1".
  return face == kFaceTwo ? QStringLiteral("Face2") : QStringLiteral("Face1");
}

QString AttributeTypeToText(AttributeType code) {
  return kAttributeTypeTable.ToText(code);
}

double InstrumentHeight(const CSurveyFileRecordStationSetup& setup) {
  // The flag overrides everything else: even a setup with a measured height then has none.
  if (setup.GetRecordFlags().toInt() & kInstrumentHeightLeftOut) return kUnset;
  switch (setup.m_heightOfInstrumentMeasureMethod) {
    case HeightMethod::TrueHeight:
      return setup.m_heightOfInstrumentMeasured;
    case HeightMethod::BottomNotch:
      // The notch lies off the instrument's axis by the radius, so the slant is reduced first and
      // the offset added to the vertical result. A measured 1.5 with radius 0.9 and offset 0.2
      // gives 1.2 + 0.2 = 1.4.
      return VerticalOfSlant(setup.m_heightOfInstrumentMeasured, setup.m_heightOfInstrumentInstrumentRadius) +
             setup.m_heightOfInstrumentInstrumentSlantOffset;
    default:
      return kUnset;
  }
}

double TargetHeight(const CSurveyFileRecordConventionalTarget& target) {
  switch (target.m_measureMark) {
    case HeightMethod::TrueHeight:
      return target.m_userHeightOfRod + target.m_userEnteredVerticalOffset;
    case HeightMethod::BottomNotch:
      // Two offsets apply: the one that belongs to the slant measurement, and the user's own,
      // which the true height above receives too. A rod of 1.5 with radius 0.9 and offsets 0.05
      // and 0.1 gives 1.2 + 0.05 + 0.1 = 1.35.
      return VerticalOfSlant(target.m_userHeightOfRod, target.m_slantRadius) + target.m_slantVerticalOffset +
             target.m_userEnteredVerticalOffset;
    default:
      return kUnset;
  }
}

double AntennaHeight(const CSurveyFileRecordGpsAntenna& antenna) {
  // A corrected height already refers to the phase centre; adding the offset again would count it
  // twice.
  if (antenna.m_MeasureType == AntennaMeasureType::Corrected) return antenna.m_Measured;
  // Whether a radius is set tells a slant measurement from a vertical one. A measured 2.5 with
  // radius 0.7 and offset 0.05 gives √5.76 + 0.05 = 2.45; without a radius it gives 2.55.
  if (IsSet(antenna.m_SlantRadius))
    return VerticalOfSlant(antenna.m_Measured, antenna.m_SlantRadius) + antenna.m_PhaseCenterOffset;
  return antenna.m_Measured + antenna.m_PhaseCenterOffset;
}

QString DimensionText(GpsControlFlags flags) {
  const bool horizontal = flags.testFlag(GpsControlFlag::UseHorizontally);
  const bool vertical = flags.testFlag(GpsControlFlag::UseVertically);
  if (horizontal && vertical) return QStringLiteral("3D");
  if (horizontal) return QStringLiteral("2D");
  return vertical ? QStringLiteral("1D") : QStringLiteral("0D");
}

}  // namespace converter
