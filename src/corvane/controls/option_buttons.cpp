/*
 * Defines buttons that each offer a fixed set of options, every option being a kind paired with
 * the text id of its label. Most of the code is constructors that hand such a list to the base
 * class, some then turning copy-to-edit off. The two curve buttons go further: they format the
 * parts of a solved curve into the options' value texts, then select the option that matches the
 * part the curve was given by.
 */
#include "corvane/controls/option_buttons.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"

namespace corvane {
namespace {

using Kind = ScrollItemType;

// A label has a name here when more than one button uses it; a label used once stands as a plain
// id in its button's list.
constexpr TextId kPointLabel{2950};
constexpr TextId kAzimuthLabel{2338};
constexpr TextId kBearingLabel{3095};
constexpr TextId kDistanceLabel{2138};
constexpr TextId kElevationLabel{5929};
constexpr TextId kDeltaLabel{1723};

}  // namespace

// The label of the point option is shared with other buttons, but its kind is Point here and
// FromPoint there, so tell options apart by kind and not by label.
CPointOrDirectionScroll::CPointOrDirectionScroll()
    : CScrollButton({{Kind::Point, kPointLabel}, {Kind::Direction, TextId{1934}}}) {
  SetCopyToEdit(false);
}

CDirectionScroll::CDirectionScroll() : CScrollButton({{Kind::Azimuth, kAzimuthLabel}, {Kind::Bearing, kBearingLabel}}) {
  SetCopyToEdit(false);
}

// Copy-to-edit is not touched here, so the base class's own setting holds, unlike in
// CDirectionScroll with its two like-named options.
CTangentOrChordDirectionScroll::CTangentOrChordDirectionScroll()
    : CScrollButton({{Kind::Azimuth, kAzimuthLabel},
                     {Kind::Bearing, kBearingLabel},
                     {Kind::ChordAzimuth, TextId{4634}},
                     {Kind::ChordBearing, TextId{4622}}}) {}

// The azimuth has a label of its own here, though its kind is the same as in the direction
// buttons.
CDistanceDirectionScroll::CDistanceDirectionScroll()
    : CScrollButton({{Kind::HorizontalDistance, kDistanceLabel}, {Kind::Azimuth, TextId{3129}}}) {}

CStationLengthScroll::CStationLengthScroll()
    : CScrollButton({{Kind::Station, TextId{2314}}, {Kind::HorizontalDistance, kDistanceLabel}}) {}

CLocationScroll::CLocationScroll()
    : CScrollButton({{Kind::Coordinates, TextId{1859}}, {Kind::FromPoint, kPointLabel}}) {}

CElevationPointScroll::CElevationPointScroll()
    : CScrollButton({{Kind::Elevation, kElevationLabel}, {Kind::FromPoint, kPointLabel}}) {}

// The vertical distance is labelled differently here than in CVerticalDistanceElevationScroll,
// while the kind is the same.
CVerticalOffsetScroll::CVerticalOffsetScroll()
    : CScrollButton({{Kind::VerticalDistance, TextId{3344}}, {Kind::Grade, TextId{2092}}}) {
  SetCopyToEdit(false);
}

CVerticalDistanceElevationScroll::CVerticalDistanceElevationScroll()
    : CScrollButton({{Kind::VerticalDistance, TextId{2805}}, {Kind::Elevation, kElevationLabel}}) {
  SetCopyToEdit(false);
}

// The flag changes only the two labels; the kinds stay the same, so code that asks for the chosen
// kind need not know which labels are shown.
CFeatureOrCodeScroll::CFeatureOrCodeScroll(bool longLabels)
    : CScrollButton({{Kind::Description, longLabels ? TextId{2065} : TextId{7428}},
                     {Kind::FeatureCode, longLabels ? TextId{7429} : TextId{7426}}}) {
  SetCopyToEdit(false);
}

// All nine parts are passed whichever button this is, so SetItemValueText also gets kinds that the
// button does not list, such as the tangent for CArc1Scroll.
void CurvePartScroll::SetValueTexts(const CurveParts& curve) {
  // The first pair is spelled out because it fixes the element type for the braced pairs after it.
  // Angles and distances have separate loops as they are formatted differently.
  for (const auto& [kind, angle] : {std::pair(Kind::Delta, curve.delta),
                                    {Kind::DegreeArc, curve.degreeArc},
                                    {Kind::DegreeChord, curve.degreeChord}}) {
    SetItemValueText(kind, FormatAngleDefault(angle, kFieldForm));
  }
  for (const auto& [kind, distance] : {std::pair(Kind::Radius, curve.radius),
                                       {Kind::ArcLength, curve.length},
                                       {Kind::Chord, curve.chord},
                                       {Kind::Tangent, curve.tangent},
                                       {Kind::External, curve.external},
                                       {Kind::MiddleOrdinate, curve.middleOrdinate}}) {
    SetItemValueText(kind, FormatDistance(distance, kEditFormWithUnit));
  }
}

CArc1Scroll::CArc1Scroll()
    : CurvePartScroll({{Kind::Radius, TextId{1782}},
                       {Kind::Delta, kDeltaLabel},
                       {Kind::DegreeArc, TextId{2367}},
                       {Kind::DegreeChord, TextId{1932}}}) {}

// The texts go in before the selection, so the option selected already has the value of this
// curve.
void CArc1Scroll::SetFromCurve(const CurveParts& curve, std::optional<ArcCurvaturePart> part) {
  SetValueTexts(curve);
  for (const auto& [named, kind] : {std::pair(ArcCurvaturePart::Radius, Kind::Radius),
                                    {ArcCurvaturePart::Delta, Kind::Delta},
                                    {ArcCurvaturePart::DegreeArc, Kind::DegreeArc},
                                    {ArcCurvaturePart::DegreeChord, Kind::DegreeChord}}) {
    // An empty optional equals none of the named parts, so nothing is selected then. With
    // DegreeArc, only the third pair matches.
    if (part == named) SelectItem(kind);
  }
}

CArc2Scroll::CArc2Scroll()
    : CurvePartScroll({{Kind::Delta, kDeltaLabel},
                       {Kind::ArcLength, TextId{1159}},
                       {Kind::Chord, TextId{2507}},
                       {Kind::Tangent, TextId{2366}},
                       {Kind::External, TextId{3477}},
                       {Kind::MiddleOrdinate, TextId{3128}}}) {}

// Works as in CArc1Scroll, but the part is a plain value whose None has no pair in the table. A
// new part needs a pair here, or choosing it would leave the selection unchanged.
void CArc2Scroll::SetFromCurve(const CurveParts& curve, ArcExtentPart part) {
  SetValueTexts(curve);
  for (const auto& [named, kind] : {std::pair(ArcExtentPart::Delta, Kind::Delta),
                                    {ArcExtentPart::Length, Kind::ArcLength},
                                    {ArcExtentPart::Chord, Kind::Chord},
                                    {ArcExtentPart::Tangent, Kind::Tangent},
                                    {ArcExtentPart::MiddleOrdinate, Kind::MiddleOrdinate},
                                    {ArcExtentPart::External, Kind::External}}) {
    if (part == named) SelectItem(kind);
  }
}

}  // namespace corvane
