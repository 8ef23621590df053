/*
 * Describes a road in two ways: as a short record that points to a road file and an alignment by
 * id, or as one record that owns the whole design in nested vectors. In the second, horizontal and
 * vertical elements give the line, while templates, superelevations and station equations are tied
 * to it by station. The structs hold plain data and compute nothing, so whoever fills them must
 * keep related values in step. Measured values start as kUnset and need testing before use.
 */
#pragma once

// Roads: those that lie in a road file of their own, and those from road XML, which the job holds whole.

#include <vector>

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

struct CSurveyFileRecordRoad final : TypedRecord<CSurveyFileRecordRoad, RecordType::Road> {
  CDbId m_RoadFile;    ///< An external-file record.
  CDbId m_Centerline;  ///< An alignment.
  double m_StartStation = kUnset;
  CDbId m_Pob;                    ///< The point of beginning.
  double m_PobNorthing = kUnset;  ///< Where the road begins when there is no such point.
  double m_PobEasting = kUnset;
  double m_PobElevation = kUnset;
};

struct LnxCoordinate {
  double north = kUnset;
  double east = kUnset;
};

struct LnxProfilePoint {
  double station = kUnset;
  double elevation = kUnset;
};

enum class LnxHorizontalType : std::int32_t { None = -1, Straight = 0, Arc = 1, EntrySpiral = 2, ExitSpiral = 3 };
enum class LnxTurn : std::int32_t { Right = 0, Left = 1 };

/// The values by which a horizontal element was entered. Each kind of element numbers its own from 0.
enum class LnxHorizontalKeyin : std::int32_t {
  StraightAzimuthAndLength = 0,
  StraightAzimuthAndEndStation = 1,
  StraightEndCoordinates = 2,
  StraightExistingPoint = 3,

  // These repeat the numbers of the straight methods: ArcRadiusAndLength and
  // StraightAzimuthAndLength are both 0. A switch therefore can't list both, and the element's
  // m_Type must be known before a method can be read.
  ArcRadiusAndLength = 0,
  ArcRadiusAndEndStation = 1,
  ArcDeltaAndRadius = 2,
  ArcDeflectionAndLength = 3,
  ArcDeflectionAndEndStation = 4,
  ArcEndCoordinates = 5,
  ArcExistingPoint = 6,
  ArcEndAndCentreCoordinates = 7,
  ArcExistingPointAndCentrePoint = 8,

  SpiralRadiusAndLength = 0,
  SpiralRadiusAndEndStation = 1,
};

// An element stores its end as well as its start and length, so code that alters one of them has
// to bring the others into line.
struct CSurveyFileLnxHorzAlignSeg {
  LnxHorizontalType m_Type = LnxHorizontalType::None;
  double m_StartStation = kUnset;
  // East is 0, north a quarter turn and west a half turn. A direction of 30 degrees clockwise from
  // north is therefore 60 degrees here.
  double m_StartAzimuth = kUnset;  ///< Counter-clockwise from grid east.
  LnxCoordinate m_StartCoordinate;
  double m_Length = kUnset;
  double m_EndStation = kUnset;
  double m_EndAzimuth = kUnset;
  LnxCoordinate m_EndCoordinate;
  QString m_EndPointName;  ///< In memory only: the file does not keep it.
  bool m_TangentialToPrevious = false;
  bool m_MatchingRadiiToPrevious = false;
  // Starts at 0, which is a real method for every kind of element. There is no None, so this field
  // alone can't show that nothing was entered.
  LnxHorizontalKeyin m_KeyinMethod{};
  // Right is also the default, so it doesn't show that the element curves; m_Type does.
  LnxTurn m_Direction = LnxTurn::Right;
  double m_Radius = kUnset;
  double m_Angle = kUnset;
  LnxCoordinate m_CentrePointCoordinate;
  bool m_LargeArc = false;
  double m_TransitionXc = kUnset;
  double m_StartRadius = kUnset;
  double m_EndRadius = kUnset;
};

enum class LnxVerticalType : std::int32_t { None = -1, Point = 0, Arc = 1, Parabola = 2, AsymmetricParabola = 3 };
// Unlike the horizontal methods, these have a None, so an element whose method was not set can be
// recognised.
enum class LnxVerticalKeyin : std::int32_t { None = -1, IntersectionPoint = 0, StartAndEndPoints = 1 };

struct CSurveyFileLnxVertAlignSeg {
  LnxVerticalType m_Type = LnxVerticalType::None;
  LnxVerticalKeyin m_KeyinMethod = LnxVerticalKeyin::None;
  LnxProfilePoint m_IntersectionPoint;
  double m_GradeIn = kUnset;   ///< Per cent.
  double m_GradeOut = kUnset;  ///< Per cent.
  double m_Radius = kUnset;
  double m_Length = kUnset;
  double m_LengthIn = kUnset;
  double m_LengthOut = kUnset;
  LnxProfilePoint m_CentrePoint;
  LnxProfilePoint m_StartPoint;
  LnxProfilePoint m_EndPoint;
  LnxProfilePoint m_SagSummitPoint;
  double m_KFactor = kUnset;
};

// None is 1 here, not -1 or 0, and a fresh entry starts as UserDefined with an empty name. Set the
// type and the name of a side together.
enum class LnxSideType : std::int32_t { UserDefined = 0, None = 1, Interpolate = 2 };

/// The templates that apply from a station on.
struct CSurveyFileLnxApplyTemplate {
  // An entry has no end of its own: with entries at 100 and 250, the first applies up to 250.
  double m_Station = kUnset;
  LnxSideType m_LeftSideType = LnxSideType::UserDefined;
  QString m_LeftSideName;
  LnxSideType m_RightSideType = LnxSideType::UserDefined;
  QString m_RightSideName;
};

enum class LnxPivot : std::int32_t { Left = 0, Crown = 1, Right = 2 };

struct CSurveyFileLnxSuperElevationWidening {
  double m_Station = kUnset;
  LnxPivot m_Pivot = LnxPivot::Crown;
  double m_LeftSideSuperelevation = kUnset;
  double m_LeftSideWidening = kUnset;
  double m_RightSideSuperelevation = kUnset;
  double m_RightSideWidening = kUnset;
};

struct CSurveyFileLnxTemplateSeg {
  QString m_Code;
  bool m_ApplySuperelevation = false;
  bool m_ApplyWidening = false;
  double m_HorizontalDistance = kUnset;
  bool m_ApplyRollover = false;
  double m_RolloverGrade = kUnset;
  // Decides how m_SourceA is read. Over a horizontal distance of 4, a grade of 0.02 changes the
  // height by 0.08; when this is false, 0.02 is itself the change. The vertical alignment would
  // give the same grade as 2, in per cent.
  bool m_IsGradeNotDistance = false;
  double m_SourceA = kUnset;  ///< The grade as a ratio, or the vertical distance.
};

struct CSurveyFileLnxTemplate {
  QString m_TemplateName;
  // A template can be in the list and yet be marked deleted, so code that walks m_templates has to
  // test this.
  bool m_Deleted = false;
  QString m_SideSlopeCode;
  double m_SideSlopeCutGrade = kUnset;
  double m_SideSlopeFillGrade = kUnset;
  double m_SideSlopeCutDitchWidth = kUnset;
  std::vector<CSurveyFileLnxTemplateSeg> m_segments;
};

enum class LnxStationDirection : std::int32_t { Increasing = 0, Decreasing = 1 };

// At an equation one place bears two stations. With back 500 and ahead 600, a point 10 further on
// reads 610 if stations increase and 590 if they decrease.
struct CSurveyFileLnxStationEquation {
  double m_BackStation = kUnset;
  double m_AheadStation = kUnset;
  LnxStationDirection m_Direction = LnxStationDirection::Increasing;
  double m_InternalStation = kUnset;
};

struct CSurveyFileLnxAdditionalPoint {
  double m_Station = kUnset;
  double m_Offset = kUnset;  ///< Positive to the right.
  double m_Elevation = kUnset;
  QString m_Code;
};

enum class LnxSpiralType : std::int32_t {
  Clothoid = 0,
  Cubic = 1,
  Bloss = 2,
  KoreanCubicParabola = 3,
  NswCubicParabola = 4,
};
enum class LnxStartKeyin : std::int32_t { Coordinates = 0, ExistingPoint = 1 };
enum class LnxInterpolation : std::int32_t { Elevation = 0, CrossSlope = 1 };

/// A whole road. HAL is its horizontal alignment and VAL its vertical one.
struct CSurveyFileRecordLnxRoad final : TypedRecord<CSurveyFileRecordLnxRoad, RecordType::LnxRoad> {
  QString m_Name;
  QString m_Code;
  double m_StationInterval = kUnset;
  // Starts at 1 rather than kUnset, so a fresh road carries a neutral scale.
  double m_RoadScaleFactor = 1;
  // One form serves all spirals of the road; the elements only tell entry from exit.
  LnxSpiralType m_horizAlignSpiralType = LnxSpiralType::Clothoid;
  double m_HAL_StartStation = kUnset;
  double m_HAL_EndStation = kUnset;
  LnxCoordinate m_HAL_StartPoint;
  // The vertical alignment has a range of its own, so a station within the horizontal one may lie
  // outside it.
  double m_VAL_StartStation = kUnset;
  double m_VAL_EndStation = kUnset;
  LnxStartKeyin m_HAL_StartPoint_KeyinMethod = LnxStartKeyin::Coordinates;
  LnxInterpolation m_crosssectionInterpolationMethod = LnxInterpolation::Elevation;
  // The order matters: m_TangentialToPrevious and m_MatchingRadiiToPrevious refer to the element
  // before, so an insertion or removal changes what the next element's flags refer to.
  std::vector<CSurveyFileLnxHorzAlignSeg> m_horizontalElements;
  std::vector<CSurveyFileLnxVertAlignSeg> m_verticalElements;
  std::vector<CSurveyFileLnxApplyTemplate> m_templateApplications;
  std::vector<CSurveyFileLnxSuperElevationWidening> m_superelevations;
  std::vector<CSurveyFileLnxTemplate> m_templates;
  std::vector<CSurveyFileLnxStationEquation> m_stationEquations;
  std::vector<CSurveyFileLnxAdditionalPoint> m_additionalPoints;
};

}  // namespace jobfile
