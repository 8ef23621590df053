#pragma once

#include <optional>

#include "framework/ui/dialog_shared.h"
#include "instruments/messages.h"

namespace instruments {

class CInstrument;

/// Leads the surveyor through a collimation on both faces, from the screen or with the instrument's own keys. It ends
/// with OK once the faces have been measured equally often and the instrument has worked out the result.
class CCollimationDlg : public CDialogCEShared {
 public:
  enum class Mode { Telescope, Tracker };

  CCollimationDlg(CInstrument& instrument, Mode mode);

 protected:
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  void OnInstrumentKey(Param event, Param);
  void Measure();
  [[nodiscard]] bool CountMeasurement();
  void ChangeFace();
  /// The instrument reads its angles all the time, except while it does something else.
  void Interrupt(void (CCollimationDlg::*step)());
  void StartContinuousShots();
  void StopContinuousShots();

  CInstrument& m_instrument;
  Mode m_mode;
  int m_faceOneCount = 0;
  int m_faceTwoCount = 0;
  bool m_shooting = false;
  std::optional<InstrumentEventClaim> m_eventClaim;
};

}  // namespace instruments
