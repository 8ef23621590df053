/*
 * Holds the longer bodies of a scripted receiver board. Most operations record their name through
 * Answer and return the result that the test set for that name; a few only record, or return a
 * fixed result and record nothing. Where an operation fills output arguments, it does so before
 * the scripted result is looked up, so they are written even when a failure is scripted.
 */
#include "fake_technology.h"

#include <algorithm>
#include <cstring>

#include "framework/comm/com_provider.h"
#include "framework/system/tick_count.h"

namespace rtk::test {

// The entry is looked up and not used up, so a scripted failure comes back on each later call of
// that name until the test changes it.
rtkReceiverError FakeTechnology::Answer(const QString& call) {
  Note(call);
  const auto found = m_answers.find(call);
  return found == m_answers.end() ? rtkReceiverError::Ok : found->second;
}

std::uint32_t FakeTechnology::GetCaps(rtkReceiverCaps capability) const {
  const auto found = m_caps.find(capability);
  return found == m_caps.end() ? 0 : found->second;
}

void FakeTechnology::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates = m_baudRates;
  parities = m_parities;
}

rtkReceiverError FakeTechnology::SetupBase(CorrectionFormat /*format*/, CRtkInputData& input) {
  m_lastInput = input;
  // The hook runs before the call is noted: it finds the new m_lastInput, but not yet this
  // "SetupBase" in m_calls.
  if (m_onSetupBase) m_onSetupBase();
  return Answer("SetupBase");
}

rtkReceiverError FakeTechnology::SetupRover(CorrectionFormat /*format*/, CRtkInputData& input) {
  m_lastInput = input;
  return Answer("SetupRover");
}

rtkReceiverError FakeTechnology::SetElevationCutoff(double degrees) {
  m_cutoff = degrees;
  return Answer("SetElevationCutoff");
}

rtkReceiverError FakeTechnology::GetSupportedSvTracking(unsigned& mask) {
  mask = 0x3;
  return Answer("GetSupportedSvTracking");
}

rtkReceiverError FakeTechnology::GetSvTracking(unsigned& mask) {
  mask = 0x1;
  return Answer("GetSvTracking");
}

rtkReceiverError FakeTechnology::SetSvTracking(unsigned /*mask*/) {
  return Answer("SetSvTracking");
}

rtkReceiverError FakeTechnology::GetDefaultSvTracking(unsigned& mask) {
  mask = 0x1;
  return Answer("GetDefaultSvTracking");
}

int FakeTechnology::SetModemPort(int receiverPort) {
  Note("SetModemPort");
  m_modemPort = receiverPort;
  // Differs from the argument, so port 2 gives 3 and a caller that mixes up the two numbers is
  // noticed.
  return receiverPort + 1;
}

rtkReceiverError FakeTechnology::ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) {
  count = 0;
  if (m_modemReplies.empty()) return rtkReceiverError::NoFreshData;
  const QByteArray next = m_modemReplies.front();
  m_modemReplies.erase(m_modemReplies.begin());
  count = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(next.size()));
  std::memcpy(buffer, next.constData(), count);
  // Only a full buffer counts as Ok. With size 16, a reply of 5 bytes gives count 5 and
  // NoFreshData, so the count matters even then; a reply of 20 gives 16 and Ok, and its last 4
  // bytes went with the erased entry.
  return count == size ? rtkReceiverError::Ok : rtkReceiverError::NoFreshData;
}

rtkReceiverError FakeTechnology::WriteModemData(const std::uint8_t* bytes, int count) {
  m_modemWritten.append(reinterpret_cast<const char*>(bytes), count);
  return Answer("WriteModemData");
}

rtkReceiverError FakeTechnology::SetGgaOutput(int /*receiverPort*/, bool /*on*/) {
  return Answer("SetGgaOutput");
}

rtkReceiverError FakeTechnology::GetModemList(std::vector<int>& types) {
  types = {0};
  return Answer("GetModemList");
}

rtkReceiverError FakeTechnology::GetDefaultModemPortSettings(int /*type*/, int& port, int& baudRate, int& parity) {
  port = 1;
  baudRate = 38400;
  parity = 0;
  return rtkReceiverError::Ok;
}

rtkReceiverError FakeTechnology::GetModemPortSettings(int /*type*/, int& port, int& baudRate, int& parity) {
  // Not the 1 of the default settings, so a test can tell which of the two were used.
  port = 2;
  baudRate = 38400;
  parity = 0;
  return Answer("GetModemPortSettings");
}

rtkReceiverError FakeTechnology::GetReceiverInfo(CRtkReceiverInfo& info) {
  info = m_info;
  return Answer("GetReceiverInfo");
}

rtkReceiverError FakeTechnology::GetParameter(RtkParameters key, CRtkParameterContainer& value) {
  const auto found = m_values.find(key);
  // An unset key fails here, whereas GetParameters leaves it out of the block and goes on.
  if (found == m_values.end()) return rtkReceiverError::Failed;
  value.SetParam(found->second);
  return rtkReceiverError::Ok;
}

rtkReceiverError FakeTechnology::GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) {
  block.InitData();
  for (const RtkParameters key : keys) {
    if (key == RtkParameters::TimeStamp) {
      const std::uint32_t now = framework::GetTickCountNoWrap();
      // The stamp is made at each call and not taken from m_values; a stale one lies 6000 ticks
      // back.
      block.AddParameter(key, m_stale ? now - 6000 : now);
      continue;
    }
    if (const auto found = m_values.find(key); found != m_values.end()) block.AddParameter(key, found->second);
  }
  return Answer("GetParameters");
}

int FakeTechnology::StopReaderThread() {
  Note("StopReaderThread");
  return 0;
}

rtkReceiverError FakeTechnology::GetConnectedPort(int& port) {
  port = 1;
  return Answer("GetConnectedPort");
}

rtkReceiverError FakeTechnology::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  name = "Fake";
  model = m_identifiedAs;
  capabilities = 0;
  // With m_answersAt at {38400, 0} and the provider at 9600, the call is noted and gets
  // NoFreshData, whatever m_answers holds. Without a provider the line is not compared.
  if (m_answersAt && m_provider) {
    const CComSettings settings = m_provider->GetSettings();
    if (settings.baudRate != m_answersAt->first || static_cast<int>(settings.parity) != m_answersAt->second) {
      Note("Identify");
      return rtkReceiverError::NoFreshData;
    }
  }
  return Answer("Identify");
}

rtkReceiverError FakeTechnology::SetPortBaudRate(int /*receiverPort*/, int& /*baudRate*/, int& /*parity*/) {
  return Answer("SetPortBaudRate");
}

rtkReceiverError FakeTechnology::GetAntiTheftStatus(bool& on) {
  on = false;
  return Answer("GetAntiTheftStatus");
}

}  // namespace rtk::test
