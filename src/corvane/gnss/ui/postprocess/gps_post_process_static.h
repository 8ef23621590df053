#pragma once

#include "corvane/gnss/ui/postprocess/post_process_screen.h"

namespace corvane {

struct CGpsPostProcessSession;

/// One static occupation of a point while the receiver logs raw data for post-processing. Start stores the point from
/// the receiver's position, tells the receiver the site, description and antenna, and notes the occupation in the job;
/// End stops the logging. Once a second the screen shows the receiver's logging and warns when it falls below the
/// post-processing thresholds; it ends when the receiver is lost. The occupation runs on in the receiver after the
/// screen has closed, and the next opening shows it.
class CGpsPostProcessStatic : public GpsPostProcessScreen {
 public:
  CGpsPostProcessStatic(const JobHandle& job, const QString& suggestedName, Window* parent = nullptr);
  ~CGpsPostProcessStatic() override;

  /// An occupation was started here; the opener then shows the receiver's logging.
  [[nodiscard]] bool IsStarted() const { return m_started; }
  [[nodiscard]] const CAntenna& GetAntenna() const { return m_antenna; }

  void OnUpdateTick() override;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnCancel() override;

 private:
  /// The receiver's own antenna, where the screen has none set up for this receiver.
  void TakeReceiverAntenna();
  void ShowSessionDescription(const CGpsPostProcessSession& session);
  void EnableActions();

  void OnStart();
  [[nodiscard]] bool StartOccupation();
  [[nodiscard]] bool StartInReceiver(const CAntenna& before, CGpsPostProcessSession* session);
  /// Takes the name and description that the surveyor confirmed for the new point; false when the receiver needs
  /// another form of the name, which the screen then shows.
  [[nodiscard]] bool TakePromptedPoint(const CNewGpsPoint& point);
  void NoteNewPoint(const CPointRecord& point);
  /// Writes the point's description, and its codes when they changed, before the receiver is told anything. Gives
  /// the point, or null when the job cannot take the change.
  [[nodiscard]] CPointRecord* ResolveOccupiedPoint(CPointRecord& point, bool codeChanged);
  /// The description that the surveyor confirmed for the point asked for; false when the surveyor refused it.
  [[nodiscard]] bool TakePromptedDescription(const std::optional<CNewGpsPoint>& point);
  void NoteExistingPoint(const CPointRecord& point);
  [[nodiscard]] QString NoteArguments(TextId text, const QString& attributes = {}) const;

  void EndStaticSurvey();
  void ChangeAntenna() override;

  bool m_started = false;
};

}  // namespace corvane
