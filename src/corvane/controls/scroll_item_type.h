#pragma once

namespace corvane {

/// The options of a scroll button, which are also the kinds of value that an input row can hold.
enum class ScrollItemType {
  None = 0,
  Point = 1,
  Direction = 2,  ///< As an azimuth, in a row that can also take a point.
  HorizontalAngle = 3,
  HorizontalAngleLeft = 4,
  Zenith = 5,
  HorizontalDistance = 6,
  VerticalDistance = 7,
  SlopeDistance = 8,
  Coordinates = 13,
  FromPoint = 14,  ///< A location or an elevation is that of a point.
  Azimuth = 15,
  Bearing = 16,
  Radius = 17,
  DegreeArc = 18,
  DegreeChord = 19,
  Delta = 20,
  ArcLength = 21,
  Chord = 22,
  Tangent = 23,
  MiddleOrdinate = 24,
  Grade = 25,
  Station = 26,
  External = 27,
  Elevation = 28,
  ChordAzimuth = 31,
  ChordBearing = 32,
  NewPoint = 33,
  FeatureCode = 38,
  Description = 39,
  // The third choice of a keyed-in shot's first and second distance.
  ExtraShotOption = 40,
  LinkedExtraShotOption = 41,
};

}  // namespace corvane
