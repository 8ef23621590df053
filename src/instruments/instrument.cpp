#include "instruments/instrument.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/angles.h"
#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/manual/manual.h"
#include "instruments/library.h"
#include "instruments/logs.h"
#include "instruments/message_later.h"
#include "instruments/messages.h"
#include "instruments/units.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/system/ui_thread.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

constexpr TextId kLoggingStarted{1023};
constexpr TextId kLoggingEnded{1024};
constexpr TextId kStandardEdmMode{1349};

constexpr int kDefaultPort = 1;
constexpr std::int32_t kPlainProfileVersion = 1;

/// A distance is of no use without the zenith angle that reduces it.
CShotData WithZenithForDistance(CShotData shot) {
  if (shot.Wants(kShotDistances)) shot.m_flags |= kShotZenithAngle;
  return shot;
}

}  // namespace

CInstrument::CInstrument(int brand, const QString& name, QStringList modelNames, InstType type)
    : m_modelNames(std::move(modelNames)), m_worker(std::make_unique<InstrumentWorker>(*this)) {
  SetInstBrand(brand);
  SetUserAssignedName(name);
  SetType(type);
  SetComPort(kDefaultPort);
}

CInstrument::~CInstrument() = default;

QString CInstrument::GetModelName(int model) const {
  return m_modelNames.value(model == kOwnModel ? GetInstModel() : model);
}

std::vector<ModelChoice> CInstrument::GetModelChoices() const {
  std::vector<ModelChoice> choices;
  for (int model = 0; model < GetModelCount(); ++model) choices.push_back({m_modelNames[model], model});
  return choices;
}

bool CInstrument::IsDefaultInstrument() const {
  return GetUserAssignedName() == CManual::Name();
}

CInstrumentPrecisions CInstrument::GetInstrumentPrecisionValues() const {
  return PrecisionSettings::Load(Section()).ToPrecisions();
}

bool CInstrument::SaveInstrumentToFile(const QString& path, std::uint32_t offset) const {
  ByteWriter block;
  WriteProfile(block);
  File file;
  return file.Open(path, OpenMode::ReadWrite) && file.Seek(offset) && file.Write(block.Bytes()) && file.Close();
}

bool CInstrument::LoadInstrumentFromFile(const QString& path, std::uint32_t offset) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return false;

  ByteReader block(*bytes);
  block.Seek(offset);
  if (ReadProfile(block) && block.Ok()) return true;
  SetLastError(InstError::ProfileUnreadable);
  return false;
}

void CInstrument::WriteProfile(ByteWriter& out) const {
  out.Write<std::int32_t>(kPlainProfileVersion);
}

bool CInstrument::ReadProfile(ByteReader& in) {
  return in.Read<std::int32_t>() == kPlainProfileVersion;
}

InstrumentSection CInstrument::Section() const {
  return {GetHeaderIni(), SectionName(GetUserAssignedName())};
}

bool CInstrument::IsPortOpen() const {
  const auto port = Port();
  return port && port->IsPortOpen();
}

bool CInstrument::CheckOpenCom() {
  // The cancel is left alone, on every thread: a check made beside a running command, as a screen makes before it
  // sends a target type or a stakeout, would wipe the surveyor's cancel of a search or turn, which then went on. Each
  // command clears it as it starts, under the lock or as its request is posted; a cancel that arrives while the worker
  // is opening the port is meant for the request that it is about to run.
  if (Has(InstCaps::KeyedIn)) return true;

  SetPort(Library().Ports().OpenPort(GetConnection()));
  if (!Port()) return false;
  m_worker->OnPortOpened();
  return true;
}

bool CInstrument::TakeShot(CShotData& shot, bool recordMode) {
  if (IsCancelled()) return false;
  // The reason that the shot before failed, a reply refused among them, is no reason of this one's.
  ForgetEarlierShotReason();

  CShotData measured = WithZenithForDistance(shot);
  if (!(recordMode ? ShootRecordMode(measured) : Shoot(measured))) return false;
  // What a driver read without a check of its own is held to what an instrument measures here.
  if (!measured.HoldsMeasurableValues() || !measured.HoldsMeasurableSightDistance()) {
    RefuseReply(Format("horizontal %1 rad, zenith %2 rad, slope %3 m, horizontal distance %4 m",
                       measured.m_horizontalAngle, measured.m_zenithAngle, measured.m_slopeDistance,
                       measured.m_horizontalDistance));
    return false;
  }

  if (GetType() != InstType::Level) ApplyCollimationCorrections(measured);
  shot = measured;
  return true;
}

bool CInstrument::TakeCorrectedBackSightShot(double horizontalAngle, double zenithAngle, CShotData& shot) {
  CShotData measured = WithZenithForDistance(shot);
  if (!TakeBackSightPointShot(horizontalAngle, zenithAngle, measured)) return false;

  if (!GetInstBrandName().contains("Morwick Direct Connect")) ApplyCollimationCorrections(measured);
  shot = measured;
  return CheckOnDRData(shot);
}

void CInstrument::ApplyCollimationCorrections(CShotData& shot) const {
  const auto correct = [](double& angle, double correction) {
    if (IsSet(angle)) angle = mod2PI(angle + AngleToRadians(correction));
  };
  const CollimationCorrections corrections = m_corrections.Get();
  correct(shot.m_horizontalAngle, corrections.m_horizontal);
  correct(shot.m_zenithAngle, corrections.m_vertical);
}

void CInstrument::InitCollimationCorrections() {
  m_corrections.Set(CollimationCorrections::Load(Section()));
}

bool CInstrument::SetPpmValues(const PpmValues& values) {
  SavePpmValues(Section(), values);
  return Section().SaveFile();
}

PpmValues CInstrument::GetPpmValues() const {
  return LoadPpmValues(Section());
}

std::vector<CEdmMode> CInstrument::GetEdmModes() {
  return {*CInstrument::GetEdmMode()};
}

std::optional<CEdmMode> CInstrument::GetEdmMode() {
  return CEdmMode{LoadResourceString(kStandardEdmMode)};
}

bool CInstrument::IsFastEdmMode() {
  return GetEdmMode().value_or(CEdmMode()).m_fast;
}

bool CInstrument::CheckZenithLimit(double zenithAngle) {
  const std::optional<double> limit = GetMinimumZenithAngle();
  if (!limit) return true;

  const bool tooClose = AngleWithinTolerance(zenithAngle, 0, *limit - kArcSecond);
  SetLastError(tooClose ? InstError::TooCloseToZenith : InstError::None);
  return !tooClose;
}

void CInstrument::DemoShotMsgData(const CShotData& shot) {
  SetShotMsgData(shot);
  PostInstrumentMessage(InstrumentEvent::ShotDelivered);
}

void CInstrument::SetLastError(InstError error) {
  // Whoever says the instrument is not connected says when it is again; the worker notes its own word after this.
  if (error == InstError::PortNotOpen) m_worker->ForgetPortError();
  if (m_lastError == InstError::PortNotOpen && error != InstError::None) return;
  if (error == InstError::LinkLost && !Has(InstCaps::ReportsLostLink)) return;
  m_lastError = error;
}

namespace {

// The reasons a shot gives for failing, which the values it lacks do not replace. A lost link is one of them, but it
// belongs to the link rather than to one shot: the next data that arrives clears it.
constexpr std::array kShotReasons{InstError::MeasurementRefused, InstError::NeedsRemoteTarget,
                                  InstError::NoUsableValue};

bool IsShotReason(InstError error) {
  return error == InstError::LinkLost || std::ranges::find(kShotReasons, error) != kShotReasons.end();
}

/// The codes of a shot that lacked values, as SetMissingValueError gives them.
bool IsMissingValueError(InstError error) {
  return error >= InstError::NoValues && error <= InstError::NoZenithAngle;
}

}  // namespace

void CInstrument::RefuseReply(const QString& reply) {
  LogCommTraffic(IsCommLogging(), Format("Reply refused, it holds a value that no instrument measures: %1\n", reply),
                 LogKind::Note);
  SetLastError(InstError::NoUsableValue);
}

void CInstrument::ForgetEarlierShotReason() {
  // The values that an earlier shot lacked are no more this shot's reason than its refused reply: left standing after
  // this shot is taken, they would keep a later failure to send the settings from being told.
  const InstError error = GetLastErrorCode();
  if (IsMissingValueError(error) || std::ranges::find(kShotReasons, error) != kShotReasons.end()) {
    SetLastError(InstError::None);
  }
}

void CInstrument::ForgetEarlierSearchReason() {
  if (GetLastErrorCode() == InstError::SearchFailed) SetLastError(InstError::None);
}

void CInstrument::SetFailedShotError(std::uint32_t missing) {
  if (!IsShotReason(GetLastErrorCode())) SetMissingValueError(missing);
}

void CInstrument::SetMissingValueError(std::uint32_t missing) {
  static constexpr std::array kErrorByMissingBits{InstError::None,
                                                  InstError::NoHorizontalAngle,
                                                  InstError::NoZenithAngle,
                                                  InstError::NoAngles,
                                                  InstError::NoDistance,
                                                  InstError::NoDistanceOrHorizontalAngle,
                                                  InstError::NoDistanceOrZenithAngle,
                                                  InstError::NoValues};

  const InstError error = kErrorByMissingBits[missing & (kShotAngles | kShotSlopeDistance)];
  if (error != InstError::None) SetLastError(error);
}

bool CInstrument::StartCommLogging() {
  if (m_commLogging.exchange(true)) return true;
  LogCommTraffic(true, LoadResourceString(kLoggingStarted), LogKind::Note);
  LogCommTraffic(true, Describe(), LogKind::Note);
  return true;
}

bool CInstrument::EndCommLogging() {
  LogCommTraffic(m_commLogging.exchange(false), LoadResourceString(kLoggingEnded), LogKind::Note);
  return true;
}

bool CInstrument::CancelWait() {
  m_cancelled = true;
  return true;
}

bool CInstrument::IsCancelled() const {
  return m_cancelled || m_worker->IsStopping();
}

void CInstrument::PauseUnlessCancelled(std::chrono::milliseconds time) const {
  constexpr auto kCancelPoll = std::chrono::milliseconds(20);
  // Counted in sleeps, as one sleep of the whole time would be, whatever the clock does meanwhile.
  for (auto left = time; left > left.zero() && !IsCancelled(); left -= kCancelPoll) {
    Clock::Sleep(std::min(kCancelPoll, left));
  }
}

bool CInstrument::IsWorkerBusyElsewhere() const {
  return m_worker->IsAsyncBusy() && !m_worker->IsCurrentThread();
}

namespace {

void TakeLock(std::atomic<bool>& locked) {
  // Not a mutex: a thread blocked on one could not serve the holder's calls to the user interface.
  WaitServingWorkers([&locked] { return !locked.exchange(true); }, std::chrono::years(1));
}

}  // namespace

CInstrumentLock::CInstrumentLock(CInstrument& instrument) : m_instrument(instrument) {
  TakeLock(m_instrument.m_locked);
}

void CInstrument::TellWhenFree(TextId text) {
  TellWhenFree(text, MessageStyle::Ok);
}

void CInstrument::TellWhenFree(TextId text, MessageStyle style) {
  Hold({text, {}, style});
}

void CInstrument::TellWhenFree(const QString& text, MessageStyle style) {
  Hold({{}, text, style});
}

void CInstrument::Hold(HeldMessage message) {
  // The radio wait asks until the instrument answers and may never let it go by itself: what keeps the answer away,
  // as an instrument that is not level, is told while it goes on asking, once while the message is up.
  if (m_locked && message.m_id && m_worker->IsOperationRunning(AsyncOperation::RadioWait)) {
    ShowMessageLater(message.m_id, message.m_style);
    return;
  }
  // A command that meets the same reason again, as a wait asking over and over, tells it once.
  m_heldMessages.Update([&](std::vector<HeldMessage>& messages) {
    if (std::ranges::find(messages, message) == messages.end()) messages.push_back(std::move(message));
  });
  // A command that let the instrument go meanwhile has shown what was held before it; this one is shown here.
  if (!m_locked) ShowHeldMessages();
}

void CInstrument::ShowHeldMessages() {
  const std::vector<HeldMessage> messages =
      m_heldMessages.Update([](std::vector<HeldMessage>& held) { return std::exchange(held, {}); });
  for (const HeldMessage& message : messages) {
    if (message.m_id) {
      MessageBoxByIdType(message.m_id, message.m_style);
    } else {
      MessageBoxTextType(message.m_text, message.m_style);
    }
  }
}

CInstrumentLock::~CInstrumentLock() {
  m_instrument.m_locked = false;
  m_instrument.ShowHeldMessages();
}

CInstrumentLockRelease::CInstrumentLockRelease(CInstrument& instrument) : m_instrument(instrument) {
  m_instrument.m_locked = false;
  m_instrument.ShowHeldMessages();
}

CInstrumentLockRelease::~CInstrumentLockRelease() {
  TakeLock(m_instrument.m_locked);
}

}  // namespace instruments
