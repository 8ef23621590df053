/*
 * Reads the active receiver's information record and lays it out as names, capability icons and a
 * two-column list. The read happens in DoModal before any window exists, so OnInitDialog and its
 * helpers can rely on a filled m_info, and a failed read is answered with a message and Cancel.
 */
#include "corvane/gnss/ui/survey/gps_receiver_info.h"

#include <array>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/ui/controls.h"
#include "rtk/receiver_error.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2018};
constexpr ControlId kName{559};
constexpr ControlId kBrandAndModel{1134};
constexpr std::array kIconPlaces{ControlId{3563}, ControlId{3564}, ControlId{3565}};
constexpr ControlId kDetails{1514};
constexpr TextId kSerialNumber{6704};
constexpr TextId kFirmware{6705};

/// What the receiver's capability bits show, in the order of the icon places.
struct CapabilityIcon {
  unsigned bits;
  IconId icon;
};
// There must be at least as many icon places as rows here, since ShowCapabilities moves on one
// place for each row that matches.
constexpr CapabilityIcon kCapabilityIcons[] = {
    {0b101001, IconId{15049}},   // bits 0, 3 and 5: it measures
    {0b1000010, IconId{15048}},  // bits 1 and 6: it positions
    {0b100, IconId{15063}},      // bit 2: it sends or takes corrections
};

/// A label ends in exactly one colon; an empty one stays empty.
QString LabelText(QString label) {
  // The loop removes whatever colons the text brings, so "Firmware", "Firmware:" and "Firmware::"
  // all come out as "Firmware:".
  if (label.isEmpty()) return label;
  while (label.endsWith(u':')) label.chop(1);
  return label + u':';
}

}  // namespace

CGpsReceiverInfo::CGpsReceiverInfo(Window* parent) : CDialogCE(kLayout, parent) {
  ShowOkButton();
}

DialogResult CGpsReceiverInfo::DoModal() {
  const rtkReceiverError result = rtkGetReceiverInfo(rtkGetInstrument({}), m_info);
  if (result != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(rtkGetErrorString(result), MessageStyle::Error);
    return DialogResult::Cancel;
  }
  return CDialogCE::DoModal();
}

void CGpsReceiverInfo::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const ReceiverHandle receiver = rtkGetInstrument({});
  const QString name = rtkGetActiveInstrumentName();
  SetDlgItemText(kName, name);
  const QString model = rtkGetModelName(receiver);
  // A receiver that goes by the default instrument name is shown by its model alone; otherwise the
  // brand precedes it.
  SetDlgItemText(kBrandAndModel, name == rtkGetDefaultInstrumentName()
                                     ? model
                                     : QString("%1 %2").arg(rtkGetBrandName(receiver), model));
  ShowCapabilities();

  auto& details = Item<CEasyListCtrl>(kDetails);
  details.AddColumn("col1");
  details.AddColumn("col2");
  AddRow(LoadResourceString(kSerialNumber), m_info.m_serialNumber);
  AddRow(LoadResourceString(kFirmware), m_info.m_firmware);
  // GetOption answers null past the last option, which ends the loop; a receiver without options
  // adds no rows.
  for (int i = 0; const CRtkOptionPair* option = m_info.GetOption(i); ++i) AddRow(option->m_name, option->m_value);
  details.AutoSizeColumns();
}

void CGpsReceiverInfo::ShowCapabilities() {
  auto place = kIconPlaces.begin();
  for (const auto& [bits, icon] : kCapabilityIcons) {
    // One bit of a group is enough. A place is used up only by a match, so the icons close up:
    // with capabilities 0b100 the first two rows are skipped, the third icon lands in the first
    // place, and the other two places are hidden below.
    if ((static_cast<unsigned>(m_info.m_capabilities) & bits) == 0) continue;
    Item<StaticIcon>(*place).SetIcon(icon);
    ++place;
  }
  for (; place != kIconPlaces.end(); ++place) ShowDlgItem(*place, false);
}

void CGpsReceiverInfo::AddRow(const QString& label, const QString& value) {
  (void)Item<CEasyListCtrl>(kDetails).AddRow({LabelText(label), value});
}

void RunReceiverInformation() {
  CGpsReceiverInfo dialog;
  (void)dialog.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
