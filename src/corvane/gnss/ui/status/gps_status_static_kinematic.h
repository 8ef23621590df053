#pragma once

#include "corvane/gnss/ui/status/gps_status_refresh_page.h"

namespace corvane {

/// The post-processing tab of the GNSS status dialog: whether the receiver logs raw data and into which file, at which
/// interval, the epochs logged, battery, free memory and the logging time left.
class CGpsStatusStaticKinematic : public CGpsStatusRefreshPage {
 public:
  CGpsStatusStaticKinematic();

 protected:
  void OnInitDialog() override;
  rtkReceiverError FetchRecord() override;
  [[nodiscard]] rtkReceiverError RecordStatus() const override { return m_record.m_error; }
  void ShowRecord() override;
  void ClearValues() override;
  /// The receiver's logging status is switched off even when the page never ran.
  [[nodiscard]] bool StopsAlways() const override { return true; }

 private:
  void ShowLogging();
  void ShowTimeLeft();

  CRtkStatusOutputData m_record;
};

}  // namespace corvane
