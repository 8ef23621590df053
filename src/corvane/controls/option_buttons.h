#pragma once

#include "corvane/controls/scroll_button.h"
#include "corvane/core/curve_solver.h"
#include "corvane/jobdata/segments/arc_segment.h"

// The option buttons of the input rows.
namespace corvane {

struct CPointOrDirectionScroll : CScrollButton {
  CPointOrDirectionScroll();
};

struct CDirectionScroll : CScrollButton {
  CDirectionScroll();
};

struct CTangentOrChordDirectionScroll : CScrollButton {
  CTangentOrChordDirectionScroll();
};

struct CDistanceDirectionScroll : CScrollButton {
  CDistanceDirectionScroll();
};

struct CStationLengthScroll : CScrollButton {
  CStationLengthScroll();
};

struct CLocationScroll : CScrollButton {
  CLocationScroll();
};

struct CElevationPointScroll : CScrollButton {
  CElevationPointScroll();
};

struct CVerticalOffsetScroll : CScrollButton {
  CVerticalOffsetScroll();
};

struct CVerticalDistanceElevationScroll : CScrollButton {
  CVerticalDistanceElevationScroll();
};

struct CFeatureOrCodeScroll : CScrollButton {
  explicit CFeatureOrCodeScroll(bool longLabels);
};

/// A button whose options are parts of a circular curve.
struct CurvePartScroll : CScrollButton {
  using CScrollButton::CScrollButton;

  /// Gives each option the text of that part of the curve.
  void SetValueTexts(const CurveParts& curve);
};

/// How sharp a curve is.
struct CArc1Scroll : CurvePartScroll {
  CArc1Scroll();

  /// Without a part, the option stays.
  void SetFromCurve(const CurveParts& curve, std::optional<ArcCurvaturePart> part);
};

/// How long a curve is.
struct CArc2Scroll : CurvePartScroll {
  CArc2Scroll();

  /// With ArcExtentPart::None, the option stays.
  void SetFromCurve(const CurveParts& curve, ArcExtentPart part);
};

}  // namespace corvane
