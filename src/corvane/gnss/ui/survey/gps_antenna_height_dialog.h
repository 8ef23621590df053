#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "rtk/antennas/antenna.h"

namespace corvane {

/// For what the antenna height dialog is opened, which decides its title, its limits and whether OK hands the antenna
/// to the receiver.
enum class AntennaHeightMode {
  Limited = 0,         ///< a height of at most 6.5 m, nothing applied
  Plain = 1,           ///< nothing applied
  Rover = 2,           ///< the rover antenna of the measuring screens: applied to the receiver when changed
  Logging = 3,         ///< nothing applied
  LoggingAgain = 4,    ///< nothing applied
  ReceiverStored = 5,  ///< applied to the receiver and its stored settings when changed
  OtherAntenna = 6,    ///< an antenna of the antenna file that is not the receiver's
};

/// Where the surveyor chooses the GNSS antenna model and the mark measured to, and types the measured height, with the
/// slant radius, notch and vertical offset where the antenna needs them. The reductions are the antenna's own.
class CGpsAntennaHtDlg : public CDialogCE {
 public:
  explicit CGpsAntennaHtDlg(AntennaHeightMode mode, Window* parent = nullptr);

  /// Lets the active receiver bring the antenna's indices into line with its own list.
  void SetAntenna(const CAntenna& antenna);
  void GetAntenna(CAntenna& antenna) const { antenna = m_antenna; }

  /// Assigned directly for an antenna that is not the receiver's.
  CAntenna m_antenna;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void OnBrandChosen();
  void OnModelChosen();
  void OnMarkChosen();
  void ExchangeChoices(CDataExchange& dx);
  void TakeChosenModelAndMark();
  void AfterModelChange();
  void OfferCurrentChoices();
  void CompleteFromAntennaFile();
  void ApplySlantAndManualRules();
  void ReloadOffsets();
  /// Makes an antenna that the antenna file does not know the manual one, noting one whose entry cannot be read.
  void CorrectAntenna(CAntenna& antenna);
  /// Tells of the antenna noted by CorrectAntenna, once.
  void TellOfUnreadableAntenna();
  [[nodiscard]] double ShownVerticalOffset() const;
  [[nodiscard]] bool IsChanged() const;
  [[nodiscard]] bool IncludesFirstMark() const { return m_mode == AntennaHeightMode::OtherAntenna; }

  AntennaHeightMode m_mode;
  CAntenna m_reference;
  double m_shownOffset = kUnset;
  QString m_unreadableAntenna;
};

}  // namespace corvane
