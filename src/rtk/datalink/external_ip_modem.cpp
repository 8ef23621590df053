#include "rtk/datalink/external_ip_modem.h"

#include <array>

#include "framework/settings/ini_file.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

namespace key {
constexpr auto kName = "Modem Name";
constexpr auto kType = "Modem Type";
constexpr auto kConnectString = "ConnectString";
constexpr auto kDisconnectString = "DissconnectString";  // Spelt as existing files have it.
}  // namespace key

using Feature = enumRtkDataModemFeature;
constexpr std::array kFeatures{Feature::ServerAddress, Feature::ServerPort};

constexpr auto kLineEnd = "\r";
/// The modem's word for a connection made.
constexpr auto kConnected = "CONNECT";
/// Said after a pause, it takes a connected modem back to its commands.
constexpr auto kEscape = "+++";

}  // namespace

CExternalIpModem::CExternalIpModem(CRtkReceiver* receiver)
    : CatalogueModem(receiver),
      m_resultWords{"OK", "CONNECT", "ERROR", "NO DIALTONE", "BUSY", "NO ANSWER", "NO CARRIER", "HOST NOT FOUND"} {
  SetFeatureList(kFeatures);
  m_params.SetValue(Feature::ServerPort, kDefaultServerPort);
}

bool CExternalIpModem::LoadFromFile(const framework::CIniFile& file) {
  if (!file.SectionExists(GetName())) return false;
  m_connectString = file.GetString(GetName(), key::kConnectString, {});
  m_disconnectString = file.GetString(GetName(), key::kDisconnectString, {});
  return true;
}

bool CExternalIpModem::SaveToFile(framework::CIniFile& file) const {
  const QString& section = GetName();
  return !section.isEmpty() && file.WriteString(section, key::kName, section) &&
         file.WriteInt(section, key::kType, GetModemType()) &&
         file.WriteString(section, key::kConnectString, m_connectString) &&
         file.WriteString(section, key::kDisconnectString, m_disconnectString);
}

void CExternalIpModem::CopyDefinition(const CExternalIpModem& other) {
  SetName(other.GetName());
  m_connectString = other.m_connectString;
  m_disconnectString = other.m_disconnectString;
}

// The dial command is the connect string followed by the caster's address, "host:port", as the modem dials a TCP
// connection (its default "ATE0&D0DT" dials without echo).
rtkReceiverError CExternalIpNtripModem::Connect() {
  CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (m_connected) return rtkReceiverError::Ok;
  const CasterAddress caster = CasterOf(m_service);
  const QString dial = GetConnectString() + caster.host + u':' + QString::number(caster.port) + kLineEnd;
  QString reply;
  const rtkReceiverError answered = receiver->WaitForModemReply(dial, reply);
  if (answered != rtkReceiverError::Ok || !reply.contains(QLatin1String(kConnected))) {
    SetReply(reply);
    return Fail(CasterProblem::Unreachable);
  }
  m_connected = true;
  SetOnline(true);
  return rtkReceiverError::Ok;
}

rtkReceiverError CExternalIpNtripModem::Disconnect() {
  CRtkReceiver* receiver = GetReceiver();
  SetOnline(false);
  if (!receiver || !m_connected) return rtkReceiverError::Ok;
  m_connected = false;
  QString reply;
  std::ignore = receiver->WaitForModemReply(kEscape, reply);
  return receiver->WaitForModemReply(GetDisconnectString() + kLineEnd, reply);
}

rtkReceiverError CExternalIpNtripModem::Fail(CasterProblem problem) {
  m_problem = problem;
  return CasterProblemError(problem);
}

CasterAddress CExternalIpNtripModem::CasterOf(const CNTRIPServiceData& service) const {
  CasterAddress caster{.host = GetFeatureText(Feature::ServerAddress),
                       .port = GetFeatureChoice(Feature::ServerPort),
                       .user = service.GetUserNameW(),
                       .password = service.GetPassword(),
                       .digest = service.GetAuthType() == rtkNTRIPAuthTypes::Digest};
  return caster;
}

rtkReceiverError CExternalIpNtripModem::AskCaster(const QByteArray& request, CasterReply& reply, QByteArray& answer) {
  CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return rtkReceiverError::NoReceiver;
  m_problem = CasterProblem::None;
  if (const rtkReceiverError dialled = Connect(); dialled != rtkReceiverError::Ok) return dialled;
  QString text;
  const rtkReceiverError answered = receiver->WaitForModemReply(QString::fromLatin1(request), text);
  answer = text.toLatin1();
  reply = ReadCasterReply(answer);
  if (answered == rtkReceiverError::NoModemAnswer) return Fail(CasterProblem::NoAnswer);
  if (reply.answer == CasterAnswer::Incomplete)
    return Fail(answer.isEmpty() ? CasterProblem::NoAnswer : CasterProblem::NotACaster);
  return rtkReceiverError::Ok;
}

rtkReceiverError CExternalIpNtripModem::GetNTRIPServices(CNTRIPServiceList& services) {
  services.RemoveAllServices();
  const CasterAddress caster = CasterOf({});
  const std::optional<QByteArray> request = SourceTableRequest(caster);
  if (!request) return Fail(CasterProblem::Unreachable);
  CasterReply reply;
  QByteArray answer;
  const rtkReceiverError asked = AskCaster(*request, reply, answer);
  // The caster ends the connection after its table, and the modem goes back to its commands.
  std::ignore = Disconnect();
  if (asked != rtkReceiverError::Ok) return asked;
  if (reply.answer != CasterAnswer::SourceTable) return Fail(CasterProblemOf(reply.answer));
  // A version 2 caster sends its table in chunks, whose size lines would otherwise cut its records apart.
  const QByteArrayView body = QByteArrayView(answer).sliced(reply.headLength);
  QByteArray table;
  if (!reply.chunked) {
    table = body.toByteArray();
  } else if (ChunkDecoder chunks; !chunks.Feed(body, table)) {
    return Fail(CasterProblem::NotACaster);
  }
  // A table without its end line is cut: some mount points did not come.
  if (!IsSourceTableComplete(table)) return Fail(CasterProblem::TableCut);
  ParseSourceTable(table, caster, services);
  return rtkReceiverError::Ok;
}

rtkReceiverError CExternalIpNtripModem::SetNTRIPService(const CNTRIPServiceData& service) {
  m_mountPoint = service.GetServiceName();
  // The board takes the stream from the modem as it comes, and could not undo the chunks of a version 2 answer.
  const std::optional<QByteArray> request = Version1StreamRequest(CasterOf(service), service.GetServiceName());
  if (!request) return Fail(CasterProblem::UnknownMountPoint);
  CasterReply reply;
  QByteArray answer;
  const rtkReceiverError asked = AskCaster(*request, reply, answer);
  if (asked == rtkReceiverError::Ok && reply.answer == CasterAnswer::Stream && !reply.chunked) {
    m_service = service;
    return rtkReceiverError::Ok;
  }
  std::ignore = Disconnect();
  if (asked != rtkReceiverError::Ok) return asked;
  // A version 1 caster answers a mount point it does not have with its source table. A stream in chunks, against
  // the request's HTTP/1.0, would reach the board with the chunks' size lines inside its frames.
  if (reply.answer == CasterAnswer::Stream) return Fail(CasterProblem::NotACaster);
  return Fail(reply.answer == CasterAnswer::SourceTable ? CasterProblem::UnknownMountPoint
                                                        : CasterProblemOf(reply.answer));
}

QString CExternalIpNtripModem::GetErrorText(rtkReceiverError error) const {
  if (error != rtkReceiverError::Ok && m_problem != CasterProblem::None && error == CasterProblemError(m_problem)) {
    return CasterProblemText(m_problem, GetFeatureText(Feature::ServerAddress), GetFeatureChoice(Feature::ServerPort),
                             m_mountPoint);
  }
  return CatalogueModem::GetErrorText(error);
}

}  // namespace rtk
