/*
 * Gives each stored class a specialisation of one template, so that code handling records
 * generically can learn a class's element name and walk its members without knowing the class.
 * Control goes from the caller into Visit, which hands the caller's visitor one member after
 * another by reference, in the written order. Reading and writing can share that walk, because the
 * owner may be const or not. A group of items is handed over as a single member, and the visitor
 * walks its items through their own layouts. The type list at the end names the records without
 * the items, for code that has to go over all record classes.
 */
#pragma once

// The stored fields of every record, in the order of the file. This one table drives reading, writing, the XML dump and
// the raw-data view, and docs/job-file.md lists the same. A field's width is that of its member's type.
// Changing anything here changes the file format.
//
// Only the codec and its tests include this header.

#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/map_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/road_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"

namespace jobfile {

/// For a record or an item of a group: `kElement`, its name in the XML dump, and `Visit(owner, visit)`, which calls
/// `visit(name, member)` for each field. A text of fixed length passes that length as a third argument.
template <class Owner>
struct Layout;

// The primary template is only declared, so asking an unlisted class for kElement fails quietly
// and gives false instead of a compile error. The specialisations name plain classes, so a
// const-qualified class also counts as having none; strip the const before asking. Ask only where
// the class's specialisation is already visible.
template <class Owner>
concept HasLayout = requires { Layout<Owner>::kElement; };

// The fields arrive joined by commas and become one expression of comma operators, which run from
// left to right. So FIELD(m_type), FIELD(m_text) becomes visit("m_type", owner.m_type),
// visit("m_text", owner.m_text), and the order written here is the order of the calls. What a
// visit call returns is dropped, so a visitor has to keep a failure in its own state or throw. It
// is taken by reference to a named object; a temporary does not bind. The members have to be
// accessible from Layout.
#define LAYOUT(Class, element, ...)                  \
  template <>                                        \
  struct Layout<Class> {                             \
    static constexpr const char* kElement = element; \
    static void Visit(auto& owner, auto& visit) {    \
      __VA_ARGS__;                                   \
    }                                                \
  }
// The name handed over is the member as spelled here, so renaming a member also changes the name
// that visitors get, although the stored order stays the same. A nested member keeps its dot:
// m_Pivot.x would arrive as "m_Pivot.x".
#define FIELD(member) visit(#member, owner.member)
// For members whose spelling would not serve as the name: groups of items, and array elements,
// whose brackets are not allowed in an XML name. The name is independent of the member, so the
// member can be renamed without changing it.
#define NAMED(name, member) visit(name, owner.member)
// The call has three arguments where the others have two, so a visitor that meets such a field
// needs to accept both forms.
#define FIXED_TEXT(member, length) visit(#member, owner.member, length)

// The job as a whole.

LAYOUT(CSurveyFileRecordNote, "Note", FIELD(m_type), FIELD(m_linkedRecord), FIELD(m_text));

LAYOUT(CSurveyFileRecordUnits, "Units", FIELD(m_distanceUnit), FIELD(m_angleUnit), FIELD(m_temperatureUnit),
       FIELD(m_pressureUnit), FIELD(m_timeZoneOffset));

// The one layout that uses FIXED_TEXT. The length is the class's own constant, so a change to
// kMaxNameLength reaches every visitor from here and changes the file format without any edit to
// this table.
LAYOUT(CSurveyFileRecordLayer, "Layer", FIELD(m_layerFlags), FIELD(m_layerColor),
       FIXED_TEXT(m_layerName, CSurveyFileRecordLayer::kMaxNameLength));

LAYOUT(CSurveyFileRecordExternalFile, "ExternalFile", FIELD(m_fileFlags), FIELD(m_type), FIELD(m_linkedRecord),
       FIELD(m_fileName));

LAYOUT(CSurveyFileRecordAdjustments, "Adjustments", FIELD(m_AdjustedSet), FIELD(m_ReplacedSet), FIELD(m_AdjustType));

// No field depends on another: all are visited whatever the modes and the projection type hold, so
// a reader and a writer stay in step without looking at values. Related fields can lie far apart,
// as m_geoidName near the start and m_geoidFileName at the very end. Their position is the format,
// so they can't be regrouped by topic.
LAYOUT(CSurveyFileRecordProjection, "Projection", FIELD(m_horizontalProjectionMode), FIELD(m_verticalProjectionMode),
       FIELD(m_projectionType), FIELD(m_option), FIELD(m_surveyScaleFactor), FIELD(m_zoneGroupName),
       FIELD(m_recordName), FIELD(m_zoneName), FIELD(m_datumName), FIELD(m_ellipseName), FIELD(m_geoidName),
       FIELD(m_zoneType), FIELD(m_originLatitude), FIELD(m_originLongitude), FIELD(m_originHeight),
       FIELD(m_originNorth), FIELD(m_originEast), FIELD(m_originElevation), FIELD(m_scaleFactor),
       FIELD(m_orientationOne), FIELD(m_orientationTwo), FIELD(m_originCenter), FIELD(m_azimuthFormat),
       FIELD(m_rectify), FIELD(m_projecitonArea), FIELD(m_ukFileOne), FIELD(m_ukFileTwo), FIELD(m_flags),
       FIELD(m_groundProjectLatitude), FIELD(m_groundProjectLongitude), FIELD(m_groundProjectHeight),
       FIELD(m_groundScale), FIELD(m_groundFalseNorthOffset), FIELD(m_groundFalseEastOffset), FIELD(m_datumType),
       FIELD(m_ellipseA), FIELD(m_ellipse1f), FIELD(m_rotateX), FIELD(m_rotateY), FIELD(m_rotateZ), FIELD(m_translateX),
       FIELD(m_translateY), FIELD(m_translateZ), FIELD(m_scalePpm), FIELD(m_datumLatitudeFile),
       FIELD(m_datumLongitudeFile), FIELD(m_datumVerticalFile), FIELD(m_horizontalOriginNorth),
       FIELD(m_horizontalOriginEast), FIELD(m_horizontalTranslationNorth), FIELD(m_horizontalTranslationEast),
       FIELD(m_horizontalRotation), FIELD(m_horizontalScale), FIELD(m_verticalOriginNorth), FIELD(m_verticalOriginEast),
       FIELD(m_verticalConstant), FIELD(m_verticalSlopeNorth), FIELD(m_verticalSlopeEast), FIELD(m_geoidFileName));

// Points.

LAYOUT(CSurveyFileRecordPointMetaData, "PointMetaData", FIELD(m_pointName), FIELD(m_pointDescription),
       FIELD(m_reduction));

// The two sets of coordinates are not adjacent: north, east and elevation open the record, while
// latitude, longitude and height close it, after the flags, the sources and the layer.
LAYOUT(CSurveyFileRecordPointReduction, "PointReduction", FIELD(m_currentNorth), FIELD(m_currentEast),
       FIELD(m_currentElevation), FIELD(m_pointFlags), FIELD(m_horizontalSource), FIELD(m_verticalSource),
       FIELD(m_layer), FIELD(m_currentLatitude), FIELD(m_currentLongitude), FIELD(m_currentHeight));

// m_sourceProjection and m_sourceType come before the three source values, so a reader already
// holds them when the values arrive. The values themselves are visited in the same way for every
// type.
LAYOUT(CSurveyFileRecordKeyinPoint, "PointKeyin", FIELD(m_sourceProjection), FIELD(m_sourceType), FIELD(m_metaData),
       FIELD(m_classification), FIELD(m_residuals), FIELD(m_sourceA), FIELD(m_sourceB), FIELD(m_sourceC));

LAYOUT(CSurveyFileRecordVerticalKeyinPoint, "PointKeyinVertical", FIELD(m_Elevation), FIELD(m_metaData),
       FIELD(m_classification));

LAYOUT(CSurveyFileRecordPointInDirection, "PointInDirection", FIELD(m_Source), FIELD(m_PointMetaData),
       FIELD(m_PointInDirectionFlags), FIELD(m_Azimuth), FIELD(m_Hd), FIELD(m_VdElevation));

// An item of a group, not a record. It needs a layout so that a visitor can walk the entries, but
// it stays out of AllRecordClasses, as the other items do.
LAYOUT(CSurveyFileResidual, "ResidualEntry", FIELD(m_linkedRecord), FIELD(m_deltaA), FIELD(m_deltaB), FIELD(m_deltaC));

// Visit does not loop over the entries. It passes the whole container once, after the plain
// fields, and the visitor has to deal with the number of entries and with each entry's layout.
LAYOUT(CSurveyFileRecordResidual, "Residual", FIELD(m_type), FIELD(m_finalDeltaA), FIELD(m_finalDeltaB),
       FIELD(m_finalDeltaC), NAMED("Residuals", m_residuals));

// One member holds the value whatever m_attributeType says, and the type is visited first, so it
// is known by the time the value comes.
LAYOUT(CSurveyFileAttribute, "FeatureAttribute", FIELD(m_attributeType), FIELD(m_attributeName),
       FIELD(m_attributeValue));

LAYOUT(CSurveyFileRecordFeature, "Feature", FIELD(m_pointMetadata), FIELD(m_featureNameDefined), FIELD(m_autolineCode),
       FIELD(m_userCodeName), NAMED("FeatureAttributes", m_attributes));

// Setups.

LAYOUT(CSurveyFileRecordStationSetup, "StationSetup", FIELD(m_occupyPoint), FIELD(m_instrument), FIELD(m_setupFlags),
       FIELD(m_earthRefractionCorrectionFactor), FIELD(m_heightOfInstrumentMeasureMethod),
       FIELD(m_heightOfInstrumentMeasured), FIELD(m_heightOfInstrumentInstrumentRadius),
       FIELD(m_heightOfInstrumentInstrumentSlantOffset), FIELD(m_backsightAzimuth), FIELD(m_backsightPoint),
       FIELD(m_ppmDryTemperature), FIELD(m_ppmWetTemperature), FIELD(m_ppmAirPressure), FIELD(m_ppmHumidity),
       FIELD(m_ppmFactor), FIELD(m_FixedTargetId), FIELD(m_resectionPoints), FIELD(m_resectionResidual),
       FIELD(m_face1OrientationCorrection), FIELD(m_face2OrientationCorrection), FIELD(m_instrumentCircle));

// Unlike the items of a group, this is a record in its own right and is listed in
// AllRecordClasses. The station setup passes its m_resectionPoints as an ordinary field.
LAYOUT(CSurveyFileRecordResectionPoint, "ResectionPoint", FIELD(m_PointFlags), FIELD(m_Point), FIELD(m_Sets));

LAYOUT(CSurveyFileRecordConventionalInstrument, "ConventionalInstrument", FIELD(m_brand), FIELD(m_model),
       FIELD(m_HorizontalAnglePrecision), FIELD(m_VerticalAnglePrecision), FIELD(m_EdmPrecision), FIELD(m_EdmPpm),
       FIELD(m_CenteringError), FIELD(m_connectionMethod));

LAYOUT(CSurveyFileRecordConventionalTarget, "ConventionalTarget", FIELD(m_userHeightOfRod),
       FIELD(m_userEnteredVerticalOffset), FIELD(m_prismConstant), FIELD(m_measureMark), FIELD(m_slantRadius),
       FIELD(m_slantVerticalOffset), FIELD(m_targetType), FIELD(m_prismType), FIELD(m_userName));

// Conventional observations.

LAYOUT(CSurveyFileRecordConventionalObservation, "ConventionalObservation", FIELD(m_setupRecord), FIELD(m_targetRecord),
       FIELD(m_classification), FIELD(m_angleRight), FIELD(m_zenithAngle), FIELD(m_slopeDistance),
       FIELD(m_pointMetadata));

// Spelling differs between the observation classes: m_AngleRight here is m_angleRight in
// ConventionalObservation. Code that picks fields by name has to use each class's own spelling.
LAYOUT(CSurveyFileRecordConventionalOffsetDist, "ConventionalOffsetDist", FIELD(m_Setup), FIELD(m_TargetRecord),
       FIELD(m_AngleRight), FIELD(m_ZenithAngle), FIELD(m_SlopeDistance), FIELD(m_TapeInOut), FIELD(m_TapeRightLeft),
       FIELD(m_TapeUpDown), FIELD(m_PointMetadata));

// The first five fields match those of ConventionalOffsetDist. From the sixth on they part: two
// offset angles stand here where that record has three tape distances.
LAYOUT(CSurveyFileRecordConventionalOffsetAngle, "ConventionalOffsetAngle", FIELD(m_Setup), FIELD(m_TargetRecord),
       FIELD(m_AngleRight), FIELD(m_ZenithAngle), FIELD(m_SlopeDistance), FIELD(m_OffsetHorizAngle),
       FIELD(m_OffsetZenithAngle), FIELD(m_PointMetadata));

LAYOUT(CSurveyFileRecordConventionalDualPrismOffset, "ConventionalDualPrismOffset", FIELD(m_PrismAObservation),
       FIELD(m_PrismBObservation), FIELD(m_setup), FIELD(m_PointMetaData), FIELD(m_DualPrismOffsetFlags));

// Carries a target but no setup. Among the four repetition records, only RepetitionStore has an
// m_setup field.
LAYOUT(CSurveyFileRecordRepetitionObservation, "RepetitionObservation", FIELD(m_targetRecord), FIELD(m_shotType),
       FIELD(m_angleRight), FIELD(m_zenithAngle), FIELD(m_slopeDistance));

// The repetition records are separate records, not groups nested in one another: m_storeList,
// m_setList and m_observationList are each passed as a plain field, and all four classes are in
// AllRecordClasses.
LAYOUT(CSurveyFileRecordRepetitionSet, "RepetitionSet", FIELD(m_repetitionFlags), FIELD(m_observationList));

LAYOUT(CSurveyFileRecordRepetitionStore, "RepetitionStore", FIELD(m_finalShot), FIELD(m_setup), FIELD(m_setList));

LAYOUT(CSurveyFileRecordRepetitionRadial, "RepetitionRadial", FIELD(m_repetitionType), FIELD(m_storeList));

LAYOUT(CSurveyFileRecordShootFromTwoEnds, "ShootFromTwoEnds", FIELD(m_finalShot), FIELD(m_setup),
       FIELD(m_PreTraverseSets), FIELD(m_PostTraverseSets), FIELD(m_PostTraverseHeightOfInstrument));

// The setup is the last field here, while the other observation records have it earlier, so no
// common position can be assumed for it.
LAYOUT(CSurveyFileRecordRemoteElevation, "RemoteElevation", FIELD(m_Metadata), FIELD(m_FinalElevation),
       FIELD(m_BenchmarkElevation), FIELD(m_RepSets), FIELD(m_RemoteElevUpdate), FIELD(m_Setup));

// GNSS.

LAYOUT(CSurveyFileRecordGpsInstrument, "GpsInstrument", FIELD(m_ProfileName), FIELD(m_Brand), FIELD(m_Model),
       FIELD(m_SerialNumber), FIELD(m_Firmware), FIELD(m_Option1Tag), FIELD(m_Option1), FIELD(m_Option2Tag),
       FIELD(m_Option2));

// m_MeasureMethod and m_MeasureType are two different fields, the fifth and the ninth, and
// swapping them would still compile.
LAYOUT(CSurveyFileRecordGpsAntenna, "GpsAntenna", FIELD(m_GpsInstrument), FIELD(m_IniType), FIELD(m_IniIndex),
       FIELD(m_SerialNumber), FIELD(m_MeasureMethod), FIELD(m_Measured), FIELD(m_PhaseCenterOffset),
       FIELD(m_SlantRadius), FIELD(m_MeasureType));

// The station index, the address, the port and the mount point are visited for every base,
// whatever m_Corrections holds.
LAYOUT(CSurveyFileRecordGpsBase, "GpsBase", FIELD(m_BasePoint), FIELD(m_BaseAntenna), FIELD(m_BaseFlags),
       FIELD(m_Corrections), FIELD(m_StationIndex), FIELD(m_IpAddress), FIELD(m_IpPort), FIELD(m_NtripMountPoint));

// A symmetric 3 by 3 matrix has six distinct values. They are stored with the diagonal first, as
// xx, yy, zz, xy, xz, yz, and not row by row as xx, xy, xz, yy, yz, zz. Code that takes them in
// row order would use yy where xy belongs.
LAYOUT(CSurveyFileRecordGpsObservation, "GpsObservation", FIELD(m_GpsBase), FIELD(m_RoverAntenna), FIELD(m_DeltaX),
       FIELD(m_DeltaY), FIELD(m_DeltaZ), FIELD(m_HorizontalPrecision), FIELD(m_VerticalPrecision),
       FIELD(m_SurveyMethod), FIELD(m_Classification), FIELD(m_PostProcessFlags), FIELD(m_PointMetaData),
       FIELD(m_MinimumSvsTracked), FIELD(m_MaximumPdop), FIELD(m_MaximumHdop), FIELD(m_MaximumVdop), FIELD(m_ScalarRms),
       FIELD(m_PositionsInSolution), FIELD(m_GpsStartWeek), FIELD(m_GpsStartSecond), FIELD(m_GpsEndWeek),
       FIELD(m_GpsEndSecond), FIELD(m_ErrorScale), FIELD(m_VCVxx), FIELD(m_VCVyy), FIELD(m_VCVzz), FIELD(m_VCVxy),
       FIELD(m_VCVxz), FIELD(m_VCVyz), FIELD(m_LevelTiltX), FIELD(m_LevelTiltY));

// The ten fields from m_MinimumSvsTracked to m_GpsEndSecond are the same as in GpsObservation, as
// are the two tilts at the end. There is no base, no post-process flags, no error scale and no VCV
// values here, so the two layouts can't be read in place of each other.
LAYOUT(CSurveyFileRecordGpsObservationCoordinate, "GpsObservationCoordinate", FIELD(m_RoverAntenna), FIELD(m_Latitude),
       FIELD(m_Longitude), FIELD(m_Height), FIELD(m_HorizontalPrecision), FIELD(m_VerticalPrecision),
       FIELD(m_SurveyMethod), FIELD(m_Classification), FIELD(m_PointMetaData), FIELD(m_MinimumSvsTracked),
       FIELD(m_MaximumPdop), FIELD(m_MaximumHdop), FIELD(m_MaximumVdop), FIELD(m_ScalarRms),
       FIELD(m_PositionsInSolution), FIELD(m_GpsStartWeek), FIELD(m_GpsStartSecond), FIELD(m_GpsEndWeek),
       FIELD(m_GpsEndSecond), FIELD(m_LevelTiltX), FIELD(m_LevelTiltY));

LAYOUT(CSurveyFileRecordGpsOffset, "GpsOffset", FIELD(m_ReferencePoint), FIELD(m_Flags), FIELD(m_AngleRight),
       FIELD(m_ZenithAngle), FIELD(m_SlopeDistance), FIELD(m_HeightOfInstrument), FIELD(m_HeightOfRod),
       FIELD(m_MagneticDeclination), FIELD(m_PointMetaData));

// Both reference points come first, then the four measured values for the first point, then the
// same four for the second.
LAYOUT(CSurveyFileRecordGpsDistDistOffset, "GpsDistDistOffset", FIELD(m_ReferencePoint1), FIELD(m_ReferencePoint2),
       FIELD(m_SlopeDistance1), FIELD(m_ZenithAngle1), FIELD(m_LaserHI1), FIELD(m_LaserHR1), FIELD(m_SlopeDistance2),
       FIELD(m_ZenithAngle2), FIELD(m_LaserHI2), FIELD(m_LaserHR2), FIELD(m_SolutionIndex), FIELD(m_PointMetaData));

// The element name is not the class name without its prefix, so it can't be derived from the
// class; take it from kElement.
LAYOUT(CSurveyFileRecordGpsControl, "GpsControlPoint", FIELD(m_ControlFlags), FIELD(m_GridPoint), FIELD(m_GpsPoint));

// The flags are third here but first in the GpsControlPoint record, and the second point is
// m_GnssPoint here but m_GpsPoint there.
LAYOUT(CGpsControlPointResidual, "GpsControlPointResidual", FIELD(m_GridPoint), FIELD(m_GnssPoint),
       FIELD(m_ControlFlags), FIELD(m_ResidualNorth), FIELD(m_ResidualEast), FIELD(m_ResidualVertical));

// The Residual record uses the same group name, so "Residuals" tells which group is meant only
// together with the element around it.
LAYOUT(CSurveyFileRecordGpsCalibrationResiduals, "GpsCalibrationResiduals", FIELD(m_ProjectionRecordId),
       NAMED("Residuals", m_residuals));

// Levelling.

LAYOUT(CSurveyFileRecordLeveling_LL_LevelOpenLoop, "LevelLoopOpen", FIELD(m_NA_LoopName), FIELD(m_PN_LoopOpen_CBM_Id),
       FIELD(m_Description));

LAYOUT(CSurveyFileRecordLeveling_LP_LevelPegTest, "LevelPegTest", FIELD(m_A1), FIELD(m_B1), FIELD(m_A2), FIELD(m_B2),
       FIELD(m_HD), FIELD(m_ER));

LAYOUT(CSurveyFileRecordLeveling_LC_LevelCloseLoop, "LevelLoopClose", FIELD(m_LoopIdClosed), FIELD(m_ClosedOnPoint),
       FIELD(m_Description), FIELD(m_ElevationOfKnownCBMatClose));

// The two pairs near the end run in opposite orders: m_HD_BS comes before m_HD_FS, but m_FSEL
// before m_BSEL. Lining them up would exchange two stored values.
LAYOUT(CSurveyFileRecordLevelingReduced, "LevelReducedObserv", FIELD(m_LoopIdObserved), FIELD(m_eBacksightOrForesight),
       FIELD(m_PointObserved), FIELD(m_eShotType), FIELD(m_Description), FIELD(m_ObservationList),
       FIELD(m_ComputedWorstResidual), FIELD(m_VD), FIELD(m_ComputedHeightOfInstrument), FIELD(m_HD_BS), FIELD(m_HD_FS),
       FIELD(m_FSEL), FIELD(m_BSEL));

// All four source values are visited whatever m_eMethod holds.
LAYOUT(CSurveyFileRecordLevelingObservation, "LevelObservation", FIELD(m_eMethod), FIELD(m_Target), FIELD(m_SourceA),
       FIELD(m_SourceB), FIELD(m_SourceC), FIELD(m_SourceD));

// Stakeout.

LAYOUT(CSurveyFileRecordStakeoutPoint, "StakeoutPoint", FIELD(m_DeltaFlags), FIELD(m_AsStakedObservation),
       FIELD(m_DesignPointId), FIELD(m_DesignNorthing), FIELD(m_DesignEasting), FIELD(m_DesignElevation),
       FIELD(m_DeltaNorthing), FIELD(m_DeltaEasting), FIELD(m_DeltaElevation));

// Ends with the same six design and delta fields as StakeoutPoint; the four station and offset
// fields come before them.
LAYOUT(CSurveyFileRecordStakeoutLine, "StakeoutLine", FIELD(m_DeltaFlags), FIELD(m_AsStakedObservation),
       FIELD(m_DesignLineId), FIELD(m_DesignStation), FIELD(m_DesignOffset), FIELD(m_AsStakedStation),
       FIELD(m_AsStakedOffset), FIELD(m_DesignNorthing), FIELD(m_DesignEasting), FIELD(m_DesignElevation),
       FIELD(m_DeltaNorthing), FIELD(m_DeltaEasting), FIELD(m_DeltaElevation));

LAYOUT(CSurveyFileRecordStakeoutSlopeStake, "StakeoutSlope", FIELD(m_DeltaFlags), FIELD(m_AsStakedObservation),
       FIELD(m_DesignLineId), FIELD(m_DesignStation), FIELD(m_AsStakedElevation), FIELD(m_DesignElevation),
       FIELD(m_AheadOnStation), FIELD(m_HorizontalToHinge), FIELD(m_VerticalToHinge), FIELD(m_Side),
       FIELD(m_HorizontalToCenterline), FIELD(m_VerticalToCenterline), FIELD(m_UsedSlope), FIELD(m_DesignSlope),
       FIELD(m_ObserveredSlope), FIELD(m_ReferenceOffset), FIELD(m_ReferenceDesignNorth), FIELD(m_ReferenceDesignEast),
       FIELD(m_ReferenceDesignElevation), FIELD(m_ReferenceDeltaNorth), FIELD(m_ReferenceDeltaEast),
       FIELD(m_ReferenceDeltaElevation));

// The ten fields from m_UsedSlope on match those of StakeoutSlope. Before them this record has an
// azimuth where that one has a station, and it has no side and no distances to the centerline.
LAYOUT(CSurveyFileRecordStakeoutPointSlopeStake, "StakeoutPointSlope", FIELD(m_DeltaFlags),
       FIELD(m_AsStakedObservation), FIELD(m_DesignPointId), FIELD(m_DesignAzimuth), FIELD(m_AsStakedElevation),
       FIELD(m_DesignElevation), FIELD(m_AheadOnStation), FIELD(m_HorizontalToHinge), FIELD(m_VerticalToHinge),
       FIELD(m_UsedSlope), FIELD(m_DesignSlope), FIELD(m_ObserveredSlope), FIELD(m_ReferenceOffset),
       FIELD(m_ReferenceDesignNorth), FIELD(m_ReferenceDesignEast), FIELD(m_ReferenceDesignElevation),
       FIELD(m_ReferenceDeltaNorth), FIELD(m_ReferenceDeltaEast), FIELD(m_ReferenceDeltaElevation));

// m_LoopIdObserved comes second, which moves m_AsStakedObservation to third place; in the other
// stakeout records it is second.
LAYOUT(CSurveyFileRecordStakeoutLevelPoint, "StakeoutLevelPoint", FIELD(m_DeltaFlags), FIELD(m_LoopIdObserved),
       FIELD(m_AsStakedObservation), FIELD(m_DesignPointId), FIELD(m_AsStakedPointId), FIELD(m_DesignElevation),
       FIELD(m_DeltaElevation));

// Lines, base maps and surfaces.

LAYOUT(CSurveyFilePolylineSegment, "PolylineSegment", FIELD(m_Flags), FIELD(m_Point), FIELD(m_RadiusEasting),
       FIELD(m_RadiusNorthing));

LAYOUT(CSurveyFileRecordPolyline, "Polyline", FIELD(m_Description), FIELD(m_StartStation), FIELD(m_StartPoint),
       FIELD(m_Layer), NAMED("PolylineSegments", m_segments));

// The three parameters are visited for every segment, whatever m_Flags holds. The position is in
// the segment itself, where a polyline segment has m_Point.
LAYOUT(CSurveyFileAlignmentSegment, "AlignmentSegment", FIELD(m_Flags), FIELD(m_Northing), FIELD(m_Easting),
       FIELD(m_Elevation), FIELD(m_ParamA), FIELD(m_ParamB), FIELD(m_ParamC), FIELD(m_StartGrade), FIELD(m_EndGrade));

// The start is stored both as m_StartPoint and as three coordinates. Visit passes all four and
// does not compare them.
LAYOUT(CSurveyFileRecordAlignment, "Alignment", FIELD(m_Description), FIELD(m_StartStation), FIELD(m_StartPoint),
       FIELD(m_StartNorthing), FIELD(m_StartEasting), FIELD(m_StartElevation), FIELD(m_Layer),
       NAMED("AlignmentSegments", m_segments));

// The name goes first and as a plain field without a length, unlike the fixed-length name that
// closes the Layer record.
LAYOUT(CSurveyFileBasemapLayer, "BasemapLayer", FIELD(m_layerName), FIELD(m_layerFlags));

// The nine array elements are nine separate fields, not a group, so the list here fixes how many
// are stored. Each name carries its index: m_Affine[4] arrives as "m_Affine4".
LAYOUT(CSurveyFileRecordBasemap, "Basemap", FIELD(m_BasemapFlags), FIELD(m_SortOrder), FIELD(m_LineColor),
       FIELD(m_FillColor), FIELD(m_PointSymbol), NAMED("m_Affine0", m_Affine[0]), NAMED("m_Affine1", m_Affine[1]),
       NAMED("m_Affine2", m_Affine[2]), NAMED("m_Affine3", m_Affine[3]), NAMED("m_Affine4", m_Affine[4]),
       NAMED("m_Affine5", m_Affine[5]), NAMED("m_Affine6", m_Affine[6]), NAMED("m_Affine7", m_Affine[7]),
       NAMED("m_Affine8", m_Affine[8]), FIELD(m_FileRecord), NAMED("BasemapLayers", m_layers));

// The count and the triangles are independent fields, sixth and last. Visit neither derives one
// from the other nor compares them. The bounds run north, east, south, west.
LAYOUT(CSurveyFileRecordDtm, "Dtm", FIELD(m_SurfaceName), FIELD(m_SourceType), FIELD(m_Layer), FIELD(m_Boundary),
       FIELD(m_Breaklines), FIELD(m_TriangleCount), FIELD(m_dNorthBoundary), FIELD(m_dEastBoundary),
       FIELD(m_dSouthBoundary), FIELD(m_dWestBoundary), FIELD(m_Triangles));

// Roads.

LAYOUT(CSurveyFileRecordRoad, "Road", FIELD(m_RoadFile), FIELD(m_Centerline), FIELD(m_StartStation), FIELD(m_Pob),
       FIELD(m_PobNorthing), FIELD(m_PobEasting), FIELD(m_PobElevation));

// A coordinate is spelled out as two fields, so its type needs no layout of its own, and the
// visitor gets names such as "m_StartCoordinate.north".
LAYOUT(CSurveyFileLnxHorzAlignSeg, "LnxHorzAlignSeg", FIELD(m_Type), FIELD(m_StartStation), FIELD(m_StartAzimuth),
       FIELD(m_StartCoordinate.north), FIELD(m_StartCoordinate.east), FIELD(m_Length), FIELD(m_EndStation),
       FIELD(m_EndAzimuth), FIELD(m_EndCoordinate.north), FIELD(m_EndCoordinate.east), FIELD(m_TangentialToPrevious),
       FIELD(m_MatchingRadiiToPrevious), FIELD(m_KeyinMethod), FIELD(m_Direction), FIELD(m_Radius), FIELD(m_Angle),
       FIELD(m_CentrePointCoordinate.north), FIELD(m_CentrePointCoordinate.east), FIELD(m_LargeArc),
       FIELD(m_TransitionXc), FIELD(m_StartRadius), FIELD(m_EndRadius));

// Each of the five points is a station followed by an elevation. The center point comes before the
// start and the end point.
LAYOUT(CSurveyFileLnxVertAlignSeg, "LnxVertAlignSeg", FIELD(m_Type), FIELD(m_KeyinMethod),
       FIELD(m_IntersectionPoint.station), FIELD(m_IntersectionPoint.elevation), FIELD(m_GradeIn), FIELD(m_GradeOut),
       FIELD(m_Radius), FIELD(m_Length), FIELD(m_LengthIn), FIELD(m_LengthOut), FIELD(m_CentrePoint.station),
       FIELD(m_CentrePoint.elevation), FIELD(m_StartPoint.station), FIELD(m_StartPoint.elevation),
       FIELD(m_EndPoint.station), FIELD(m_EndPoint.elevation), FIELD(m_SagSummitPoint.station),
       FIELD(m_SagSummitPoint.elevation), FIELD(m_KFactor));

LAYOUT(CSurveyFileLnxApplyTemplate, "LnxApplyTemplate", FIELD(m_Station), FIELD(m_LeftSideType), FIELD(m_LeftSideName),
       FIELD(m_RightSideType), FIELD(m_RightSideName));

LAYOUT(CSurveyFileLnxSuperElevationWidening, "LnxSuperElevationWidening", FIELD(m_Station), FIELD(m_Pivot),
       FIELD(m_LeftSideSuperelevation), FIELD(m_LeftSideWidening), FIELD(m_RightSideSuperelevation),
       FIELD(m_RightSideWidening));

// m_IsGradeNotDistance is visited directly before m_SourceA, which is one member whichever way the
// flag is set.
LAYOUT(CSurveyFileLnxTemplateSeg, "LnxTemplateSeg", FIELD(m_Code), FIELD(m_ApplySuperelevation), FIELD(m_ApplyWidening),
       FIELD(m_HorizontalDistance), FIELD(m_ApplyRollover), FIELD(m_RolloverGrade), FIELD(m_IsGradeNotDistance),
       FIELD(m_SourceA));

// An item that holds a group itself: the road's templates each have their segments, so a visitor
// has to handle groups two levels deep. m_Deleted is an ordinary field, and a template that has it
// set is still visited in full.
LAYOUT(CSurveyFileLnxTemplate, "LnxTemplate", FIELD(m_TemplateName), FIELD(m_Deleted), FIELD(m_SideSlopeCode),
       FIELD(m_SideSlopeCutGrade), FIELD(m_SideSlopeFillGrade), FIELD(m_SideSlopeCutDitchWidth),
       NAMED("TemplateSegments", m_segments));

LAYOUT(CSurveyFileLnxStationEquation, "LnxStationEquation", FIELD(m_BackStation), FIELD(m_AheadStation),
       FIELD(m_Direction), FIELD(m_InternalStation));

LAYOUT(CSurveyFileLnxAdditionalPoint, "LnxAdditionalPoint", FIELD(m_Station), FIELD(m_Offset), FIELD(m_Elevation),
       FIELD(m_Code));

// Thirteen plain fields come first, then seven groups. The template applications precede the
// templates, so while a road is being read, the templates are not there yet when the applications
// arrive.
LAYOUT(CSurveyFileRecordLnxRoad, "LnxRoad", FIELD(m_Name), FIELD(m_Code), FIELD(m_StationInterval),
       FIELD(m_RoadScaleFactor), FIELD(m_horizAlignSpiralType), FIELD(m_HAL_StartStation), FIELD(m_HAL_EndStation),
       FIELD(m_HAL_StartPoint.north), FIELD(m_HAL_StartPoint.east), FIELD(m_VAL_StartStation), FIELD(m_VAL_EndStation),
       FIELD(m_HAL_StartPoint_KeyinMethod), FIELD(m_crosssectionInterpolationMethod),
       NAMED("HorizontalElements", m_horizontalElements), NAMED("VerticalElements", m_verticalElements),
       NAMED("TemplateApplications", m_templateApplications), NAMED("Superelevations", m_superelevations),
       NAMED("Templates", m_templates), NAMED("StationEquations", m_stationEquations),
       NAMED("AdditionalPoints", m_additionalPoints));

#undef LAYOUT
#undef FIELD
#undef NAMED
#undef FIXED_TEXT

// Holds no data; it only carries the classes as a parameter pack, which other templates can match
// as RecordClasses<Records...> and expand. The list is kept by hand, and nothing here compares it
// with the layouts: a new record needs both a LAYOUT and an entry in AllRecordClasses, while a new
// group item needs the LAYOUT only.
template <class... Records>
struct RecordClasses {};

using AllRecordClasses = RecordClasses<
    CSurveyFileRecordNote, CSurveyFileRecordUnits, CSurveyFileRecordLayer, CSurveyFileRecordExternalFile,
    CSurveyFileRecordAdjustments, CSurveyFileRecordProjection, CSurveyFileRecordPointMetaData,
    CSurveyFileRecordPointReduction, CSurveyFileRecordKeyinPoint, CSurveyFileRecordVerticalKeyinPoint,
    CSurveyFileRecordPointInDirection, CSurveyFileRecordResidual, CSurveyFileRecordFeature,
    CSurveyFileRecordStationSetup, CSurveyFileRecordResectionPoint, CSurveyFileRecordConventionalInstrument,
    CSurveyFileRecordConventionalTarget, CSurveyFileRecordConventionalObservation,
    CSurveyFileRecordConventionalOffsetDist, CSurveyFileRecordConventionalOffsetAngle,
    CSurveyFileRecordConventionalDualPrismOffset, CSurveyFileRecordRepetitionObservation,
    CSurveyFileRecordRepetitionSet, CSurveyFileRecordRepetitionStore, CSurveyFileRecordRepetitionRadial,
    CSurveyFileRecordShootFromTwoEnds, CSurveyFileRecordRemoteElevation, CSurveyFileRecordGpsInstrument,
    CSurveyFileRecordGpsAntenna, CSurveyFileRecordGpsBase, CSurveyFileRecordGpsObservation,
    CSurveyFileRecordGpsObservationCoordinate, CSurveyFileRecordGpsOffset, CSurveyFileRecordGpsDistDistOffset,
    CSurveyFileRecordGpsControl, CSurveyFileRecordGpsCalibrationResiduals, CSurveyFileRecordLeveling_LL_LevelOpenLoop,
    CSurveyFileRecordLeveling_LP_LevelPegTest, CSurveyFileRecordLeveling_LC_LevelCloseLoop,
    CSurveyFileRecordLevelingReduced, CSurveyFileRecordLevelingObservation, CSurveyFileRecordStakeoutPoint,
    CSurveyFileRecordStakeoutLine, CSurveyFileRecordStakeoutSlopeStake, CSurveyFileRecordStakeoutPointSlopeStake,
    CSurveyFileRecordStakeoutLevelPoint, CSurveyFileRecordPolyline, CSurveyFileRecordAlignment,
    CSurveyFileRecordBasemap, CSurveyFileRecordDtm, CSurveyFileRecordRoad, CSurveyFileRecordLnxRoad>;

}  // namespace jobfile
