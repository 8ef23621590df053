#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/text/numbers.h"
#include "rtk/datalink/cell_modems.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/wire_text.h"

// The receiver's sentences for its data links, its Wi-Fi and its long-range Bluetooth.
//
// The cell modem: "$PVTXS,MDM,PAR,<access point>,<login>,<password>,<SIM PIN>,<AUT|MAN>,<generation>" gives it its
// settings and "$PVTXQ,MDM" reads them back in the same order; "$PVTXS,MDM,INI" brings it onto its network, which the
// receiver answers with "MDM,INI,OK" once it has; "$PVTXS,MDM,ON" and "$PVTXS,MDM,OFF" switch it. The GSM modem dials
// with "$PVTXS,MDM,DIA,<number>", answers with "$PVTXS,MDM,ANS" and hangs up with "$PVTXS,MDM,HUP".
//
// The caster client and servers: "$PVTXS,NTR,PAR,<address>,<port>,<user>,<password>" names the caster;
// "$PVTXS,NTR,LOD" has the receiver fetch its table, which "$PVTXQ,NTR,TBL" reads; "$PVTXS,NTR,MTP,<mount point>"
// takes a mount point's stream and "$PVTXS,NTR,MTP,OFF" leaves it; the receiver answers the fetch and the mount point
// with "$PVTXR,NTR,OK" once the caster has. A base serves under a mount point with "$PVTXS,NTR,SRV,<mount point>",
// stopped by "$PVTXS,NTR,SRV,OFF"; on a port of its own with "$PVTXS,TCP,SRV,<port>"; to an address with
// "$PVTXS,TCP,CLI,<address>,<port>"; "$PVTXS,TCP,OFF" stops either.
//
// The receiver answers each query with one sentence: "$PVTXR,WFI,<ON|OFF>,<connected 0|1>" for the Wi-Fi's state;
// "$PVTXR,WFI,SCN,<count>" followed by SSID, state, signal level and security of each network found;
// "$PVTXR,WFI,LST,<count>" followed by number, SSID and security of each network stored; "$PVTXR,BTH,LST,<count>"
// followed by number and device of each device in its list; and "$PVTXR,BTH,SCN,<count>" followed by each device found.
namespace rtk {
namespace {

using Error = rtkReceiverError;
using Feature = enumRtkDataModemFeature;

constexpr auto kManualPower = "MAN";
constexpr auto kAutomaticPower = "AUT";
constexpr auto kSourceTableReply = "$PVTXR,NTR,TBL";

/// How a base serves the network, as the receiver's settings name it.
enum class BaseNetworkService { PortOnly = 0, CasterMountPoint = 1, AddressAndPort = 2, CorrectionService = 3 };

constexpr qsizetype kScannedFields = 4;
constexpr qsizetype kStoredFields = 3;
constexpr qsizetype kListedDeviceFields = 2;
constexpr int kOutOfRange = static_cast<int>(CWiFiNetwork::State::OutOfRange);
constexpr int kConnected = static_cast<int>(CWiFiNetwork::State::Connected);
constexpr int kStrongestSignal = 5;
constexpr int kLastSecurity = 8;
/// The receiver's codes for the networks that its cell modem takes.
constexpr int kSecondGeneration = 0;
constexpr int kThirdGeneration = 1;

QString ConnectionMode(bool automatic) {
  return automatic ? u"AUT"_qs : u"MAN"_qs;
}

/// The entries behind a count, each of that many fields; none when the count is no number or the reply, cut short,
/// holds fewer entries than it counts, so that a list is never shown without some of its entries.
std::optional<std::vector<QStringList>> Entries(const QStringList& fields, qsizetype fieldsPerEntry) {
  const std::optional<std::int64_t> count = fields.isEmpty() ? std::nullopt : ReadWholeInteger(fields.front());
  if (!count || *count < 0 || *count > (fields.size() - 1) / fieldsPerEntry) return std::nullopt;
  std::vector<QStringList> entries;
  for (qsizetype at = 1; std::ssize(entries) < *count; at += fieldsPerEntry)
    entries.push_back(fields.mid(at, fieldsPerEntry));
  return entries;
}

/// A field that must be a whole number from lowest to highest.
std::optional<int> NumberBetween(const QString& field, int lowest, int highest) {
  const std::optional<std::int64_t> number = ReadWholeInteger(field);
  if (!number || *number < lowest || *number > highest) return std::nullopt;
  return static_cast<int>(*number);
}

/// The fields of a sentence, each of which must fit; none when one does not.
std::optional<QString> Sentence(const QString& start, std::initializer_list<QString> fields) {
  QString sentence = start;
  for (const QString& field : fields) {
    if (!FitsSentence(field)) return std::nullopt;
    sentence += u',' + field;
  }
  return sentence;
}

}  // namespace

rtkReceiverError CMarkonDataModem::SendSentence(const QString& sentence, QString& reply) {
  CRtkReceiver* receiver = GetReceiver();
  return receiver ? receiver->SendBoardModemCommand(sentence, reply) : Error::NoReceiver;
}

rtkReceiverError CMarkonDataModem::SendSetting(const QString& sentence) {
  QString reply;
  return SendSentence(sentence, reply);
}

rtkReceiverError CMarkonDataModem::Query(const QString& words, QStringList& fields) {
  QString reply;
  if (const Error error = SendSentence(u"$PVTXQ,"_qs + words, reply); error != Error::Ok) return error;
  if (const qsizetype star = reply.lastIndexOf(u'*'); star >= 0) reply.truncate(star);
  const QString start = u"$PVTXR,"_qs + words;
  const QString text = reply.trimmed();
  if (text != start && !text.startsWith(start + u',')) return Error::BadReply;
  fields = text.mid(start.size() + 1).split(u',');
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::StoredIndex(const QString& words, qsizetype fieldsPerEntry, const QString& name,
                                               int& index) {
  QStringList fields;
  if (const Error error = Query(words, fields); error != Error::Ok) return error;
  const auto entries = Entries(fields, fieldsPerEntry);
  if (!entries) return Error::BadReply;
  for (const QStringList& entry : *entries) {
    if (entry.value(1) != name) continue;
    const std::optional<int> number = NumberBetween(entry.value(0), 0, std::numeric_limits<int>::max());
    if (!number) return Error::BadReply;
    index = *number;
    return Error::Ok;
  }
  return Error::Failed;
}

rtkReceiverError CMarkonDataModem::EnableWifi() {
  return SendSetting(u"$PVTXS,WFI,ON"_qs);
}

rtkReceiverError CMarkonDataModem::DisableWifi() {
  return SendSetting(u"$PVTXS,WFI,OFF"_qs);
}

rtkReceiverError CMarkonDataModem::StartWifiScan() {
  return SendSetting(u"$PVTXS,WFI,SCN"_qs);
}

rtkReceiverError CMarkonDataModem::ReadWifiNetworks(std::vector<CWiFiNetwork>& networks) {
  networks.clear();
  QStringList scanned;
  if (const Error error = Query(u"WFI,SCN"_qs, scanned); error != Error::Ok) return error;
  const auto scannedEntries = Entries(scanned, kScannedFields);
  if (!scannedEntries) return Error::BadReply;
  // A state, signal or kind of security beyond those the receiver gives is a damaged reply, not a network to show.
  for (const QStringList& entry : *scannedEntries) {
    const std::optional<int> state = NumberBetween(entry[1], kOutOfRange, kConnected);
    const std::optional<int> signal = NumberBetween(entry[2], 0, kStrongestSignal);
    const std::optional<int> security = NumberBetween(entry[3], 0, kLastSecurity);
    if (!state || !signal || !security) return Error::BadReply;
    CWiFiNetwork network;
    network.m_ssid = entry[0];
    network.m_state = static_cast<CWiFiNetwork::State>(*state);
    network.m_signalLevel = *signal;
    network.m_security = *security;
    networks.push_back(network);
  }
  QStringList stored;
  if (const Error error = Query(u"WFI,LST"_qs, stored); error != Error::Ok) return error;
  const auto storedEntries = Entries(stored, kStoredFields);
  if (!storedEntries) return Error::BadReply;
  for (const QStringList& entry : *storedEntries) {
    const auto found = std::ranges::find(networks, entry[1], &CWiFiNetwork::m_ssid);
    if (found != networks.end()) {
      found->m_stored = true;
      continue;
    }
    CWiFiNetwork network;
    network.m_ssid = entry[1];
    const std::optional<int> security = NumberBetween(entry[2], 0, kLastSecurity);
    if (!security) return Error::BadReply;
    network.m_state = CWiFiNetwork::State::OutOfRange;
    network.m_security = *security;
    network.m_stored = true;
    networks.push_back(network);
  }
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::DeleteWifiNetwork(const QString& ssid) {
  int index = 0;
  if (const Error error = StoredIndex(u"WFI,LST"_qs, kStoredFields, ssid, index); error != Error::Ok) return error;
  return SendSetting(u"$PVTXS,WFI,DEL,%1"_qs.arg(index));
}

rtkReceiverError CMarkonDataModem::SelectWifiNetwork(const QString& ssid) {
  if (!FitsSentence(ssid)) return Error::Failed;
  return SendSetting(u"$PVTXS,WFI,NET,SSI,"_qs + ssid);
}

rtkReceiverError CMarkonDataModem::AddWifiNetwork(const QString& ssid, bool automatic, const QString& tail,
                                                  std::initializer_list<QString> texts) {
  if (!FitsSentence(ssid) || !std::ranges::all_of(texts, FitsSentence)) return Error::Failed;
  return SendSetting(u"$PVTXS,WFI,NET,SSI,%1,%2,%3"_qs.arg(ssid, ConnectionMode(automatic), tail));
}

rtkReceiverError CMarkonDataModem::AddOpenWifiNetwork(const QString& ssid, bool automatic) {
  return AddWifiNetwork(ssid, automatic, u"0"_qs, {});
}

rtkReceiverError CMarkonDataModem::AddKeyedWifiNetwork(const QString& ssid, bool automatic, const QString& key) {
  return AddWifiNetwork(ssid, automatic, u"1,"_qs + key, {key});
}

rtkReceiverError CMarkonDataModem::AddLoginWifiNetwork(const QString& ssid, bool automatic, const QString& login,
                                                       const QString& password) {
  return AddWifiNetwork(ssid, automatic, u"2,,%1,%2"_qs.arg(login, password), {login, password});
}

rtkReceiverError CMarkonDataModem::DisconnectWifiNetwork() {
  return SendSetting(u"$PVTXS,WFI,NET,OFF"_qs);
}

rtkReceiverError CMarkonDataModem::GetWifiStatus(bool& on, bool& connected) {
  QStringList fields;
  if (const Error error = Query(u"WFI"_qs, fields); error != Error::Ok) return error;
  // A reply cut short, or the answer to another query of the Wi-Fi such as its scan, tells no state.
  const QString& power = fields.value(0);
  const std::optional<int> link = NumberBetween(fields.value(1), 0, 1);
  if ((power != u"ON" && power != u"OFF") || !link) return Error::BadReply;
  on = power == u"ON";
  connected = *link == 1;
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::ReadReceiverBluetoothList(QStringList& devices) {
  devices.clear();
  QStringList fields;
  if (const Error error = Query(u"BTH,LST"_qs, fields); error != Error::Ok) return error;
  const auto entries = Entries(fields, kListedDeviceFields);
  if (!entries) return Error::BadReply;
  for (const QStringList& entry : *entries) devices.append(entry[1]);
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::ScanReceiverBluetooth(QStringList& devices) {
  devices.clear();
  if (const Error error = SendSetting(u"$PVTXS,BTH,SCN"_qs); error != Error::Ok) return error;
  QStringList fields;
  if (const Error error = Query(u"BTH,SCN"_qs, fields); error != Error::Ok) return error;
  const auto entries = Entries(fields, 1);
  if (!entries) return Error::BadReply;
  for (const QStringList& entry : *entries) devices.append(entry[0]);
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::ConnectReceiverBluetoothDevice(const QString& device, const QString& pin) {
  if (!FitsSentence(device) || !FitsSentence(pin)) return Error::Failed;
  const QString sentence = u"$PVTXS,BTH,NET,ADD,%1,H"_qs.arg(device);
  return SendSetting(pin.isEmpty() ? sentence : sentence + u',' + pin);
}

rtkReceiverError CMarkonDataModem::DeleteReceiverBluetoothDevice(const QString& device) {
  int index = 0;
  if (const Error error = StoredIndex(u"BTH,LST"_qs, kListedDeviceFields, device, index); error != Error::Ok)
    return error;
  return SendSetting(u"$PVTXS,BTH,DEL,%1"_qs.arg(index));
}

// The cell modem.

rtkReceiverError CMarkonDataModem::SendModemSettings() {
  const QString power = GetFeatureText(Feature::PowerMode) == kManualPower ? kManualPower : kAutomaticPower;
  const std::optional<QString> sentence =
      Sentence(u"$PVTXS,MDM,PAR"_qs, {GetFeatureText(Feature::AccessPointName), GetFeatureText(Feature::Login),
                                      GetFeatureText(Feature::Password), GetFeatureText(Feature::SimPin), power,
                                      QString::number(GetFeatureChoice(Feature::NetworkGeneration))});
  return sentence ? SendSetting(*sentence) : Error::Failed;
}

rtkReceiverError CMarkonDataModem::StartCellModem() {
  if (!HasCellModem()) return Error::Ok;
  if (const Error error = SendModemSettings(); error != Error::Ok) return error;
  return SendSetting(u"$PVTXS,MDM,INI"_qs);
}

rtkReceiverError CMarkonDataModem::PowerOn() {
  if (!HasCellModem()) return Error::NotSupported;
  if (const Error error = SendModemSettings(); error != Error::Ok) return error;
  return SendSetting(u"$PVTXS,MDM,ON"_qs);
}

rtkReceiverError CMarkonDataModem::PowerOff() {
  if (!HasCellModem()) return Error::NotSupported;
  if (const Error error = SendModemSettings(); error != Error::Ok) return error;
  return SendSetting(u"$PVTXS,MDM,OFF"_qs);
}

rtkReceiverError COV4InternalGprsModem::ReadSettingsFromReceiver() {
  QStringList fields;
  if (const Error error = Query(u"MDM"_qs, fields); error != Error::Ok) return error;
  constexpr qsizetype kSettingFields = 6;
  if (fields.size() < kSettingFields) return Error::BadReply;
  // The receiver's modem powers itself or is switched, on the second or third generation of network: anything else
  // is a damaged reply, whose settings the surveyor would be shown and sent back.
  const std::optional<int> generation = NumberBetween(fields[5], kSecondGeneration, kThirdGeneration);
  if (!generation || (fields[4] != kManualPower && fields[4] != kAutomaticPower)) return Error::BadReply;
  m_params.SetText(Feature::AccessPointName, fields[0]);
  m_params.SetText(Feature::Login, fields[1]);
  m_params.SetText(Feature::Password, fields[2]);
  m_params.SetText(Feature::SimPin, fields[3]);
  m_params.SetText(Feature::PowerMode, fields[4]);
  m_params.SetValue(Feature::NetworkGeneration, *generation);
  return Error::Ok;
}

rtkReceiverError COV4InternalGprsModem::ApplySettings() {
  // The receiver works with what it was sent whether or not the settings file took it.
  const Error stored = CatalogueModem::ApplySettings();
  const Error sent = SendModemSettings();
  return sent != Error::Ok ? sent : stored;
}

rtkReceiverError CMarkonInternalGSMModem::Connect() {
  if (const Error error = StartCellModem(); error != Error::Ok) return error;
  const std::optional<QString> dial = Sentence(u"$PVTXS,MDM,DIA"_qs, {GetFeatureText(Feature::PhoneNumber).trimmed()});
  if (!dial || GetFeatureText(Feature::PhoneNumber).trimmed().isEmpty()) return Error::Failed;
  const Error error = SendSetting(*dial);
  m_connected = error == Error::Ok;
  return error;
}

rtkReceiverError CMarkonInternalGSMModem::ConnectAsBase() {
  if (const Error error = StartCellModem(); error != Error::Ok) return error;
  const Error error = SendSetting(u"$PVTXS,MDM,ANS"_qs);
  m_connected = error == Error::Ok;
  return error;
}

rtkReceiverError CMarkonInternalGSMModem::Disconnect() {
  m_connected = false;
  return SendSetting(u"$PVTXS,MDM,HUP"_qs);
}

// The caster client and servers.

CasterAddress CMarkonNetworkModem::Caster(const CNTRIPServiceData& service) const {
  CasterAddress caster{.host = GetFeatureText(Feature::ServerAddress), .port = GetFeatureChoice(Feature::ServerPort)};
  if (const CRtkReceiver* receiver = GetReceiver()) {
    const bool backup = GetLinkSelection() == RTKMODEM_SELECTION::Backup;
    const CSurveySettingsBlock settings = receiver->GetBackupRtkSettings();
    caster.user = backup ? settings.m_casterUser : receiver->GetCasterUser();
    caster.password = backup ? settings.m_casterPassword : receiver->GetCasterPassword();
  }
  if (!service.GetIPAddress().isEmpty()) caster.host = service.GetIPAddress();
  if (service.GetPort() > 0) caster.port = service.GetPort();
  if (!service.GetUserNameW().isEmpty()) caster.user = service.GetUserNameW();
  if (!service.GetPassword().isEmpty()) caster.password = service.GetPassword();
  return caster;
}

std::optional<QString> CMarkonNetworkModem::CasterSentence(const CasterAddress& caster) {
  if (caster.host.trimmed().isEmpty() || caster.port <= 0) return std::nullopt;
  return Sentence(u"$PVTXS,NTR,PAR"_qs,
                  {caster.host.trimmed(), QString::number(caster.port), caster.user, caster.password});
}

rtkReceiverError CMarkonNetworkModem::StartCasterClient(const CasterAddress& caster) {
  // Nothing is sent for a caster that the receiver cannot be told.
  const std::optional<QString> sentence = CasterSentence(caster);
  if (!sentence) return Error::Failed;
  if (const Error error = StartCellModem(); error != Error::Ok) return error;
  if (const Error error = SendSetting(*sentence); error != Error::Ok) return error;
  m_started = Started::CasterClient;
  return Error::Ok;
}

rtkReceiverError CMarkonNetworkModem::Connect() {
  // Once a mount point is chosen, starting the link again takes its stream up again.
  if (!m_service.GetServiceName().isEmpty()) return SetNTRIPService(CNTRIPServiceData(m_service));
  return StartCasterClient(Caster());
}

rtkReceiverError CMarkonNetworkModem::ConnectAsBase() {
  const CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return Error::NoReceiver;
  if (const Error error = StartCellModem(); error != Error::Ok) return error;
  const ReceiverSettings& settings = receiver->GetSettings();
  const CasterAddress caster = Caster();
  const QString port = QString::number(caster.port);
  std::optional<QString> sentence;
  Started started = Started::Nothing;
  switch (static_cast<BaseNetworkService>(settings.m_baseNetworkMode)) {
    case BaseNetworkService::PortOnly:
      if (caster.port <= 0) return Error::Failed;
      sentence = Sentence(u"$PVTXS,TCP,SRV"_qs, {port});
      started = Started::PortServer;
      break;
    case BaseNetworkService::CasterMountPoint:
    case BaseNetworkService::CorrectionService:
      if (settings.m_casterBaseMountPoint.trimmed().isEmpty()) return Error::Failed;
      if (const std::optional<QString> named = CasterSentence(caster); !named) {
        return Error::Failed;
      } else if (const Error error = SendSetting(*named); error != Error::Ok) {
        return error;
      }
      sentence = Sentence(u"$PVTXS,NTR,SRV"_qs, {settings.m_casterBaseMountPoint.trimmed()});
      started = Started::CasterServer;
      break;
    case BaseNetworkService::AddressAndPort:
      if (caster.host.trimmed().isEmpty() || caster.port <= 0) return Error::Failed;
      sentence = Sentence(u"$PVTXS,TCP,CLI"_qs, {caster.host.trimmed(), port});
      started = Started::AddressClient;
      break;
    default:
      return Error::NotSupported;
  }
  if (!sentence) return Error::Failed;
  if (const Error error = SendSetting(*sentence); error != Error::Ok) return error;
  m_started = started;
  return Error::Ok;
}

rtkReceiverError CMarkonNetworkModem::Disconnect() {
  const Started started = std::exchange(m_started, Started::Nothing);
  SetOnline(false);
  switch (started) {
    case Started::Nothing:
      return Error::Ok;
    case Started::CasterClient:
      return SendSetting(u"$PVTXS,NTR,MTP,OFF"_qs);
    case Started::CasterServer:
      return SendSetting(u"$PVTXS,NTR,SRV,OFF"_qs);
    case Started::PortServer:
    case Started::AddressClient:
      return SendSetting(u"$PVTXS,TCP,OFF"_qs);
  }
  return Error::Ok;
}

rtkReceiverError CMarkonNetworkModem::GetNTRIPServices(CNTRIPServiceList& services) {
  const CasterAddress caster = Caster();
  if (m_started != Started::CasterClient) {
    if (const Error error = StartCasterClient(caster); error != Error::Ok) return error;
  }
  if (const Error error = SendSetting(u"$PVTXS,NTR,LOD"_qs); error != Error::Ok) return error;
  QString reply;
  if (const Error error = SendSentence(u"$PVTXQ,NTR,TBL"_qs, reply); error != Error::Ok) return error;
  if (!reply.startsWith(kSourceTableReply)) return Error::BadReply;
  const qsizetype body = reply.indexOf(u'\n');
  ParseSourceTable(body < 0 ? QByteArray() : reply.mid(body + 1).toUtf8(), caster, services);
  return Error::Ok;
}

rtkReceiverError CMarkonNetworkModem::SetNTRIPService(const CNTRIPServiceData& service) {
  const QString mountPoint = service.GetServiceName().trimmed();
  const std::optional<QString> sentence = Sentence(u"$PVTXS,NTR,MTP"_qs, {mountPoint});
  if (mountPoint.isEmpty() || !sentence) return Error::Failed;
  if (const Error error = StartCasterClient(Caster(service)); error != Error::Ok) return error;
  if (const Error error = SendSetting(*sentence); error != Error::Ok) return error;
  m_service = service;
  return Error::Ok;
}

}  // namespace rtk
