// What a receiver says of itself to the program: its models, its registration, the base it works against and the
// texts of its epoch counter.

#include "framework/text/resource_strings.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

constexpr int kBaseMode = 1;
constexpr int kVirtualReferenceOptions = 1;
constexpr auto kSampleEpochCounter = "2:30";
constexpr TextId kEpochTagSet{1051};
constexpr TextId kEpochTagClear{1068};

}  // namespace

// An index outside the list gives an empty string, not an error: with three names, 0 to 2 are
// found and -1 or 3 is not. The negative check must stay ahead of the cast, which would turn -1
// into a huge index.
QString CRtkReceiver::GetModelName(int model) const {
  if (model < 0 || model >= static_cast<int>(m_modelNames.size())) return {};
  return m_modelNames[static_cast<std::size_t>(model)];
}

void CRtkReceiver::FillRxSettingsBlock(CRxSettingsBlock& block) const {
  // The reset has to come first, as it would undo the assignments below.
  block.InitValues();
  block.m_name = GetUserAssignedName();
  block.m_brand = GetInstBrand();
  block.m_model = GetInstModel();
  block.m_type = GetType();
  block.m_port = GetComPort();
  block.m_baudRate = GetBaudRate();
  block.m_parity = GetParity();
  block.m_bluetoothAddress = GetBluetoothAddress();
  block.m_serialNumber = m_serialNumber;
  block.m_capabilities = m_storedCapabilities;
}

rtkReceiverError CRtkReceiver::Supports5HzMode(bool& supported) {
  supported = true;
  return rtkReceiverError::Ok;
}

// Answers from the settings held in m_settings without asking the receiver, so the result is only
// as current as they are.
rtkReceiverError CRtkReceiver::GetBaseType(rtkBaseType& type) const {
  if (m_settings.m_gpsMode == kBaseMode) {
    type = rtkBaseType::ThisReceiver;
  } else {
    // Any mode other than 1 lands here: mode 2 with rover options 1 gives VirtualReference, with
    // options 0 SingleBase.
    type =
        m_settings.m_roverOptions == kVirtualReferenceOptions ? rtkBaseType::VirtualReference : rtkBaseType::SingleBase;
  }
  return rtkReceiverError::Ok;
}

QString CRtkReceiver::FormatEpochCounter(int /*first*/, int /*second*/, bool /*flag*/) const {
  return kSampleEpochCounter;
}

QString CRtkReceiver::EpochCounterTag(bool flag) const {
  return LoadResourceString(flag ? kEpochTagSet : kEpochTagClear);
}

}  // namespace rtk
