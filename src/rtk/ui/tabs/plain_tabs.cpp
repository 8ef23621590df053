/*
 * Builds three tabs on CGpsModemTabBase, each from its own layout: a bare one, one that loads a
 * fixed text when its dialog starts, and one for a serial port. The serial tab shows its port
 * settings whenever it becomes active, and keeps the type it was built with for the port chooser.
 */
#include "rtk/ui/tabs/plain_tabs.h"

#include "framework/text/resource_strings.h"

namespace rtk {
namespace {

constexpr DialogId kBlankLayout{1020};
constexpr DialogId kPostProcessLayout{1018};
constexpr DialogId kGenericSerialLayout{1019};
constexpr ControlId kPostProcessText{1129};
constexpr ControlId kPortButton{1131};
constexpr TextId kPostProcessing{1272};

}  // namespace

CGpsModemTabBlank::CGpsModemTabBlank(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kBlankLayout, receiverName, host) {}

CGpsModemTabPostProcess::CGpsModemTabPostProcess(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kPostProcessLayout, receiverName, host) {}

void CGpsModemTabPostProcess::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  SetDlgItemText(kPostProcessText, LoadResourceString(kPostProcessing));
}

CGpsModemTabGenericSerial::CGpsModemTabGenericSerial(const QString& receiverName, int type, CSettingsModemBase& host)
    : CGpsModemTabBase(kGenericSerialLayout, receiverName, host), m_type(type) {
  // Goes through the virtual Configure, so a derived tab can change what the button does without
  // binding it again.
  OnClick(kPortButton, [this] { Configure(); });
}

void CGpsModemTabGenericSerial::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (active) ShowPortSettings(true);
}

void CGpsModemTabGenericSerial::Configure() {
  ChoosePortSettings(m_type);
}

}  // namespace rtk
