/*
 * Presents up to five receiver options as labelled combo boxes, driven by a table of the
 * receiver's member functions. OnInitDialog fills the rows that the receiver has and loads their
 * current indexes, data exchange keeps m_values in step with the boxes, and Apply hands all the
 * values back. The row number ties together the table, the control ids and m_values.
 */
#include "rtk/ui/general_page.h"

#include "framework/ui/controls/combo_box.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1052};
constexpr unsigned kHelpId = 2163;
/// Row i is a combo box at this id plus twice i, with its label after it.
constexpr int kFirstCombo = 1036;

ControlId ComboOf(int row) {
  // Row 0 has its combo box at 1036 and its label at 1037; row 4 has them at 1044 and 1045.
  return ControlId{kFirstCombo + 2 * row};
}

ControlId LabelOf(int row) {
  return ControlId{kFirstCombo + 2 * row + 1};
}

/// The receiver's operations for each row.
struct RowOperations {
  bool (CRtkReceiver::*has)() const;
  void (CRtkReceiver::*fill)(framework::CCustomComboBox&) const;
  QString (CRtkReceiver::*label)() const;
};

// The position in this table is the row number, so an entry cannot move without its controls and
// its value. A missing entry would leave null member pointers.
constexpr std::array<RowOperations, CSettingsGeneral::kRowCount> kRows{{
    {&CRtkReceiver::HasReceiverOption1, &CRtkReceiver::FillReceiverOption1Combo,
     &CRtkReceiver::GetReceiverOption1Label},
    {&CRtkReceiver::HasReceiverOption2, &CRtkReceiver::FillReceiverOption2Combo,
     &CRtkReceiver::GetReceiverOption2Label},
    {&CRtkReceiver::HasReceiverOption3, &CRtkReceiver::FillReceiverOption3Combo,
     &CRtkReceiver::GetReceiverOption3Label},
    {&CRtkReceiver::HasReceiverOption4, &CRtkReceiver::FillReceiverOption4Combo,
     &CRtkReceiver::GetReceiverOption4Label},
    {&CRtkReceiver::HasReceiverOption5, &CRtkReceiver::FillReceiverOption5Combo,
     &CRtkReceiver::GetReceiverOption5Label},
}};

}  // namespace

CSettingsGeneral::CSettingsGeneral(const QString& receiverName, CSettingsDlg& /*dialog*/)
    : CEasyTabPage(kLayout), m_name(receiverName) {
  SetHelpId(kHelpId);
}

bool CSettingsGeneral::HasRow(const CRtkReceiver& receiver, int row) {
  // The range is tested first, so a row outside the table gives false and never reaches kRows.
  return row >= 0 && row < kRowCount && (receiver.*kRows[row].has)();
}

CRtkReceiver* CSettingsGeneral::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

void CSettingsGeneral::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  for (int row = 0; row < kRowCount; ++row) {
    // A row that the receiver does not have keeps its value.
    const Window* combo = GetDlgItem(ComboOf(row));
    // OnInitDialog disables the rows that the receiver lacks, and this test recognises them by
    // that. Loading skips no row.
    if (dx.IsSaving() && combo && !combo->IsWindowEnabled()) continue;
    DDX_ComboIndex(dx, ComboOf(row), m_values[row]);
  }
}

void CSettingsGeneral::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  CRtkReceiver* receiver = Receiver();
  for (int row = 0; row < kRowCount; ++row) {
    // Without a receiver every row is hidden and disabled.
    const bool has = receiver && HasRow(*receiver, row);
    ShowDlgItem(ComboOf(row), has);
    EnableDlgItem(ComboOf(row), has);
    if (!has) continue;
    (receiver->*kRows[row].fill)(Item<CCustomComboBox>(ComboOf(row)));
    SetDlgItemText(LabelOf(row), (receiver->*kRows[row].label)());
  }
  // The values are indexes into the lists, so they are loaded only after the boxes have been
  // filled.
  if (receiver) receiver->GetReceiverOptionValues(m_values);
  LoadControls();
}

void CSettingsGeneral::Apply() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  // The values must be in the receiver before SaveSettings is called.
  receiver->SetReceiverOptionValues(m_values);
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = receiver->SaveSettings();
}

}  // namespace rtk
