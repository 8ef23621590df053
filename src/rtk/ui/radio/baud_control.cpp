/*
 * Fills a combo box with standard baud rates between two limits and converts between its selection
 * and a rate.
 */
#include "rtk/ui/radio/baud_control.h"

#include <array>

namespace rtk {
namespace {

// Must stay ascending, because FillRates stops at the first rate above the maximum. Limits of 4800
// and 38400 list 4800, 9600, 19200 and 38400.
constexpr std::array kStandardRates{300,   600,   1200,   2400,   4800,   9600,  19200,
                                    38400, 57600, 115200, 153600, 230400, 460800};

}  // namespace

void CRtkBaudControl::FillRates() {
  ResetContent();
  for (const int rate : kStandardRates) {
    if (rate < m_minimum) continue;
    if (rate > m_maximum) break;
    AddStringWithData(QString::number(rate), rate);
  }
}

void CRtkBaudControl::SelectBaud(int baudRate) {
  const int index = FindItemData(baudRate);
  SetCurSel(index >= 0 ? index : 0);
}

int CRtkBaudControl::GetBaud() const {
  const int index = GetCurSel();
  return index >= 0 ? GetItemData(index).As<int>() : kUnchosenBaudRate;
}

void DDX_RtkBaud(CDataExchange& dx, ControlId id, int& baudRate) {
  // Throws std::bad_cast if the control is of another class.
  auto& control = dynamic_cast<CRtkBaudControl&>(dx.PrepareCtrl(id));
  if (dx.IsSaving()) {
    baudRate = control.GetBaud();
  } else {
    control.SelectBaud(baudRate);
  }
}

}  // namespace rtk
