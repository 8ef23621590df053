#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/gnss/postprocess/post_process_occupation.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "rtk/antennas/antenna.h"
#include "rtk/receiver_error.h"
#include "rtk/records/input_data.h"
#include "rtk/records/output_data.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

class CPointRecord;
struct CGpsPostProcessSession;

/// The input of an occupation of the site, in the mode and at the interval of the run, for the minutes given (0 until
/// stopped); an empty site stops an occupation.
[[nodiscard]] CRtkInputData OccupationInput(CollectionMode mode, const QString& site, const QString& description,
                                            const CAntenna& antenna, double minutes = 0.0);

/// What the static and the stop-and-go occupation screens share: the receiver's logging status, asked for once a
/// second while the screen shows and paused while another screen covers it, and the end of the screen when the
/// receiver is lost; the point and description rows, the antenna and its change, and the checks before a start. The
/// screen's tick handler reads the status.
class GpsPostProcessScreen : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kStatusEvery{1000};

  ~GpsPostProcessScreen() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_updating; }

  /// Runs one status tick at once, as the timer would.
  virtual void OnUpdateTick() = 0;

 protected:
  /// The rows start from the suggested name; the point's name is the screen's own choice.
  GpsPostProcessScreen(const JobHandle& job, DialogId layout, Window* parent, const QString& suggestedName);

  /// The job that the occupied points go into.
  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  /// Asks for another antenna, and tells the receiver where the occupation needs it.
  virtual void ChangeAntenna() = 0;

  /// A receiver that does not check site names or descriptions takes any.
  [[nodiscard]] static bool IsTaken(rtkReceiverError check);

  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

  /// The session of the receiver that the screen occupies with, if the program has one.
  [[nodiscard]] CGpsPostProcessSession* Session() const;
  /// Stops asking while the screen waits on the surveyor or the receiver.
  void Suspend();
  void CloseLost(DialogResult result = DialogResult::Cancel);
  /// Warns, no more often than the pacer lets it, of what the receiver's logging lacks for post-processing.
  void WarnOfShortfalls();
  /// Whether the surveyor agrees to occupy the named point from this far away; true when it is near or has no position.
  [[nodiscard]] bool ConfirmFarPoint(const CRtkStatusOutputData& status);
  /// False, with the name that the receiver offers put in its place, when the receiver refuses the point's name.
  [[nodiscard]] bool CheckSiteName();
  /// Likewise for the description or code, which stays for the surveyor to change.
  [[nodiscard]] bool CheckOccupationDescription();

  /// Reads the status for up to a second and judges it: true for a fresh one, which the tick goes on to show;
  /// otherwise the screen waits, or has closed on a lost receiver.
  [[nodiscard]] bool ReadStatus();
  /// Waits for a position, then takes the status that a start occupies with; false once the surveyor knows why not.
  [[nodiscard]] bool ReadStartPosition(CRtkStatusOutputData& status);

  /// The exchange of the status button, the antenna height and the description, which comes first.
  void ExchangeAntennaAndDescription(CDataExchange& dx);
  /// The exchange of the point row, which comes last: a point of the name may be occupied again where it lies.
  void ExchangePoint(CDataExchange& dx);
  [[nodiscard]] bool IsCodeMode() const;
  [[nodiscard]] QString DescriptionFromControl() const;

  void ShowAntenna();
  void ShowModelName();
  /// The receiver's own antenna, or none.
  void LoadReceiverAntenna();
  void EnableStartAndAntenna(bool enable);
  /// The antenna dialog: true when the surveyor chose another antenna, which the screen shows; otherwise the updates
  /// go on.
  [[nodiscard]] bool ChooseNewAntenna();
  void ShowStatusDetails();

  /// The occupied point, new to the job, as a post-processed point at the status's position, asked for as the
  /// settings want; none when the surveyor cancelled the prompt.
  [[nodiscard]] std::optional<CNewGpsPoint> PrepareOccupiedPoint(const CRtkStatusOutputData& status);
  /// Stores the prepared point; null when none was stored.
  [[nodiscard]] CPointRecord* StoreOccupiedPoint(CNewGpsPoint& point, const CRtkStatusOutputData& status);
  /// Prepares and stores the occupied point at once; null when none was stored.
  [[nodiscard]] CPointRecord* StoreOccupiedPoint(const CRtkStatusOutputData& status);

  JobHandle m_job;
  QString m_receiverId;
  QString m_pointName;
  QString m_description;
  QString m_lastCode;
  CAntenna m_antenna;
  LatLngHt m_position{0, 0, 0};
  StatusReadWatch m_readWatch;
  int m_ticks = 0;
  CRtkStatusOutputData m_status;
  ThresholdWarningPacer m_warningPacer;
  CPreciseTimer m_timer;
  bool m_updating = false;
  std::unique_ptr<framework::CCancelDialog> m_warning;
  CGpsPPStatusButton m_statusButton;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
};

}  // namespace corvane
