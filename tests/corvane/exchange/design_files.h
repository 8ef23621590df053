#pragma once

// A road and its design as a design program gives them, for the tests that import design files: a straight east, a
// clothoid into a left-hand arc and out of it, and a straight, over 1 km; a profile of three tangents whose two
// parabolas meet end to end, with grades that the file rounds to two decimals; a crowned template, banked through the
// curve. The geometry is worked out here by integrating the curvature, apart from the program's own elements.

#include <array>
#include <cmath>
#include <vector>

#include <QByteArray>
#include <QString>

#include "jobfile/records/road_records.h"

namespace corvane::design {

using platform::kUnset;

struct Place {
  double east = 0;
  double north = 0;
  double direction = 0;  ///< Counter-clockwise from grid east, radians.
};

/// Where an element of curvature running linearly from `k0` to `k1` over `length` ends (Simpson's rule, 2,000
/// steps: far below a millimetre for these elements).
inline Place Walk(const Place& from, double k0, double k1, double length) {
  constexpr int kSteps = 2000;
  const auto heading = [&](double s) { return from.direction + k0 * s + (k1 - k0) * s * s / (2 * length); };
  double east = 0;
  double north = 0;
  const double step = length / kSteps;
  for (int i = 0; i <= kSteps; ++i) {
    const double weight = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
    east += weight * std::cos(heading(i * step));
    north += weight * std::sin(heading(i * step));
  }
  return {from.east + east * step / 3, from.north + north * step / 3, heading(length)};
}

/// Where the tangents at the two places meet.
inline Place Intersection(const Place& a, const Place& b) {
  const double cross = std::cos(a.direction) * std::sin(b.direction) - std::sin(a.direction) * std::cos(b.direction);
  const double t = ((b.east - a.east) * std::sin(b.direction) - (b.north - a.north) * std::cos(b.direction)) / cross;
  return {a.east + t * std::cos(a.direction), a.north + t * std::sin(a.direction), a.direction};
}

inline double Millimetres(double value) {
  return std::round(value * 1000) / 1000;
}

constexpr double kRadius = 400;
constexpr double kSpiral = 80;
constexpr double kArc = 150;
/// The stations where the elements begin, and the road's end.
constexpr std::array<double, 6> kStations{0, 300, 380, 530, 610, 1000};
/// The design's profile: its intersection points and the grades between them, exactly.
constexpr std::array<double, 4> kPviStations{0, 500, 720, 1000};
constexpr std::array<double, 3> kGrades{0.012345, -0.008765, 0.004321};
constexpr std::array<double, 2> kCurveLengths{200, 240};
constexpr double kStartElevation = 100;
/// The lane, its superelevation through the curve and the shoulder.
constexpr double kLane = 3.65;
constexpr double kCrown = -0.02;
constexpr double kBanked = 0.04;
constexpr double kShoulder = 1.5;
constexpr double kShoulderFall = -0.04;

/// The ends of the five elements, from the start at (1000, 5000) due east.
inline std::array<Place, 6> Corners() {
  std::array<Place, 6> at{};
  at[0] = {1000, 5000, 0};
  at[1] = Walk(at[0], 0, 0, kStations[1] - kStations[0]);
  at[2] = Walk(at[1], 0, 1 / kRadius, kSpiral);
  at[3] = Walk(at[2], 1 / kRadius, 1 / kRadius, kArc);
  at[4] = Walk(at[3], 1 / kRadius, 0, kSpiral);
  at[5] = Walk(at[4], 0, 0, kStations[5] - kStations[4]);
  return at;
}

inline double PviElevation(int index) {
  double elevation = kStartElevation;
  for (int i = 0; i < index; ++i) elevation += kGrades[i] * (kPviStations[i + 1] - kPviStations[i]);
  return elevation;
}

/// The design elevation at a station, on the tangents and the parabolas.
inline double ElevationAt(double station) {
  for (int curve = 0; curve < 2; ++curve) {
    const double half = kCurveLengths[curve] / 2;
    const double start = kPviStations[curve + 1] - half;
    if (station >= start && station <= start + 2 * half) {
      const double s = station - start;
      const double g1 = kGrades[curve];
      const double g2 = kGrades[curve + 1];
      return PviElevation(curve + 1) - g1 * half + g1 * s + (g2 - g1) * s * s / (4 * half);
    }
  }
  int tangent = 0;
  while (tangent < 2 && station > kPviStations[tangent + 1]) ++tangent;
  return PviElevation(tangent) + kGrades[tangent] * (station - kPviStations[tangent]);
}

/// The cross slope of the lanes on one side: crowned on the straights, banked to the left through the arc and
/// changing linearly along the spirals.
inline double LaneSlopeAt(double station, bool left) {
  const double banked = left ? -kBanked : kBanked;
  if (station <= kStations[1] || station >= kStations[4]) return kCrown;
  if (station >= kStations[2] && station <= kStations[3]) return banked;
  const double part = station < kStations[2] ? (station - kStations[1]) / kSpiral : (kStations[4] - station) / kSpiral;
  return kCrown + (banked - kCrown) * part;
}

/// Rounded as the file gives it: a grade in per cent to two decimals.
inline double FileGrade(double grade) {
  return std::round(grade * 10000) / 100;
}

inline LnxProfilePoint FileProfilePoint(double station) {
  return {station, Millimetres(ElevationAt(station))};
}

/// The road as a road XML file of a design program holds it.
inline CSurveyFileRecordLnxRoad RoadXmlRoad(const QString& name) {
  const std::array<Place, 6> at = Corners();
  CSurveyFileRecordLnxRoad road;
  road.m_Name = name;
  road.m_StationInterval = 20;
  road.m_HAL_StartStation = kStations.front();
  road.m_HAL_EndStation = kStations.back();
  road.m_VAL_StartStation = kStations.front();
  road.m_VAL_EndStation = kStations.back();
  road.m_HAL_StartPoint = {.north = at[0].north, .east = at[0].east};
  const LnxHorizontalType types[] = {LnxHorizontalType::Straight, LnxHorizontalType::EntrySpiral,
                                     LnxHorizontalType::Arc, LnxHorizontalType::ExitSpiral,
                                     LnxHorizontalType::Straight};
  for (int i = 0; i < 5; ++i) {
    CSurveyFileLnxHorzAlignSeg element;
    element.m_Type = types[i];
    element.m_StartStation = kStations[i];
    element.m_EndStation = kStations[i + 1];
    element.m_Length = kStations[i + 1] - kStations[i];
    element.m_StartAzimuth = at[i].direction;
    element.m_EndAzimuth = at[i + 1].direction;
    element.m_StartCoordinate = {.north = Millimetres(at[i].north), .east = Millimetres(at[i].east)};
    element.m_EndCoordinate = {.north = Millimetres(at[i + 1].north), .east = Millimetres(at[i + 1].east)};
    element.m_TangentialToPrevious = i > 0;
    element.m_Direction = LnxTurn::Left;
    if (types[i] == LnxHorizontalType::Arc) {
      element.m_KeyinMethod = LnxHorizontalKeyin::ArcRadiusAndLength;
      element.m_Radius = kRadius;
      element.m_Angle = kArc / kRadius;
    } else if (types[i] == LnxHorizontalType::EntrySpiral) {
      element.m_KeyinMethod = LnxHorizontalKeyin::SpiralRadiusAndLength;
      element.m_EndRadius = kRadius;
    } else if (types[i] == LnxHorizontalType::ExitSpiral) {
      element.m_KeyinMethod = LnxHorizontalKeyin::SpiralRadiusAndLength;
      element.m_StartRadius = kRadius;
    } else {
      element.m_KeyinMethod = LnxHorizontalKeyin::StraightAzimuthAndLength;
    }
    road.m_horizontalElements.push_back(element);
  }

  const auto point = [](int pvi) {
    CSurveyFileLnxVertAlignSeg element;
    element.m_Type = LnxVerticalType::Point;
    element.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
    element.m_IntersectionPoint = FileProfilePoint(kPviStations[pvi]);
    if (pvi > 0) element.m_GradeIn = FileGrade(kGrades[pvi - 1]);
    if (pvi < 3) element.m_GradeOut = FileGrade(kGrades[pvi]);
    return element;
  };
  road.m_verticalElements.push_back(point(0));
  for (int curve = 0; curve < 2; ++curve) {
    const double pvi = kPviStations[curve + 1];
    const double half = kCurveLengths[curve] / 2;
    CSurveyFileLnxVertAlignSeg parabola;
    parabola.m_Type = LnxVerticalType::Parabola;
    parabola.m_KeyinMethod = LnxVerticalKeyin::IntersectionPoint;
    parabola.m_IntersectionPoint = {pvi, Millimetres(PviElevation(curve + 1))};
    parabola.m_Length = 2 * half;
    parabola.m_StartPoint = FileProfilePoint(pvi - half);
    parabola.m_EndPoint = FileProfilePoint(pvi + half);
    parabola.m_GradeIn = FileGrade(kGrades[curve]);
    parabola.m_GradeOut = FileGrade(kGrades[curve + 1]);
    parabola.m_KFactor = std::round(2 * half / std::abs(parabola.m_GradeOut - parabola.m_GradeIn) * 1000) / 1000;
    road.m_verticalElements.push_back(parabola);
  }
  road.m_verticalElements.push_back(point(3));

  // The template of each side at each station where its slope changes; between them the road interpolates.
  const auto lanes = [](const QString& templateName, double slope) {
    CSurveyFileLnxTemplate side;
    side.m_TemplateName = templateName;
    side.m_SideSlopeCode = "SS";
    side.m_SideSlopeCutGrade = 50;
    side.m_SideSlopeFillGrade = -33.33;
    side.m_segments = {
        {.m_Code = "EP",
         .m_ApplySuperelevation = true,
         .m_HorizontalDistance = kLane,
         .m_IsGradeNotDistance = true,
         .m_SourceA = slope},
        {.m_Code = "SH", .m_HorizontalDistance = kShoulder, .m_IsGradeNotDistance = true, .m_SourceA = kShoulderFall},
    };
    return side;
  };
  road.m_templates = {lanes("Crown", kCrown), lanes("Banked in", -kBanked), lanes("Banked out", kBanked)};
  road.m_crosssectionInterpolationMethod = LnxInterpolation::CrossSlope;
  road.m_templateApplications = {
      {.m_Station = kStations[1], .m_LeftSideName = "Crown", .m_RightSideName = "Crown"},
      {.m_Station = kStations[2], .m_LeftSideName = "Banked in", .m_RightSideName = "Banked out"},
      {.m_Station = kStations[3], .m_LeftSideName = "Banked in", .m_RightSideName = "Banked out"},
      {.m_Station = kStations[4], .m_LeftSideName = "Crown", .m_RightSideName = "Crown"},
  };
  road.m_templateApplications.insert(road.m_templateApplications.begin(),
                                     {.m_Station = 0, .m_LeftSideName = "Crown", .m_RightSideName = "Crown"});
  return road;
}

inline QByteArray Number(double value) {
  return QByteArray::number(value, 'f', 3);
}

inline QByteArray NorthEast(const Place& place) {
  return Number(place.north) + ' ' + Number(place.east);
}

/// The road as a LandXML file of a design program: the alignment's elements with their points, the profile's
/// intersection points and parabolas, and the cross sections of the finished surface at the element ends.
inline QByteArray LandXmlRoad(const QByteArray& name) {
  const std::array<Place, 6> at = Corners();
  QByteArray geometry;
  const auto ends = [&](int i) {
    return "<Start>" + NorthEast(at[i]) + "</Start><End>" + NorthEast(at[i + 1]) + "</End>";
  };
  const auto pi = [&](int i) { return "<PI>" + NorthEast(Intersection(at[i], at[i + 1])) + "</PI>"; };
  const double arcCentreDirection = at[2].direction + M_PI / 2;
  const Place centre{at[2].east + kRadius * std::cos(arcCentreDirection),
                     at[2].north + kRadius * std::sin(arcCentreDirection), 0};
  geometry += R"(<Line staStart="0" length=")" + Number(kStations[1]) + R"(">)" + ends(0) + "</Line>";
  geometry += R"(<Spiral staStart="300" length="80" radiusStart="INF" radiusEnd="400" rot="ccw" spiType="clothoid">)" +
              ends(1) + pi(1) + "</Spiral>";
  geometry += R"(<Curve staStart="380" length="150" radius="400" rot="ccw">)" + ends(2) + "<Center>" +
              NorthEast(centre) + "</Center>" + pi(2) + "</Curve>";
  geometry += R"(<Spiral staStart="530" length="80" radiusStart="400" radiusEnd="INF" rot="ccw" spiType="clothoid">)" +
              ends(3) + pi(3) + "</Spiral>";
  geometry += R"(<Line staStart="610" length="390">)" + ends(4) + "</Line>";

  QByteArray profile = "<PVI>0 " + Number(PviElevation(0)) + "</PVI>";
  for (int curve = 0; curve < 2; ++curve) {
    profile += R"(<ParaCurve length=")" + Number(kCurveLengths[curve]) + R"(">)" + Number(kPviStations[curve + 1]) +
               ' ' + Number(PviElevation(curve + 1)) + "</ParaCurve>";
  }
  profile += "<PVI>1000 " + Number(PviElevation(3)) + "</PVI>";

  QByteArray sections;
  for (const double station : kStations) {
    const double centreline = ElevationAt(station);
    QByteArray points;
    for (const double side : {-1.0, 1.0}) {
      const double lane = centreline + kLane * LaneSlopeAt(station, side < 0);
      const QByteArray edge = Number(side * kLane) + ' ' + Number(lane);
      const QByteArray shoulder = Number(side * (kLane + kShoulder)) + ' ' + Number(lane + kShoulder * kShoulderFall);
      points +=
          side < 0 ? shoulder + ' ' + edge + ' ' + Number(0) + ' ' + Number(centreline) + ' ' : edge + ' ' + shoulder;
    }
    sections += R"(<CrossSect sta=")" + Number(station) + R"("><CrossSectSurf name="Finished"><PntList2D>)" + points +
                "</PntList2D></CrossSectSurf></CrossSect>";
  }
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         R"(<LandXML xmlns="http://www.landxml.org/schema/LandXML-1.2" version="1.2"><Units>)"
         R"(<Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" )"
         R"(pressureUnit="milliBars" angularUnit="decimal degrees" directionUnit="decimal degrees"/></Units>)"
         R"(<Alignments name="Design"><Alignment name=")" +
         name + R"(" length="1000" staStart="0"><CoordGeom>)" + geometry +
         R"(</CoordGeom><Profile><ProfAlign name="Finished">)" + profile + "</ProfAlign></Profile><CrossSects>" +
         sections + "</CrossSects></Alignment></Alignments></LandXML>";
}

}  // namespace corvane::design
