#pragma once

#include <cstdint>

#include "corvane/gnss/ui/status/gps_status_data_link.h"
#include "corvane/gnss/ui/status/gps_status_position_view.h"
#include "corvane/gnss/ui/status/gps_status_receiver.h"
#include "corvane/gnss/ui/status/gps_status_satellites.h"
#include "corvane/gnss/ui/status/gps_status_static_kinematic.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

/// The tabs of the GNSS status screen, as bits of its tab mask.
namespace gnss_status_tabs {
inline constexpr std::uint16_t kReceiver = 0x01;
/// The data link, or the cell modem where the link is one.
inline constexpr std::uint16_t kDataLink = 0x02;
inline constexpr std::uint16_t kSatelliteView = 0x04;
inline constexpr std::uint16_t kPosition = 0x08;
inline constexpr std::uint16_t kStaticKinematic = 0x10;
inline constexpr std::uint16_t kSatelliteInfo = 0x20;
inline constexpr std::uint16_t kCellModem = 0x40;
/// Every tab that the receiver can show.
inline constexpr std::uint16_t kDefault = 0xFFFF;
/// No tab asked for: the one shown last.
inline constexpr std::uint16_t kLastShown = 0;
/// The satellite view, the satellite list and the position: all that a receiver of positions only has.
inline constexpr std::uint16_t kPositionsOnly = kSatelliteView | kSatelliteInfo | kPosition;
}  // namespace gnss_status_tabs

/// The command of the GNSS measuring screens and pages that opens the status screen.
inline constexpr ControlId kGpsStatusCommand{662};

/// The state of the active GNSS receiver on tabs: receiver, correction link or cell modem, post-processing, sky view,
/// signals and position. The tabs follow the receiver's capabilities; the screen opens on the tab asked for, or on the
/// one shown last.
class CGpsStatus : public CDialogCE {
 public:
  CGpsStatus(Window* parent, std::uint16_t tabMask, std::uint16_t requestedTab);

  [[nodiscard]] std::uint16_t GetTabMask() const { return m_wTabMask; }
  [[nodiscard]] CEasyTab& GetTabs() { return m_tabCtrl; }

  unsigned GetHelpId() const override;
  bool CanCloseAll(bool opening) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void AddTabs();
  void AddTab(TextId title, CGpsStatusPage& page, std::uint16_t bit);
  [[nodiscard]] CGpsStatusPage* ActivePage() const;

  CEasyTab m_tabCtrl;
  CGpsStatusReceiver m_pageReceiver;
  CGpsStatusDataLink m_pageDataLink;
  CGpsStatusSatView m_pageSatView;
  CGpsStatusPositionView m_pagePosition;
  CGpsStatusStaticKinematic m_pageStaticKinematic;
  CGpsStatusSatInfo m_pageSatInfo;
  CGpsStatusCellModem m_pageCellModem;
  std::uint16_t m_wTabMask;
  std::uint16_t m_wRequestedTab;
  int m_requestedIndex = -1;
};

/// The tab that the status screen opens on when no tab is asked for: the one shown last in this run.
[[nodiscard]] int& LastShownGnssStatusTab();

/// Opens the GNSS status screen over a screen, on every tab the receiver has and the tab shown last. The screen's own
/// updates are stopped meanwhile by the framework's notice. False when the receiver's port was closed while it was
/// open, so that the screen can end.
bool ShowGnssStatus(Window* parent, std::uint16_t requestedTab = gnss_status_tabs::kLastShown);

/// The tabs that the active receiver can fill: only those of `kPositionsOnly` for a receiver that gives positions and
/// nothing else, every tab otherwise.
[[nodiscard]] std::uint16_t GnssStatusTabsOfActiveReceiver();

}  // namespace corvane
