#pragma once

#include <chrono>

#include "corvane/document/job_document.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/ui/offset_settings.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/wizard/prism_tracking.h"
#include "corvane/stakeout/ui/wizard/robotic_shot.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wait_cursor.h"
#include "framework/ui/wizard.h"
#include "instruments/instruments.h"

namespace corvane {

/// The robotic page of a station-and-offset routine, over its total-station page `GunPage`: the prism is tracked
/// while the page shows, unless the surveyor updates by hand, and gives way to a single shot, a store and the remote
/// control. `GunPage` has `m_shot`, the flag `m_measuring`, `ComputePositionFromShot`, `ReadEdmMode`
/// and the virtual steps that this overrides.
template <class GunPage>
class RoboticOffsetPage : public GunPage {
 protected:
  static constexpr std::chrono::milliseconds kTrackingPeriod{200};
  static constexpr ControlId kRemoteControl{648};

  explicit RoboticOffsetPage(DialogId layout)
      : GunPage(layout),
        m_prism(
            *this, [this]() -> CCorvaneDoc& { return this->Job().Document(); }, kTrackingPeriod,
            [this](const CLocation&, const CShotData& shot) {
              this->m_shot = shot;
              ShowShot();
            }) {
    // By default a tick without a distance keeps the last shot on show. A shot that comes without one still blinks
    // the light, and tells the GNSS assist whether the instrument holds the prism.
    m_prism.m_onNoShot = [this] { ShowShot(); };
    m_prism.m_takesShotsWithoutDistance = true;
    this->OnClick(kRemoteControl, [this] { OpenRemoteControl(); });
    this->OnMessage(kMsgPreciseTick, [this] {
      if (this->m_measuring) m_prism.Tick();
      return true;
    });
    // The larger view of a small map covers the page; the prism is followed again once it closes.
    this->OnMessage(CMiniPreviewMapCtrl::kMsgPreviewOpening, [this] {
      StopMeasuring();
      return true;
    });
    this->OnMessage(CMiniPreviewMapCtrl::kMsgPreviewClosed, [this] {
      StartMeasuring();
      return true;
    });
    this->OnMessage(kMsgOffsetSettingsChanged, [this] {
      m_prism.ShowLight(false);
      m_prism.ShowStatus({});
      return true;
    });
  }

  void OnInitDialog() override {
    GunPage::OnInitDialog();
    m_prism.ShowLight(false);
  }

  void ResetResults() override {
    GunPage::ResetResults();
    if (this->IsWindow()) m_prism.ShowStatus({});
  }

  bool IsPageAvailable(bool forward) override {
    this->m_measuring = false;
    if (!GunPage::IsPageAvailable(forward)) return false;
    StartMeasuring();
    return true;
  }

  PageChoice OnWizardBack() override {
    StopMeasuring();
    return GunPage::OnWizardBack();
  }

  void OnDestroy() override {
    StopMeasuring();
    GunPage::OnDestroy();
    // The routine ends either way; a stop that is refused leaves the instrument as it was.
    if (!iGetCaps(iGetInstrument(), InstCaps::NeedsNoStop)) std::ignore = iStop(iGetInstrument());
  }

  void StartMeasuring() override {
    m_prism.Start();
    this->m_measuring = !GetSettings().m_stake.manualUpdating;
  }

  void StopMeasuring() override {
    const framework::CWaitCursor wait;
    m_prism.Stop();
    this->m_measuring = false;
  }

  void StoreResult() override {
    StopMeasuring();
    GunPage::StoreResult();
    StartMeasuring();
  }

  void Measure() override {
    // The measure key works while tracking too: the continuous shots give way to the single one.
    const bool wasMeasuring = this->m_measuring;
    if (wasMeasuring) StopMeasuring();
    {
      const framework::CWaitCursor wait;
      CShotData shot(kShotEverything);
      if (this->UpdateData() && MeasureRoboticShot(shot)) {
        this->m_shot = shot;
        ShowShot();
      }
    }
    if (wasMeasuring) StartMeasuring();
  }

  /// Shows the page's results of `m_shot`; what they are is the total-station page's to say.
  void ShowShot() { static_cast<void>(this->ComputePositionFromShot()); }

  PrismTracking m_prism;

 private:
  void OpenRemoteControl() {
    if (!iGetCaps(iGetInstrument(), InstCaps::RemoteControl)) return;
    StopMeasuring();
    CRemoteControl remote(this->Job(), ProposedPointName(this->Job().Document()), false, true);
    std::ignore = remote.DoModal();  // the screen keeps or drops its own work either way
    this->ReadEdmMode();
    this->LoadControls();
    StartMeasuring();
  }
};

}  // namespace corvane
