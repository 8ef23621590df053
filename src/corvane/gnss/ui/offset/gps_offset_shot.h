#pragma once

#include <memory>
#include <optional>

#include "corvane/document/job_handle.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_routine_page.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CGpsOffsetPage;
class CPointRecord;

/// The GNSS offset routine: a point that the rover cannot occupy is stored from one or two reference points and
/// offsets measured or keyed in, by one of three methods on pages of their own: a distance and azimuth, two points
/// that give a direction, or a distance from each of two points. The routine keeps the receiver's status in view and
/// measures, picks and stores the reference points for its pages.
class CGpsDataOffsetShot : public CGpsRoutinePage {
 public:
  /// The methods, by the command that chooses each.
  enum class Method { DistanceDistance = 57328, TwoPoint = 57329, DistanceAzimuth = 57330 };

  explicit CGpsDataOffsetShot(const JobHandle& job, Window* owner = nullptr);
  ~CGpsDataOffsetShot() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// Reference points are occupied and stored as GNSS points, rather than taken from one position.
  [[nodiscard]] bool StoresReferencePoints() const;
  /// One fresh position for a reference point that is not stored; false without one.
  [[nodiscard]] bool MeasurePosition(CRtkPositionOutputData& position);
  /// Occupies a reference point and stores it under the next free name, with the code. Null when nothing was stored.
  [[nodiscard]] CPointRecord* MeasureAndStoreReference(const QString& code);
  /// Stores a reference point that was measured from one position, when the offset point is stored. Null when the name
  /// is taken or nothing could be stored.
  [[nodiscard]] CPointRecord* StoreReferencePosition(const QString& name, const QString& description,
                                                     CRtkPositionOutputData position);
  /// The reference point menu below the button: a new, a picked or a described point as the reference, or the choice
  /// how references are measured. The swap (33453), when offered and chosen, is given back for the page to do; a point
  /// chosen goes into `chosen`.
  [[nodiscard]] ControlId ShowReferencePointMenu(const Window* button, bool offerSwap, CPointRecord*& chosen);

  /// The method chosen last, 57330 unless another was.
  [[nodiscard]] static Method RememberedMethod();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool CanCloseAll(bool opening) override;
  void ShowStatus() override;
  void ShowWaiting(int count) override;

 private:
  void ChooseMethod(Method method);
  void OnProgramSettings();
  void SetCriteriaModeForReferences();
  [[nodiscard]] CPointRecord* KeyInNewPoint();

  CEasyTab m_tabs{TabPresentation::Invisible};
  std::unique_ptr<CGpsOffsetPage> m_distanceAzimuthPage;
  std::unique_ptr<CGpsOffsetPage> m_twoPointPage;
  std::unique_ptr<CGpsOffsetPage> m_distanceDistancePage;
  CRtkPositionOutputData m_position;
  /// The name that the receiver takes in place of one it refused, for the next reference measured.
  std::optional<QString> m_correctedReferenceName;
  int m_measurementKind = 0;
  CGpsCriteriaMonitor m_monitor;
  CGpsStatusButton m_statusButton{false};
};

/// The main frame's command, and the data collection's: the routine once the GNSS survey runs.
void RunGpsDataOffsetShot(const JobHandle& job);

}  // namespace corvane
