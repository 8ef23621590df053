#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/info_bar_control.h"

namespace corvane {

class CGnssRefStnData;

/// The reference stations, the job's first, each with a details button. Holding a row offers to store a job station
/// among the known ones, or to rename, change the antenna of or delete a stored one. A tap selects the row and posts a
/// Select command with the control's id to the parent.
class CGnssRefStnsControl : public CInfoBarControl {
 public:
  enum RowCommand { kTap = 1, kDetails = 2, kMenu = 4 };

  explicit CGnssRefStnsControl(Window& parent);

  void FillStations();

 protected:
  void OnBarNotify(CInfoBar& bar, int command) override;

 private:
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeRow(const CGnssRefStnData& station);
  [[nodiscard]] CGnssRefStnData* StationOf(const CInfoBar& bar) const;
  void ShowDetails(const CGnssRefStnData& station);
  void ShowRowMenu(CInfoBar& bar, CGnssRefStnData& station);
  void RenameStation(CInfoBar& bar, CGnssRefStnData& station);
  void DeleteStation(CInfoBar& bar, const CGnssRefStnData& station);
  void ChangeAntenna(CGnssRefStnData& station);

  /// The station of each row, in row order; the manager owns them.
  std::vector<CGnssRefStnData*> m_rowStations;
};

}  // namespace corvane
