/*
 * Runs the two option rows that describe a circular curve, one for its sharpness and one for its
 * extent. Their shared base ties an option to a number: the option decides which menu the row has,
 * whether the edit is exchanged as an angle or as a distance, and what the number stands for. A
 * number therefore has no meaning without its option, and the two are saved and restored together.
 */
#include "corvane/controls/rows/curve_rows.h"

#include <cmath>

#include <QScopedValueRollback>

#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/row_layouts.h"
#include "corvane/core/units.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kTangentLabel{2605};
/// In the job's unit: the arc or chord on which a degree of curve is measured.
constexpr double kDegreeOfCurveLength = 100;
constexpr double kNoRadius = 1.0;

// Half the chord over the sine of half the angle, in radians: a chord of 100 and an angle of 60
// degrees give 50 / 0.5 = 100. A negative angle still gives a positive radius, but zero would
// divide by zero, so GetRadius returns before it gets here.
double RadiusFromChord(double chord, double centralAngle) {
  return std::abs(chord / 2 / std::sin(centralAngle / 2));
}

}  // namespace

CurvePartRow::CurvePartRow(bool groundToGrid) : CCompoundControl(kOptionRowLayout), m_groundToGrid(groundToGrid) {
  // Starts away from zero, which the sharpness row refuses.
  m_dValue = 1.0;
}

bool CurvePartRow::IsAngle() const {
  const ScrollItemType kind = GetValueKind();
  return kind == ScrollItemType::Delta || kind == ScrollItemType::DegreeArc || kind == ScrollItemType::DegreeChord;
}

void CurvePartRow::OnOptionChanged(ScrollItemType) {
  SetMenu(IsAngle() ? GetAngleMenu() : GetDistanceMenu(m_groundToGrid));
}

void CurvePartRow::ExchangeState(RowState& state) {
  if (state.IsRestoring()) GetOptionButton().SetValueTexts(LastCurveValues());
  ScrollItemType option = GetValueKind();
  double value = m_dValue;
  state.Exchange(option);
  // Option and value pass through locals, so a restored pair can be dropped whole. The order of
  // the two calls is the order in the saved state.
  state.Exchange(value);

  // A value that was remembered under an option which has gone since means nothing under another.
  if (!GetOptionButton().HasItem(option)) return;
  SelectOption(option);
  // Set after the option, so that the restored value stands whatever the selection did to it.
  m_dValue = value;
}

CCompoundArc1Control::CCompoundArc1Control(bool groundToGrid) : CurvePartRow(groundToGrid) {
  UseOptionButton(m_btnOption);
}

void CCompoundArc1Control::SetFromCurve(const CurveParts& curve, std::optional<ArcCurvaturePart> part) {
  m_btnOption.SetFromCurve(curve, part);
}

void CCompoundArc1Control::RemoveDeltaOption() {
  // Moves off the option first, so that the button is not left on one that has been removed.
  if (GetValueKind() == ScrollItemType::Delta) m_btnOption.SelectNext();
  m_btnOption.RemoveItem(ScrollItemType::Delta);
}

void CCompoundArc1Control::AddTangentOption() {
  if (m_btnOption.HasItem(ScrollItemType::Tangent)) return;
  m_btnOption.AddItem(LoadResourceString(kTangentLabel), ScrollItemType::Tangent);
}

double CCompoundArc1Control::GetRadius(double chord) const {
  if (m_dValue == 0) return kNoRadius;
  switch (GetValueKind()) {
    case ScrollItemType::Radius:
      return m_dValue;
    case ScrollItemType::DegreeArc:
      // An arc is its radius times its angle, so the fixed arc, converted to metres, is divided by
      // the angle: 100 m at 0.1 radians gives 1000 m.
      return DisplayDistanceToMeters(kDegreeOfCurveLength) / m_dValue;
    case ScrollItemType::DegreeChord:
      return RadiusFromChord(DisplayDistanceToMeters(kDegreeOfCurveLength), m_dValue);
    case ScrollItemType::Delta:
      return RadiusFromChord(chord, m_dValue);
    default:
      return kNoRadius;
  }
}

void CCompoundArc1Control::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  if (IsAngle()) {
    m_zeroAllowed ? DDX_Angle(dx, kRowEdit, m_dValue) : DDX_NonZeroAngle(dx, kRowEdit, m_dValue);
  } else {
    m_zeroAllowed ? DDX_Distance(dx, kRowEdit, m_dValue) : DDX_NonZeroDistance(dx, kRowEdit, m_dValue);
  }
}

std::optional<double> CCompoundArc1Control::ReadNumberForEntryAid() {
  // Zero is let through only during this call; the rollback restores the stricter check on return.
  const QScopedValueRollback allowed(m_zeroAllowed, true);
  return CCompoundControl::ReadNumberForEntryAid();
}

CCompoundArc2Control::CCompoundArc2Control(bool groundToGrid) : CurvePartRow(groundToGrid) {
  UseOptionButton(m_btnOption);
}

void CCompoundArc2Control::SetFromCurve(const CurveParts& curve, ArcExtentPart part) {
  m_btnOption.SetFromCurve(curve, part);
}

void CCompoundArc2Control::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  IsAngle() ? DDX_Angle(dx, kRowEdit, m_dValue) : DDX_Distance(dx, kRowEdit, m_dValue);
}

}  // namespace corvane
