#pragma once

#include <cstdint>

#include <QString>
#include <QStringView>

#include "converter/namespace.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

// The exchange texts of points, observations, levelling, GNSS, targets and attributes, and the heights that several
// writers compute alike. Texts are exact and case-sensitive; a code that no table lists gives its fallback text.
namespace converter {

[[nodiscard]] QString PointClassificationToText(PointClassification code);
[[nodiscard]] QString PointMethodToText(PointClassification code);
/// Any text it does not know is a normal point.
[[nodiscard]] PointClassification TextToPointClassification(QStringView text);

[[nodiscard]] QString ObservationClassificationToText(ObservationClassification code);
[[nodiscard]] QString ObservationMethodToText(ObservationClassification code);
/// What the rounds of a set measured; a set without flags is judged by the observation's values.
[[nodiscard]] QString RepetitionMethodToText(const CSurveyFileRecordRepetitionSet& set,
                                             const CSurveyFileRecordRepetitionObservation* observation);
[[nodiscard]] QString ObservationMethodFromValues(const CSurveyFileRecordRepetitionObservation* observation);

[[nodiscard]] QString LevelMethodToText(LevelMethod code);
[[nodiscard]] QString LevelPointTypeToText(LevelShotType code);
[[nodiscard]] QString HeightMethodToText(HeightMethod code);
[[nodiscard]] QString AntennaMeasurementTypeText(const CSurveyFileRecordGpsAntenna& antenna);

[[nodiscard]] QString GnssObservationKindToText(GnssSurveyMethod code);
[[nodiscard]] QString GnssSolutionToText(GnssSurveyMethod code);
[[nodiscard]] QString GnssClassificationToText(GnssClassification code);

/// The kind of a setup as a resection writes it; any setup outside a resection is a plain "StationSetup".
[[nodiscard]] QString StationSetupKindText(const CSurveyFileRecordStationSetup& setup, bool asResection);
[[nodiscard]] QString PrismTypeToText(PrismType prism, TargetType target);
/// 2 is face 2; every other code face 1.
[[nodiscard]] QString FaceToText(int face);
[[nodiscard]] QString AttributeTypeToText(AttributeType code);

/// The height of the instrument above the mark, in metres, or kUnset. A slant height to the notch is reduced with the
/// instrument's radius and offset. A negative difference under the root gives NaN, as the square root does.
[[nodiscard]] double InstrumentHeight(const CSurveyFileRecordStationSetup& setup);
[[nodiscard]] double TargetHeight(const CSurveyFileRecordConventionalTarget& target);
/// Of the antenna's phase centre.
[[nodiscard]] double AntennaHeight(const CSurveyFileRecordGpsAntenna& antenna);

/// "3D", "2D", "1D" or "0D", by whether a calibration pair is used horizontally, vertically or both.
[[nodiscard]] QString DimensionText(GpsControlFlags flags);

}  // namespace converter
