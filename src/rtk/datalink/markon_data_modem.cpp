#include <algorithm>

#include "rtk/datalink/cell_modems.h"
#include "rtk/receiver/rtk_receiver.h"

// The receiver's sentences for its Wi-Fi and long-range Bluetooth. The receiver answers each query with one
// sentence: "$PVTXR,WFI,<ON|OFF>,<connected 0|1>" for the Wi-Fi's state; "$PVTXR,WFI,SCN,<count>" followed by SSID,
// state, signal level and security of each network found; "$PVTXR,WFI,LST,<count>" followed by number, SSID and
// security of each network stored; "$PVTXR,BTH,LST,<count>" followed by number and device of each device in its list;
// and "$PVTXR,BTH,SCN,<count>" followed by each device found.
namespace rtk {
namespace {

using Error = rtkReceiverError;

constexpr qsizetype kScannedFields = 4;
constexpr qsizetype kStoredFields = 3;
constexpr qsizetype kListedDeviceFields = 2;

/// Text that would end or split a sentence.
bool FitsSentence(const QString& text) {
  return std::ranges::none_of(text,
                              [](QChar c) { return c == u',' || c == u'*' || c == u'$' || c == u'\r' || c == u'\n'; });
}

QString ConnectionMode(bool automatic) {
  return automatic ? u"AUT"_qs : u"MAN"_qs;
}

/// The entries behind a count, each of that many fields; as many as the fields hold.
std::vector<QStringList> Entries(const QStringList& fields, qsizetype fieldsPerEntry) {
  std::vector<QStringList> entries;
  const int count = fields.value(0).toInt();
  for (qsizetype at = 1; std::ssize(entries) < count && at + fieldsPerEntry <= fields.size(); at += fieldsPerEntry)
    entries.push_back(fields.mid(at, fieldsPerEntry));
  return entries;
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
  for (const QStringList& entry : Entries(fields, fieldsPerEntry)) {
    if (entry.value(1) != name) continue;
    bool ok = false;
    index = entry.value(0).toInt(&ok);
    return ok ? Error::Ok : Error::BadReply;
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
  for (const QStringList& entry : Entries(scanned, kScannedFields)) {
    CWiFiNetwork network;
    network.m_ssid = entry[0];
    network.m_state = static_cast<CWiFiNetwork::State>(entry[1].toInt());
    network.m_signalLevel = std::clamp(entry[2].toInt(), 0, 5);
    network.m_security = entry[3].toInt();
    networks.push_back(network);
  }
  QStringList stored;
  if (const Error error = Query(u"WFI,LST"_qs, stored); error != Error::Ok) return error;
  for (const QStringList& entry : Entries(stored, kStoredFields)) {
    const auto found = std::ranges::find(networks, entry[1], &CWiFiNetwork::m_ssid);
    if (found != networks.end()) {
      found->m_stored = true;
      continue;
    }
    CWiFiNetwork network;
    network.m_ssid = entry[1];
    network.m_state = CWiFiNetwork::State::OutOfRange;
    network.m_security = entry[2].toInt();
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
  on = fields.value(0) == u"ON";
  connected = fields.value(1).toInt() == 1;
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::ReadReceiverBluetoothList(QStringList& devices) {
  devices.clear();
  QStringList fields;
  if (const Error error = Query(u"BTH,LST"_qs, fields); error != Error::Ok) return error;
  for (const QStringList& entry : Entries(fields, kListedDeviceFields)) devices.append(entry[1]);
  return Error::Ok;
}

rtkReceiverError CMarkonDataModem::ScanReceiverBluetooth(QStringList& devices) {
  devices.clear();
  if (const Error error = SendSetting(u"$PVTXS,BTH,SCN"_qs); error != Error::Ok) return error;
  QStringList fields;
  if (const Error error = Query(u"BTH,SCN"_qs, fields); error != Error::Ok) return error;
  for (const QStringList& entry : Entries(fields, 1)) devices.append(entry[0]);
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

}  // namespace rtk
