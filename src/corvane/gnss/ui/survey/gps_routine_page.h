#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/routines/ui/solution_input.h"
#include "framework/ui/precise_timer.h"
#include "platform/system/clock.h"
#include "rtk/antennas/antenna.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// The base of the GNSS routine pages: while the page is shown it reads the receiver's status once a second and shows
/// it, and it ends the routine when the receiver is lost, has gone quiet for too long, or the job's base has gone. It
/// also keeps the rover antenna that the page shows and hands to the receiver before a measurement.
class CGpsRoutinePage : public CSolutionInput {
 public:
  static constexpr std::chrono::milliseconds kStatusEvery{1000};

  CGpsRoutinePage(const JobHandle& job, DialogId layout, Window* owner = nullptr);
  ~CGpsRoutinePage() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }

 protected:
  void OnInitDialog() override;
  void OnDestroy() override;

  /// How the page gives up on a receiver that stops answering: after so many busy or failed reads in a row, or only
  /// once it has had no status for a while.
  enum class GiveUpRule { AfterFailedReads, AfterSilence };
  void SetGiveUpRule(GiveUpRule rule) { m_giveUpRule = rule; }

  /// The last status read, in the page's own form.
  virtual void ShowStatus() = 0;
  /// The page waits for a status; the count goes up with each read in a row that failed.
  virtual void ShowWaiting(int count) = 0;

  void PollReceiverStatus();
  /// The GNSS status dialog over the page; the routine ends when the connection is lost meanwhile.
  void RunGpsStatus();
  /// The job's base has gone since the page opened, or the receiver's port has closed.
  [[nodiscard]] bool IsConnectionLost() const;
  void CloseRoutine(DialogResult result) { EndSolution(result); }

  /// Reads the receiver's antenna; false, with the antenna cleared, when it has none to give.
  [[nodiscard]] bool ReadReceiverAntenna();
  /// Tells the surveyor why, when the page has no antenna.
  [[nodiscard]] bool CheckAntennaIsSet() const;
  /// Gives the receiver the page's antenna unless it has it already, and records it as the job's rover antenna.
  [[nodiscard]] bool ApplyAntenna();
  /// ApplyAntenna for a store of the position at once: after a change it waits for the receiver to move its position
  /// to the new antenna, and refuses when it has not. False also when the routine ends meanwhile.
  [[nodiscard]] bool ApplyAntennaAndVerify();

  JobHandle m_job;
  CAntenna m_antenna;
  CRtkStatusOutputData m_status;

 private:
  /// A read that failed, judged by the page's rule.
  void JudgeFailedRead(rtkReceiverError code);
  void JudgeSilence();

  CPreciseTimer m_timer;
  GnssReadPolicy m_readPolicy;
  GiveUpRule m_giveUpRule = GiveUpRule::AfterFailedReads;
  platform::Clock::time_point m_lastStatusAt{};
  bool m_polling = false;
  bool m_hadBase = false;
};

}  // namespace corvane
