/*
 * Lets the user tick satellite systems and sends the choice to the active receiver as a bit mask.
 * OnInitDialog reads the supported and current masks and builds the rows from them, each row
 * carrying its system's bit as item data. GetCheckedMask and SetChecks convert between ticks and
 * masks through that data, so neither depends on the row order. The receiver's settings change in
 * OnOK, and m_currentMask takes the new mask after the receiver has accepted it.
 */
#include "corvane/gnss/ui/receivers/gnss_sv_tracking_dialog.h"

#include <array>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21380};
constexpr ControlId kSystems{3975};
constexpr ControlId kDefaults{3976};

constexpr TextId kCannotRead{1828};
constexpr TextId kNoPrimarySystem{7417};
constexpr TextId kRefused{7418};

struct SatelliteSystem {
  unsigned bit;
  TextId name;
};

/// In the order listed; QZSS follows Galileo although its bit is the lower.
constexpr std::array kSystemsInOrder{
    SatelliteSystem{0x001, TextId{1670}}, SatelliteSystem{0x002, TextId{2973}}, SatelliteSystem{0x004, TextId{3115}},
    SatelliteSystem{0x010, TextId{3326}}, SatelliteSystem{0x008, TextId{3461}}, SatelliteSystem{0x020, TextId{3462}},
    SatelliteSystem{0x100, TextId{7778}}, SatelliteSystem{0x080, TextId{3420}},
};

/// The receiver's answer when the choice lacks the system that it tracks first.
constexpr int kPrimarySystemMissing = 63;

// The handle is looked up afresh for each use and not kept in the dialog.
ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

}  // namespace

CGnssSvTrackingDialog::CGnssSvTrackingDialog(Window* parent) : CDialogCE(kLayout, parent) {
  ShowOkCancelButtons();
  OnClick(kDefaults, [this] { OnDefaults(); });
}

void CGnssSvTrackingDialog::Refuse(TextId message) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(message, MessageStyle::Error);
}

void CGnssSvTrackingDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kSystems, m_systems);
}

void CGnssSvTrackingDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkGetSupportedSvTracking(receiver, m_supportedMask) != rtkReceiverError::Ok ||
      rtkGetSvTracking(receiver, m_currentMask) != rtkReceiverError::Ok) {
    Refuse(kCannotRead);
    CloseDialog(DialogResult::Cancel);
    return;
  }
  for (const SatelliteSystem& system : kSystemsInOrder) {
    // An unsupported system gets no row. With a supported mask of 0x007 and a current mask of
    // 0x005, three rows appear and the first and third are ticked.
    if ((m_supportedMask & system.bit) == 0) continue;
    const int row = m_systems.AddOption(LoadResourceString(system.name), Param(system.bit));
    m_systems.SetCheck(row, (m_currentMask & system.bit) != 0);
  }
  LoadControls();
}

unsigned CGnssSvTrackingDialog::GetCheckedMask() {
  unsigned mask = 0;
  for (int row = 0; row < m_systems.GetItemCount(); ++row) {
    // Only supported systems have rows, so the result cannot hold an unsupported bit; no ticks
    // give 0.
    if (m_systems.GetCheck(row)) mask |= m_systems.GetItemData(row).As<unsigned>();
  }
  return mask;
}

void CGnssSvTrackingDialog::SetChecks(unsigned mask) {
  for (int row = 0; row < m_systems.GetItemCount(); ++row) {
    m_systems.SetCheck(row, (mask & m_systems.GetItemData(row).As<unsigned>()) != 0);
  }
}

void CGnssSvTrackingDialog::OnDefaults() {
  unsigned defaults = 0;
  if (rtkGetDefaultSvTracking(ActiveReceiver(), defaults) != rtkReceiverError::Ok) {
    Refuse(kCannotRead);
    return;
  }
  // This changes the ticks alone; the receiver gets the defaults when OK is pressed.
  SetChecks(defaults);
}

void CGnssSvTrackingDialog::OnOK() {
  if (!UpdateData()) return;
  const unsigned mask = GetCheckedMask();
  const rtkReceiverError result = rtkSetSvTracking(ActiveReceiver(), mask);
  if (result != rtkReceiverError::Ok) {
    // A refusal leaves the dialog open with its ticks, and m_currentMask keeps the last mask that
    // was read or accepted.
    Refuse(static_cast<int>(result) == kPrimarySystemMissing ? kNoPrimarySystem : kRefused);
    return;
  }
  m_currentMask = mask;
  PlayFeedbackSound(FeedbackSound::Success);
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
