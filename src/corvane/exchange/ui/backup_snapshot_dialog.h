#pragma once

#include <memory>
#include <optional>

#include <QImage>
#include <QWidget>

#include "corvane/exchange/job_backups.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Shows a picture at its own size, centred.
class CSnapshot : public QWidget, public Window {
 public:
  CSnapshot() : Window(this) {}

  void SetPicture(QImage picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_picture;
};

/// Takes a picture of the map for a backup, or shows one that a backup holds.
class CBackupSnapshot : public CDialogCE {
 public:
  /// Takes a picture of the map: OK keeps it.
  CBackupSnapshot();
  /// Shows the picture under the caption.
  CBackupSnapshot(QImage picture, QString caption);

  /// The picture taken, once; nothing after Cancel.
  [[nodiscard]] std::optional<BackupSnapshot> TakePicture() { return std::exchange(m_taken, std::nullopt); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool IsCapturing() const { return m_shown.isNull(); }
  /// The map as it is drawn, in palette form when it has few colours.
  void CapturePicture();

  /// Made only to take a picture: a viewer never places it.
  std::unique_ptr<CMapCtrl> m_map;
  CSnapshot m_picture;
  QImage m_shown;
  QString m_caption;
  std::optional<BackupSnapshot> m_taken;
};

}  // namespace corvane
