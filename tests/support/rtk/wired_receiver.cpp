/*
 * Implements a link and a receiver that answer from fields and log what they are asked to do. The
 * exception is GetReceiverMode, which exchanges real bytes over the library's port.
 * CreateDataModem ties the two together by making a TestLink for the chosen types and leaving the
 * others to the base class.
 */
#include "support/rtk/wired_receiver.h"

#include <algorithm>

#include "rtk/records/ntrip_service.h"

namespace rtk::test {

rtkReceiverError TestLink::Disconnect() {
  // Counts each call, even on a link that is already down.
  ++m_hangUps;
  m_connected = false;
  return rtkReceiverError::Ok;
}

rtkReceiverError TestLink::Connect() {
  ++m_connects;
  // A refused connect is still counted and leaves m_connected as it was, so a link that was up
  // stays up.
  if (m_connectAnswer == rtkReceiverError::Ok) m_connected = true;
  return m_connectAnswer;
}

rtkReceiverError TestLink::GetNTRIPServices(CNTRIPServiceList& services) {
  // Adds to the caller's list without emptying it first.
  for (const QString& mountPoint : m_mountPoints) {
    CNTRIPServiceData service;
    service.SetServiceName(mountPoint);
    services.AddTailService(service);
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError TestLink::SetNTRIPService(const CNTRIPServiceData& service) {
  // After a refusal m_selected keeps the last service that was accepted.
  if (m_selectAnswer == rtkReceiverError::Ok) m_selected = service.GetServiceName();
  return m_selectAnswer;
}

rtkReceiverError TestLink::DetectCorrectionType(CorrectionFormat& format) {
  // The format is written whatever the answer is, so a test can pair a format with an error.
  format = m_detected;
  return m_detectAnswer;
}

rtkReceiverError TestLink::StartDataStream() {
  ++m_streams;
  return rtkReceiverError::Ok;
}

void TestLink::AddFeature(enumRtkDataModemFeature feature, const QString& label) {
  // Adding a feature twice lists it twice, but the later label replaces the earlier one.
  m_features.push_back(feature);
  m_labels[feature] = label;
  m_params.SetText(feature, {});
}

QString TestLink::GetFeatureName(enumRtkDataModemFeature feature) const {
  // Looks up with find because operator[] would insert a missing feature and cannot be used in a
  // const method.
  const auto found = m_labels.find(feature);
  return found == m_labels.end() ? QString() : found->second;
}

rtkReceiverError TestLink::SetRadioOption(int option, int value) {
  m_radioOptions.emplace_back(option, value);
  return rtkReceiverError::Ok;
}

rtkReceiverError TestLink::ApplySettings() {
  return rtkReceiverError::Ok;
}

bool TestLink::SaveSettings(const CRtkDataModemParams& /*params*/) {
  ++m_stores;
  return true;
}

std::uint32_t WiredReceiver::GetCaps(rtkReceiverCaps query) const {
  const auto found = m_caps.find(query);
  return found == m_caps.end() ? 0 : found->second;
}

rtkReceiverError WiredReceiver::GetReceiverInfo(CRtkReceiverInfo& info) {
  info.InitData();
  info.m_filled = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError WiredReceiver::ReturnGpsPosition(CRtkPositionOutputData& position) {
  position = m_position;
  return m_position.m_error;
}

rtkReceiverError WiredReceiver::ReturnReceiverStatus(CRtkStatusOutputData& status) {
  status.InitData();
  return rtkReceiverError::NotSupported;
}

rtkReceiverError WiredReceiver::ReturnSatInfo(CRtkSvOutputData& satellites) {
  satellites = {};
  return rtkReceiverError::NotSupported;
}

rtkReceiverError WiredReceiver::GetReceiverMode(rtkReceiverMode& mode) {
  QByteArray reply(64, '\0');
  // A failed exchange and a reply with another prefix both end in NoIdentity, with mode untouched.
  if (SendAndReceive("MODE?\r", reply) != rtkReceiverError::Ok || !reply.startsWith("MODE,")) {
    return rtkReceiverError::NoIdentity;
  }
  // Takes the one character after the five of "MODE,": "MODE,3" gives 3, and "MODE,12" would give
  // 1. A character that is no digit gives 0.
  mode = static_cast<rtkReceiverMode>(reply.mid(5, 1).toInt());
  return rtkReceiverError::Ok;
}

rtkReceiverError WiredReceiver::SetReceiverMode(rtkReceiverMode mode) {
  // Only noted for the test; GetReceiverMode still reports what the wire says.
  m_modeSet = mode;
  return rtkReceiverError::Ok;
}

rtkReceiverError WiredReceiver::GetPort(int& port) {
  port = m_reportedPort;
  return rtkReceiverError::Ok;
}

rtkReceiverError WiredReceiver::SetPortBaudRate(int receiverPort, int baudRate, int parity) {
  // Logged before the answer, so refused requests appear in m_portLines too.
  m_portLines.emplace_back(receiverPort, baudRate, parity);
  return m_portLineAnswer;
}

unsigned WiredReceiver::GetModemCaps(int type) const {
  const auto found = m_modemCaps.find(type);
  return found == m_modemCaps.end() ? 0 : found->second;
}

std::unique_ptr<CRtkDataModem> WiredReceiver::CreateDataModem(int type) {
  // With the default list {0}, type 0 gives a TestLink and type 1 goes to the base class; an empty
  // list sends every type there.
  if (std::ranges::count(m_testLinkTypes, type) != 0) return std::make_unique<TestLink>(type, this);
  return CRtkReceiver::CreateDataModem(type);
}

CorrectionFormat WiredReceiver::GetCompatibleCorrectionFormat(CorrectionFormat format) const {
  // Maker packets are not taken; everything else as it is.
  return format == CorrectionFormat::Qtr ? CorrectionFormat::Unset : format;
}

bool WiredReceiver::SupportsCorrectionFormat(CorrectionFormat /*format*/, int /*networkMode*/) const {
  return m_formatSupported;
}

}  // namespace rtk::test
