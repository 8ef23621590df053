#pragma once

#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "rtk/records/input_data.h"

namespace corvane {

/// Starts the active receiver logging for post-processing: the surveyor picks the interval among those the receiver
/// supports and starts static or stop-and-go logging. The receiver's setup and session are recorded, and the
/// occupation screen of the logging runs before this one closes.
class CGpsPostProcessBaseSetup : public CDialogCE {
 public:
  /// The choices that `mode` offers, as bits.
  static constexpr int kStaticChoice = 1;
  static constexpr int kStopGoChoice = 2;

  CGpsPostProcessBaseSetup(const JobHandle& job, int mode, Window* parent = nullptr);

  /// The intervals offered, in the order of the logging-interval table.
  [[nodiscard]] const std::vector<int>& GetIntervals() const { return m_intervals; }
  [[nodiscard]] int GetSelected() const { return m_selected; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnIntervalChosen();
  void StartStaticLogging();
  void StartStopGoLogging();
  /// Configures the receiver for the logging; false, with the reason shown, when it refuses.
  [[nodiscard]] bool ConfigureLogging(CollectionMode mode);
  [[nodiscard]] bool RecordGnssReceiver();
  void RunStaticOccupation();

  JobHandle m_job;
  int m_mode;
  QString m_receiverId;
  std::vector<int> m_intervals;
  int m_selected = 0;
};

/// The main menu's post-processing at the base, and at the rover.
void RunPostProcessBase(const JobHandle& job);
void RunPostProcessRover(const JobHandle& job);

}  // namespace corvane
