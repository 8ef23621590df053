#pragma once

#include <QString>
#include <QStringView>

#include "converter/namespace.h"
#include "jobfile/records/projection_record.h"

// The exchange texts of a job's coordinate system, and the rules by which the writer decides which parts of it changed
// between two projection records. Texts are exact and case-sensitive; a text that no table spells gives its fallback.
namespace converter {

/// By m_zoneType; the polar stereographic zone is "UPSNorth" or "UPSSouth" by its central latitude.
[[nodiscard]] QString ProjectionTypeToText(const CSurveyFileRecordProjection& projection);
[[nodiscard]] ZoneType TextToProjectionType(QStringView text);
[[nodiscard]] QString AzimuthAtToText(AzimuthAt code);
[[nodiscard]] AzimuthAt TextToAzimuthAt(QStringView text);
[[nodiscard]] QString OriginAtToText(OriginAt code);
[[nodiscard]] OriginAt TextToOriginAt(QStringView text);
[[nodiscard]] QString DenmarkAreaToText(DenmarkArea code);
[[nodiscard]] DenmarkArea TextToDenmarkArea(QStringView text);
[[nodiscard]] QString GridOrientationToText(GridOrientation code);
[[nodiscard]] GridOrientation TextToGridOrientation(QStringView text);
[[nodiscard]] QString DatumTypeToText(DatumType code);
/// An unknown text reads as a three-parameter datum.
[[nodiscard]] DatumType TextToDatumType(QStringView text);

/// Whether the job works in ground coordinates: a site that is no projected zone, with a ground scale or a false offset
/// that differs from its neutral value.
[[nodiscard]] bool IsGroundSystem(const CSurveyFileRecordProjection& projection);
[[nodiscard]] QString GroundScaleFactorTypeText(const CSurveyFileRecordProjection& projection);

[[nodiscard]] bool HasPlaneAdjustment(const CSurveyFileRecordProjection& projection);
[[nodiscard]] QString HorizontalAdjustmentTypeText(const CSurveyFileRecordProjection& projection);
[[nodiscard]] bool HasInclinedPlane(const CSurveyFileRecordProjection& projection);
[[nodiscard]] QString VerticalAdjustmentTypeText(const CSurveyFileRecordProjection& projection);

// Each compares the part of the coordinate system that it names. `current` is the record written last, null before the
// first; a double pair agrees when both are unset or they differ by less than the part's tolerance.
[[nodiscard]] bool SameCorrections(const CSurveyFileRecordProjection* current, const CSurveyFileRecordProjection& next);
[[nodiscard]] bool SameEllipsoid(const CSurveyFileRecordProjection* current, const CSurveyFileRecordProjection& next);
[[nodiscard]] bool SameProjection(const CSurveyFileRecordProjection* current, const CSurveyFileRecordProjection& next);
[[nodiscard]] bool SameLocalSite(const CSurveyFileRecordProjection* current, const CSurveyFileRecordProjection& next);
[[nodiscard]] bool SameDatum(const CSurveyFileRecordProjection* current, const CSurveyFileRecordProjection& next);
[[nodiscard]] bool SameHorizontalAdjustment(const CSurveyFileRecordProjection* current,
                                            const CSurveyFileRecordProjection& next);
[[nodiscard]] bool SameVerticalAdjustment(const CSurveyFileRecordProjection* current,
                                          const CSurveyFileRecordProjection& next);

}  // namespace converter
