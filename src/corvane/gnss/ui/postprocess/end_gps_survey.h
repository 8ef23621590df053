#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "rtk/records/receiver_info.h"

namespace corvane {

/// Who is ending: the job's RTK rover or base, a receiver of neither role, or the end of post-processed logging alone.
enum class GnssEndRole { Other = 0, Base = 1, Rover = 2, PostProcessing = 4 };

/// Ends a GNSS survey on the active receiver. It first says in one text everything that ending will do; on End it
/// hangs up the data links, puts the receiver off and forgets the job's RTK setup, switches the anti-theft protection
/// off, ends a running occupation and stops the logging for post-processing, and notes the end in the job.
class CEndGpsSurvey : public CDialogCE {
 public:
  CEndGpsSurvey(const JobHandle& job, const CRtkReceiverInfo& info, GnssEndRole role, Window* parent = nullptr);

  [[nodiscard]] const QString& GetSummary() const { return m_summary; }

 protected:
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool IsRtkEnd() const { return m_role != GnssEndRole::PostProcessing; }
  [[nodiscard]] QString DescribeRtkEnd() const;
  [[nodiscard]] QString DescribePostProcessing();
  void EndSurvey();
  void HangUpDataLinks();
  /// Stops the logging of the receiver's session; false, with the receiver's reason, when it refuses.
  [[nodiscard]] bool EndSession();
  void NoteLoggingEnded();
  /// The receiver's logged files, when it keeps them for download.
  void OfferDownload();

  JobHandle m_job;
  CRtkReceiverInfo m_info;
  GnssEndRole m_role;
  bool m_logging = false;
  bool m_static = false;
  bool m_disableAntiTheft = false;
  QString m_summary;
};

/// The main menu's end of a GNSS survey.
void RunEndGpsSurvey(const JobHandle& job);
/// The main menu's end of post-processed logging on a receiver that is neither the job's base nor its rover.
void RunEndPostProcessing(const JobHandle& job);

}  // namespace corvane
