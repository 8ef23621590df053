#include "instruments/drivers/zeiss/zeiss.h"

#include "framework/text/resource_strings.h"
#include "instruments/library_settings.h"
#include "instruments/model_names.h"
#include "instruments/port_io.h"
#include "instruments/units.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kProfileVersion = 2;
constexpr int kRadioBaudRate = 19'200;
constexpr int kBaudRate = 9600;
constexpr int kSlowBaudRate = 1200;
constexpr int kOddParity = 1;
constexpr std::uint32_t kOneHourMs = 3'600'000;
constexpr std::uint32_t kMeasureIntervalMs = 1000;
constexpr std::uint32_t kStatusIntervalMs = 5000;
constexpr std::uint32_t kBatteryIntervalMs = 30'000;

constexpr std::array kEdmModes{std::pair(TextId{1155}, false), std::pair(TextId{1160}, true),
                               std::pair(TextId{1354}, true)};
constexpr int kFastEdmMode = 2;

QStringList ModelNames() {
  return {"ELTA S10/S20",
          "ELTA C20/C30",
          kRetiredModelName,
          kRetiredModelName,
          kRetiredModelName,
          LoadResourceString(TextId{1373}),
          LoadResourceString(TextId{1372})};
}

}  // namespace

CZeiss::CZeiss(int brand, const QString& name) : CInstrument(brand, name, ModelNames()) {}

CZeiss::LinkForm CZeiss::Form() const {
  if (GetInstModel() == kRobotic) return Settings().m_remoteControl ? LinkForm::Radio : LinkForm::Checksummed;
  return GetInstModel() == kManualStation ? LinkForm::Checksummed : LinkForm::Plain;
}

bool CZeiss::IsRemote() const {
  return GetInstModel() == kRobotic && Settings().m_remoteControl;
}

bool CZeiss::HasMotor() const {
  return GetInstModel() == kRobotic && Settings().m_motorTurning;
}

std::uint32_t CZeiss::GetCaps(InstCaps query) const {
  const int model = GetInstModel();
  const bool fast = IsElta() || model == kLevel;
  switch (query) {
    case InstCaps::DefaultBaudRate:
      if (IsRemote()) return Settings().UsesSecondRadioKind() ? kBaudRate : kRadioBaudRate;
      return fast ? kBaudRate : kSlowBaudRate;
    case InstCaps::DefaultParity:
      return fast ? 0 : kOddParity;
    case InstCaps::CanTurn:
      return HasMotor();
    case InstCaps::Tracks:
    case InstCaps::AutoLock:
    case InstCaps::UpdatesAfterSearch:
    case InstCaps::NeedsNoStop:
    case InstCaps::PowerSearch:
    case InstCaps::ExchangesSettings:
    case InstCaps::LinkStatus:
    case InstCaps::ReportsLostLink:
    case InstCaps::OperatedFromRod:
    case InstCaps::RemoteControl:
      return IsRemote();
    case InstCaps::ContinuousShotIntervalMs:
      return IsRemote() || HasMotor() ? kMeasureIntervalMs : kOneHourMs;
    case InstCaps::KeepAliveIntervalMs:
      return IsRemote() ? kStatusIntervalMs : kOneHourMs;
    case InstCaps::BatteryCheckIntervalMs:
      return IsRemote() ? kBatteryIntervalMs : kOneHourMs;
    case InstCaps::Reflectorless:
      return 1;
    case InstCaps::SettingsUnavailable:
      return model == kLevel;
    default:
      return 0;
  }
}

void CZeiss::SelectModel(int model) {
  SetInstModel(model);
  SetType(model == kLevel ? InstType::Level : InstType::TotalStation);
}

std::vector<ModelChoice> CZeiss::GetModelChoices() const {
  std::vector<ModelChoice> choices;
  for (const int model : {kRobotic, kManualStation, kSimple, kLevel}) choices.push_back({GetModelName(model), model});
  return choices;
}

void CZeiss::LoadSettings() {
  m_settings.Set(ZeissSettings::Load(Section()));
  InitCollimationCorrections();
}

void CZeiss::StoreSettings(const ZeissSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
  // Changed where the robotic instrument could not be reached, they still go to it before the next shot. The settings
  // screen stores them without the instrument lock, perhaps beside a shot sending the settings before: the next send
  // under the lock takes them up.
  if (GetInstModel() == kRobotic) m_settingsStored = true;
}

void CZeiss::WriteProfile(ByteWriter& out) const {
  out.Write<std::int32_t>(kProfileVersion);
  Settings().Write(out);
}

bool CZeiss::ReadProfile(ByteReader& in) {
  const auto version = in.Read<std::int32_t>();
  if (!in.Ok() || version > kProfileVersion) return false;
  ZeissSettings settings = Settings();
  settings.Read(in, version);
  if (!in.Ok()) return false;
  settings.ClampRadio();
  StoreSettings(settings);
  return true;
}

std::vector<CEdmMode> CZeiss::GetEdmModes() {
  std::vector<CEdmMode> modes;
  const std::size_t offered = IsElta() ? kEdmModes.size() : kEdmModes.size() - 1;
  for (std::size_t mode = 0; mode < offered; ++mode) {
    modes.push_back({LoadResourceString(kEdmModes[mode].first), kEdmModes[mode].second});
  }
  return modes;
}

std::optional<CEdmMode> CZeiss::GetEdmMode() {
  const int index = Settings().m_edmMode;
  if (index < 0 || index >= std::ssize(kEdmModes)) return {};
  return CEdmMode{LoadResourceString(kEdmModes[index].first), kEdmModes[index].second};
}

bool CZeiss::SetEdmMode(const CEdmMode& mode) {
  for (int index = 0; index < std::ssize(kEdmModes); ++index) {
    if (CEdmMode{LoadResourceString(kEdmModes[index].first)} == mode) {
      m_settings.Update([index](ZeissSettings& settings) { settings.m_edmMode = index; });
      break;
    }
  }
  return true;
}

bool CZeiss::SetToFastEdmMode() {
  m_settings.Update([](ZeissSettings& settings) { settings.m_edmMode = kFastEdmMode; });
  return true;
}

QString CZeiss::EdmCommand() const {
  return Settings().m_edmMode == 0 ? "$SEDMFINE" : "$SEDMCOARSE";
}

bool CZeiss::ApplyConnectionSettings() {
  if (!IsElta()) ShowBatteryNotReported();
  if (m_settingsJustSent.exchange(false)) return true;
  SetPortTimeout(*this, 0ms);
  m_pendingMessage.Set({});
  if (GetInstModel() == kRobotic) {
    // The instrument connected now, perhaps switched off and on since or another one, is asked for its lock and level,
    // and sent its settings again. A routine connects without the instrument lock, perhaps beside an exchange under
    // way: what that exchange uses is forgotten by the next one.
    ForgetTheLock();
    m_portReopened = true;
  } else {
    // Nor is the battery of the instrument connected now the one read before.
    ForgetTheBattery();
  }
  return true;
}

bool CZeiss::CheckOpenCom() {
  // A port that closed under the driver, its cable pulled, opens on an instrument whose lock nobody has read since:
  // the prism may have moved meanwhile, and a search or lock wait must ask rather than take the old lock. It is
  // forgotten also where the port does not open now, the cable still out: no closed port is left to tell it later.
  // Nor need the instrument measure in the mode and units sent before: it may have been switched off and on meanwhile.
  // The next shot, under the instrument lock, sends the settings again. Nor is its battery known, perhaps changed.
  if (PortClosedUnder(*this)) {
    m_portReopened = true;
    m_newLink = true;
    GetInstModel() == kRobotic ? ForgetTheLock() : ForgetTheBattery();
  }
  return CInstrument::CheckOpenCom();
}

bool CZeiss::CheckCommunication() {
  if (!IsElta()) return true;
  SetPortTimeout(*this, 0ms);
  PurgePort(*this);
  SendCommand(EdmCommand());
  QString reply;
  return ReceiveReply(reply, 3000ms, "$S00", "$S00", 3);
}

bool CZeiss::SendSettingsToInstrument() {
  ApplyConnectionSettings();
  TakeUpReopenedPort();
  // Without a shot to follow, the instrument stands ready to track distances.
  if (!SendInstrumentSettings(/*onlyWhenPending=*/true, /*distance=*/true)) return false;
  m_settingsJustSent = true;
  return true;
}

CZeiss::Units CZeiss::LibraryUnits() {
  return {GetLibrarySettings().m_distanceUnit, UsesGons()};
}

bool CZeiss::UnitsChanged() const {
  return m_unitsSent && *m_unitsSent != LibraryUnits();
}

bool CZeiss::TakeUpReopenedPort() {
  if (!m_portReopened.exchange(false)) return false;
  m_settingsPending = true;
  m_distanceTracking = -1;
  return true;
}

void CZeiss::TellChangedUnits() {
  // An instrument on a cable plugged back in may read angles in units of its own, switched off and on meanwhile.
  if (TakeUpReopenedPort() || UnitsChanged()) {
    std::ignore = SendInstrumentSettings(/*onlyWhenPending=*/true, m_distanceTracking == 1);
  }
}

bool CZeiss::SendInstrumentSettings(bool onlyWhenPending, bool distance) {
  // Sent once, the settings go again when the job's units changed: another job may have been opened since.
  if (m_settingsStored.exchange(false)) m_settingsPending = true;
  if (onlyWhenPending && !m_settingsPending && !UnitsChanged()) return true;
  if (!CheckCommunication()) return false;
  m_settingsPending = false;
  SetPortTimeout(*this, 0ms);

  const int model = GetInstModel();
  const ZeissSettings settings = Settings();
  QString reply;
  if (model != kRobotic && model != kManualStation) return true;
  // Settings that could not leave the port, its cable pulled, have still to go once it is back: the instrument may
  // be left in other units than the job's, whose distances would be read as the job's.
  bool written = true;
  const auto send = [&](const QString& command) { written = SendCommand(command) && written; };
  const auto lost = [this] {
    m_settingsPending = true;
    return false;
  };
  if (model == kRobotic || settings.m_edmMode != kFastEdmMode) {
    send(EdmCommand());
    ReceiveReply(reply, 20'000ms);
  }
  send(settings.m_trackMode != 0 ? "$DPOSLT1" : "$DPOSLT0");
  const Units units = LibraryUnits();
  send(units.m_distance == DistanceUnit::Metres              ? "$SDDUM"
       : units.m_distance == DistanceUnit::InternationalFeet ? "$SDDUIF"
                                                             : "$SDDUUSF");
  send(units.m_gons ? "$SDAUG" : "$SDAUD2");
  if (!written) return lost();
  m_unitsSent = units;
  if (model != kRobotic) return true;

  for (int time = 0; time < 2; ++time) send(settings.m_fineLock == 0 ? "$DFLCK1" : "$DFLCK0");
  if (!ReceiveReply(reply, 3000ms, "$S00", "$S00", 3)) {
    // By radio the commands leave the modem whether or not the instrument hears them: where nothing answered, the
    // link having dropped, they have still to go. An instrument that answered, if only to refuse, has heard them; on
    // a cable the port itself tells of one that was pulled.
    const bool unheard = Form() == LinkForm::Radio && reply.isEmpty();
    return written && IsPortOpen() && !unheard ? false : lost();
  }
  SendTrackMode();
  SendDistanceTracking(distance);
  return true;
}

void CZeiss::SendTrackMode() {
  if (GetInstModel() == kManualStation) return;
  const int trackMode = Settings().m_trackMode;
  const bool sent = SendCommand(Format("$DTRK%d", trackMode == 0 ? 1 : trackMode == 1 ? 0 : 2));
  QString reply;
  const bool answered = ReceiveReply(reply, 3000ms, "$S", "$E", 3);
  // A track mode that never left the port, its cable pulled, or that nothing answered by radio, the link having
  // dropped, may never have reached the instrument: the settings go again with the next shot.
  if (!sent || (!answered && Form() == LinkForm::Radio && reply.isEmpty())) m_settingsPending = true;
}

void CZeiss::SendDistanceTracking(bool distance) {
  if (GetInstModel() == kManualStation) return;
  // A change that never left the port, its cable pulled, leaves the instrument as it was, whatever that is: the
  // next shot that asks sends it again.
  if (!SendCommand(distance ? "$STDISTON" : "$STDISTOFF")) {
    m_distanceTracking = -1;
    return;
  }
  QString reply;
  // By radio, as with the settings, a change that nothing answered may never have reached the instrument.
  if (!ReceiveReply(reply, 3000ms, "$S", "$E", 3) && Form() == LinkForm::Radio && reply.isEmpty()) {
    m_distanceTracking = -1;
    return;
  }
  m_distanceTracking = distance ? 1 : 0;
}

}  // namespace instruments
