#pragma once

#include "corvane/gnss/ui/status/gps_status_refresh_page.h"

namespace corvane {

/// The receiver tab of the GNSS status dialog: solution, link, satellites, precisions, the baseline or an antenna
/// warning, the correction service's datum, battery and free memory, and a button that resets the position filter.
class CGpsStatusReceiver : public CGpsStatusRefreshPage {
 public:
  CGpsStatusReceiver();

  /// The first activation comes while the dialog is still hidden, and is ignored: the dialog activates the page again
  /// once it is shown.
  void OnActivate(bool active) override;

 protected:
  void OnInitDialog() override;
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;

 private:
  void OnResetFilter();
  void ShowBaselineRow();
  void ShowDatumRow(bool baselineShown);

  CRtkStatusOutputData m_record;
  bool m_firstActivation = true;
};

}  // namespace corvane
