/*
 * Declares the two pages of the automatic collection and the wizard that owns them. The collect
 * page works on the setup page by reference: it reads the trigger, amount and job through the
 * accessors, and reads and writes the description and point name directly. Live updating and
 * collecting are separate states, so the display can run without points being stored.
 */
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wizard.h"
#include "instruments/shot_data.h"
#include "platform/system/clock.h"

namespace corvane {

class CAutoCollectWizard;
class CMiniPreviewMapCtrl;
class CPointRecord;
class CResultListControl;

/// What starts the next point of an automatic collection.
enum class AutoCollectTrigger { Time = 0, Distance = 1, Elevation = 2 };

/// The target, description, first point name and trigger of the collection.
class CAutoCollectSetup : public CWizardCEPage {
 public:
  explicit CAutoCollectSetup(const JobHandle& job);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  bool CanCloseAll(bool opening) override;

  // The combo box index is cast directly, so the enum values must keep the order of the entries in
  // that box.
  [[nodiscard]] AutoCollectTrigger GetTrigger() const { return static_cast<AutoCollectTrigger>(m_method); }
  [[nodiscard]] int GetIntervalSeconds() const { return m_interval; }
  /// Metres: the horizontal distance or the elevation change.
  [[nodiscard]] double GetDistance() const { return m_distance; }
  [[nodiscard]] CCompoundSmartDescCtrl& GetDescriptionRow() { return m_descriptionRow; }
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  // Public together with the name because the collect page writes both back: the description after
  // a prompt, the name after each stored point.
  QString m_description;
  QString m_pointName;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void RefreshSetupText();
  void OnStationSetup();
  void OnTriggerChosen();

  JobHandle m_job;
  CCompoundSmartTargetsCtrl m_targetRow;
  CCompoundSmartDescCtrl m_descriptionRow;
  CCompoundStorePointNoOptionControl m_pointRow;
  QString m_setupText;
  // Seconds, from 1 to 3600 once the page has been saved.
  int m_interval = 0;
  // Shared by the Distance and Elevation triggers, so switching between those two keeps the
  // amount.
  double m_distance = 0;
  int m_method = 0;
};

/// The collection itself: a live display of the continuous shots, a small map and the progress, and a point stored
/// each time the trigger has passed.
class CAutoCollectCollect : public CWizardCEPage {
 public:
  explicit CAutoCollectCollect(CAutoCollectSetup& setup);
  ~CAutoCollectCollect() override;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool CanCloseAll(bool opening) override;

  void StartLiveUpdates();
  void StopLiveUpdates();
  [[nodiscard]] bool IsCollecting() const { return m_collecting; }
  [[nodiscard]] int GetStoredCount() const { return m_collectionCount; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnTick();
  [[nodiscard]] bool TriggerHasPassed() const;
  void UpdateLiveDisplay();
  void ShowShot(bool fetched);
  void ShowInstrumentState();
  void UpdateProgress();
  void BuildProgressRows();
  void OnStartStop();
  void StartCollecting();
  void StopCollecting();
  void SearchOrTrack();
  void StoreNow();
  [[nodiscard]] bool TakeFreshShot(CShotData& shot);
  void StorePoint(const CShotData& shot);
  [[nodiscard]] CLocation PrismPosition(const CShotData& shot) const;
  [[nodiscard]] bool IsBusy() const;

  CAutoCollectSetup& m_setup;
  // The map and the list are held by pointer so that this header needs only their forward
  // declarations.
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  std::unique_ptr<CResultListControl> m_progress;
  CPreciseTimer m_timer;
  // The last shot fetched, kept after tracking goes quiet; m_haveShot tells whether it is recent
  // enough to store.
  CShotData m_shot;
  bool m_haveShot = false;
  // Null whenever the latest shot has no distance and after each restart of the live updates.
  CLocation m_currentPosition = CLocation::InitNull();
  CLocation m_lastStoredPosition = CLocation::InitNull();
  CLocation m_predictedPosition = CLocation::InitNull();
  // The records are not owned here; the list serves to draw this collection's points and is
  // emptied at each start.
  std::vector<const CPointRecord*> m_collected;
  int m_collectionCount = 0;
  // Counts over all collections on this page, whereas m_collectionCount starts again at zero with
  // each one.
  int m_pageCount = 0;
  Clock::time_point m_collectionStart = Clock::now();
  Clock::time_point m_lastStoreTime = Clock::now();
  Clock::time_point m_lastGoodShot = Clock::now();
  Clock::time_point m_lastSearch = Clock::now();
  // An hour in the past, so that the first query is due at once.
  Clock::time_point m_lastBatteryQuery = Clock::now() - std::chrono::hours(1);
  Clock::time_point m_lastStatusQuery = Clock::now() - std::chrono::hours(1);
  Clock::time_point m_lastProgressUpdate = Clock::now() - std::chrono::hours(1);
  double m_travelled = 0;
  // Attribute names copied from the first point, without its values, and given to each later
  // point.
  KdlFeatureCodeInfoList m_attributes;
  bool m_warned = false;
  int m_noDistanceTicks = 0;
  bool m_collecting = false;
  // True while StoreNow runs; ticks and further stores return at once.
  bool m_storing = false;
  QString m_pointName;
};

/// Stores sideshots one after another while the surveyor walks with the prism, by time, distance or height change.
class CAutoCollectWizard : public CWizardCE {
 public:
  explicit CAutoCollectWizard(const JobHandle& job);

  [[nodiscard]] CAutoCollectSetup& GetSetupPage() { return m_setupPage; }
  [[nodiscard]] CAutoCollectCollect& GetCollectPage() { return m_collectPage; }

 private:
  CAutoCollectSetup m_setupPage;
  // Must stay below the setup page: members are built in the order of declaration, and this one is
  // given a reference to the other.
  CAutoCollectCollect m_collectPage{m_setupPage};
};

}  // namespace corvane
