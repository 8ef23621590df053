#pragma once

#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

// Rows for angles and directions. Exchange them with DDX_CompoundDouble.
namespace corvane {

/// A signed horizontal angle.
class CCompoundAngleControl : public CCompoundControl {
 public:
  CCompoundAngleControl();

  void SetAngle(double angle) override { ShowValue(angle); }

  /// The number of an angle's text for the entry aids: packed degrees (or grads), without the letters of a bearing.
  [[nodiscard]] static double ReadAngleNumber(const QString& text);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  std::optional<double> ReadNumberForEntryAid() override;
};

class CCompoundZenithControl : public CCompoundControl {
 public:
  CCompoundZenithControl();

  void SetZenith(double zenith) override { ShowValue(zenith); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

using CCompoundZenithControlShort = CCompoundZenithControl;

/// A direction whose option says whether it is shown as an azimuth or a bearing; either can be typed. It opens in the
/// form of the settings. The option button is its caption: see `SetOptionLabels`.
class DirectionRow : public CCompoundControl {
 protected:
  DirectionRow();

  /// Azimuth or Bearing.
  [[nodiscard]] static ScrollItemType GetPreferredOption();

  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;
  void ExchangeState(RowState& state) override { state.Exchange(m_dValue); }
  std::optional<double> ReadNumberForEntryAid() override;
};

class CCompoundDirectionControl : public DirectionRow {
 public:
  CCompoundDirectionControl();

  void SetDirection(double direction) override { ShowValue(direction); }

 private:
  CDirectionScroll m_btnOption;
};

/// The direction of a curve's start tangent or of its chord. The options not on show follow what the row shows,
/// however it came there: typed, set, or turned by a menu command.
class CCompoundTangentOrChordDirectionControl : public DirectionRow {
 public:
  CCompoundTangentOrChordDirectionControl();

  /// The chord lies half the central angle to the side that the curve turns to; a line's chord is its direction. The
  /// options not on show follow at once.
  void SetTurnData(double centralAngle, bool counterClockwise);
  /// Shows the direction under the present option, and gives the other options what follows from it.
  void SetDirection(double direction) override;
  /// The same given the tangent, whichever option is on show.
  void SetTangent(double tangent) { SetDirection(IsChord() ? tangent + m_tangentToChord : tangent); }
  /// The start tangent of the curve that `SetTurnData` last described, from the direction read last.
  [[nodiscard]] double GetTangent() const { return IsChord() ? m_dValue - m_tangentToChord : m_dValue; }
  [[nodiscard]] bool IsChord() const;
  /// Turns the row from the chord to the tangent, in the form of the settings; a tangent on show stays as it is.
  void ShowTangentOption();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnCommand(const Command& command) override;
  /// The option is remembered with the value: a chord shown again as a tangent would be another curve.
  void ExchangeState(RowState& state) override { CCompoundControl::ExchangeState(state); }

 private:
  /// Gives each option the text of the direction on show, as the tangent or as the chord.
  void GiveOptionsTheirTexts();

  CTangentOrChordDirectionScroll m_btnOption;
  double m_tangentToChord;
};

/// The same with buttons for a quarter turn either way.
class CCompoundTangentOrChordDirectionControlWTurns : public CCompoundTangentOrChordDirectionControl {
 public:
  CCompoundTangentOrChordDirectionControlWTurns();

 protected:
  void OnInitDialog() override;
};

}  // namespace corvane
