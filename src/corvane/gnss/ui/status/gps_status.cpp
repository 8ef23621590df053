/*
 * Shows the active receiver's state on tabs whose set is worked out from a bit mask and the
 * receiver's capabilities. The constructor narrows the mask, OnInitDialog adds the pages and then
 * picks the opening tab, using the index that AddTab noted for the requested bit. Help, pausing
 * and cancelling are passed on to the page in front. A screen opened without a particular request
 * stores its tab index on closing, and the next such screen starts from it.
 */
#include "corvane/gnss/ui/status/gps_status.h"

#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

namespace tabs = gnss_status_tabs;

constexpr DialogId kLayout{1941};
constexpr ControlId kTabControl{489};

constexpr TextId kReceiverTab{3595};
constexpr TextId kCellModemTab{3779};
constexpr TextId kDataLinkTab{1293};
constexpr TextId kStaticKinematicTab{1298};
constexpr TextId kSatelliteViewTab{1799};
constexpr TextId kSatelliteInfoTab{1134};
constexpr TextId kPositionTab{2559};

/// The backup link's tab answers to no request.
constexpr std::uint16_t kNoBit = 0;

// Only the default mask is replaced: 63 covers the six bits 0x01 to 0x20, and 31 leaves out the
// satellite list. The static tab is then removed from any mask if the receiver lacks the extended
// capabilities, so the default can shrink from 31 to 15. The separate cell modem bit 0x40 is not
// part of either default.
std::uint16_t EffectiveMask(std::uint16_t mask) {
  const ReceiverHandle receiver = ActiveReceiver();
  if (mask == tabs::kDefault) {
    mask = rtkGetCaps(receiver, rtkReceiverCaps::SatelliteSignals) != 0 ? 63 : 31;
  }
  if (rtkGetCaps(receiver, rtkReceiverCaps::ExtendedCapabilities) == 0) mask &= ~tabs::kStaticKinematic;
  return mask;
}

}  // namespace

CGpsStatus::CGpsStatus(Window* parent, std::uint16_t tabMask, std::uint16_t requestedTab)
    : CDialogCE(kLayout, parent), m_wTabMask(EffectiveMask(tabMask)), m_wRequestedTab(requestedTab) {
  ShowCloseButton();
}

void CGpsStatus::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabControl, m_tabCtrl);
}

void CGpsStatus::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Has to run before m_requestedIndex is read, since adding the tabs is what sets it.
  AddTabs();
  int chosen = m_requestedIndex;
  if (m_wRequestedTab == tabs::kLastShown || chosen < 0) {
    chosen = LastShownGnssStatusTab();
    // The stored index may come from a screen with more tabs. With index 5 stored and four tabs
    // now, the first tab opens.
    if (chosen < 0 || chosen >= m_tabCtrl.GetItemCount()) chosen = 0;
  }
  // The receiver page ignored its activation while the screen was hidden; it starts now. Another tab is turned to once
  // the screen is shown, so that the tab bar is laid out with it.
  if (chosen == 0) {
    m_pageReceiver.OnActivate(true);
  } else {
    Defer([this, chosen] { m_tabCtrl.SetActivePage(chosen); });
  }
}

void CGpsStatus::AddTabs() {
  const ReceiverHandle receiver = ActiveReceiver();
  rtkReceiverMode mode = rtkReceiverMode::Unknown;
  // A mode left at Unknown is not Base, so the cell modem page stays possible below.
  std::ignore = rtkGetReceiverMode(receiver, mode);
  bool cellModemAdded = false;
  const auto addCellModem = [&](RTKMODEM_SELECTION link, std::uint16_t bit) {
    // One page serves the cell modem; the first reason to show it decides which link it shows.
    if (std::exchange(cellModemAdded, true)) return;
    m_pageCellModem.SetModemSelection(link);
    AddTab(kCellModemTab, m_pageCellModem, bit);
  };

  // The order of these steps is the order of the tabs, and so decides what a stored index refers
  // to.
  if (m_wTabMask & tabs::kReceiver) AddTab(kReceiverTab, m_pageReceiver, tabs::kReceiver);
  if (m_wTabMask & tabs::kDataLink) {
    if (rtkIsACellModem(receiver, RTKMODEM_SELECTION::Primary) && mode != rtkReceiverMode::Base) {
      addCellModem(RTKMODEM_SELECTION::Primary, tabs::kDataLink);
    } else {
      AddTab(kDataLinkTab, m_pageDataLink, tabs::kDataLink);
    }
    // If the primary link already claimed the cell modem page, this adds nothing. Otherwise the
    // page shows the backup link next to the data link tab, which keeps the data link bit.
    if (rtkGetCaps(receiver, rtkReceiverCaps::HasBackupLink) != 0 && rtkBackupRtkEnabled(receiver)) {
      addCellModem(RTKMODEM_SELECTION::Backup, kNoBit);
    }
  }
  if (m_wTabMask & tabs::kStaticKinematic) {
    AddTab(kStaticKinematicTab, m_pageStaticKinematic, tabs::kStaticKinematic);
  }
  if (m_wTabMask & tabs::kSatelliteView) AddTab(kSatelliteViewTab, m_pageSatView, tabs::kSatelliteView);
  if (m_wTabMask & tabs::kSatelliteInfo) AddTab(kSatelliteInfoTab, m_pageSatInfo, tabs::kSatelliteInfo);
  if (m_wTabMask & tabs::kPosition) AddTab(kPositionTab, m_pagePosition, tabs::kPosition);
  if (m_wTabMask & tabs::kCellModem) addCellModem(RTKMODEM_SELECTION::Primary, tabs::kCellModem);
}

void CGpsStatus::AddTab(TextId title, CGpsStatusPage& page, std::uint16_t bit) {
  const int index = m_tabCtrl.AddPage(LoadResourceString(title), page);
  // The request is compared for equality, so it must be a single tab bit. Zero is excluded because
  // kLastShown is zero too and would otherwise match the backup link's tab.
  if (bit != kNoBit && bit == m_wRequestedTab) m_requestedIndex = index;
}

CGpsStatusPage* CGpsStatus::ActivePage() const {
  return dynamic_cast<CGpsStatusPage*>(m_tabCtrl.GetActivePage());
}

unsigned CGpsStatus::GetHelpId() const {
  if (const CGpsStatusPage* page = ActivePage()) return page->GetHelpId();
  return CDialogCE::GetHelpId();
}

bool CGpsStatus::CanCloseAll(bool opening) {
  if (CGpsStatusPage* page = ActivePage()) return page->Pause(opening);
  return true;
}

void CGpsStatus::OnCancel() {
  if (CGpsStatusPage* page = ActivePage()) page->StopUpdates();
  CloseDialog(DialogResult::Cancel);
}

void CGpsStatus::OnDestroy() {
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) {
    // The update thread keeps running but is asked for no data, now that no page is there to show
    // it.
    rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(UpdateMask::None));
  }
  // A screen opened for a particular tab leaves the stored index alone.
  if (m_wRequestedTab == tabs::kLastShown) LastShownGnssStatusTab() = m_tabCtrl.GetCurSel();
  CDialogCE::OnDestroy();
}

int& LastShownGnssStatusTab() {
  static framework::RunMemory<int> tab;
  return *tab;
}

std::uint16_t GnssStatusTabsOfActiveReceiver() {
  const bool positionsOnly = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::AsksBeforeRover) != 0;
  return positionsOnly ? tabs::kPositionsOnly : tabs::kDefault;
}

bool ShowGnssStatus(Window* parent, std::uint16_t requestedTab) {
  CGpsStatus status(parent, gnss_status_tabs::kDefault, requestedTab);
  (void)status.DoModal();  // the screen keeps or drops its own work either way
  // The answer depends on the port after the screen has closed, not on how the user closed it.
  return rtkPortIsOpen(ActiveReceiver());
}

}  // namespace corvane
