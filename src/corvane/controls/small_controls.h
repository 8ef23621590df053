#pragma once

#include <span>

#include "corvane/namespace.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/data_exchange.h"
#include "jobfile/db_id.h"

// Controls that fill themselves. A screen keeps one as a member, and puts it in its place with DDX_Control.
namespace corvane {

class CBaudControl : public CCustomComboBox {
 public:
  CBaudControl();

  /// A rate that is not offered selects the lowest.
  void SetBaudRate(int rate);
  [[nodiscard]] int GetBaudRate() const;
};

void DDX_BaudRate(CDataExchange& dx, ControlId id, int& rate);

class CComPortCtrl : public CCustomComboBox {
 public:
  static constexpr int kBluetoothPort = 99;
  static constexpr int kNoPort = -1;

  explicit CComPortCtrl(bool allowBluetooth = true);

  /// A port that is not offered selects the first entry.
  void SetPort(int port);
  [[nodiscard]] int GetPort() const { return GetItemData(GetCurSel()).As<int>(); }
  [[nodiscard]] bool IsBluetoothSelected() const { return GetPort() == kBluetoothPort; }
  void ShowBluetoothEntry(bool show);
};

/// An enabled box must have a port selected.
void DDX_ComPort(CDataExchange& dx, ControlId id, int& port);

class CSmallBusyIndicator : public CSmallAnimatedIcon {
 public:
  CSmallBusyIndicator();

  void StartBusy();
  void StopBusy();
};

/// Yes-or-no options as a list of check boxes. A tap anywhere on a row switches it.
class COptionListCtrl : public CEasyListCtrl {
 public:
  COptionListCtrl();

  /// The new row. For DDX_OptionList, `data` points to the bool that the option stands for.
  int AddOption(const QString& text, Param data) { return AddRow({text}, data); }
  /// -1 when there is no such text.
  int AddOptionById(TextId text, Param data);

 protected:
  void ApplyLayout(const LayoutNode& node) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool m_checkedBeforeTap = false;
};

/// Puts the list in its place, and exchanges each row with its bool.
void DDX_OptionList(CDataExchange& dx, ControlId id, COptionListCtrl& list);

struct ComboEntry {
  QString text;
  Param data;
};

/// The number of entries added.
int FillComboBox(CCustomComboBox& combo, std::span<const ComboEntry> entries);

/// For a combo box whose item data are record numbers. Loading an id that no entry has selects the first entry.
void DDX_ComboRecordId(CDataExchange& dx, ControlId id, CDbId& recordId);

}  // namespace corvane
