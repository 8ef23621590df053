#pragma once

#include <mutex>

#include "corvane/robotic/scan/surface_scan_worker.h"

namespace corvane {

class CCorvaneDoc;
class CLocation;

/// Where the points of a running scan are shown: the results' maps. Called on the user-interface thread.
class ScanPreview {
 public:
  virtual ~ScanPreview() = default;
  virtual void AddStoredPoint(const QString& name, const QString& description, const CLocation& location) = 0;
  /// Done removes the node's mark of the preview; failed shows it as failed.
  virtual void MarkNode(int pointIndex, bool failed) = 0;
};

/// The program's side of a scan: the surveyor's messages, the job that receives the points and the maps that show
/// them. Each call from the worker is carried out on the user-interface thread, which owns the job and the maps.
class ScanJobHost : public ScanHost {
 public:
  /// The points are stored in `job`, named from `firstName` on, and put on the layer of that name, if the job has one.
  ScanJobHost(CCorvaneDoc& job, QString firstName, QString layerName, ScanPreview* preview = nullptr);

  void PlaySound(FeedbackSound sound) override;
  void Tell(const QString& text) override;
  bool Ask(const QString& text, bool noIsDefault) override;
  std::optional<std::uint64_t> FreeDiskSpace() override;
  void EnsureTarget() override;
  bool FetchShot(CShotData& shot) override;
  StoredScanPoint StorePoint(const CShotData& shot, const QString& description, bool firstPoint) override;
  void MarkNode(int pointIndex, bool failed) override;

  /// The name that the next point will be given, if it is still free then.
  [[nodiscard]] QString NextName() const;

 private:
  [[nodiscard]] StoredScanPoint StoreOnUiThread(const CShotData& shot, const QString& description, bool firstPoint);

  CCorvaneDoc& m_job;
  mutable std::mutex m_mutex;
  QString m_nextName;
  QString m_layerName;
  ScanPreview* m_preview;
};

}  // namespace corvane
