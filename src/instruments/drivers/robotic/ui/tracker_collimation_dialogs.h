#pragma once

#include <array>
#include <optional>

#include "framework/ui/dialog_shared.h"
#include "instruments/messages.h"
#include "instruments/namespace.h"

namespace instruments {

class CCvMarlin;
class CRoboticInstrument;

/// Tells the surveyor where to aim during a tracker collimation and waits for Measure, on the screen or on the
/// instrument. While it is open it receives the instrument's keys.
class TrackerCollimationMeasureDlg : public CDialogCEShared {
 protected:
  /// `turning` is the instrument whose second key turns the telescope to the other face; none ignores that key.
  TrackerCollimationMeasureDlg(CRoboticInstrument* turning, QString prompt, Window* parent);

  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  void OnInstrumentKey(Param event, Param value);
  void TurnTelescope();

  CRoboticInstrument* m_turning;
  QString m_prompt;
  std::optional<InstrumentEventClaim> m_eventClaim;
};

class CCvMarlinTrackerCollimationMeasureDlg : public TrackerCollimationMeasureDlg {
 public:
  CCvMarlinTrackerCollimationMeasureDlg(CCvMarlin& instrument, QString prompt, Window* parent = nullptr);
};

class CMorwickQxTrackerCollimationMeasureDlg : public TrackerCollimationMeasureDlg {
 public:
  explicit CMorwickQxTrackerCollimationMeasureDlg(QString prompt, Window* parent = nullptr);
};

/// The tracker's offsets before and after a tracker collimation, in radians: X and Y each. It ends with OK to store
/// the new ones and with Cancel to leave them.
class TrackerCollimationDlg : public CDialogCEShared {
 protected:
  TrackerCollimationDlg(int decimals, const std::array<double, 4>& offsets, Window* parent);

  void OnInitDialog() override;
  /// The screen's own Close asks as Cancel does.
  void OnCancel() override { OnLeave(); }

 private:
  void OnLeave();

  int m_decimals;
  std::array<double, 4> m_offsets;
};

class CCvMarlinTrackerCollimationDlg : public TrackerCollimationDlg {
 public:
  explicit CCvMarlinTrackerCollimationDlg(const std::array<double, 4>& offsets, Window* parent = nullptr);
};

class CMorwickQxTrackerCollimationDlg : public TrackerCollimationDlg {
 public:
  explicit CMorwickQxTrackerCollimationDlg(const std::array<double, 4>& offsets, Window* parent = nullptr);
};

}  // namespace instruments
