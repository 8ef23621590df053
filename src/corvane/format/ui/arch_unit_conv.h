#pragma once

#include "corvane/namespace.h"
#include "framework/lengths.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

/// Converts a length typed as feet, inches and a fraction of an inch into the job's unit and the two other lengths, as
/// the surveyor types. Opened from a distance field, or while an edit has the focus, it writes the length back there.
/// The foot of a metre job's entry and the last length are kept for the program's run.
class CArchUnitConv : public CDialogCE {
 public:
  static constexpr ControlId kFeet{2967};
  static constexpr ControlId kInches{2968};
  static constexpr ControlId kNumerator{2969};
  static constexpr ControlId kDenominator{2970};
  static constexpr ControlId kJobUnitText{2965};
  static constexpr ControlId kSecondText{3680};
  static constexpr ControlId kThirdText{3681};
  static constexpr ControlId kInternationalFeet{3682};
  static constexpr ControlId kUsSurveyFeet{3683};
  static constexpr ControlId kCompute{2966};

  explicit CArchUnitConv(Window* owner = nullptr);
  /// From a field holding that length in metres (unset for none): the result can be used.
  CArchUnitConv(double metres, Window* owner);
  ~CArchUnitConv() override;

  /// Starts from the focused edit, if one has the focus, and writes the result back into it on OK.
  DialogResult DoModal() override;

  /// The last length converted in the run, in metres.
  [[nodiscard]] static double GetResult();
  /// The result as a field of the job's unit shows it.
  [[nodiscard]] static QString GetResultText();
  /// The length that a distance field's text stands for, in feet and inches or the job's unit, in metres; 0 for a
  /// text without a number.
  [[nodiscard]] static double ReadFieldLength(const QString& text);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  /// Works the length out from the entry and tidies the entry; false for an entry with its signs in the wrong places.
  bool Recompute();
  void ShowValueTexts();
  void ShowEntryFoot();
  void StartLive();
  void StopLive();
  void OnTick();
  void OnFootChosen();
  void OnCompute();
  [[nodiscard]] double MetresPerEntryFoot() const;

  int m_footChoice;  ///< 0 international, 1 US survey feet; matters in a metre job only
  double m_value;
  int m_feet = 0;
  int m_inches = 0;
  int m_numerator = 0;
  int m_denominator = 2;
  bool m_launchedFromField = false;
  bool m_live = false;
  QString m_jobUnitText;
  QString m_secondText;
  QString m_thirdText;
  CPreciseTimer m_timer;
  WindowHandle m_target = WindowHandle::None;
};

}  // namespace corvane
