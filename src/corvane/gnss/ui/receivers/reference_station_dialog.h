#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/gnss/ui/receivers/gnss_ref_stns_control.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

/// The job's current GNSS base: its point, position, antenna and network.
class CCurrentBaseTabPage : public CEasyTabPage {
 public:
  explicit CCurrentBaseTabPage(const JobHandle& job);

  /// The job's base has no antenna set, so there is nothing to show.
  [[nodiscard]] bool WantsClose() const { return m_wantsClose; }

 protected:
  void OnInitDialog() override;

 private:
  JobHandle m_job;
  bool m_wantsClose = false;
};

/// The list of reference stations.
class CRefStationListTabPage : public CEasyTabPage {
 public:
  CRefStationListTabPage();

 protected:
  void OnInitDialog() override;

 private:
  CGnssRefStnsControl m_stations;
};

/// Shows the job's GNSS base and the known reference stations, and lets the surveyor store, rename, change and delete
/// stations.
class CReferenceStationDlg : public CDialogCE {
 public:
  explicit CReferenceStationDlg(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;

 private:
  CEasyTab m_tabs;
  CCurrentBaseTabPage m_currentBase;
  CRefStationListTabPage m_stationList;
};

}  // namespace corvane
