#pragma once

#include <cstdint>

#include "corvane/gnss/ui/postprocess/post_process_screen.h"
#include "jobfile/db_id.h"

namespace corvane {

/// A series of short occupations while the receiver logs stop-and-go data for post-processing. The surveyor stands on
/// a point and presses Start; the occupation ends with Stop or by itself after the time chosen, and the screen moves on
/// to the next point name. The running occupation is kept in the receiver's session, so closing the screen leaves it
/// running and the next opening finds it.
class CGpsPostProcessStopGo : public GpsPostProcessScreen {
 public:
  CGpsPostProcessStopGo(const JobHandle& job, const QString& suggestedName, Window* parent = nullptr);
  ~CGpsPostProcessStopGo() override;

  void OnUpdateTick() override;
  [[nodiscard]] bool IsTimedOccupationActive() const { return m_timedActive; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnCancel() override;

  // Where the rover's occupations differ: it keeps no session and goes by what the receiver reports.
  [[nodiscard]] virtual TextId Title() const;
  /// Takes up the running occupation and the antenna; false closes the screen.
  [[nodiscard]] virtual bool OpenOccupation();
  /// Whether the occupation may start, and whether it is new rather than a running one started again.
  [[nodiscard]] virtual bool MayStart(bool& isNew);
  [[nodiscard]] virtual bool SetStartAntenna(const CAntenna& before, bool isNew);
  virtual void Started(bool isNew);
  virtual void Stopped();
  virtual void EnableActions();
  [[nodiscard]] virtual bool IsTimeUp(double remainingMinutes) const { return remainingMinutes < 0.0; }
  virtual void CloseIfPending();
  virtual void AddOccupationNote(const QString& note, const CDbId& point);
  /// Restarts the running occupation with the new antenna, when it has to be.
  virtual void RestartWithAntenna();
  [[nodiscard]] virtual bool MovesOnAfterStop() const { return true; }
  /// Whether an exchange that reads a timed occupation of no length says so and checks the box.
  [[nodiscard]] virtual bool WarnsOfNoLength(const CDataExchange& /*dx*/) const { return true; }

  [[nodiscard]] double RemainingMinutes() const;
  [[nodiscard]] bool StopOccupation();
  void RestartOccupation();
  void EnableLength();
  [[nodiscard]] double OccupationMinutes() const;
  [[nodiscard]] QString NoteArguments(TextId text) const;
  [[nodiscard]] static bool IsRunningOccupation(const CRtkStatusOutputData& status);

 private:
  void OnStart();
  [[nodiscard]] bool StartOccupation();
  /// The length that the receiver is given: 0 until stopped, falling back to that when the time cannot be run.
  [[nodiscard]] double ChooseDuration();
  [[nodiscard]] CDbId StorePoint(const CRtkStatusOutputData& status);

  void OnStop();
  void MoveToNextPoint();
  void EndTimedOccupation();

  void ChangeAntenna() override;

 protected:
  bool m_manual = true;
  int m_minutes = 0;
  int m_seconds = 0;
  double m_requiredMinutes = 0.0;
  bool m_runningManual = false;
  std::uint32_t m_startTick = 0;
  bool m_timedActive = false;
  CDbId m_storedPoint;
  bool m_closePending = false;
};

/// The stop-and-go occupations of the job's RTK rover, which logs for post-processing beside its RTK work. It keeps no
/// session: the receiver's status says whether an occupation runs. On receivers that confirm a start or stop only in a
/// later status, the screen waits for that before it offers the next step.
class CGpsPostProcessRover : public CGpsPostProcessStopGo {
 public:
  CGpsPostProcessRover(const JobHandle& job, const QString& suggestedName, Window* parent = nullptr);

  /// The description that the screen opens with.
  void SetDescription(QString text) { m_description = std::move(text); }
  /// The notes of the occupations started and stopped here.
  [[nodiscard]] const QStringList& GetOccupationNotes() const { return m_occupationNotes; }

 protected:
  void OnCancel() override;
  [[nodiscard]] TextId Title() const override;
  [[nodiscard]] bool OpenOccupation() override;
  [[nodiscard]] bool MayStart(bool& isNew) override;
  [[nodiscard]] bool SetStartAntenna(const CAntenna& before, bool isNew) override;
  void Started(bool isNew) override;
  void Stopped() override;
  void EnableActions() override;
  [[nodiscard]] bool IsTimeUp(double remainingMinutes) const override { return remainingMinutes <= 0.0; }
  void CloseIfPending() override;
  void AddOccupationNote(const QString& note, const CDbId& point) override;
  void RestartWithAntenna() override;
  [[nodiscard]] bool MovesOnAfterStop() const override { return false; }
  [[nodiscard]] bool WarnsOfNoLength(const CDataExchange& dx) const override { return !dx.IsQuiet(); }

 private:
  /// Abandons the running occupation in the receiver; false, with the reason, when it refuses.
  [[nodiscard]] bool AbandonOccupation();
  [[nodiscard]] static bool ConfirmsLater();

  bool m_startPending = false;
  bool m_stopPending = false;
  QStringList m_occupationNotes;
};

/// Makes the receiver's antenna the one given, setting it only when it differs; false when it cannot be read or set.
[[nodiscard]] bool SyncReceiverAntenna(const CAntenna& antenna);

}  // namespace corvane
