/*
 * Fills combo boxes, a busy icon and a check-box list as they are constructed, and exchanges their
 * values with a dialog's variables. Combo entries carry their values as item data, so a choice is
 * found by value and not by position. Each exchange function serves both loading and saving, with
 * dx.IsSaving() telling the two apart where it matters.
 */
#include "corvane/controls/small_controls.h"

#include <algorithm>

#include <QMouseEvent>

#include "corvane/format/ui/field_checks.h"
#include "corvane/settings/settings_groups.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr int kDefaultBaudRate = 4800;
constexpr int kLastSerialPort = 98;
constexpr TextId kNoPortChosen{5712};

constexpr IconId kBusyFrames[] = {IconId{20805}, IconId{20801}, IconId{20806}, IconId{20802},
                                  IconId{20807}, IconId{20803}, IconId{20808}, IconId{20804}};
constexpr auto kBusyFramePeriod = 100ms;

constexpr ListStyle kOptionListStyle = ListStyle::CheckBoxes | ListStyle::NoHeadings;

}  // namespace

CBaudControl::CBaudControl() {
  for (const int rate : kOfferedBaudRates) AddStringWithData(QString::number(rate), rate);
}

void CBaudControl::SetBaudRate(int rate) {
  SetCurSel(std::max(0, FindItemData(rate)));
}

int CBaudControl::GetBaudRate() const {
  return GetCurSel() < 0 ? kDefaultBaudRate : GetItemData(GetCurSel()).As<int>();
}

void DDX_BaudRate(CDataExchange& dx, ControlId id, int& rate) {
  DDX_ComboItemData(dx, id, rate);
  // Saving takes the control's own answer over that of the general exchange, so a box with no
  // selection saves 4800.
  if (dx.IsSaving()) rate = dx.Dialog().Item<CBaudControl>(id).GetBaudRate();
}

CComPortCtrl::CComPortCtrl(bool allowBluetooth) {
  // The ports end at 98 because 99 is the item data that marks the Bluetooth entry.
  for (int port = 1; port <= kLastSerialPort; ++port) AddStringWithData(Format("COM %d", port), port);
  ShowBluetoothEntry(allowBluetooth);
}

void CComPortCtrl::SetPort(int port) {
  SetCurSel(std::max(0, FindItemData(port)));
}

void CComPortCtrl::ShowBluetoothEntry(bool show) {
  const int index = FindItemData(kBluetoothPort);
  // The entry goes in at the top, so while it is shown, a port that SetPort cannot find falls back
  // to Bluetooth.
  if (show && index < 0) SetItemData(InsertString(0, "Bluetooth"), kBluetoothPort);
  if (show || index < 0) return;

  // The selection must move to port 1 before the deletion, while the selected entry can still be
  // read.
  if (IsBluetoothSelected()) SetPort(1);
  DeleteString(index);
}

void DDX_ComPort(CDataExchange& dx, ControlId id, int& port) {
  DDX_ComboItemData(dx, id, port);
  const bool missing = dx.IsSaving() && port == CComPortCtrl::kNoPort;
  if (missing && dx.Dialog().Item(id).IsWindowEnabled()) FailDataExchange(dx, kNoPortChosen);
}

CSmallBusyIndicator::CSmallBusyIndicator() {
  SetCenterIcon(true);
  for (const IconId frame : kBusyFrames) AddFrameById(frame);
}

void CSmallBusyIndicator::StartBusy() {
  Start(kBusyFramePeriod);
}

void CSmallBusyIndicator::StopBusy() {
  Stop(1);
}

COptionListCtrl::COptionListCtrl() {
  SetExtendedStyle(kOptionListStyle);
  // A long option is read whole, on as many lines as it takes.
  SetRowsWrap(true);
  AddColumn(" ");
  // A tap on the box itself has switched it already.
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) {
    if (GetCheck(cell.row()) != m_checkedBeforeTap) return;
    SetCheck(cell.row(), !m_checkedBeforeTap);
    Notify(Notification::ItemCheck, cell.row(), 0);
  });
}

void COptionListCtrl::ApplyLayout(const LayoutNode& node) {
  CEasyListCtrl::ApplyLayout(node);
  SetExtendedStyle(kOptionListStyle);
  FitColumnsToWidth();
}

void COptionListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // The state is read before the base class handles the release, since that handling may switch
  // the box and emit the click. The handler in the constructor compares the two states to avoid
  // switching the row twice.
  m_checkedBeforeTap = GetCheck(indexAt(event->pos()).row());
  CEasyListCtrl::mouseReleaseEvent(event);
}

int COptionListCtrl::AddOptionById(TextId text, Param data) {
  const QString label = LoadResourceString(text);
  return label.isEmpty() ? -1 : AddOption(label, data);
}

void DDX_OptionList(CDataExchange& dx, ControlId id, COptionListCtrl& list) {
  DDX_Control(dx, id, list);
  for (int row = 0; row < list.GetItemCount(); ++row) {
    // Each row's data is dereferenced in both directions, so it must be a non-null pointer to a
    // bool that is still alive.
    bool& option = *list.GetItemData(row).As<bool*>();
    if (dx.IsSaving()) {
      option = list.GetCheck(row);
    } else {
      list.SetCheck(row, option);
    }
  }
}

int FillComboBox(CCustomComboBox& combo, std::span<const ComboEntry> entries) {
  for (const ComboEntry& entry : entries) combo.AddStringWithData(entry.text, entry.data);
  return static_cast<int>(entries.size());
}

void DDX_ComboRecordId(CDataExchange& dx, ControlId id, CDbId& recordId) {
  // The number is signed, so that a negative one can stand for no record and turn into a default
  // CDbId.
  std::int64_t number = recordId.GetNumber();
  DDX_ComboItemData(dx, id, number);
  recordId = number < 0 ? CDbId() : CDbId(static_cast<std::uint32_t>(number));
}

}  // namespace corvane
