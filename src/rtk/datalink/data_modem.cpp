/*
 * Holds the behaviour that data links share unless they override it, and the table that turns a
 * modem type number into an object of the class serving it. Option values live in m_params: the
 * feature getters and setters work on that copy in memory, and it reaches the receiver's stored
 * settings only through ApplySettings and SaveSettings. Settings are filed under the link's type
 * number, which is also the key that CreateDataModem looks up. A link built without a receiver
 * still works, and its loads and saves then succeed without doing anything.
 */
#include "rtk/datalink/data_modem.h"

#include <algorithm>
#include <array>
#include <functional>

#include "framework/text/resource_strings.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/datalink/modem_settings_keys.h"

namespace rtk {
namespace {

// One value serves for both baud rate and parity; being negative, it cannot be mistaken for a real
// baud rate.
constexpr int kOpenSetting = -1;
/// The names of the options follow this text, by option number.
constexpr unsigned kFeatureNames = 15200;
// Indexed by position in GetFeatureName, so the order must stay that of options 1, 2 and 3.
constexpr std::array kOspreyOptionNames{TextId{1609}, TextId{1610}, TextId{1611}};

/// The types whose link runs over a cell network.
constexpr std::array kCellModemTypes{11, 13, 14, 19, 28, 29, 31, 33, 34, 38, 40, 41, 43, 45, 46, 47, 48, 60, 63, 64};

using ModemMaker = std::function<std::unique_ptr<CRtkDataModem>(CRtkReceiver*)>;

// Pairs a class's own kType with a function that builds it, so the number is written in the class
// alone and the table cannot disagree with it.
template <class Modem>
std::pair<int, ModemMaker> Maker() {
  return {Modem::kType, [](CRtkReceiver* receiver) { return std::make_unique<Modem>(receiver); }};
}

/// Every type that names a link, with the class that serves it.
const std::map<int, ModemMaker>& ModemMakers() {
  // Built once, on the first call, and shared afterwards. Each class needs a kType of its own: a
  // map keeps the first of two equal keys and drops the second without an error.
  static const std::map<int, ModemMaker> makers{
      Maker<CGenericModem>(),
      Maker<CSeacliffGenericModem>(),
      Maker<CJavadSpreadSpectrumModem>(),
      Maker<CJavadFreqHoppingModem>(),
      Maker<CMorwickInternalModem>(),
      Maker<CSeacliffInternalModem>(),
      Maker<CLinkmark3Modem>(),
      Maker<CVentrixCaldrisModem>(),
      Maker<CVentrixQuillCdrModem>(),
      Maker<CVentrixQuillNexaModem>(),
      Maker<CVentrixQuillGsmModem>(),
      Maker<CMorwickGsmModem>(),
      Maker<CExternalIpModem>(),
      Maker<CJavadInternalUHFModem>(),
      Maker<CMorwickNexaModem>(),
      Maker<CMorwickGannetModem>(),
      Maker<CQuokkaModem>(),
      Maker<CWindowsNetwork>(),
      Maker<CSeacliffNexaModem>(),
      Maker<CSeacliffTernModem>(),
      Maker<COrvalisSeacliffInternalModem>(),
      Maker<CSokkiaInternalSatel>(),
      Maker<CJavadInternalFh915Modem>(),
      Maker<CJavadInternalFh915plusModem>(),
      Maker<CMorwickGprsModem>(),
      Maker<CExternalIpNtripModem>(),
      Maker<CJavadInternalDigitalUhfModem>(),
      Maker<CJavadInternalDigitalUhfModemWithGsm>(),
      Maker<CJavadInternalGsmFH915PlusWithGSM>(),
      Maker<CDirectWindowNetwork>(),
      Maker<CSeacliffInternalTernModem>(),
      Maker<CSeacliffTernModemNoConfigure>(),
      Maker<CSeacliffOspreyModem>(),
      Maker<CGenericAtModem>(),
      Maker<CInternalSeacliffOspreyModem>(),
      Maker<CBaseStaticIpModem>(),
      Maker<CJavadInternalDigitalUhfModemWithCdma>(),
      Maker<CJavadInternalFH915PlusWithCDMA>(),
      Maker<CInternalSeacliffMeridia50OspreyModem>(),
      Maker<CJavadHiPerIIDigitalUhfModemWithCdma>(),
      Maker<CJavadHiPerIIDigitalUhfModemWithGsm>(),
      Maker<CMarkon200NetworkModem>(),
      Maker<CMarkonInternalGprsModem>(),
      Maker<CMarkonSeacliffInternalOspreyModem>(),
      Maker<CMarkonSeacliffExternalOspreySummitModem>(),
      Maker<CMarkonSeacliffInternalNexaRxoModem>(),
      Maker<CMarkonSeacliffExternalNexaModem>(),
      Maker<CMarkonInternalPylonRxoModem>(),
      Maker<CMarkonExternalPylonModem>(),
      Maker<CMarkonGenericExternalModem>(),
      Maker<CMarkonBaseStaticIpModem>(),
      Maker<CMarkonExternalSatelModem>(),
      Maker<CMarkonSeacliffExternalOspreySummitProModem>(),
      Maker<CJavadInternalDigitalUhfIIModem>(),
      Maker<CMarkonInternalGSMModem>(),
      Maker<CMarkonExternalHarrierRover>(),
      Maker<CMarkonInternalHarrierMicro>(),
      Maker<COV4InternalGprsModem>(),
      Maker<COV4WiFiModem>(),
      Maker<CSeacliffOspreySummit>(),
      Maker<CSeacliffOspreySummitPro>(),
      Maker<CSeacliffHarrierRover>(),
      Maker<CSeacliffHarrierRover2_BT>(),
      Maker<CLBandDummyModem>(),
      Maker<CCVLongRangeBluetooth>(),
  };
  return makers;
}

}  // namespace

// A feature that has no entry gives a default Value, so the result alone does not tell an absent
// option from an empty one.
CRtkDataModemParams::Value CRtkDataModemParams::Get(enumRtkDataModemFeature feature) const {
  const auto found = m_values.find(feature);
  return found == m_values.end() ? Value{} : found->second;
}

// Without a receiver this returns true and leaves params as they were. Otherwise StoredFeatures
// decides which options are read, so a derived link widens or narrows the set by overriding it.
bool CRtkDataModem::LoadSettings(CRtkDataModemParams& params) {
  return !m_receiver || LoadFeatureSettings(*m_receiver, GetModemType(), StoredFeatures(), params);
}

bool CRtkDataModem::SaveSettings(const CRtkDataModemParams& params) {
  return !m_receiver || SaveFeatureSettings(*m_receiver, GetModemType(), StoredFeatures(), params);
}

// Saves from a snapshot, so a change made to m_params during the save does not alter what is
// written.
rtkReceiverError CRtkDataModem::ApplySettings() {
  const CRtkDataModemParams copy = m_params;
  return SaveSettings(copy) ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

// Gives each listed feature an empty entry where it has none, which is what makes the base
// SupportsFeature accept it. Values already set are kept, and a feature missing from a later list
// keeps its entry.
void CRtkDataModem::SetFeatureList(std::span<const enumRtkDataModemFeature> features) {
  m_features.assign(features.begin(), features.end());
  for (const enumRtkDataModemFeature feature : m_features) {
    if (!m_params.Has(feature)) m_params.Set(feature, {});
  }
}

bool CRtkDataModem::SupportsFeature(enumRtkDataModemFeature feature) const {
  return m_params.Has(feature);
}

QString CRtkDataModem::GetFeatureName(enumRtkDataModemFeature feature) const {
  switch (feature) {
    case enumRtkDataModemFeature::OspreyOption1:
      return LoadResourceString(kOspreyOptionNames[0]);
    case enumRtkDataModemFeature::OspreyOption2:
      return LoadResourceString(kOspreyOptionNames[1]);
    case enumRtkDataModemFeature::OspreyOption3:
      return LoadResourceString(kOspreyOptionNames[2]);
    default:
      // The text number is the base plus the option number: option 5 would load text 15205.
      return LoadResourceString(TextId{kFeatureNames + static_cast<unsigned>(feature)});
  }
}

QString CRtkDataModem::GetFeatureText(enumRtkDataModemFeature feature) const {
  return m_params.Get(feature).text;
}

// Changes memory only and cannot fail here; ApplySettings makes the change last.
rtkReceiverError CRtkDataModem::SetFeatureText(enumRtkDataModemFeature feature, const QString& text) {
  m_params.SetText(feature, text);
  return rtkReceiverError::Ok;
}

int CRtkDataModem::GetFeatureChoice(enumRtkDataModemFeature feature) const {
  return m_params.Get(feature).number;
}

rtkReceiverError CRtkDataModem::SetFeatureChoice(enumRtkDataModemFeature feature, int number) {
  m_params.SetValue(feature, number);
  return rtkReceiverError::Ok;
}

QString CRtkDataModem::GetFeatureValueText(enumRtkDataModemFeature /*feature*/, int /*value*/) const {
  return {};
}

// The list is emptied even though the call is refused, so a caller that reuses one does not show
// another feature's choices.
rtkReceiverError CRtkDataModem::GetFeatureChoices(enumRtkDataModemFeature /*feature*/,
                                                  CGenericSettingsList& list) const {
  list.choices.clear();
  return rtkReceiverError::NotSupported;
}

QString CRtkDataModem::GetErrorText(rtkReceiverError error) const {
  return rtkGetErrorString(error);
}

void CRtkDataModem::GetDefaultPortSettings(int& baudRate, int& parity) const {
  baudRate = parity = kOpenSetting;
}

// Goes by type number, not by class: 28 and 34 count because they are listed, not because they
// derive from CWindowsNetwork. A new cell link has to be added to the list as well.
bool CRtkDataModem::IsCellModem() const {
  return std::ranges::find(kCellModemTypes, GetModemType()) != kCellModemTypes.end();
}

bool IsExternalIpModemType(int type) {
  return type == CExternalIpModem::kType || type == CExternalIpNtripModem::kType;
}

// Gives null for a type that is not in the table, so the caller must check before use; type 19,
// for example, yields a CWindowsNetwork. The caller owns the link, which is handed the receiver as
// a plain pointer.
std::unique_ptr<CRtkDataModem> CreateDataModem(int type, CRtkReceiver* receiver) {
  const auto found = ModemMakers().find(type);
  return found == ModemMakers().end() ? nullptr : found->second(receiver);
}

}  // namespace rtk
