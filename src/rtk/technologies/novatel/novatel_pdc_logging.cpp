// Logging for post-processing on OEMV boards.

#include <algorithm>
#include <array>
#include <thread>

#include <QDateTime>

#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/paths.h"
#include "platform/system/computer_clock.h"
#include "platform/text/format.h"
#include "rtk/technologies/novatel/novatel_oemv.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;

constexpr std::uint16_t kVersionId = 37;
constexpr std::uint16_t kTimeId = 101;
constexpr std::uint16_t kBestposId = 42;
constexpr int kOnceRetries = 5;
constexpr auto kPdcCommandTimeout = 5000ms;
constexpr TextId kEpochsTag{1025};
constexpr TextId kElapsedTag{1083};
constexpr TextId kLoggingStalled{1216};
constexpr TextId kLoggingNotWritten{6166};
constexpr QStringView kAntennaType = u"NONE";
constexpr auto kStalledTimeLayout = "%u:%02u:%02u";
/// How often the worker looks whether the stream has stalled while nothing arrives.
constexpr auto kStallCheckPeriod = 200ms;
constexpr int kSequenceCharacters = 36;
constexpr int kLastDayNumber = 999;

/// Ionosphere and UTC, GLONASS clock, ephemerides of both systems, and the compressed observations.
constexpr std::array<std::uint16_t, 4> kChangedLogs{8, 719, 41, 723};

char SequenceCharacter(int index) {
  constexpr int kDigits = 10;
  return static_cast<char>(index < kDigits ? '0' + index : 'A' + index - kDigits);
}

CGpsTime GpsTimeOf(const COemvHeader& header) {
  constexpr std::uint32_t kMillisecondsPerSecond = 1000;
  return CGpsTime(header.week, header.milliseconds / kMillisecondsPerSecond, kLeapSeconds);
}

}  // namespace

QString NextPdcFileName(const QString& folder, const QString& serialNumber, int dayOfYear, QStringView extension) {
  // The serial number is the receiver's own: only its letters and digits name the file, so that a separator or a
  // "..\" in it cannot put the file outside the job's folder.
  QString serial = serialNumber;
  serial.removeIf([](QChar c) { return c.unicode() >= 0x80 || !c.isLetterOrNumber(); });
  const QString serialTail = serial.right(4);
  for (int day = dayOfYear; day <= kLastDayNumber; ++day) {
    for (int index = 0; index < kSequenceCharacters; ++index) {
      const QString name = platform::Format("%s%03u%c%s", serialTail, static_cast<unsigned>(day),
                                            SequenceCharacter(index), extension.toString());
      const QString path = platform::JoinPath(folder, name);
      if (!platform::FileExists(path)) return path;
    }
  }
  return {};
}

QString CNovatelOEMV::PdcFolder() const {
  return framework::GetCurrentJobFolder();
}

QString CNovatelOEMV::MakePdcFileName() {
  const QString folder = PdcFolder();
  if (folder.isEmpty()) return {};
  QString serial;
  {
    const std::lock_guard lock(m_versionLock);
    serial = m_serialNumber;
  }
  return NextPdcFileName(folder, serial, platform::GetComputerClock().Now().date().dayOfYear());
}

rtkReceiverError CNovatelOEMV::GetAntennaTypeAndHeight(const CAntenna& antenna, float& height, QString& type) const {
  if (!antenna.IsSet()) return Error::Failed;
  type = kAntennaType.toString();
  height = static_cast<float>(antenna.ReducedHeight());
  return Error::Ok;
}

bool CNovatelOEMV::IsPdcLoggingConfigured() const {
  return m_loggingInterval > 0 && m_pdcFile.IsOpen();
}

bool CNovatelOEMV::IsPdcLoggingStalled() const {
  if (m_loggingInterval <= 0) return false;
  std::optional<platform::Clock::time_point> lastEpoch;
  {
    const std::lock_guard lock(m_pdcLock);
    lastEpoch = m_lastEpoch;
  }
  if (!lastEpoch || !IsPdcLoggingConfigured()) return false;
  const auto quiet = platform::Clock::now() - *lastEpoch;
  return quiet > Interval() / 1s * kStallPerSecond && quiet > kStallAtLeast;
}

rtkReceiverError CNovatelOEMV::LogPdcRecordOnce(std::uint16_t id) {
  OemvFrame log;
  const QByteArray command = OemvBinaryLogCommand(kOemvCom1, id, OemvTrigger::Once, 0);
  if (const Error error = m_link.SendBinaryCommandForLog(command, id, log, kOnceRetries, kPdcCommandTimeout);
      error != Error::Ok) {
    return error;
  }
  return m_pdcFile.WriteLog(log.bytes);
}

std::vector<CNovatelOEMV::PdcLog> CNovatelOEMV::PdcLogs() const {
  const std::lock_guard lock(m_pdcLock);
  return m_pdcLogs;
}

rtkReceiverError CNovatelOEMV::StartPdcLogs() {
  for (const PdcLog& log : PdcLogs()) {
    const double period = log.trigger == OemvTrigger::OnTime ? m_loggingInterval.load() : 0;
    if (const Error error = m_link.SendBinaryCommand(OemvBinaryLogCommand(kOemvCom1, log.id, log.trigger, period),
                                                     kOnceRetries, kPdcCommandTimeout);
        error != Error::Ok) {
      return error;
    }
  }
  return Error::Ok;
}

rtkReceiverError CNovatelOEMV::StopPdcLogs() {
  for (const PdcLog& log : PdcLogs()) {
    if (log.trigger == OemvTrigger::Once) continue;
    if (const Error error =
            m_link.SendBinaryCommand(OemvBinaryUnlogCommand(kOemvCom1, log.id), kOnceRetries, kPdcCommandTimeout);
        error != Error::Ok) {
      return error;
    }
  }
  return Error::Ok;
}

rtkReceiverError CNovatelOEMV::StartLogging(CRtkInputData& input) {
  if (m_pdcFile.IsOpen()) return Error::Failed;
  if (const Error error = StartStreamingLogs(); error != Error::Ok) return error;
  {
    const std::lock_guard lock(m_pdcLock);
    m_firstEpochSeen = false;
    m_pdcMessages.clear();
  }
  m_loggingActive = false;

  const CAntenna& antenna = input.m_baseAntenna.IsSet() ? input.m_baseAntenna : input.m_collectionAntenna;
  float height = 0;
  QString type;
  std::ignore = GetAntennaTypeAndHeight(antenna, height, type);

  const QString name = MakePdcFileName();
  if (name.isEmpty()) return Error::Failed;
  input.m_fileName = framework::GetFileNameFromPath(name);
  if (const Error error = m_pdcFile.Open(name); error != Error::Ok) return error;

  const auto fail = [this](Error error) {
    // The start's own error is what the caller is told.
    std::ignore = m_pdcFile.Close();
    return error;
  };
  if (const Error error = LogPdcRecordOnce(kVersionId); error != Error::Ok) return fail(error);
  CPdcGROUPDEF group;
  group.m_antennaSerialNumber = antenna.m_serialNumber;
  group.m_antennaType = type;
  group.m_antennaHeight = height;
  group.m_elevationMask = static_cast<float>(input.m_elevationCutoffDegrees);
  group.m_shortFileName = input.m_fileName;
  group.m_longFileName = input.m_fileName;
  if (const Error error = m_pdcFile.WriteGroupDef(group); error != Error::Ok) return fail(error);
  if (const Error error = LogPdcRecordOnce(kTimeId); error != Error::Ok) return fail(error);

  m_loggingStartMode = static_cast<int>(input.m_collectionMode);
  m_loggingInterval = input.m_loggingIntervalSeconds;
  if (m_loggingStartMode == kContinuousLogging) {
    if (const Error error = StartDataCollection(input); error != Error::Ok) return fail(error);
  }

  const auto failRunning = [this, &fail](Error error) {
    StopPdcWorker();
    m_loggingActive = false;
    m_loggingInterval = 0;
    return fail(error);
  };
  {
    const std::lock_guard lock(m_pdcLock);
    m_pdcLogs.clear();
    for (const std::uint16_t id : kChangedLogs) m_pdcLogs.push_back({id, OemvTrigger::OnChanged});
    m_pdcLogs.push_back({kRangeCmpId, OemvTrigger::OnTime});
  }
  if (const Error error = StartPdcWorker(); error != Error::Ok) return failRunning(error);
  if (const Error error = StartPdcLogs(); error != Error::Ok) return failRunning(error);
  return AwaitFirstEpoch(m_loggingStartMode == kContinuousLogging) == Error::Ok ? Error::Ok
                                                                                : failRunning(Error::NoFirstEpoch);
}

rtkReceiverError CNovatelOEMV::StartPdcWorker() {
  StopPdcWorker();
  m_pdcWorkerRunning = true;
  m_pdcWorker = std::jthread([this](const std::stop_token& stop) { RunPdcWorker(stop); });
  return Error::Ok;
}

void CNovatelOEMV::StopPdcWorker() {
  if (m_pdcWorker.joinable()) {
    m_pdcWorker.request_stop();
    m_pdcWorker.join();
  }
  m_pdcWorkerRunning = false;
}

rtkReceiverError CNovatelOEMV::AwaitFirstEpoch(bool countFromIt) {
  std::unique_lock lock(m_pdcLock);
  const auto wait = platform::Clock::RealTime(Interval() / 1s * kFirstEpochWaitPerSecond);
  if (!m_pdcSignal.wait_for(lock, wait, [this] { return m_firstEpochSeen; })) return Error::NoFirstEpoch;
  m_firstEpochSeen = false;
  if (countFromIt) {
    m_firstEpochTime = m_lastEpochTime;
    m_epochCounter = 0;
  }
  return Error::Ok;
}

void CNovatelOEMV::ResetEpochs() {
  const std::lock_guard lock(m_pdcLock);
  m_firstEpochTime = CGpsTime(0, 0, kLeapSeconds);
  m_epochCounter = 0;
}

rtkReceiverError CNovatelOEMV::StartDataCollection(CRtkInputData& input) {
  if (m_loggingActive) return Error::Ok;
  if (IsPdcLoggingConfigured()) {
    const CAntenna& antenna = input.m_collectionAntenna.IsSet() ? input.m_collectionAntenna : input.m_baseAntenna;
    float height = 0;
    QString type;
    if (GetAntennaTypeAndHeight(antenna, height, type) != Error::Ok) return Error::AntennaNotInFile;
    m_siteName = input.m_siteName;
    if (const Error error = m_pdcFile.BeginSite(m_siteName, m_siteName, height, type); error != Error::Ok) return error;
    QByteArray bestpos;
    {
      const std::lock_guard lock(m_pdcLock);
      bestpos = m_lastBestpos;
      m_firstEpochSeen = false;
    }
    // A file that takes nothing more fails the first epoch's write, which ends the logging and says so.
    if (!bestpos.isEmpty()) std::ignore = m_pdcFile.WriteLog(bestpos);
    if (m_loggingStartMode != kContinuousLogging) {
      if (const Error error = AwaitFirstEpoch(true); error != Error::Ok) {
        // The occupation holds no epoch, so it is not left open for the next one to be written into.
        std::ignore = m_pdcFile.EndSite();
        return error;
      }
    }
  }
  m_loggingActive = true;
  return Error::Ok;
}

rtkReceiverError CNovatelOEMV::StopDataCollection(CRtkInputData& /*input*/) {
  if (!m_loggingActive) return Error::Ok;
  if (m_loggingStartMode == kContinuousLogging && m_pdcWorkerRunning) return Error::Ok;
  Error result = Error::Ok;
  if (IsPdcLoggingConfigured()) {
    ResetEpochs();
    result = m_pdcFile.EndSite();
  }
  m_loggingActive = false;
  return result;
}

rtkReceiverError CNovatelOEMV::StopLogging() {
  m_loggingInterval = 0;
  std::ignore = StopPdcLogs();
  StopPdcWorker();
  {
    const std::lock_guard lock(m_pdcLock);
    m_lastEpoch.reset();
  }
  CloseLogging();
  return Error::Ok;
}

void CNovatelOEMV::CloseLogging() {
  // The occupation is closed here, whatever the start mode, as the worker no longer runs.
  if (m_loggingActive) {
    if (m_pdcFile.IsOpen()) std::ignore = m_pdcFile.EndSite();
    m_loggingActive = false;
  }
  ResetEpochs();
  // The records are on disk as they were written; only the end of the occupation can be missing.
  std::ignore = m_pdcFile.Close();
}

QString CNovatelOEMV::FormatEpochCounter(int /*first*/, int epochs, bool /*flag*/) {
  return FormatSecondsAsMinutes(static_cast<double>(epochs) * m_loggingInterval);
}

QString CNovatelOEMV::EpochCounterTag(bool flag) const {
  return LoadResourceString(flag ? kEpochsTag : kElapsedTag);
}

void CNovatelOEMV::QueuePdcMessage(const OemvFrame& frame) {
  const std::uint16_t id = frame.header->messageId;
  {
    const std::lock_guard lock(m_pdcLock);
    if (id == kBestposId) {
      m_lastBestpos = frame.bytes;
      return;
    }
    const bool wanted =
        id == kRangeId || std::ranges::any_of(m_pdcLogs, [id](const PdcLog& log) { return log.id == id; });
    if (!wanted || !m_pdcWorkerRunning) return;
    m_pdcMessages.push_back(frame.bytes);
  }
  m_pdcSignal.notify_all();
}

void CNovatelOEMV::RunPdcWorker(const std::stop_token& stop) {
  while (PdcThreadStep(stop)) {
  }
  m_pdcWorkerRunning = false;
}

bool CNovatelOEMV::PdcThreadStep(const std::stop_token& stop) {
  std::deque<QByteArray> messages;
  {
    std::unique_lock lock(m_pdcLock);
    m_pdcSignal.wait_for(lock, stop, platform::Clock::RealTime(kStallCheckPeriod),
                         [this] { return !m_pdcMessages.empty(); });
    if (stop.stop_requested()) {
      m_pdcMessages.clear();
      return false;
    }
    messages.swap(m_pdcMessages);
  }
  bool written = true;
  for (const QByteArray& message : messages) written = WritePdcMessage(message) && written;
  // Epochs that cannot be written would go on being counted while nothing is kept of them.
  if (!written) {
    EndLoggingAndTell(kLoggingNotWritten);
    return false;
  }
  if (IsPdcLoggingStalled()) {
    EndLoggingAndTell(kLoggingStalled);
    return false;
  }
  return true;
}

bool CNovatelOEMV::WritePdcMessage(const QByteArray& message) {
  const std::optional<COemvHeader> header = DecodeBinaryHeader(message);
  if (!header) return true;
  // Between the file's close and the worker's end there is no file to write into, and nothing is being logged.
  if (const Error error = m_pdcFile.WriteLog(message); error != Error::Ok && error != Error::NoFileOpen) return false;
  if (header->messageId != kRangeId && header->messageId != kRangeCmpId) return true;
  {
    const std::lock_guard lock(m_pdcLock);
    m_lastEpochTime = GpsTimeOf(*header);
    // Epochs are counted within an occupation, from its first epoch. One stamped before it, by a board that was
    // reset or whose clock was set back, is kept in the file but does not tell how long the occupation has lasted.
    const bool sinceTheFirst =
        m_firstEpochTime.GetWeek() != 0 && m_lastEpochTime.GetMSTime() >= m_firstEpochTime.GetMSTime();
    if (const int interval = m_loggingInterval; interval > 0 && sinceTheFirst)
      m_epochCounter = static_cast<int>(m_lastEpochTime.GetElapsedTime(m_firstEpochTime) / interval);
    m_firstEpochSeen = true;
    m_lastEpoch = platform::Clock::now();
  }
  m_pdcSignal.notify_all();
  return true;
}

void CNovatelOEMV::EndLoggingAndTell(TextId reason) {
  // The occupation ends before the logging does, so that nobody sees an occupation without logging.
  CloseLogging();
  m_loggingInterval = 0;
  {
    const std::lock_guard lock(m_pdcLock);
    m_lastEpoch.reset();
  }
  const QTime now = platform::GetComputerClock().Now().time();
  const QString time = framework::GetLocaleSettings().LocalizeTime(
      platform::Format(kStalledTimeLayout, static_cast<unsigned>(now.hour()), static_cast<unsigned>(now.minute()),
                       static_cast<unsigned>(now.second())),
      false, true, false);
  // The message waits for the surveyor on a thread of its own, so that a caller stopping logging on the user
  // interface thread, which waits for this worker, is never also waited for by it.
  std::thread([text = platform::Format(LoadResourceString(reason), time)] {
    framework::MessageBoxText(text);
  }).detach();
}

}  // namespace rtk
