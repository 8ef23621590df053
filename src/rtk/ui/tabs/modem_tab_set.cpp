/*
 * Builds the tabs of the modem page and of the backup page and pairs each with the numbers of the
 * link types it serves. Within one page no type stands in two lists, so a type leads to at most
 * one tab. Each tab is owned by its entry in the returned vector but keeps a reference to the
 * host, which therefore has to outlive it.
 */
#include "rtk/ui/tabs/modem_tab_set.h"

#include "rtk/ui/tabs/cv_bluetooth_tabs.h"
#include "rtk/ui/tabs/definition_tabs.h"
#include "rtk/ui/tabs/network_tabs.h"
#include "rtk/ui/tabs/plain_tabs.h"
#include "rtk/ui/tabs/radio_tabs.h"
#include "rtk/ui/tabs/wifi_tabs.h"

namespace rtk {
namespace {

// Tab is named by the caller and Argument is deduced from the value passed, so one helper serves
// the constructors that take a number as well as the one that takes a bool.
template <class Tab, class Argument>
HostedModemTab Hosted(const QString& name, Argument argument, CSettingsModemBase& host, std::vector<int> types) {
  return {std::make_unique<Tab>(name, argument, host), std::move(types)};
}

}  // namespace

std::vector<HostedModemTab> MakeModemPageTabs(const QString& name, CSettingsModemBase& host) {
  std::vector<HostedModemTab> tabs;
  // The first tab is shown while no link is chosen.
  tabs.push_back(Hosted<CGpsModemTabPostProcess>(name, 0, host, {}));
  tabs.push_back(Hosted<CGpsModemTabGenericSerial>(name, 0, host, {0}));
  // The type is given twice: the argument tells the tab, the list tells the host. The two have to
  // agree.
  tabs.push_back(Hosted<CGpsModemTabGenericSerial>(name, 40, host, {40}));
  tabs.push_back(
      Hosted<CGpsModemTabSeacliff>(name, 0, host, {1, 5, 16, 17, 21, 22, 35, 37, 39, 44, 50, 52, 58, 61, 65, 66, 67}));
  tabs.push_back(Hosted<CGpsModemTabMorwickInt>(name, 0, host, {4}));
  tabs.push_back(Hosted<CGpsModemTabMorwickExt>(name, 0, host, {6}));
  tabs.push_back(Hosted<CGpsModemTabCaldrisExt>(name, 0, host, {8}));
  tabs.push_back(Hosted<CGpsModemTabCaldrisInt>(name, 0, host, {9}));
  tabs.push_back(Hosted<CGpsModemTabCaldrisNexaInt>(name, 0, host, {10}));
  tabs.push_back(Hosted<CGpsModemTabCellphoneInt>(name, 0, host, {11, 13}));
  // Added by the page, but no type of link leads to it.
  tabs.push_back(Hosted<CGpsModemTabCaldrisNexaExt>(name, 0, host, {}));
  tabs.push_back(Hosted<CGpsModemTabExternalModem>(name, true, host, {14, 29}));
  tabs.push_back(Hosted<CGpsModemTabBlank>(name, 0, host, {2, 3, 20, 36, 47, 69}));
  // This tab loads the stored settings of the type in its argument but applies its entries to the
  // host's current type. That is why 19, 28 and 34 have a tab each.
  tabs.push_back(Hosted<CGpsModemTabDcIp>(name, 19, host, {19}));
  tabs.push_back(Hosted<CGpsModemTabQuokka>(name, 0, host, {18, 49, 51, 53, 54, 62}));
  tabs.push_back(Hosted<CGpsModemTabInternalUHF>(name, 15, host, {15}));
  tabs.push_back(Hosted<CGpsModemTabOrvalisNexaInt>(name, 0, host, {23}));
  tabs.push_back(Hosted<CGpsModemTabSatelInt>(name, 0, host, {24}));
  tabs.push_back(Hosted<CGpsModemTabInternalUHF>(name, 26, host, {26}));
  tabs.push_back(Hosted<CGpsModemTabInternalUHF>(name, 27, host, {27}));
  tabs.push_back(Hosted<CGpsModemTabDcIp>(name, 28, host, {28}));
  tabs.push_back(Hosted<CGpsModemTabInternalUHF>(name, 30, host, {30}));
  // One tab is enough for these eight types, because it ignores its argument and asks the host for
  // the current type when it is shown.
  tabs.push_back(Hosted<CGpsModemTabGprsInt>(name, 0, host, {31, 32, 33, 41, 42, 43, 45, 46}));
  tabs.push_back(Hosted<CGpsModemTabATModem>(name, 0, host, {38}));
  tabs.push_back(Hosted<CGpsModemTabDcIp>(name, 34, host, {34}));
  tabs.push_back(Hosted<CGpsModemTabGenericSerial>(name, 55, host, {55}));
  tabs.push_back(Hosted<CGpsModemTabGenericSerial>(name, 56, host, {56}));
  tabs.push_back(Hosted<CGpsModemTabGenericSerial>(name, 57, host, {57}));
  tabs.push_back(Hosted<CGpsModemTabInternalUHF>(name, 59, host, {59}));
  tabs.push_back(Hosted<CGpsModemTabMarkonGsmInt>(name, 0, host, {60}));
  tabs.push_back(Hosted<CGpsModemTabOV4WiFi>(name, 0, host, {64}));
  tabs.push_back(Hosted<CGpsModemTabCVBluetooth>(name, 0, host, {70}));
  tabs.push_back(Hosted<CGpsModemTabOV4InternalGprs>(name, 0, host, {63}));
  tabs.push_back(Hosted<CGpsModemTabMarkonGprs>(name, 0, host, {48}));
  tabs.push_back(Hosted<CGpsModemTabSeacliffBluetooth>(name, 0, host, {68}));
  return tabs;
}

std::vector<HostedModemTab> MakeBackupPageTabs(const QString& name, CSettingsModemBase& host) {
  std::vector<HostedModemTab> tabs;
  tabs.push_back(Hosted<CGpsModemTabBlank>(name, 0, host, {-1}));
  // Types 19, 63 and 64 also have tabs on the modem page. These are separate objects, so the
  // entries held in their members are not shared between the pages.
  tabs.push_back(Hosted<CGpsModemTabDcIp>(name, 19, host, {19}));
  tabs.push_back(Hosted<CGpsModemTabOV4InternalGprs>(name, 0, host, {63}));
  tabs.push_back(Hosted<CGpsModemTabOV4WiFi>(name, 0, host, {64}));
  return tabs;
}

}  // namespace rtk
