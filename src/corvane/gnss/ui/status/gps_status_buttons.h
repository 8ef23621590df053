#pragma once

#include <memory>

#include <QStringList>

#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "framework/ui/painting/layout_controls.h"

namespace corvane {

class GnssReadPolicy;

// The compact status buttons of the GNSS screens: a row or block of small icons and short texts that sums up the
// receiver. They fetch nothing; the screen polls and hands each record over, and opens the GNSS status screen when
// the button is pressed.

/// The correction age: "---" without one, tenths of a second up to 10 s, whole seconds beyond.
[[nodiscard]] QString FormatCorrectionAge(double seconds);
/// A precision in the display unit, named, or "---" without one.
[[nodiscard]] QString FormatButtonPrecision(double metres);
[[nodiscard]] QString FormatSatelliteCount(int count);
/// Minutes and seconds of an occupation.
[[nodiscard]] QString FormatOccupationTime(double seconds);

/// The text of a waiting state that blinks from read to read: the word, and on even counts the marker after it.
/// Nothing before the first count that shows.
[[nodiscard]] QString BlinkingWaitText(TextId waiting, int count, int firstShown);
/// What a position button says while it waits, by the count of refreshes in a row without a position: nothing up to
/// the first, then "Waiting for the receiver", alternating from refresh to refresh.
[[nodiscard]] QString PositionWaitingText(int count);
/// The same for a staking screen's position text while the receiver answers busy, or while its reads fail, by the
/// count of such answers before the one being shown.
[[nodiscard]] QString BusyWaitingText(const GnssReadPolicy& policy);
[[nodiscard]] QString FailureWaitingText(const GnssReadPolicy& policy);

/// What the status buttons share: their fonts, their icons and the margin of their items.
class CGpsButtonBaseClass : public CLayoutButton {
 public:
  /// The texts of the face, left to right and top to bottom.
  [[nodiscard]] QStringList GetTexts() const;
  /// Blank; from the second refresh in a row on, the waiting text alternates so that the surveyor sees it trying.
  void ShowWaiting(int count);

 protected:
  CGpsButtonBaseClass();

  void BuildLayout() override = 0;
  virtual void ClearFields();
  /// The text that ShowWaiting writes.
  [[nodiscard]] virtual CTextItem* WaitingText() const = 0;

  CIconItem& AddIcon(CLayoutItem& row);
  CTextItem& AddText(CLayoutItem& row, int weight, const QString& sample = {});
  void Repaint() { update(); }
  [[nodiscard]] static int Margin();

  QFont m_fontNormal;
  QFont m_fontBold;
  QIcon m_hIconCriteriaMet;
  QIcon m_hIconCriteriaNotMet;
  QIcon m_hIconLinkOn;
  QIcon m_hIconLinkOff;
  QIcon m_hIconPrecision;
  QIcon m_hIconVerticalPrecision;
  QIcon m_hIconSatellites;
  QIcon m_hIconTimerOn;
  QIcon m_hIconTimerOff;
  QIcon m_hIconLoggingOn;
  QIcon m_hIconLoggingOff;

  std::vector<CIconItem*> m_icons;
  std::vector<CTextItem*> m_texts;
};

/// Solution, correction link and its age, precision and satellites, on the point measuring and routine screens.
class CGpsStatusButton : public CGpsButtonBaseClass {
 public:
  explicit CGpsStatusButton(bool showCriteriaIcon);

  void Update(const CRtkStatusOutputData& status, GnssCriteriaMode mode);

 protected:
  void BuildLayout() override;
  [[nodiscard]] CTextItem* WaitingText() const override { return m_solution; }

 private:
  bool m_bShowCriteriaIcon;
  CRtkStatusOutputData m_status;
  int m_measurementKind = 0;
  CGpsCriteriaMonitor m_monitor;
  CIconItem* m_criteria = nullptr;
  CTextItem* m_solution = nullptr;
  CIconItem* m_link = nullptr;
  CTextItem* m_age = nullptr;
  CIconItem* m_precisionIcon = nullptr;
  CTextItem* m_precision = nullptr;
  CIconItem* m_satellitesIcon = nullptr;
  CTextItem* m_satellites = nullptr;
};

/// Solution, the occupation's time, precision and satellites, on the staking screens.
class CGpsPositionButton : public CGpsButtonBaseClass {
 public:
  CGpsPositionButton();

  /// The screen's monitor tells the criteria mode and the occupation.
  void Update(const CRtkPositionOutputData& position, const CGpsCriteriaMonitor& screenMonitor);

 protected:
  void BuildLayout() override;
  [[nodiscard]] CTextItem* WaitingText() const override { return m_solution; }

 private:
  CRtkPositionOutputData m_position;
  int m_measurementKind = 0;
  CGpsCriteriaMonitor m_monitor;
  CIconItem* m_criteria = nullptr;
  CTextItem* m_solution = nullptr;
  CIconItem* m_timer = nullptr;
  CTextItem* m_time = nullptr;
  CIconItem* m_precisionIcon = nullptr;
  CTextItem* m_precision = nullptr;
  CIconItem* m_satellitesIcon = nullptr;
  CTextItem* m_satellites = nullptr;
};

/// The logging interval, the epoch counter or the time left of the occupation, satellites and the PDOP, on the
/// post-processing screens.
class CGpsPPStatusButton : public CGpsButtonBaseClass {
 public:
  CGpsPPStatusButton();

  /// The counter `count` steps the waiting dots; `startTick` 0 means that no timed occupation runs, and
  /// `plannedMinutes` is the length of one that does.
  void Update(const CRtkStatusOutputData& status, int count, bool waiting, std::uint32_t startTick,
              double plannedMinutes);

 protected:
  void BuildLayout() override;
  [[nodiscard]] CTextItem* WaitingText() const override { return m_interval; }

 private:
  [[nodiscard]] QString CounterText(int count, bool waiting, std::uint32_t startTick, double plannedMinutes) const;

  CRtkStatusOutputData m_status;
  CIconItem* m_logging = nullptr;
  CTextItem* m_interval = nullptr;
  CIconItem* m_timer = nullptr;
  CTextItem* m_counter = nullptr;
  CIconItem* m_satellitesIcon = nullptr;
  CTextItem* m_satellites = nullptr;
  CTextItem* m_pdopLabel = nullptr;
  CTextItem* m_pdop = nullptr;
};

/// The status row with the grid coordinates of the position, both precisions and the PDOP, on the data collection,
/// occupation, control and level bubble screens.
class CGpsStatusNEZButton : public CGpsButtonBaseClass {
 public:
  explicit CGpsStatusNEZButton(bool showCriteriaIcon);

  void Update(const CRtkStatusOutputData& status, GnssCriteriaMode mode);

 protected:
  void BuildLayout() override;
  [[nodiscard]] CTextItem* WaitingText() const override { return m_solution; }

 private:
  void ShowCoordinateLabels();
  void ShowCoordinates();

  bool m_bShowCriteriaIcon;
  CRtkStatusOutputData m_status;
  int m_measurementKind = 0;
  CGpsCriteriaMonitor m_monitor;
  CIconItem* m_criteria = nullptr;
  CTextItem* m_solution = nullptr;
  CIconItem* m_link = nullptr;
  CTextItem* m_age = nullptr;
  CIconItem* m_satellitesIcon = nullptr;
  CTextItem* m_satellites = nullptr;
  std::array<CTextItem*, 3> m_labels{};
  std::array<CTextItem*, 3> m_values{};
  CIconItem* m_precisionIcon = nullptr;
  CTextItem* m_horizontalPrecision = nullptr;
  CIconItem* m_verticalPrecisionIcon = nullptr;
  CTextItem* m_verticalPrecision = nullptr;
  CTextItem* m_pdopLabel = nullptr;
  CTextItem* m_pdop = nullptr;
};

}  // namespace corvane
