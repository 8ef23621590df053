#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "rtk/drivers/nmea/nmea_sentences.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {

/// A receiver of any make that streams NMEA 0183 sentences: it gives positions, their precision and the satellites
/// in view, and takes no commands. A reader thread of its own runs while the port is open and keeps what the
/// sentences said; the library's threads read that under the driver's lock.
class CNMEA : public CRtkReceiver {
 public:
  static constexpr int kBrand = 8;
  /// The receiver that the program sets up through rtkCreateNMEADriver.
  static inline const QString kGenericReceiverName = "The NMEA Receiver";

  explicit CNMEA(const QString& name);
  ~CNMEA() override;

  [[nodiscard]] QString GetInstBrandName() const override;
  [[nodiscard]] QString GetInstModelName() const override;
  [[nodiscard]] bool IsValidModel(int model) const override { return model >= 0 && model <= kLastModel; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override;
  /// Ok once a sentence has come, for a receiver gives no identity of its own.
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  /// A rover, once a whole sentence comes at the line set now.
  rtkReceiverError GetReceiverMode(rtkReceiverMode& mode) override;
  [[nodiscard]] int GetMaxBaudRate() const override { return kMaxBaudRate; }
  [[nodiscard]] int GetMinBaudRate() const override { return kMinBaudRate; }
  /// It takes no corrections from the library, so no link is controlled.
  [[nodiscard]] int GetDefaultModem(rtkSetupType setupType) const override;

  rtkReceiverError PrepareOpenedPort() override;
  rtkReceiverError PrepareClosePort() override;

  /// A point is measured from the fixes that come while its collection runs: the receiver averages nothing of its own.
  rtkReceiverError StartDataCollection(CRtkInputData input) override;
  /// The mean of the collection's latest run of fixes of one solution type, with the precision of that run's last
  /// epoch; the position of the moment when no fix came while it ran.
  rtkReceiverError StopDataCollection(CRtkRawOutputData& raw, CRtkPositionOutputData& position) override;

  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override;
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override;

  /// The sentence, when it is one that the driver reads.
  [[nodiscard]] std::optional<NmeaSentence> ParseSentence(const QString& sentence, NmeaSentenceKind& kind) const;
  /// Keeps what a sentence says, taken at a tick.
  void ParseGsvSentence(const NmeaSentence& sentence, NmeaSentenceKind kind, std::uint32_t tick);
  /// Forgets everything the sentences said.
  int ResetParsedData();
  [[nodiscard]] bool IsReaderThreadRunning() const { return m_readerRunning; }

 private:
  static constexpr int kLastModel = 2;
  static constexpr int kMaxBaudRate = 115200;
  static constexpr int kMinBaudRate = 4800;

  void NmeaReaderThread(const std::stop_token& stop);
  void StopReader();
  [[nodiscard]] bool HasFreshSentence() const;
  /// Adds a GSA's satellites to those of its epoch. Called with the parsed lock held.
  void TakeGsa(const NmeaSentence& gsa);
  /// Whether the epoch's GSA sentences use the satellite. Called with the parsed lock held.
  [[nodiscard]] bool IsUsed(const CSvInfo& satellite) const;
  /// Adds the fix just read to a running collection. Called with the parsed lock held.
  void CollectFix();
  /// The position of the antenna's mark: the sentences give the antenna's own place.
  void ReduceToMark(CRtkPositionOutputData& position) const;

  std::jthread m_reader;
  std::atomic<bool> m_readerRunning = false;
  std::atomic<bool> m_dataSeen = false;
  std::atomic<bool> m_validSentenceSeen = false;
  std::atomic<std::uint32_t> m_lastValidSentence = 0;

  mutable std::mutex m_parsedLock;
  CRtkPositionOutputData m_position;
  std::uint32_t m_positionTick = 0;
  /// A satellite that a GSA sentence of the epoch uses: its number, and its constellation where the sentence names it.
  struct UsedSatellite {
    rtkSvSystem system = rtkSvSystem::Other;
    int number = 0;
    friend bool operator==(const UsedSatellite&, const UsedSatellite&) = default;
  };
  /// The satellites that the GSA sentences of the epoch use.
  std::vector<UsedSatellite> m_usedSatellites;
  /// The next GSA is the first of its epoch: a GGA has come since the last.
  bool m_gsaBeginsEpoch = true;
  /// The satellites in view by talker, each set complete when its last sentence has come.
  std::map<QString, std::vector<CSvInfo>> m_satellites;
  /// A set of satellites still arriving: its count of sentences, the number of the one due next, and what came.
  struct IncomingSatellites {
    int messages = 0;
    int next = 0;
    std::vector<CSvInfo> satellites;
  };
  std::map<QString, IncomingSatellites> m_incomingSatellites;

  /// The fixes of a point being measured: the last of them, and the sums of a run of one solution type. Longitudes
  /// are summed from the run's first, so that a run across the 180th meridian is not averaged half a world away.
  struct Collection {
    bool running = false;
    int fixes = 0;
    CRtkPositionOutputData last;
    double firstLongitude = 0;
    double latitudes = 0;
    double longitudes = 0;
    double heights = 0;
  };
  Collection m_collection;
};

}  // namespace rtk
