#pragma once

#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

// The rows of the curve screens.
namespace corvane {

/// One part of a circular curve: an angle or a distance, as `GetValueKind` says. Exchange it with DDX_CompoundDouble.
class CurvePartRow : public CCompoundControl {
 public:
  void SetAngle(double angle) override { ShowValue(angle); }
  void SetDistance(double distance) override { ShowValue(distance); }
  [[nodiscard]] bool IsAngle() const;

 protected:
  explicit CurvePartRow(bool groundToGrid);

  [[nodiscard]] virtual CurvePartScroll& GetOptionButton() = 0;
  void OnOptionChanged(ScrollItemType option) override;
  /// The other options of a restored row hold the parts of the curve that was solved last.
  void ExchangeState(RowState& state) override;

 private:
  bool m_groundToGrid;
};

/// How sharp the curve is: its radius, central angle or degree of curve. Zero is refused.
class CCompoundArc1Control : public CurvePartRow {
 public:
  /// `groundToGrid` puts the scaling of a distance on the menu.
  explicit CCompoundArc1Control(bool groundToGrid = true);

  void SetFromCurve(const CurveParts& curve, std::optional<ArcCurvaturePart> part = {});
  void RemoveDeltaOption();
  void AddTangentOption();
  /// The radius that the value read last stands for. A central angle needs the chord; a tangent length gives 1.
  [[nodiscard]] double GetRadius(double chord) const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  CurvePartScroll& GetOptionButton() override { return m_btnOption; }
  std::optional<double> ReadNumberForEntryAid() override;

 private:
  CArc1Scroll m_btnOption;
  bool m_zeroAllowed = false;
};

/// How long the curve is.
class CCompoundArc2Control : public CurvePartRow {
 public:
  explicit CCompoundArc2Control(bool groundToGrid = true);

  void SetFromCurve(const CurveParts& curve, ArcExtentPart part = ArcExtentPart::None);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  CurvePartScroll& GetOptionButton() override { return m_btnOption; }

 private:
  CArc2Scroll m_btnOption;
};

/// Two radio buttons. Exchange it with DDX_CompoundFlag.
class ChoiceRow : public CCompoundControl {
 public:
  static constexpr ControlId kFirstChoice{640};
  static constexpr ControlId kSecondChoice{641};

 protected:
  explicit ChoiceRow(DialogId layout) : CCompoundControl(layout) {}

  void DoDataExchange(CDataExchange& dx) override { DDX_Choice(dx, kFirstChoice, m_bChoice); }
  void ExchangeState(RowState& state) override { state.Exchange(m_bChoice); }
};

/// True for a turn to the left.
class CCompoundTurnControl : public ChoiceRow {
 public:
  CCompoundTurnControl() : ChoiceRow(DialogId{1880}) {}
};

/// True for a spiral that runs from the tangent into the curve.
class CCompoundSpiralDirectionControl : public ChoiceRow {
 public:
  CCompoundSpiralDirectionControl() : ChoiceRow(DialogId{1979}) {}
};

/// True for the larger of two arcs.
class CCompoundLargeControl : public ChoiceRow {
 public:
  CCompoundLargeControl() : ChoiceRow(DialogId{1893}) {}
};

// A row fits whatever width it is given, so the narrow forms need no classes of their own.
using CCompoundArc1ControlSmall = CCompoundArc1Control;
using CCompoundArc2ControlSmall = CCompoundArc2Control;
using CCompoundTurnControlSmall = CCompoundTurnControl;

}  // namespace corvane
