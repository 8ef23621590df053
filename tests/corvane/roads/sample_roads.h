#pragma once

#include <numbers>

#include "corvane/core/location.h"
#include "jobfile/records/road_records.h"

namespace corvane::sample {

/// A road due north from (1000, 5000) at station 0 to station 200, a level straight at 100 m then climbing 2 % from
/// station 100; both sides a 3.5 m lane falling 2 % and a 1 m shoulder falling 4 %, from station 0. `start` moves
/// its first point, with the level part's elevation.
inline CSurveyFileRecordLnxRoad StraightRoad(const QString& name, const CLocation& start = {1000, 5000, 100}) {
  CSurveyFileRecordLnxRoad road;
  road.m_Name = name;
  road.m_StationInterval = 25;
  road.m_HAL_StartStation = 0;
  road.m_HAL_EndStation = 200;
  road.m_VAL_StartStation = 0;
  road.m_VAL_EndStation = 200;
  road.m_HAL_StartPoint = {.north = start.y, .east = start.x};

  CSurveyFileLnxHorzAlignSeg straight;
  straight.m_Type = LnxHorizontalType::Straight;
  straight.m_StartStation = 0;
  straight.m_EndStation = 200;
  straight.m_Length = 200;
  straight.m_StartAzimuth = std::numbers::pi / 2;
  straight.m_EndAzimuth = std::numbers::pi / 2;
  straight.m_StartCoordinate = {.north = start.y, .east = start.x};
  straight.m_EndCoordinate = {.north = start.y + 200, .east = start.x};
  road.m_horizontalElements = {straight};

  const auto profilePoint = [](double station, double elevation, double gradeIn, double gradeOut) {
    CSurveyFileLnxVertAlignSeg point;
    point.m_GradeIn = gradeIn;
    point.m_GradeOut = gradeOut;
    point.m_Type = LnxVerticalType::Point;
    point.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
    point.m_IntersectionPoint = {station, elevation};
    return point;
  };
  road.m_verticalElements = {profilePoint(0, start.z, kUnset, 0), profilePoint(100, start.z, 0, 2),
                             profilePoint(200, start.z + 2, 2, kUnset)};

  CSurveyFileLnxTemplate lane;
  lane.m_TemplateName = "Lane";
  lane.m_SideSlopeCutGrade = -50;
  lane.m_SideSlopeFillGrade = -25;
  lane.m_segments = {
      {.m_Code = "EP", .m_HorizontalDistance = 3.5, .m_IsGradeNotDistance = true, .m_SourceA = -0.02},
      {.m_Code = "SH", .m_HorizontalDistance = 1, .m_IsGradeNotDistance = true, .m_SourceA = -0.04},
  };
  road.m_templates = {lane};
  road.m_templateApplications = {{.m_Station = 0, .m_LeftSideName = "Lane", .m_RightSideName = "Lane"}};
  return road;
}

}  // namespace corvane::sample
