// Which profile key holds which remembered value.

#include "corvane/settings/globals.h"
#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

// As the general page bounds them: a time-stamp interval of minutes and a backup reminder of hours. One of 0 or below
// would start no timer, so that the note or the reminder the surveyor asked for never came.
constexpr int kShortestInterval = 1;
constexpr int kLongestInterval = 999;

void Exchange(const ProfileSection& section, CodeValues& values) {
  section.Exchange("strQuickCodeCurrentSection_Code", values.quickCodeSection);
  section.Exchange("strQuickCodeCurrentSection_Feature", values.quickFeatureSection);
  section.Exchange("bRecentFeatureCodes", values.recentFeatureCodes);
}

void Exchange(const ProfileSection& section, BluetoothValues& values) {
  section.Exchange("nBluetoothOption", values.option);
  section.Exchange("nBluetoothComPort", values.comPort);
  section.Exchange("strBluetoothAddress", values.address);
  section.Exchange("strMarlinBluetoothAddress", values.marlinAddress);
  section.ExchangeSecret("strMarlinBluetoothPIN", values.marlinPin);
}

void Exchange(const ProfileSection& section, HousekeepingValues& values) {
  section.Exchange("bAutoTimeStamp", values.autoTimeStamp);
  section.Exchange("nAutoTimeStamp", values.timeStampInterval, kShortestInterval, kLongestInterval);
  section.Exchange("bAutoBackup", values.autoBackup);
  section.Exchange("nAutoBackup", values.backupInterval, kShortestInterval, kLongestInterval);
  section.Exchange("bRestoreOrBackup", values.restoreOrBackup);
  section.Exchange("bCreateSnapshot", values.createSnapshot);
}

void Exchange(const ProfileSection& section, ScreenValues& values) {
  section.Exchange("SelectByDistanceInitValueInMeter", values.selectDistanceMetres);
  section.Exchange("SelectByDistanceInitValueInFeet", values.selectDistanceFeet);
  section.Exchange("ForMetricFeetPreference", values.metricFeetPreference);
}

}  // namespace

void CGlobals::LoadSave(bool save) {
  const ProfileExchange profile(save);
  const ProfileSection section = profile.Section(kGlobalsSection);
  const auto exchange = [&section](auto&... groups) { (Exchange(section, groups), ...); };

  exchange(m_codes, m_bluetooth, m_housekeeping, m_screens);
  ExchangeRememberedValues(section);
  if (save) return;

  iSetMarlinBluetoothAddress(m_bluetooth.marlinAddress, m_bluetooth.marlinPin);
}

}  // namespace corvane
