#pragma once

#include "corvane/gnss/ui/status/gps_status_refresh_page.h"
#include "rtk/datalink/data_modem.h"

namespace corvane {

/// The data link tab of the GNSS status dialog: the correction link, its quality and age, the correction format, and
/// the radio's options with a button to the receiver's radio settings.
class CGpsStatusDataLink : public CGpsStatusRefreshPage {
 public:
  CGpsStatusDataLink();

 protected:
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;

 private:
  void ShowRadioOptions(bool show);
  void OnRadioSettings();

  CRtkStatusOutputData m_record;
};

/// The cellular modem tab of the GNSS status dialog: the link as on the data link tab, with the solution, and buttons
/// that dial and hang up the modem. The dialog gives it the backup link where that is the one shown.
class CGpsStatusCellModem : public CGpsStatusRefreshPage {
 public:
  CGpsStatusCellModem();

  void SetModemSelection(RTKMODEM_SELECTION selection) { m_modem = selection; }
  [[nodiscard]] RTKMODEM_SELECTION GetModemSelection() const { return m_modem; }

 protected:
  void OnInitDialog() override;
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;

 private:
  void OnHangUp();
  void OnDial();
  void OnInternalRadioSettings();

  CRtkStatusOutputData m_record;
  RTKMODEM_SELECTION m_modem = RTKMODEM_SELECTION::Primary;
};

/// The correction format in use, with the network's word where the rover works on a virtual reference station.
[[nodiscard]] QString GetCorrectionFormatText();

}  // namespace corvane
