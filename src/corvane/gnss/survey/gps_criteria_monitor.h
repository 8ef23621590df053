#pragma once

#include <functional>
#include <vector>

#include <QStringList>

#include "corvane/format/number_format.h"
#include "corvane/namespace.h"
#include "corvane/settings/gnss_criteria.h"
#include "framework/ui/dialog_result.h"
#include "platform/system/clock.h"
#include "rtk/records/output_data.h"

namespace corvane {

class ResultLines;

/// Which set of acceptance criteria judges a position. 0 and 1 are topographic points; 7 is a topographic point
/// measured on the correction service, which has neither duration nor automatic accept.
enum class GnssCriteriaMode {
  TopoDefault = 0,
  Topo = 1,
  Data = 2,
  Check = 3,
  Control = 4,
  Stakeout = 5,
  CorrectionService = 6,
  CorrectionServiceTopo = 7,
};

/// What the occupation screen does after asking whether to store a position.
enum class GnssStoreAnswer { StoreWithoutChecks = 1, End = 2, Store = 6, GoOn = 7 };

/// The measurement kinds that never store an autonomous position.
inline constexpr int kNoAutonomousKindA = 7;
inline constexpr int kNoAutonomousKindB = 8;

/// What runs at once in the whole program: one occupation, with its criteria mode, and one logging screen.
struct GnssOccupationState {
  bool occupying = false;
  GnssCriteriaMode mode = GnssCriteriaMode::Topo;
  bool logging = false;
};
[[nodiscard]] GnssOccupationState& GetGnssOccupationState();

/// The result of StartOccupation while another occupation runs.
inline constexpr int kOccupationAlreadyRunning = 111;

/// The set of criteria in the program settings that judges a position in the mode.
[[nodiscard]] const GnssCriteria& GetCriteriaOfMode(GnssCriteriaMode mode);

/// The electronic level bubble screen over a measurement, which the GNSS screens install. It answers how the screen
/// ended, as a dialog result, and leaves the latest position in the record.
using LevelBubblePrompt = std::function<int(const CRtkStatusOutputData& status, CRtkPositionOutputData& position)>;
void SetLevelBubblePrompt(LevelBubblePrompt prompt);

/// One criterion that a position fails: its label, the position's value and the limit.
struct FailedCriterion {
  QString label;
  QString value;
  QString limit;
};

/// The criteria prompt, which the GNSS screens install: of a kind (the monitor's criteria mode), over the criteria
/// that fail. It answers Yes to accept the position, No to decline it and Cancel to end the measurement.
using CriteriaPrompt = std::function<DialogResult(int kind, const std::vector<FailedCriterion>& failed)>;
void SetCriteriaPrompt(CriteriaPrompt prompt);

[[nodiscard]] QString GetSolutionTypeText(SolutionType type);
[[nodiscard]] QString GetSolutionTypeShortText(SolutionType type);

/// Decides whether a GNSS position is good enough to be stored, by the acceptance criteria of its measurement kind in
/// the program settings, and keeps the bookkeeping of an occupation. It watches the owner's position and measurement
/// kind, which it borrows; the owner lives longer. UI thread only.
class CGpsCriteriaMonitor {
 public:
  CGpsCriteriaMonitor(const CRtkPositionOutputData& position, const int& measurementKind);
  virtual ~CGpsCriteriaMonitor();
  CGpsCriteriaMonitor(const CGpsCriteriaMonitor&) = delete;
  CGpsCriteriaMonitor& operator=(const CGpsCriteriaMonitor&) = delete;

  /// A monitor on the correction service stays on it: a topographic mode becomes mode 7.
  void SetCriteriaMode(GnssCriteriaMode mode);
  [[nodiscard]] GnssCriteriaMode GetCriteriaMode() const { return m_mode; }

  // The set of the current mode.
  [[nodiscard]] AcceptedSolutions GetMeasureMode() const;
  [[nodiscard]] bool UseDuration() const;
  [[nodiscard]] int GetDuration() const;
  [[nodiscard]] bool UseHrms() const;
  [[nodiscard]] double GetHrmsLimit() const;
  [[nodiscard]] bool UseVrms() const;
  [[nodiscard]] double GetVrmsLimit() const;
  [[nodiscard]] bool UsePdop() const;
  [[nodiscard]] double GetPdopLimit() const;
  [[nodiscard]] bool UseMinSv() const;
  [[nodiscard]] int GetMinSv() const;
  [[nodiscard]] bool IsAutoAccept() const;
  [[nodiscard]] bool IsBubbleLevelRequired() const;

  /// 0, or kOccupationAlreadyRunning when an occupation runs anywhere in the program.
  [[nodiscard]] int StartOccupation(const QString& pointName);
  void StopOccupation();
  [[nodiscard]] bool IsOccupying() const { return m_occupying; }
  [[nodiscard]] int GetElapsedSeconds() const;
  [[nodiscard]] int GetEpochsCounted() const;
  /// Negative once the duration is exceeded.
  [[nodiscard]] int GetEpochsRemaining() const;

  [[nodiscard]] bool MeetsCriteria(bool checkDuration) const;
  /// With a base, and the level bubble required, both tilts within the limit as well.
  [[nodiscard]] bool MeetsCriteriaAndLevel(bool checkDuration) const;
  /// Both tilts within the limit, whatever the settings.
  [[nodiscard]] bool MeetsCriteriaAndTilt(bool checkDuration) const;
  [[nodiscard]] bool IsAcceptable(bool tiltRequired) const;
  [[nodiscard]] bool IsAcceptableNow() const;

  /// Asks the surveyor where the position fails; true to store it.
  [[nodiscard]] bool ConfirmAcceptance(bool tiltRequired, bool allowAutonomous, bool checkDuration = true);
  /// The occupation screen's question whether to store, go on measuring or end.
  [[nodiscard]] GnssStoreAnswer ConfirmStore(bool tiltRequired);
  /// The level bubble before a topographic occupation, when the settings want it; 1 when none is due.
  [[nodiscard]] int PromptLevelBubble(const CRtkStatusOutputData& status);

  /// The accept button's text and state: disabled without a position.
  struct AcceptButtonState {
    QString text;
    bool enabled = false;
  };
  [[nodiscard]] AcceptButtonState GetAcceptButtonState() const;
  [[nodiscard]] QString GetEpochsText() const;

  struct StatusTexts {
    QString solution;
    QString hrms;
    QString vrms;
    QString satellites;
    QString pdop;
  };
  /// Each value that fails its limit carries a flashing marker; the precisions are shown in `precisionForm`.
  [[nodiscard]] StatusTexts GetStatusTexts(bool plainSatellites, TextForm precisionForm = {});
  [[nodiscard]] QString GetSatelliteCountText(bool plain) const;

  [[nodiscard]] std::vector<FailedCriterion> GetFailedCriteria(bool tilt, bool checkDuration) const;
  void FillFailedCriteriaList(bool tilt, ResultLines& list, bool checkDuration) const;
  [[nodiscard]] QStringList GetFailedCriteriaLines(bool tilt, bool checkDuration) const;

 private:
  [[nodiscard]] const GnssCriteria& Criteria() const;
  [[nodiscard]] bool HasDurationAndAutoAccept() const;
  [[nodiscard]] SolutionType Solution() const { return m_position.m_solutionType; }
  [[nodiscard]] int ComparedSatellites() const;
  [[nodiscard]] bool TiltWithinLimit(double angle) const;
  [[nodiscard]] bool BothTiltsWithinLimit() const;
  [[nodiscard]] bool FailsSolution(bool inList) const;
  [[nodiscard]] bool FailsDuration(bool inList) const;
  [[nodiscard]] bool IsCorrectionServiceMode() const;
  [[nodiscard]] bool AllowsAutonomous(bool allow) const;
  [[nodiscard]] DialogResult AskStoreDespiteCriteria(bool tilt, bool checkDuration) const;
  [[nodiscard]] bool IsBlinkOn();

  bool m_hasBase = false;
  const CRtkPositionOutputData& m_position;
  const int& m_measurementKind;
  GnssCriteriaMode m_mode = GnssCriteriaMode::Data;
  Clock::time_point m_blinkStart = Clock::now();
  bool m_occupying = false;
  Clock::time_point m_occupationStart = Clock::now();
  QString m_pointName;
};

}  // namespace corvane
