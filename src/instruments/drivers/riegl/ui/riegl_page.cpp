/*
 * Builds a Riegl's settings pages and runs its set-up from a button. Opening the page fits the
 * reject option to the model before the controls are filled; the button checks the fields, asks
 * for consent, then has the driver configure the rangefinder over an open port.
 */
#include "instruments/drivers/riegl/ui/riegl_page.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/riegl/riegl.h"
#include "instruments/library_settings.h"
#include "instruments/ui/driver_settings_page.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr ControlId kRejectWithoutHorizontalAngle{1075};
constexpr ControlId kAutoTrigger{1196};
constexpr ControlId kConfigure{5054};
constexpr TextId kAskConfigure{1301};
constexpr TextId kMetres{1299};
constexpr TextId kFeet{1300};
constexpr TextId kConfigured{1302};
constexpr auto kSerialSettings = "9600,N,8,1";

}  // namespace

CSettingsRiegl::CSettingsRiegl(CRiegl& instrument) : CSettingsLaser(instrument), m_riegl(instrument) {
  OnClick(kConfigure, [this] { OnConfigure(); });
}

void CSettingsRiegl::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  if (m_riegl.GetInstModel() == CRiegl::kWithAngles) {
    // Forced on at each opening, whatever was stored; CRiegl::GetCaps then reports that shots
    // without a horizontal angle are not accepted.
    m_settings.m_rejectWithoutHorizontalAngle = true;
  } else {
    ShowDlgItem(kRejectWithoutHorizontalAngle, false);
    m_settings.m_rejectWithoutHorizontalAngle = false;
  }
  ShowDlgItems({kConfigure, kAutoTrigger}, true);
  LoadControls();
}

void CSettingsRiegl::OnConfigure() {
  if (!UpdateData()) return;
  // Must match the test in CRiegl::Configure, which picks the unit itself: any unit but metres is
  // asked about as feet and sent as U1.
  const bool feet = GetLibrarySettings().m_distanceUnit != DistanceUnit::Metres;
  const QString question =
      Format(LoadResourceString(kAskConfigure), kSerialSettings, LoadResourceString(feet ? kFeet : kMetres));
  if (MessageBoxTextType(question, MessageStyle::YesNo) != DialogResult::Yes) return;

  // Stays false if the callback never runs, which then ends in the error sound too.
  bool answered = false;
  RunWithPortOpen(m_riegl, [&] { answered = m_riegl.Configure(); });
  if (answered) {
    PlayFeedbackSound(FeedbackSound::Success);
    MessageBoxById(kConfigured);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  LoadControls();
}

bool CRiegl::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsRiegl>(kGeneralTab, *this);
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
