#include "rtk/technologies/ov4/ov4_technology.h"

#include <algorithm>
#include <optional>

#include "framework/text/resource_strings.h"
#include "platform/unset.h"
#include "rtk/records/survey_settings.h"
#include "rtk/technologies/markon/markon_models.h"
#include "rtk/technologies/orvalis_precision_brand.h"
#include "rtk/wire_text.h"

// The board's sentences for its protection, beside the family's own.
//
// Contacts: "$PVTXS,EML,DIR,<slot>,<address>" and "$PVTXS,PHN,DIR,<slot>,<number>" write a slot of the directory, an
// empty address clearing it; "$PVTXS,ALR,DIR,<slot>,<alerts 0|1>,<alarms 0|1>" puts the slot on the alert and the
// anti-theft alarm lists or takes it off them. "$PVTXQ,EML,DIR" and "$PVTXQ,PHN,DIR" list the slots of each kind, a
// line each: "$PVTXR,EML,DIR,<slot>,<address>,<alerts>,<alarms>". "$PVTXS,EML,TST,<slot>" and "$PVTXS,SMS,TST,<slot>"
// send a test message, which the receiver reports once it went out or failed to: "$PVTXR,EML,TST,<slot>,OK" (or
// "SMS"), anything else in the last field being a failure. "$PVTXS,ALR,LVL,<level>" sets the alert level.
//
// The mail account: "$PVTXS,EML,PAR,SMT,<server>,PRT,<port>,USR,<user>,PWD,<password>,SND,<sender>", which
// "$PVTXQ,EML,PAR" reads back in the same order, the password field left empty where the receiver keeps it to itself.
//
// A receiver whose alarm is raised or whose lock holds refuses the identity query; it still answers the two protection
// queries below, which say why.
//
// Anti-theft: "$PVTXS,ATH,ON", "$PVTXS,ATH,OFF,<password>", "$PVTXS,ATH,PWD,<password>" and "$PVTXS,ATH,TST";
// "$PVTXQ,ATH" answers "$PVTXR,ATH,<ON|OFF|ALM>", an alarm counting as on, and "$PVTXQ,ATH,PWD" answers
// "$PVTXR,ATH,PWD,<password>" while anti-theft is off and is refused otherwise. The lock:
// "$PVTXS,LCK,MOD,ON,<password>" arms it and "$PVTXS,LCK,MOD,OFF,<password>" disarms it; "$PVTXS,LCK,ON,<password>"
// locks an armed receiver and "$PVTXS,LCK,OFF,<password>" unlocks a locked one back to armed; "$PVTXQ,LCK" answers
// "$PVTXR,LCK,<0|1|2>".
namespace rtk {
namespace {

/// The highest port number a network address has.
constexpr int kHighestNetworkPort = 65535;

using Error = rtkReceiverError;

constexpr TextId kGprsModemName{15244};
constexpr TextId kWiFiName{15245};
constexpr int kDefaultBaudRate = 115200;
/// A network link inside the receiver, as the family's cell modem is.
constexpr int kReceiverNetworkLink = 20;
constexpr int kNoBackupLink = -1;
/// Port E, on which the board's cell modem and Wi-Fi take and give corrections.
constexpr int kInternalLinkPort = 4;

enum class LockState { Off = 0, Armed = 1, Locked = 2 };

QString DirectoryWord(ContactType type) {
  return type == ContactType::Sms ? u"PHN"_qs : u"EML"_qs;
}

QString TestWord(ContactType type) {
  return type == ContactType::Sms ? u"SMS"_qs : u"EML"_qs;
}

int FirstSlot(ContactType type) {
  return type == ContactType::Sms ? COV4Technology::kFirstPhoneSlot : COV4Technology::kFirstEmailSlot;
}

bool IsSlotOf(ContactType type, int slot) {
  return type != ContactType::None && slot >= FirstSlot(type) && slot < FirstSlot(type) + COV4Technology::kSlotsPerType;
}

QString Flag(bool on) {
  return on ? u"1"_qs : u"0"_qs;
}

/// The first slot of the type that the directory lists without an address, or that it does not list at all.
std::optional<int> FreeSlot(ContactType type, const std::vector<CAlertsContact>& listed) {
  const auto taken = [&](int slot) {
    return std::ranges::any_of(
        listed, [&](const CAlertsContact& entry) { return entry.m_slot == slot && !entry.m_address.isEmpty(); });
  };
  for (int slot = FirstSlot(type); slot < FirstSlot(type) + COV4Technology::kSlotsPerType; ++slot) {
    if (!taken(slot)) return slot;
  }
  return std::nullopt;
}

/// One line of a directory listing; none for a line that is no slot of that type.
std::optional<CAlertsContact> ReadDirectoryLine(ContactType type, const QString& line) {
  const QStringList fields = line.split(u',');
  if (fields.size() < 5 || fields[0] != u"$PVTXR" || fields[1] != DirectoryWord(type) || fields[2] != u"DIR")
    return std::nullopt;
  bool number = false;
  const int slot = fields[3].toInt(&number);
  if (!number || !IsSlotOf(type, slot)) return std::nullopt;
  return CAlertsContact{.m_slot = slot,
                        .m_type = type,
                        .m_address = fields[4],
                        .m_onAlertList = fields.value(5) == u"1",
                        .m_onSecondList = fields.value(6) == u"1"};
}

}  // namespace

std::uint32_t COV4Technology::GetCaps(rtkReceiverCaps capability) const {
  return AnswerFamilyCaps(*this, capability, [](int id) -> std::optional<std::uint32_t> {
    const auto asked = static_cast<rtkReceiverCaps>(id);
    using enum rtkReceiverCaps;
    if (asked == Alerts || asked == AntiTheft || asked == PasswordProtection || asked == HasBackupLink) return 1;
    if (asked == technology_caps::kDefaultBaudRate) return kDefaultBaudRate;
    return std::nullopt;
  });
}

void COV4Technology::GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const {
  baudRates = {kDefaultBaudRate};
  parities = {0};
}

rtkReceiverError COV4Technology::GetModemList(std::vector<int>& types) {
  types = {kInternalGprsModem, kWiFiModem};
  return Error::Ok;
}

QString COV4Technology::GetModemName(int modemType) const {
  if (modemType == kInternalGprsModem) return LoadResourceString(kGprsModemName);
  if (modemType == kWiFiModem) return LoadResourceString(kWiFiName);
  return {};
}

int COV4Technology::GetModemConnectionKind(int modemType) const {
  return modemType == kInternalGprsModem || modemType == kWiFiModem ? kReceiverNetworkLink : 0;
}

// The board's own links sit on its internal port, as the family's cell modem does; the board sets their speed itself.
rtkReceiverError COV4Technology::GetDefaultModemPortSettings(int /*modemType*/, int& port, int& baudRate, int& parity) {
  port = kInternalLinkPort;
  baudRate = -1;
  parity = -1;
  return Error::Ok;
}

rtkReceiverError COV4Technology::GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) {
  return GetDefaultModemPortSettings(modemType, port, baudRate, parity);
}

rtkReceiverError COV4Technology::SetBackupRtkSettings(const CSurveySettingsBlock& settings) {
  return static_cast<int>(settings.m_setupType) == kNoBackupLink ? Error::Ok : Error::NotSupported;
}

double COV4Technology::AntennaHeightApc(const CAntenna& /*antenna*/) const {
  return platform::kUnset;
}
double COV4Technology::AntennaHeightBroadcastPc(const CAntenna& /*antenna*/) const {
  return platform::kUnset;
}
double COV4Technology::AntennaHeightRoverUsedPc(const CAntenna& /*antenna*/) const {
  return platform::kUnset;
}

rtkReceiverError COV4Technology::SelectMemory(int memory) {
  ResetStatusRecord();
  if (memory != kInternalMemory) return Error::NotSupported;
  return SendSetCommand(QStringLiteral("MEM,%1").arg(memory));
}

rtkReceiverError COV4Technology::Identify(QString& name, TechnologyModel& model, int& capabilities) {
  const Error error = CMarkonTechnology::Identify(name, model, capabilities);
  return error == Error::CommandRefused ? ReasonForRefusal() : error;
}

rtkReceiverError COV4Technology::ReasonForRefusal() {
  QString reply;
  if (SendQuery("ATH", "$PVTXR,ATH,", reply) == Error::Ok && reply.section(u',', 2, 2) == u"ALM")
    return Error::AntiTheftLocked;
  int lock = 0;
  if (GetLockMode(lock) == Error::Ok && lock == static_cast<int>(LockState::Locked)) return Error::PasswordProtected;
  return Error::CommandRefused;
}

// Alerts.

rtkReceiverError COV4Technology::ReadDirectory(ContactType type, std::vector<CAlertsContact>& contacts) {
  QStringList lines;
  if (const Error error = SendListQuery(DirectoryWord(type) + QStringLiteral(",DIR"), lines); error != Error::Ok)
    return error;
  for (const QString& line : lines) {
    if (std::optional<CAlertsContact> contact = ReadDirectoryLine(type, line)) contacts.push_back(*contact);
  }
  return Error::Ok;
}

rtkReceiverError COV4Technology::GetAlertContacts(std::vector<CAlertsContact>& contacts) {
  const std::lock_guard lock(m_operationLock);
  contacts.clear();
  for (const ContactType type : {ContactType::Email, ContactType::Sms}) {
    if (const Error error = ReadDirectory(type, contacts); error != Error::Ok) return error;
  }
  std::ranges::sort(contacts, {}, &CAlertsContact::m_slot);
  return Error::Ok;
}

rtkReceiverError COV4Technology::SendTextCommand(const QString& command, const QStringList& texts) {
  if (!std::ranges::all_of(texts, FitsSentence)) return Error::Failed;
  return SendSetCommand(command);
}

rtkReceiverError COV4Technology::WriteContact(const CAlertsContact& contact) {
  const QString slot = QString::number(contact.m_slot);
  if (const Error error =
          SendTextCommand(QStringLiteral("%1,DIR,%2,%3").arg(DirectoryWord(contact.m_type), slot, contact.m_address),
                          {contact.m_address});
      error != Error::Ok) {
    return error;
  }
  return SendSetCommand(
      QStringLiteral("ALR,DIR,%1,%2,%3").arg(slot, Flag(contact.m_onAlertList), Flag(contact.m_onSecondList)));
}

rtkReceiverError COV4Technology::SetAlertContacts(const std::vector<CAlertsContact>& contacts) {
  const std::lock_guard lock(m_operationLock);
  for (CAlertsContact contact : contacts) {
    if (contact.IsEmpty() || !FitsSentence(contact.m_address)) return Error::Failed;
    if (contact.IsNew()) {
      std::vector<CAlertsContact> listed;
      if (const Error error = ReadDirectory(contact.m_type, listed); error != Error::Ok) return error;
      const std::optional<int> slot = FreeSlot(contact.m_type, listed);
      if (!slot) return Error::CommandRefused;
      contact.m_slot = *slot;
    }
    if (!IsSlotOf(contact.m_type, contact.m_slot)) return Error::Failed;
    if (const Error error = WriteContact(contact); error != Error::Ok) return error;
  }
  return Error::Ok;
}

rtkReceiverError COV4Technology::TestAlertContact(CAlertsContact contact) {
  if (!IsSlotOf(contact.m_type, contact.m_slot)) return Error::Failed;
  const std::lock_guard lock(m_operationLock);
  const auto commandLock = Link().LockCommands();
  const QString word = TestWord(contact.m_type);
  if (const Error error = SendSetCommand(QStringLiteral("%1,TST,%2").arg(word).arg(contact.m_slot));
      error != Error::Ok) {
    return error;
  }
  QString reply;
  const QString confirmation = QStringLiteral("$PVTXR,%1,TST,%2,").arg(word).arg(contact.m_slot);
  if (const Error error = Link().WaitForReply(confirmation, reply, kTestConfirmationLimit); error != Error::Ok)
    return error;
  return reply.section(u',', 4, 4) == u"OK" ? Error::Ok : Error::Failed;
}

rtkReceiverError COV4Technology::DeleteAlertContact(CAlertsContact contact) {
  if (!IsSlotOf(contact.m_type, contact.m_slot)) return Error::Failed;
  const std::lock_guard lock(m_operationLock);
  contact.m_address.clear();
  contact.m_onAlertList = false;
  contact.m_onSecondList = false;
  return WriteContact(contact);
}

rtkReceiverError COV4Technology::SetAlertLevel(int level) {
  const std::lock_guard lock(m_operationLock);
  return SendSetCommand(QStringLiteral("ALR,LVL,%1").arg(level));
}

rtkReceiverError COV4Technology::GetEmailSettings(CEmailSettings& settings) {
  const std::lock_guard lock(m_operationLock);
  QString reply;
  if (const Error error = SendQuery("EML,PAR", "$PVTXR,EML,PAR", reply); error != Error::Ok) return error;
  const QStringList fields = reply.split(u',');
  const auto after = [&](QStringView key) -> std::optional<QString> {
    const qsizetype at = fields.indexOf(key);
    if (at < 3 || at + 1 >= fields.size()) return std::nullopt;
    return fields[at + 1];
  };
  const std::optional<QString> server = after(u"SMT");
  const std::optional<QString> port = after(u"PRT");
  if (!RepliesWith(reply, u"$PVTXR", u"EML", u"PAR") || !server || !port) return Error::BadReply;
  bool number = false;
  const int portNumber = port->toInt(&number);
  // A number beyond a network port's is no port the receiver could send by; the account screen allows the same.
  if (!number || portNumber < 0 || portNumber > kHighestNetworkPort) return Error::BadReply;
  settings.m_smtpServer = *server;
  settings.m_port = portNumber;
  settings.m_userName = after(u"USR").value_or(QString());
  settings.m_password = after(u"PWD").value_or(QString());
  settings.m_sender = after(u"SND").value_or(QString());
  return Error::Ok;
}

rtkReceiverError COV4Technology::SetEmailSettings(CEmailSettings settings) {
  const std::lock_guard lock(m_operationLock);
  return SendTextCommand(QStringLiteral("EML,PAR,SMT,%1,PRT,%2,USR,%3,PWD,%4,SND,%5")
                             .arg(settings.m_smtpServer, QString::number(settings.m_port), settings.m_userName,
                                  settings.m_password, settings.m_sender),
                         {settings.m_smtpServer, settings.m_userName, settings.m_password, settings.m_sender});
}

// Anti-theft and the lock.

rtkReceiverError COV4Technology::GetAntiTheftStatus(bool& on) {
  const std::lock_guard lock(m_operationLock);
  QString reply;
  if (const Error error = SendQuery("ATH", "$PVTXR,ATH,", reply); error != Error::Ok) return error;
  const QString state = reply.section(u',', 2, 2);
  if (state != u"ON" && state != u"OFF" && state != u"ALM") return Error::BadReply;
  on = state != u"OFF";
  return Error::Ok;
}

rtkReceiverError COV4Technology::EnableAntiTheft() {
  const std::lock_guard lock(m_operationLock);
  return SendSetCommand("ATH,ON");
}

rtkReceiverError COV4Technology::DisableAntiTheft(const QString& password) {
  const std::lock_guard lock(m_operationLock);
  return SendTextCommand(u"ATH,OFF,"_qs + password, {password});
}

rtkReceiverError COV4Technology::GetAntiTheftPassword(QString& password) {
  const std::lock_guard lock(m_operationLock);
  QString reply;
  const Error error = SendQuery("ATH,PWD", "$PVTXR,ATH,PWD", reply);
  if (error == Error::CommandRefused) return Error::PasswordNotAvailable;
  if (error != Error::Ok) return error;
  password = reply.section(u',', 3, 3);
  return Error::Ok;
}

rtkReceiverError COV4Technology::SetAntiTheftPassword(const QString& password) {
  const std::lock_guard lock(m_operationLock);
  return SendTextCommand(u"ATH,PWD,"_qs + password, {password});
}

rtkReceiverError COV4Technology::TestAntiTheft() {
  const std::lock_guard lock(m_operationLock);
  return SendSetCommand("ATH,TST");
}

rtkReceiverError COV4Technology::GetLockMode(int& mode) {
  const std::lock_guard lock(m_operationLock);
  QString reply;
  if (const Error error = SendQuery("LCK", "$PVTXR,LCK,", reply); error != Error::Ok) return error;
  bool number = false;
  const int state = reply.section(u',', 2, 2).toInt(&number);
  if (!number || state < static_cast<int>(LockState::Off) || state > static_cast<int>(LockState::Locked))
    return Error::BadReply;
  mode = state;
  return Error::Ok;
}

rtkReceiverError COV4Technology::SetLockMode(const QString& password, int mode) {
  const std::lock_guard lock(m_operationLock);
  int current = 0;
  if (const Error error = GetLockMode(current); error != Error::Ok) return error;
  const auto from = static_cast<LockState>(current);
  const auto to = static_cast<LockState>(mode);
  if (from == to) return Error::Ok;
  using enum LockState;
  if (from == Off && to == Armed) return SendTextCommand(u"LCK,MOD,ON,"_qs + password, {password});
  if (from == Armed && to == Off) return SendTextCommand(u"LCK,MOD,OFF,"_qs + password, {password});
  if (from == Armed && to == Locked) return SendTextCommand(u"LCK,ON,"_qs + password, {password});
  if (from == Locked && to == Armed) return SendTextCommand(u"LCK,OFF,"_qs + password, {password});
  return Error::NotSupported;
}

rtkReceiverError COV4Technology::GetLockPassword(QString& password) {
  return GetAntiTheftPassword(password);
}

void JoinOv4Models() {
  JoinTechnology(TechnologyModel::OV80, [] { return std::make_unique<COV80>(); });
  JoinTechnology(TechnologyModel::OV60, [] { return std::make_unique<COV60>(); });
}

}  // namespace rtk
