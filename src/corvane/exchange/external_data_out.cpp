/*
 * Streams the setup, observations and points of a survey as numbered XML records, to a file or
 * through a serial or Bluetooth port. Open picks the destination from the settings and sends the
 * current setup when observations are wanted; Close ends the stream. Records are written line by
 * line under one recursive lock, and WriteLine passes each line to the open file or else to the
 * port. Records refer to earlier ones by id, so an occupation goes before its backsight, and both
 * before an observation. While a port is open, a worker thread polls it for time requests and
 * answers them between records.
 */
#include "corvane/exchange/external_data_out.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include "corvane/coordsys/job_projection.h"
#include "corvane/core/job_context.h"
#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "platform/system/ui_thread.h"
#include "platform/text/format.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kDataOutput{6420};
constexpr TextId kCannotOpenPort{6422};
constexpr TextId kOpeningBluetoothPort{6423};
constexpr TextId kPortIsOpen{6424};
constexpr TextId kCannotOpenFile{6425};
constexpr TextId kCannotSend{6446};

constexpr std::chrono::milliseconds kPollInterval{100};
// How long Poll waits for the rest of a request that has begun to arrive.
constexpr std::chrono::milliseconds kRequestTimeout{3000};
// The port number in the settings that selects the Bluetooth link in place of a serial port.
constexpr int kBluetoothPort = 99;
constexpr QByteArrayView kTimeRequest = "<TI/>";
// Close writes this line and OpenFile looks for it to continue a file, so it must match the root
// element that OpenFile begins.
constexpr QStringView kClosingRoot = u"</CVExternalData>";
constexpr QByteArrayView kLineEnd = "\r\n";
// The unset value, -9.99e27, lies far below this limit, while a real elevation such as -50 lies
// above it.
constexpr double kLowestSetValue = -9.99e7;

std::unique_ptr<CExternalDataOut> g_instance;

bool IsSet(double value) {
  return value > kLowestSetValue;
}

// Local time without its offset from UTC, which the job settings record gives in ZN.
QString FormatTime(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return Format("%d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(), clock.hour(), clock.minute(),
                clock.second());
}

/// The code of the job's distance unit as consumers of the stream know it.
int DistanceUnitCode(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::Metres:
      return 1;
    case DistanceUnit::InternationalFeet:
      return 0;
    case DistanceUnit::UsSurveyFeet:
      return 2;
  }
  // Reached only by a value outside the enumeration, which is taken for metres.
  return 1;
}

/// The opening lines of records in a file written before, from which the next id follows.
std::optional<unsigned> LastIdOf(const QString& text) {
  // Matches only at the start of a line and only two capitals before the ID, so the root element
  // and references such as BKID are passed over.
  static const QRegularExpression kOpening(R"re(^<[A-Z]{2} ID="([0-9a-fA-F]{1,8})")re",
                                           QRegularExpression::MultilineOption);
  std::optional<unsigned> last;
  // The last match wins, not the highest id; the digits are hexadecimal, so 0000001f gives 31.
  for (auto match = kOpening.globalMatch(text); match.hasNext();) last = match.next().captured(1).toUInt(nullptr, 16);
  return last;
}

}  // namespace

QString EscapeXmlText(QString text) {
  // The ampersand must go first: replaced after the others, it would turn the &lt; made from a <
  // into &amp;lt;.
  return text.replace("&", "&amp;")
      .replace("<", "&lt;")
      .replace(">", "&gt;")
      .replace("'", "&apos;")
      .replace("\"", "&quot;");
}

// The worker.

CExternalDataMonitor::~CExternalDataMonitor() {
  CExternalDataMonitor::Stop();
}

void CExternalDataMonitor::Start(std::chrono::milliseconds interval) {
  // A second start while the worker runs is ignored, since assigning to a joinable std::thread
  // ends the program.
  if (IsRunning() || interval <= std::chrono::milliseconds::zero()) return;
  m_interval = interval;
  // Cleared before the thread exists; left set by an earlier Stop, it would end the new worker at
  // its first wait.
  m_stopping = false;
  m_worker = std::thread([this] { ExternalDataMonitorThread(); });
}

void CExternalDataMonitor::Stop() {
  if (!IsRunning()) return;
  {
    // Set under the mutex, so that the worker cannot test the flag, miss the change and then sleep
    // through the signal.
    const std::lock_guard lock(m_stopMutex);
    m_stopping = true;
  }
  m_stopSignal.notify_all();
  // A poll in progress is waited for, so no Poll runs once this returns.
  m_worker.join();
}

void CExternalDataMonitor::ExternalDataMonitorThread() {
  std::unique_lock lock(m_stopMutex);
  // Waits first, so the first poll comes one interval after the start. A timeout gives false and
  // polls; a stop gives true and ends the loop at once.
  while (!m_stopSignal.wait_for(lock, m_interval, [this] { return m_stopping; })) {
    if (m_suspended) continue;
    // Released during the poll, so that Stop can set its flag meanwhile instead of waiting for the
    // mutex.
    lock.unlock();
    const bool goOn = Poll();
    lock.lock();
    if (!goOn) break;
  }
}

// The output.

/// One record: its opening element, then its elements, under the record lock.
class CExternalDataOut::Record {
 public:
  // The lock is held until the record is destroyed, so lines of another thread cannot fall between
  // its opening and closing elements.
  Record(CExternalDataOut& output, const char* code) : m_output(output), m_lock(output.m_recordLock), m_code(code) {}

  [[nodiscard]] bool Begin(const QDateTime& time = QDateTime::currentDateTime()) {
    // Taken before OpeningElement moves the counter on, so that it is the id written in this
    // record.
    m_id = m_output.m_nextId;
    return m_output.WriteLine(m_output.OpeningElement(m_code, time));
  }
  [[nodiscard]] bool Element(const char* tag, const QString& value) {
    // The value goes in as it is, so callers pass names and other free text through EscapeXmlText
    // first.
    return m_output.WriteLine(Format("<%s>%s</%s>", tag, value, tag));
  }
  [[nodiscard]] bool Number(const char* tag, double value, int decimals) {
    return Element(tag, Format("%.*lf", decimals, value));
  }
  [[nodiscard]] bool End() { return m_output.WriteLine(Format("</%s>", m_code)); }
  [[nodiscard]] unsigned Id() const { return m_id; }

 private:
  CExternalDataOut& m_output;
  std::lock_guard<std::recursive_mutex> m_lock;
  const char* m_code;
  unsigned m_id = 0;
};

CExternalDataOut& CExternalDataOut::GetInstance() {
  if (!g_instance) g_instance.reset(new CExternalDataOut());
  return *g_instance;
}

void CExternalDataOut::DestroyInstance() {
  // Closed while the object is still whole, as the worker calls its Poll until Close has stopped
  // it.
  if (g_instance) g_instance->Close();
  g_instance.reset();
}

CExternalDataOut::~CExternalDataOut() {
  Close();
}

bool CExternalDataOut::Open() {
  const DataOutSettings& settings = GetSettings().m_dataOut;
  return settings.destination == DataOutDestination::File ? OpenFile(settings.fileName) : OpenPort();
}

bool CExternalDataOut::OpenPort() {
  const DataOutSettings& settings = GetSettings().m_dataOut;
  if (settings.comPort == kBluetoothPort) {
    // Only selects the link and keeps its settings for the open below, which tells the surveyor of a port it cannot
    // open.
    std::ignore = m_port.ConfigureBluetoothComPort(settings.bluetoothAddress, {});
  } else {
    // Only selects the link and keeps its settings for the open below, which tells the surveyor of a port it cannot
    // open.
    std::ignore = m_port.ConfigureSerial(settings.comPort, settings.baud, static_cast<Parity>(settings.parity));
  }
  m_port.SetTimeout(std::chrono::milliseconds::zero());
  if (OpenProvider(settings.comPort == kBluetoothPort) != ComResult::Ok) {
    MessageBoxTextType(LoadResourceString(kCannotOpenPort), MessageStyle::Error);
    return false;
  }
  ResetIds();
  // Makes the first record that looks at this flag send the job settings ahead of itself.
  m_jobSettingsPending = true;
  Start(kPollInterval);
  return SendCurrentSetup();
}

ComResult CExternalDataOut::OpenProvider(bool bluetooth) {
  // A Bluetooth link takes seconds to make, and must be let make it.
  ProgressScope progress;
  if (bluetooth) {
    progress.SetNoCancel();
    progress.SetTitle(LoadResourceString(kDataOutput));
    progress.ShowById(kOpeningBluetoothPort);
  }
  ComResult result = ComResult::CannotOpen;
  // The result is written on the other thread and read here after the call.
  platform::RunOffUiThread([&] { result = m_port.Open(); });
  return result;
}

bool CExternalDataOut::OpenFile(const QString& path) {
  // WriteLine prefers an open file, so a file opened beside a live port would take the port's
  // records.
  if (m_port.IsPortOpen()) {
    MessageBoxTextType(LoadResourceString(kPortIsOpen), MessageStyle::Error);
    return false;
  }
  if (m_file.IsOpen()) return true;
  ResetIds();
  // A file that holds nothing yet, made beforehand by the surveyor, is begun as a new one, so that it is XML.
  const QFileInfo info(path);
  const bool exists = info.exists() && info.size() > 0;
  // A file with content is opened to be continued, an empty one is created over, and a missing one
  // is created new.
  const OpenMode newFile = info.exists() ? OpenMode::Create : OpenMode::CreateNew;
  // With nothing to read the array is empty, not null, so that null means only that reading
  // failed.
  const std::optional<QByteArray> old = exists ? ReadWholeFile(path) : QByteArray();
  if (!old || !m_file.Open(path, exists ? OpenMode::ReadWrite : newFile) || !m_file.TryLock()) {
    // Nothing was written; the message below says the file could not be opened.
    std::ignore = m_file.Close();
    MessageBoxTextType(LoadResourceString(kCannotOpenFile), MessageStyle::Error);
    return false;
  }
  if (exists) {
    const QString text = QString::fromUtf8(*old);
    // After a last id of 0000001f the next is 00000020. Without any id, the 1 from ResetIds
    // stands.
    if (const std::optional<unsigned> last = LastIdOf(text)) m_nextId = *last + 1;
    // The next records take the place of the closing line.
    const qsizetype closing = old->lastIndexOf(kClosingRoot.toUtf8());
    // A file without the closing line, as when a run ended before Close, is continued at its very
    // end.
    const std::int64_t end = closing >= 0 ? closing : old->size();
    // Cuts the closing line off, so that the new records stay inside the root element.
    if (!m_file.Resize(end) || !m_file.Seek(end)) {
      // The message below tells the surveyor; nothing new was written.
      std::ignore = m_file.Close();
      MessageBoxTextType(LoadResourceString(kCannotOpenFile), MessageStyle::Error);
      return false;
    }
    return SendCurrentSetup();
  }
  m_jobSettingsPending = true;
  const QString root = Format("<CVExternalData fileName=\"%s\">", EscapeXmlText(QFileInfo(path).fileName()));
  return WriteLine(R"(<?xml version="1.0" encoding="utf-8" ?>)") && WriteLine(root) && SendCurrentSetup();
}

void CExternalDataOut::Close() {
  if (m_port.IsPortOpen()) {
    // The worker reads from the port, so it must have ended before the port closes.
    Stop();
    m_port.Close();
  }
  if (m_file.IsOpen()) {
    // Without its closing line the file is not whole XML for the program that reads it.
    const bool closed = WriteLine(kClosingRoot.toString());
    // Close is called first in the condition, so the file is closed even when its last line could
    // not be written.
    if (!m_file.Close() || !closed) MessageBoxTextType(LoadResourceString(kCannotSend), MessageStyle::Error);
  }
}

void CExternalDataOut::ResetIds() {
  // Ids begin at 1, which leaves 0 to mean that no such record has been sent; SendBacksight and
  // SendObservation test for it.
  m_nextId = 1;
  m_lastOccupationId = m_lastBacksightId = m_lastBasePointId = 0;
}

// Callers hold the record lock, which keeps the shared counter in order. Id 26 is written as
// 0000001a.
QString CExternalDataOut::OpeningElement(const char* code, const QDateTime& time) {
  const QString element = Format("<%s ID=\"%08x\" time=\"%s\">", code, m_nextId, FormatTime(time));
  // Moved on before the line is written, so a failed write uses up its id.
  ++m_nextId;
  return element;
}

bool CExternalDataOut::WriteLine(const QString& element) {
  // In the file each line is UTF-8 and ends in a carriage return and line feed; the port's writer
  // is given the bare text.
  if (m_file.IsOpen()) return m_file.Write(element.toUtf8().append(kLineEnd));
  return m_port.WriteText(element) == ComResult::Ok;
}

bool CExternalDataOut::SendPendingJobSettings() {
  // The flag is cleared only by a complete settings record, so after a failure the next record
  // tries again.
  return !m_jobSettingsPending || SendJobSettings();
}

bool CExternalDataOut::SendCurrentSetup() {
  // With observations switched off there is nothing to send, which counts as success.
  if (!GetSettings().m_dataOut.sendObservations) return true;
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  if (const CPointRecord* station = setup.HasOccupiedPoint() ? setup.GetOccupiedPoint() : nullptr) {
    // The occupation goes first, because SendBacksight refuses to send without its id.
    if (!SendOccupation(station->GetName(), setup.GetInstrumentHeight(), station->GetNorthing(), station->GetEasting(),
                        station->GetElevation())) {
      return false;
    }
    if (setup.IsBacksightKnown()) {
      const CPointRecord* backsight = setup.GetBacksightPoint();
      // A backsight known by its azimuth alone has no point and is sent with an empty name.
      if (!SendBacksight(backsight ? backsight->GetName() : QString(), setup.GetBacksightAzimuth(),
                         setup.GetBacksightCircle())) {
        return false;
      }
    }
  }
  // The base does not depend on the station: it is sent even when no point is occupied.
  const GnssSetup& gnss = setup.GetGnssSetup();
  const CPointRecord* base = gnss.GetGnssBasePoint();
  if (!base) return true;
  return SendBasePoint(QDateTime::currentDateTime(), base->GetName(), gnss.GetBaseAntenna().AntennaHeightReferencePc(),
                       base->GetLatitude(), base->GetLongitude(), base->GetGeodeticHeight());
}

bool CExternalDataOut::SendJobSettings() {
  const JobUnits units = GetJobUnits();
  const CHvnProjection& engine = GetJobDocument()->GetCurrentSetup().GetProjectionEngine();
  // The automatic scale has no one factor; it is worked out at each point.
  const std::optional<double> scale = engine.GetFixedScaleFactor();
  // Callers such as SendOccupation already hold the record lock that this takes again, which is
  // why the mutex is recursive.
  Record record(*this, "MO");
  // The chain stops at the first line that fails. SF stays empty without a fixed scale, and ZN is
  // the minutes to add to local time to get UTC: two hours ahead of UTC gives -120.
  const bool written =
      record.Begin() && record.Element("AD", Format("%d", GetJobDocument()->GetGridOrientation().southAzimuth)) &&
      record.Element("UN", Format("%d", DistanceUnitCode(units.distance))) &&
      record.Element("SF", scale ? Format("%.9lf", *scale) : QString()) &&
      record.Element("EC", Format("%d", units.curvature != CurvatureRefraction::None)) && record.Element("EO", "0.0") &&
      record.Element("AU", Format("%d", static_cast<int>(units.angle))) &&
      record.Element("SK", Format("%d", engine.GetScaleMode())) &&
      record.Element("ZN", Format("%d", -QDateTime::currentDateTime().offsetFromUtc() / 60)) && record.End();
  if (written) m_jobSettingsPending = false;
  return written;
}

bool CExternalDataOut::SendOccupation(const QString& name, double instrumentHeight, double northing, double easting,
                                      double elevation) {
  const std::lock_guard lock(m_recordLock);
  // Sent before this method's own record begins; any later, the settings would be nested inside
  // it.
  if (!SendPendingJobSettings()) return false;
  Record record(*this, "OC");
  // Both heights are written or neither: an instrument height of 1.5 with an unset elevation
  // leaves out HI and Z alike.
  const bool hasHeights = IsSet(instrumentHeight) && IsSet(elevation);
  const bool written = record.Begin() && record.Element("PN", EscapeXmlText(name)) &&
                       (!hasHeights || record.Number("HI", instrumentHeight, 4)) && record.Number("Y", northing, 4) &&
                       record.Number("X", easting, 4) && (!hasHeights || record.Number("Z", elevation, 4)) &&
                       record.End();
  // Kept for the OCID of the backsights that follow.
  m_lastOccupationId = record.Id();
  return written;
}

bool CExternalDataOut::SendBacksight(const QString& name, double azimuth, double circle) {
  const std::lock_guard lock(m_recordLock);
  // A backsight names its occupation by id, so without one nothing is sent, not even pending
  // settings.
  if (m_lastOccupationId == 0 || !SendPendingJobSettings()) return false;
  Record record(*this, "BK");
  // The name 0 stands for no point here and is sent as an empty name.
  const QString shown = name.compare("0", Qt::CaseInsensitive) == 0 ? QString() : name;
  const bool written = record.Begin() && record.Element("OCID", Format("%08x", m_lastOccupationId)) &&
                       record.Element("PN", EscapeXmlText(shown)) && record.Number("BS", azimuth, 7) &&
                       record.Number("BC", circle, 7) && record.End();
  m_lastBacksightId = record.Id();
  return written;
}

bool CExternalDataOut::SendObservation(const QString& type, const QString& name, const QString& description,
                                       double angleRight, double zenith, double slopeDistance) {
  const std::lock_guard lock(m_recordLock);
  // An observation names only its backsight, and that record names the occupation, so both must
  // have been sent.
  if (m_lastOccupationId == 0 || m_lastBacksightId == 0 || !SendPendingJobSettings()) return false;
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  const CPointRecord* station = setup.HasOccupiedPoint() ? setup.GetOccupiedPoint() : nullptr;
  Record record(*this, "OB");
  // HR is left out when no station is occupied or when the station lacks a 3D position.
  return record.Begin() && record.Element("BKID", Format("%08x", m_lastBacksightId)) &&
         record.Element("TY", EscapeXmlText(type)) && record.Element("PN", EscapeXmlText(name)) &&
         record.Element("DE", EscapeXmlText(description)) &&
         (!station || !station->Has3DPosition() || record.Number("HR", setup.GetTargetHeight(), 4)) &&
         record.Number("AR", angleRight, 7) && record.Number("ZE", zenith, 7) &&
         record.Number("SD", slopeDistance, 4) && record.End();
}

bool CExternalDataOut::SendBasePoint(const QDateTime& time, const QString& name, double antennaHeight, double latitude,
                                     double longitude, double height) {
  const std::lock_guard lock(m_recordLock);
  if (!SendPendingJobSettings()) return false;
  Record record(*this, "BP");
  const bool written = record.Begin(time) && record.Element("PN", EscapeXmlText(name)) &&
                       record.Number("HI", antennaHeight, 4) && record.Number("LA", latitude, 11) &&
                       record.Number("LN", longitude, 11) && record.Number("HT", height, 4) && record.End();
  // Kept for the BPID of the baselines that follow.
  m_lastBasePointId = record.Id();
  return written;
}

bool CExternalDataOut::SendBaseline(const QDateTime& time, const QString& type, const QString& name,
                                    const QString& description, double dx, double dy, double dz, double antennaHeight) {
  // The record's own lock suffices here, and the base id is read while it is held. This method
  // does not look at pending settings; SendBasePoint, which sets that id, sends them.
  Record record(*this, "BL");
  return record.Begin(time) && record.Element("BPID", Format("%08x", m_lastBasePointId)) &&
         record.Element("TY", EscapeXmlText(type)) && record.Element("PN", EscapeXmlText(name)) &&
         record.Element("DE", EscapeXmlText(description)) && record.Number("HR", antennaHeight, 4) &&
         record.Number("DX", dx, 4) && record.Number("DY", dy, 4) && record.Number("DZ", dz, 4) && record.End();
}

bool CExternalDataOut::SendGnssPoint(const QDateTime& time, const QString& name, const QString& description,
                                     double latitude, double longitude, double height) {
  Record record(*this, "EP");
  return record.Begin(time) && record.Element("PN", EscapeXmlText(name)) &&
         record.Element("DE", EscapeXmlText(description)) && record.Number("LA", latitude, 11) &&
         record.Number("LN", longitude, 11) && record.Number("HT", height, 4) && record.End();
}

bool CExternalDataOut::SendPoint(const QDateTime& time, const QString& name, const QString& description,
                                 double northing, double easting, double elevation) {
  const std::lock_guard lock(m_recordLock);
  if (!SendPendingJobSettings()) return false;
  Record record(*this, "PT");
  // Only Z may be missing, for a point without an elevation; Y and X are written in each case.
  return record.Begin(time) && record.Element("PN", EscapeXmlText(name)) &&
         record.Element("DE", EscapeXmlText(description)) && record.Number("Y", northing, 4) &&
         record.Number("X", easting, 4) && (!IsSet(elevation) || record.Number("Z", elevation, 4)) && record.End();
}

bool CExternalDataOut::SendNote(const QString& text) {
  Record record(*this, "NT");
  // The text is a line of its own between the opening and closing elements, without a tag around
  // it.
  return record.Begin() && WriteLine(EscapeXmlText(text)) && record.End();
}

bool CExternalDataOut::SendTime() {
  const std::lock_guard lock(m_recordLock);
  // The whole record is one line, and it takes an id from the same counter as the others.
  return WriteLine(OpeningElement("TI", QDateTime::currentDateTime()) + "</TI>");
}

bool CExternalDataOut::Poll() {
  // Runs on the worker. While another thread is writing a record, this turn is skipped instead of
  // waited for, and the next comes an interval later.
  std::unique_lock lock(m_recordLock, std::try_to_lock);
  if (!lock.owns_lock()) return true;
  QByteArray request;
  const Deadline deadline(kRequestTimeout);
  while (request.size() < kTimeRequest.size()) {
    // Asks only for the bytes still missing: after "<TI" has arrived, for two more.
    QByteArray bytes(kTimeRequest.size() - request.size(), '\0');
    if (m_port.ReadAvailable(bytes) != ComResult::Ok) {
      // With nothing received the poll ends at once. A request begun but not completed in time is
      // dropped, as its bytes are local to this call.
      if (request.isEmpty() || deadline.HasPassed()) return true;
      Clock::Sleep(std::chrono::milliseconds(10));
      continue;
    }
    request += bytes;
  }
  // The time answers a program's request; a port that fails says so at the next record sent.
  if (request == kTimeRequest) std::ignore = SendTime();
  // True on each path, so only Stop ends the polling.
  return true;
}

}  // namespace corvane
