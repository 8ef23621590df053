#pragma once

#include <memory>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/gnss/postprocess/post_process_occupation.h"
#include "corvane/gnss/ui/postprocess/post_process_screen.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

struct CGpsPostProcessSession;

/// One static occupation of a point while the receiver logs raw data for post-processing. Start stores the point from
/// the receiver's position, tells the receiver the site, description and antenna, and notes the occupation in the job;
/// End stops the logging. Once a second the screen shows the receiver's logging and warns when it falls below the
/// post-processing thresholds; it ends when the receiver is lost. The occupation runs on in the receiver after the
/// screen has closed, and the next opening shows it.
class CGpsPostProcessStatic : public GpsPostProcessScreen {
 public:
  explicit CGpsPostProcessStatic(QString suggestedName, Window* parent = nullptr);
  ~CGpsPostProcessStatic() override;

  /// An occupation was started here; the opener then shows the receiver's logging.
  [[nodiscard]] bool IsStarted() const { return m_started; }
  [[nodiscard]] const CAntenna& GetAntenna() const { return m_antenna; }

  /// Runs one status tick at once, as the timer would.
  void OnUpdateTick();

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnCancel() override;

 private:
  void LoadReceiverAntenna();
  void ShowAntenna();
  void ShowModelName();
  void ShowSessionDescription(const CGpsPostProcessSession& session);
  void EnableActions();
  void EnableStartAndAntenna(bool enable);
  [[nodiscard]] bool HandleFailedRead(rtkReceiverError code);

  void OnStart();
  [[nodiscard]] bool StartOccupation();
  [[nodiscard]] bool CheckOccupationDescription();
  [[nodiscard]] bool StartInReceiver(const CAntenna& before, CGpsPostProcessSession* session);
  void NoteNewPoint(const CPointRecord& point);
  [[nodiscard]] bool TakeExistingPoint(CPointRecord& point, bool codeChanged);
  [[nodiscard]] QString NoteArguments(TextId text, const QString& attributes = {}) const;
  [[nodiscard]] bool IsCodeMode() const;
  [[nodiscard]] QString DescriptionFromControl() const;

  void EndStaticSurvey();
  void ChangeAntenna();
  void ShowStatusDetails();

  QString m_description;
  QString m_lastCode;
  CAntenna m_antenna;
  LatLngHt m_position{0, 0, 0};
  StatusReadWatch m_readWatch;
  int m_ticks = 0;
  bool m_started = false;

  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
};

}  // namespace corvane
