/*
 * Plain value structs for the elements of a road file, filled by their Read() methods and then
 * consumed field by field, for example by the importer. Numbers start at kUnset so that a value
 * the file did not give can be told from a real 0. Read() does not reset the struct, and some
 * optional members are written only when their child is present, so each element needs a fresh
 * object.
 */
#pragma once

#include <pugixml.hpp>

#include <QString>

#include "platform/unset.h"
#include "roadfmt/lnx_values.h"
#include "roadfmt/namespace.h"

// One element of a road file each, with the values as the file holds them: azimuths and angles still in degrees,
// grades in per cent. Read() takes the element itself and the name to report it by, and is true when every child that
// the element needs was there.
namespace roadfmt {

struct CLnxStartPoint {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  LnxKeyinCode m_keyin{};
  double m_startStation = kUnset;
  double m_startNorth = kUnset;
  double m_startEast = kUnset;
  // Name of a point in the job; empty when the file gives none.
  QString m_startPointName;
};

/// What the three kinds of horizontal element share.
struct CLnxHorizontalElement {
  LnxKeyinCode m_keyin{};
  double m_startStation = kUnset;
  double m_startAzimuth = kUnset;
  double m_startNorth = kUnset;
  double m_startEast = kUnset;
  // Read between the start and the end values by each derived struct, not by the shared helpers.
  double m_length = kUnset;
  double m_endStation = kUnset;
  double m_endAzimuth = kUnset;
  double m_endNorth = kUnset;
  double m_endEast = kUnset;
  bool m_tangentialToPrevious = false;
  // Stays false when the element is read with a strict report.
  bool m_matchingRadiiToPrevious = false;
};

struct CLnxStraight : CLnxHorizontalElement {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  QString m_endPointName;
};

struct CLnxArc : CLnxHorizontalElement {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  bool m_turnsLeft = false;
  // Never 0 after a successful read; the sign is the file's.
  double m_radius = kUnset;
  double m_angle = kUnset;
  QString m_endPointName;
  // Both parts of the centre are optional. The importer works the centre out from the start,
  // azimuth and radius instead of using them.
  double m_centreNorth = kUnset;
  double m_centreEast = kUnset;
  QString m_centrePointName;
  bool m_largeArc = false;
};

struct CLnxSpiral : CLnxHorizontalElement {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  bool m_turnsLeft = false;
  double m_transitionXc = kUnset;
  double m_startRadius = kUnset;  ///< Unset for an infinite radius.
  // May be unset in the same way as the start radius; both are set for a spiral between two arcs.
  double m_endRadius = kUnset;
};

// A place on the profile: the station along the line, the elevation, and optionally the point it
// was taken from.
struct CLnxElevationPoint {
  double m_station = kUnset;
  double m_elevation = kUnset;
  QString m_pointName;
};

struct CLnxVerticalPoint {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  LnxKeyinCode m_keyin{};
  CLnxElevationPoint m_intersection;
  // Per cent, so 2.5 is a rise of 2.5 in 100.
  double m_gradeIn = kUnset;
  double m_gradeOut = kUnset;
};

struct CLnxVerticalParabola {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  LnxKeyinCode m_keyin{};
  CLnxElevationPoint m_intersection;
  double m_length = kUnset;
  CLnxElevationPoint m_start;
  CLnxElevationPoint m_end;
  // Unset when the file has no such child, which does not fail the read.
  CLnxElevationPoint m_sagSummit;
  double m_gradeOut = kUnset;
  double m_gradeIn = kUnset;
  // May be unset after a read with a strict report, as may the grades.
  double m_kFactor = kUnset;
};

struct CLnxVerticalArc {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  LnxKeyinCode m_keyin{};
  CLnxElevationPoint m_intersection;
  double m_gradeIn = kUnset;
  double m_gradeOut = kUnset;
  double m_radius = kUnset;
  double m_length = kUnset;
  CLnxElevationPoint m_start;
  CLnxElevationPoint m_end;
  CLnxElevationPoint m_centre;
  // Optional, as in the parabola.
  CLnxElevationPoint m_sagSummit;
  double m_kFactor = kUnset;
};

struct CLnxAsymmetricParabola {
  [[nodiscard]] bool Read(const pugi::xml_node& element, const QString& name, LnxReport& report);

  LnxKeyinCode m_keyin{};
  CLnxElevationPoint m_intersection;
  // Lengths before and after the intersection. When they differ, the importer splits the curve in
  // two.
  double m_lengthIn = kUnset;
  double m_lengthOut = kUnset;
  CLnxElevationPoint m_start;
  CLnxElevationPoint m_end;
  // Needed here: without it Read() fails.
  CLnxElevationPoint m_sagSummit;
  double m_gradeOut = kUnset;
  double m_gradeIn = kUnset;
  double m_kFactor = kUnset;
};

}  // namespace roadfmt
