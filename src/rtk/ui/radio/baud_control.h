#pragma once

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "rtk/namespace.h"

namespace rtk {

/// A choice of the standard baud rates between two limits, each entry's data its rate.
class CRtkBaudControl : public CCustomComboBox {
 public:
  static constexpr int kNoLimit = -1;
  static constexpr int kHighestLimit = 115200;
  /// What a control without a choice answers.
  static constexpr int kUnchosenBaudRate = 4800;

  /// Set the limits before the control is filled; an upper limit above 115,200 is taken as 115,200.
  void SetMinimum(int baudRate) { m_minimum = baudRate; }
  void SetMaximum(int baudRate) { m_maximum = std::min(baudRate, kHighestLimit); }
  /// Lists every standard rate from the lower limit up to the upper one.
  void FillRates();
  /// The entry of that rate, or else the first.
  void SelectBaud(int baudRate);
  [[nodiscard]] int GetBaud() const;

 private:
  int m_minimum = kNoLimit;
  int m_maximum = kHighestLimit;
};

/// Saves the chosen rate, or loads the entry of the rate.
void DDX_RtkBaud(CDataExchange& dx, ControlId id, int& baudRate);

}  // namespace rtk
