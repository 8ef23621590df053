#pragma once

#include "framework/ui/dialog_shared.h"
#include "framework/ui/precise_timer.h"
#include "instruments/instruments.h"
#include "instruments/ui/bubble_controls.h"

namespace instruments {

/// The active instrument's electronic level, with its compensator and laser plummet. Closing the screen switches the
/// compensator as its check box says; it closes by itself when the instrument does not answer.
class CLevelBubble : public CDialogCEShared {
 public:
  static constexpr DialogResult kClosed{8};

  CLevelBubble();
  ~CLevelBubble() override;

  /// False while the screen is open and for a second afterwards, since an instrument that is still tilted asks for it
  /// again at once.
  [[nodiscard]] static bool MayOpen();

  bool PreTranslateMessage(const KeyEvent& key) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override { OnCancel(); }
  void OnCancel() override;

 private:
  void OnTick(Param timerId, Param);
  void ShowTilts(const std::optional<Tilts>& reading);
  void EnableCompensatorButton();
  void SwitchCompensatorOn();
  void ChangePlummetLevel();
  [[nodiscard]] bool IsTooTiltedToClose() const;
  void StopLevelling();

  InstrumentHandle m_instrument = iGetInstrument();
  bool m_levelling = false;
  bool m_levellingStarted = false;  ///< The instrument was asked for its levelling data.
  bool m_showNextReading = true;
  Tilts m_tilts;
  C3dLevelBubbleCtrl m_roundLevel;
  CTrunnionBubbleCtrl m_trunnionLevel;
  CSightingBubbleCtrl m_sightingLevel;
  CPreciseTimer m_timer;
};

}  // namespace instruments
