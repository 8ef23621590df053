#pragma once

namespace basemaps {

/// The group codes of a drawing exchange file that the reader and the writer use: every value in the file follows the
/// code that says what it is. A coordinate's second and third axes follow at kY and kZ, 10 and 20 above the first.
enum DxfGroupCode : int {
  kEntityType = 0,
  kText = 1,
  kMoreText = 3,  // a paragraph text's value, in pieces of 250 characters before the last
  kName = 2,
  kSecondName = 3,
  kHeaderName = 3,  // a header variable's value that names something, as the drawing's code page
  kLineType = 6,
  kLayer = 8,
  kVariable = 9,
  kX = 10,
  kY = 20,
  kZ = 30,
  kElevation = 38,
  kRadius = 40,
  kRatio = 40,  // an ellipse's minor axis to its major
  kKnot = 40,
  kWeight = 41,
  kStartParameter = 41,
  kEndParameter = 42,
  kTextHeight = 40,  // the same first real value, named for a text
  kScaleX = 41,
  kColumnSpacing = 44,
  kRowSpacing = 45,
  kBulge = 42,
  kStartAngle = 50,
  kEndAngle = 51,
  kColor = 62,
  kAttributesFollow = 66,
  kFlags = 70,
  kColumnCount = 70,  // the same first integer, named for an insert
  kRowCount = 71,
  kHorizontalJustification = 72,
  kMeshRows = 71,     // a polygon mesh's vertex count along its first axis, M
  kMeshColumns = 72,  // along its second, N
  kFaceCorner = 71,   // a polyface mesh face's first vertex, the others following
  kVerticalJustification = 73,
  kAttributeVerticalJustification = 74,
  // A hatch's boundary paths: their count, then each path's flags and vertices or edges.
  kHatchPathCount = 91,
  kHatchPathFlags = 92,
  kHatchVertexCount = 93,  // or, of a path of edges, its edge count
  kHatchHasBulges = 72,
  kHatchEdgeType = 72,
  kHatchIsClosed = 73,
  kHatchCounterClockwise = 73,
  kHatchIsPeriodic = 74,
  kHatchSplineDegree = 94,
  kHatchKnotCount = 95,
  kHatchControlCount = 96,
  kHatchFitCount = 97,  // after a path, its count of source objects
  kDegree = 71,
  kSplineKnotCount = 72,
  kSplineControlCount = 73,
  kSplineFitCount = 74,
  kAttachment = 71,
  kLeaderVertexCount = 76,
  kPaperSpace = 67,  // 1 for an entity of a layout's sheet, not of the drawing's model
  kVertexCount = 90,
  kExtrusionX = 210,  // the direction an entity's plane faces, with its second and third axes at 220 and 230
  kSourceHandle = 330,
  kTrueColor = 420,
};

}  // namespace basemaps
