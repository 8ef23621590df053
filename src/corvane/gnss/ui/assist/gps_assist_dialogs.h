#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"

namespace corvane {

/// Where the surveyor switches the GNSS assist of a robotic instrument on, and chooses whether the instrument searches
/// only near the receiver's height. It tells which receiver the assist would use. The options last for the run.
class CGPSAssistSettings : public CDialogCE {
 public:
  explicit CGPSAssistSettings(Window* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void OnAssistClicked();
  void ApplyAssistRule();

  bool m_assist = false;
  bool m_searchWindow = false;
};

/// Shows twice a second the receiver's position, where the assist puts it on the instrument's grid, and the circle
/// readings toward it.
class CGPSAssistStatus : public CDialogCE {
 public:
  CGPSAssistStatus();

 protected:
  void OnInitDialog() override;

 private:
  void ShowValues();

  CPreciseTimer m_timer;
};

/// The assist's turn toward the receiver, with the program's search for the prism after it.
void TurnToGnssPosition(double fallbackZenith);

}  // namespace corvane
