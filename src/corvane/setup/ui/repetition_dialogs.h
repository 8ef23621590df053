#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/statics.h"
#include "framework/ui/dialog.h"
#include "platform/ui/controls.h"

namespace corvane {

/// The picture of a telescope being turned over, shown while the surveyor is to change face. It blinks in two beats
/// with a pause between them, so that it draws the eye.
class CFlipGun : public StaticIcon {
 public:
  CFlipGun();

  void StartAnimation();
  void StopAnimation();

 private:
  void OnTick();

  int m_frame = 0;
  bool m_running = false;
};

/// Asks the surveyor to sight the target and measure. Measure, or the instrument's key, ends it with Ok.
class CRepetitionShotsPrompt : public CDialogCE {
 public:
  CRepetitionShotsPrompt();

  QString m_prompt;
  QString m_title;
  bool m_showFlipGun = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  /// The instrument's measure key presses Measure while the prompt is open.
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  CFlipGun m_flipGun;
};

/// After a failed shot or check: accept (Ok), measure again (Retry) or stop (Cancel).
class CRepetitionShotsRetry : public CDialogCE {
 public:
  CRepetitionShotsRetry();

  QString m_text;
  bool m_showAccept = false;
  bool m_showFlipGun = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CFlipGun m_flipGun;
};

/// Shown while sets are measured: which set and which shot is under way, and what the instrument is doing. It lives
/// from the start of the run to its end; the run asks it after each step whether the surveyor closed it.
class CRepetitionShotsProgress : public CDialogCE {
 public:
  enum class State { Turning = 0, Pointing = 1, Measuring = 2, Reducing = 3, Locking = 4 };

  CRepetitionShotsProgress();

  [[nodiscard]] bool OpenProgress(int orderType, int setCount, unsigned measureMask);
  void SetTargetName(const QString& name) { m_targetName = name; }
  void ShowStep(int setIndex, int step);
  void SetState(State state);
  void SetAutomatic(bool on);
  bool PumpAndCheckClosed() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  void LabelRows();
  void ShowLinkText();

  int m_orderType = 0;
  unsigned m_measureMask = 0;
  int m_setCount = 0;
  QString m_targetName;
  bool m_automatic = false;
  /// The run is pumping through PumpAndCheckClosed, as it does while it waits for the instrument and between steps.
  bool m_runPumping = false;
  CFlipGun m_flipGun;
};

}  // namespace corvane
