#pragma once

#include <chrono>
#include <functional>

#include "corvane/core/location.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "instruments/shot_data.h"

namespace corvane {

class CCorvaneDoc;

/// The continuous measuring of a robotic staking page: its timer, the status line (control 1107), the blinking light
/// (control 33373, when the layout has it) and the measure button (606), which shows only while the surveyor updates
/// by hand, unless the page's measurements come from that button alone. The page forwards the timer's tick to `Tick`.
/// The rods are located from the setup of the page's job, which the page gives at each tick (a page knows its job only
/// once its wizard holds it).
class PrismTracking {
 public:
  using TrackedHandler = std::function<void(const CLocation& rod, const CShotData& shot)>;
  using JobOfPage = std::function<CCorvaneDoc&()>;

  PrismTracking(CDialogCE& page, JobOfPage job, std::chrono::milliseconds period, TrackedHandler onTracked);

  /// Called each tick that brings no shot; none by default.
  std::function<void()> m_onNoShot;
  bool m_ownsMeasureButton = true;
  /// The followed prism only shows where the rod is; what the page works with is measured on demand.
  bool m_measuresWhileTracking = false;
  /// A shot that comes without a distance still shows as received and goes to the GNSS assist, which learns from it
  /// that the prism was lost; otherwise such a tick counts as one without a shot.
  bool m_takesShotsWithoutDistance = false;

  /// Takes effect at the next start.
  void SetPeriod(std::chrono::milliseconds period) { m_period = period; }
  void Start();
  void Stop();
  void Tick();
  [[nodiscard]] bool IsRunning() const { return m_timer.IsRunning(); }
  void ShowStatus(const QString& text);
  void ShowLight(bool received);

 private:
  CDialogCE& m_page;
  JobOfPage m_job;
  std::chrono::milliseconds m_period;
  TrackedHandler m_onTracked;
  CPreciseTimer m_timer;
};

}  // namespace corvane
