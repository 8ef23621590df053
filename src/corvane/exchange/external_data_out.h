#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QDateTime>
#include <QString>

#include "corvane/namespace.h"
#include "framework/comm/com_provider.h"
#include "platform/files/file.h"

namespace corvane {

/// A worker thread that polls at an interval until it is stopped. It can be held without stopping it.
class CExternalDataMonitor {
 public:
  CExternalDataMonitor() = default;
  CExternalDataMonitor(const CExternalDataMonitor&) = delete;
  CExternalDataMonitor& operator=(const CExternalDataMonitor&) = delete;
  virtual ~CExternalDataMonitor();

  /// Ignored while running, or for an interval that is not positive.
  void Start(std::chrono::milliseconds interval);
  void Restart() { Start(m_interval); }
  /// Returns once the worker has ended.
  virtual void Stop();
  /// The worker stays, but polls no more until it is resumed.
  void Suspend() { m_suspended = true; }
  void Resume() { m_suspended = false; }
  [[nodiscard]] bool IsRunning() const { return m_worker.joinable(); }

 protected:
  /// One poll, on the worker thread; false ends the worker.
  virtual bool Poll() = 0;

 private:
  void ExternalDataMonitorThread();

  std::thread m_worker;
  std::chrono::milliseconds m_interval{0};
  std::atomic<bool> m_suspended = false;
  std::mutex m_stopMutex;
  std::condition_variable m_stopSignal;
  bool m_stopping = false;
};

/// Sends what the surveyor stores, as it is stored, to an outside consumer: a serial or Bluetooth port, or an XML file
/// whose root is "CVExternalData". On a port it also answers requests for the time. Records are written on the
/// user-interface thread, whole, and the time answer on the worker thread.
class CExternalDataOut : public CExternalDataMonitor {
 public:
  /// The one object, made at the first call. For the user-interface thread.
  [[nodiscard]] static CExternalDataOut& GetInstance();
  static void DestroyInstance();
  ~CExternalDataOut() override;

  /// To the port or the file of the settings; the surveyor is told why it fails.
  [[nodiscard]] bool Open();
  [[nodiscard]] bool OpenPort();
  [[nodiscard]] bool OpenFile(const QString& path);
  /// Ends the file with its closing line; the surveyor is told when that fails.
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_port.IsPortOpen() || m_file.IsOpen(); }

  /// The next observation or point is preceded by the job's settings.
  void MarkJobSettingsPending() { m_jobSettingsPending = true; }
  /// The station setup in force, and the GNSS base, when observations are sent.
  [[nodiscard]] bool SendCurrentSetup();

  // The records. Lengths are metres, angles radians, times local.
  [[nodiscard]] bool SendJobSettings();
  [[nodiscard]] bool SendOccupation(const QString& name, double instrumentHeight, double northing, double easting,
                                    double elevation);
  [[nodiscard]] bool SendBacksight(const QString& name, double azimuth, double circle);
  [[nodiscard]] bool SendObservation(const QString& type, const QString& name, const QString& description,
                                     double angleRight, double zenith, double slopeDistance);
  [[nodiscard]] bool SendBasePoint(const QDateTime& time, const QString& name, double antennaHeight, double latitude,
                                   double longitude, double height);
  [[nodiscard]] bool SendBaseline(const QDateTime& time, const QString& type, const QString& name,
                                  const QString& description, double dx, double dy, double dz, double antennaHeight);
  [[nodiscard]] bool SendGnssPoint(const QDateTime& time, const QString& name, const QString& description,
                                   double latitude, double longitude, double height);
  [[nodiscard]] bool SendPoint(const QDateTime& time, const QString& name, const QString& description, double northing,
                               double easting, double elevation);
  [[nodiscard]] bool SendNote(const QString& text);
  [[nodiscard]] bool SendTime();

 protected:
  bool Poll() override;

 private:
  CExternalDataOut() = default;

  class Record;
  void ResetIds();
  /// Opens the port off the user-interface thread; a Bluetooth port under a progress dialog that cannot be cancelled.
  [[nodiscard]] framework::ComResult OpenProvider(bool bluetooth);
  [[nodiscard]] bool WriteLine(const QString& element);
  [[nodiscard]] bool SendPendingJobSettings();
  [[nodiscard]] QString OpeningElement(const char* code, const QDateTime& time);

  framework::CComProvider m_port;
  File m_file;
  std::recursive_mutex m_recordLock;  ///< Held over each record, so that a time answer never splits one.
  bool m_jobSettingsPending = false;
  unsigned m_nextId = 1;
  unsigned m_lastOccupationId = 0;
  unsigned m_lastBacksightId = 0;
  unsigned m_lastBasePointId = 0;
};

/// The text with the five characters that XML reserves written as entities.
[[nodiscard]] QString EscapeXmlText(QString text);

}  // namespace corvane
