#pragma once

#include "corvane/gnss/quickstart/base_position_average.h"
#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/gnss/ui/quickstart/easy_start_base_point_tabs.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/wizard.h"
#include "rtk/antennas/antenna.h"

namespace corvane {

class JobHandle;

class CGpsEasyStartSurveyWizard;

/// A page of the quick-start survey wizard: polls the active receiver once a second while it is shown and shows its
/// state on the status button, which opens the GNSS status; ends the wizard when the receiver stops answering, and
/// hands Next, Back and Finish to the wizard.
class CGpsEasyStartSurveyWizardPage : public CWizardCEPage {
 public:
  CGpsEasyStartSurveyWizardPage(CGpsEasyStartSurveyWizard& wizard, DialogId layout);

  /// The base changed under this page: its Back reads the base again and asks the surveyor to name it, and the
  /// wizard knows it too.
  void MarkBaseChanged();

  /// The wizard's job.
  [[nodiscard]] const JobHandle& Job() const;

  /// One refresh from the receiver; false when the wizard has been ended.
  virtual bool PollReceiver();

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  /// Applies the error policy to the status the wizard just read; false when the wizard has been ended.
  [[nodiscard]] bool CheckReceiverStatus(bool polled);
  /// Whether the rover still hears the job's base, at that position (radians, metres) with that antenna. When it does
  /// not, the wizard goes back to name the new base, or ends when it only shows the results; false then.
  [[nodiscard]] virtual bool CheckBaseUnchanged(const LatLngHt& base, const CAntenna& antenna);
  /// Opens the GNSS status over the page. When the surveyor ended the job's base there, the wizard goes back to set
  /// it up again, or ends when there is nowhere to go back to.
  void OnStatusButton();
  /// A growing row of dots, restarted after five.
  [[nodiscard]] QString ProgressDots();

  CGpsEasyStartSurveyWizard& m_wizard;
  CGpsStatusButton m_statusButton{false};
  bool m_busy = false;
  /// How many polls in a row the receiver was busy or failed; when the wizard gives up.
  GnssReadPolicy m_readPolicy;
  int m_dots = 0;
  /// The base changed under this page, so Back reads it again before it leaves.
  bool m_baseChanged = false;

 private:
  /// Back after the base changed: the surveyor names the new base, or gives the survey up.
  [[nodiscard]] PageChoice GoBackToTheChangedBase();
};

/// What the receiver pages share: a progress line, the antenna with its button, and how often the receiver logs raw
/// data.
class CGpsEasyStartSurveySetReceiverPage : public CGpsEasyStartSurveyWizardPage {
 public:
  using CGpsEasyStartSurveyWizardPage::CGpsEasyStartSurveyWizardPage;

  /// The receiver pages set the rover up to the base that it hears; a change there is no change of the job's base.
  [[nodiscard]] bool CheckBaseUnchanged(const LatLngHt& /*base*/, const CAntenna& /*antenna*/) override { return true; }

  CAntenna m_antenna;
  /// Seconds, or n times a second when negative; 0 for no logging (`RawLoggingInterval`).
  int m_loggingInterval = 0;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void SetHeadings(TextId receiver, TextId antenna);
  void SetProgressLine(const QString& line);
  void ShowAntenna();
  /// The antenna dialog for the base or the rover; true on OK.
  bool EditAntenna(bool forBase);
  void ShowNavigation(bool next, bool finish);
  /// Offers the intervals that the receiver supports, starting from the one of this run when it is among them.
  void ChooseLoggingInterval();
  /// What the receiver section's indicator stops on: the base's average, or the base or service heard.
  static constexpr IconId kAverageFound{15065};
  static constexpr IconId kBaseFound{15068};

  /// The receiver section's indicator turns while the page waits on the receiver and stops on the icon of what it
  /// found.
  void StartWorking();
  void StopWorking(IconId found);
  /// The antenna section's indicator shows the antenna not yet looked at; `Flash` blinks between that and the
  /// checked antenna for a while so that the surveyor looks at it, then shows it checked.
  void ShowAntennaUnchecked(IconId checked);
  void FlashAntenna();
  /// A rover's indicators as its page is entered: turning, and its antenna flashed unless its height is measured.
  void ShowRoverIndicators(bool forward);
};

/// The receiver stands over the base point and averages its own position over ten epochs.
class CGpsEasyStartSurveySetBasePage : public CGpsEasyStartSurveySetReceiverPage {
 public:
  explicit CGpsEasyStartSurveySetBasePage(CGpsEasyStartSurveyWizard& wizard);

  bool PollReceiver() override;
  bool IsPageAvailable(bool forward) override;
  /// After the receiver refused to become a base at the average.
  void ResetAveraging();
  [[nodiscard]] const BasePositionAverage& GetAverage() const { return m_average; }

 protected:
  void OnInitDialog() override;

 private:
  BasePositionAverage m_average;
};

/// The receiver works as rover and waits for a base's corrections; once they come it names the base.
class CGpsEasyStartSurveySetRoverPage : public CGpsEasyStartSurveySetReceiverPage {
 public:
  explicit CGpsEasyStartSurveySetRoverPage(CGpsEasyStartSurveyWizard& wizard);

  bool PollReceiver() override;
  bool IsPageAvailable(bool forward) override;
  /// Finish leads on from here, rather than Next.
  [[nodiscard]] bool IsFinishPossible() const { return m_finishPossible; }

 protected:
  void OnInitDialog() override;

 private:
  [[nodiscard]] QString DescribeFoundBase() const;
  void TakeStationNameFree();
  /// False when the surveyor would rather not wait any longer for the job's datum.
  [[nodiscard]] bool KeepWaitingForDatum();
  void PresetRover();

  bool m_roverPreset = false;
  bool m_statusSeen = false;
  bool m_finishPossible = false;
  /// When the page was entered, or the surveyor last said to wait for the datum; ticks in milliseconds.
  std::uint32_t m_lastPromptTime = 0;
};

/// The point the base stands on: a new point with a name, a known job point, or one of the job points found at the
/// base. The program turns the tabs from what the wizard found; the surveyor may turn from a found point to another.
class CGpsEasyStartSurveySelectBasePointPage : public CGpsEasyStartSurveyWizardPage {
 public:
  static constexpr int kNewOrKnownTab = 0;
  static constexpr int kFoundOneTab = 1;
  static constexpr int kFoundManyTab = 2;

  CGpsEasyStartSurveySelectBasePointPage(CGpsEasyStartSurveyWizard& wizard, DialogId layout);

  /// The name that the tab shown holds; a found point is a known job point.
  [[nodiscard]] QString GetBasePointName();
  /// The name that the tab shown holds, as the controls were last read, without taking it.
  [[nodiscard]] QString ChosenBasePointName() const;
  void SetBasePointName(const QString& name);
  void ShowTab(int index);
  /// From a found point to the new-or-known tab, where the surveyor names another.
  void ShowOtherPoint();
  /// Chooses the tab, the name and the kind of point from what the wizard found at the base.
  void FillFromSearch();
  /// 0 a new point, 1 a known job point: the wizard's, which the tabs set.
  [[nodiscard]] int& BasePointKind();
  /// Next or Finish, as the page allows.
  virtual void UpdateNavigationButtons() {}
  /// The base is being named here, so a change of it is no news.
  [[nodiscard]] bool CheckBaseUnchanged(const LatLngHt& /*base*/, const CAntenna& /*antenna*/) override { return true; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  /// The tabs, filled again.
  void LoadTabs();

  CEasyTab m_tabs{TabPresentation::Invisible};
  CGpsEasyStartSurveySelectBasePointNewOrKnownTabPage m_newOrKnownTab{*this};
  CGpsEasyStartSurveySelectBasePointFoundOneTabPage m_foundOneTab{*this};
  CGpsEasyStartSurveySelectBasePointFoundManyTabPage m_foundManyTab{*this};
  /// The surveyor has passed the page once with valid data, so the choice is kept when it is entered again.
  bool m_confirmed = false;

 private:
  /// A base set up for a GNSS survey is expected on the point that was measured last.
  void WarnWhenNotTheLastGnssPoint(const QString& name) const;
  void FillFromFoundPoints();
  void FillWithNothingFound();
  /// The new point proposed for a base that stands on no job point.
  [[nodiscard]] QString ProposeNewBaseName() const;
};

/// Follows the base page while the active receiver becomes the base.
class CGpsEasyStartSurveySetBaseSelectBasePointPage : public CGpsEasyStartSurveySelectBasePointPage {
 public:
  explicit CGpsEasyStartSurveySetBaseSelectBasePointPage(CGpsEasyStartSurveyWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void UpdateNavigationButtons() override;

 private:
  void TakeStationsNearBase();
};

/// Names the base that the rover hears when the wizard could not, with the antenna that base stands with.
class CGpsEasyStartSurveySetRoverSelectBasePointPage : public CGpsEasyStartSurveySelectBasePointPage {
 public:
  explicit CGpsEasyStartSurveySetRoverSelectBasePointPage(CGpsEasyStartSurveyWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  bool OnWizardFinish() override;

  CAntenna m_baseAntenna;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void UpdateNavigationButtons() override;

 private:
  /// The antenna of the base: a known station's where the base heard is that station, else the one it broadcasts.
  void ResolveBaseAntenna();
  [[nodiscard]] CAntenna StationAntennaAtFoundPoint() const;
  void ShowBaseAntenna();
  void OnBaseAntennaButton();
  /// What the surveyor's naming of a heard base's antenna takes off its height, in metres.
  [[nodiscard]] static double HeardHeightCorrection(const CAntenna& heard, const CAntenna& edited);
};

}  // namespace corvane
