#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace corvane {

/// What the instrument is doing while the action dialog shows.
enum class InstrumentAction {
  Measuring = 0,
  MeasuringWithBacksightHeight = 1,  ///< Names the target height as that of the backsight.
  Turning = 2,
  TurningAgain = 3,
  Searching = 4,
};

/// A small window that says what the instrument is doing and to which target, with Cancel when the action may be
/// stopped. It starts and polls nothing: the caller pumps it with `PumpAndCheckClosed` while it polls the instrument.
class CActionDialog : public CDialogCEShared {
 public:
  CActionDialog();

  /// Fills the texts for the action and opens the window. False when the window cannot be made, or when a
  /// measurement has no current target.
  bool RunAction(InstrumentAction action, bool cancellable);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  [[nodiscard]] bool FillMeasuringTexts(InstrumentAction action);
  void FillSearchingTexts();

  IconId m_icon;
  QString m_title;
  QString m_firstLine;
  QString m_secondLine;
  QString m_thirdLine;
  bool m_cancellable = true;
};

}  // namespace corvane
