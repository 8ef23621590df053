/*
 * Runs one dialog in two ways, as its constructor decides: taking a picture of a live map, or
 * showing a finished picture. A null m_shown stands for taking, and the data exchange, the
 * start-up and OK each branch on it, so one slot of the layout holds either the map or the
 * picture.
 */
#include "corvane/exchange/ui/backup_snapshot_dialog.h"

#include <QPainter>

#include "corvane/exchange/backup_snapshot.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2145};
constexpr ControlId kPicture{536};

}  // namespace

void CSnapshot::SetPicture(QImage picture) {
  m_picture = std::move(picture);
  setMinimumSize(m_picture.size());
  update();
}

void CSnapshot::paintEvent(QPaintEvent* /*event*/) {
  if (m_picture.isNull()) return;
  QPainter painter(this);
  // Half the spare room goes on each side: a picture 200 wide in a widget 300 wide starts at 50.
  painter.drawImage((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
}

CBackupSnapshot::CBackupSnapshot() : CDialogCE(kLayout), m_map(std::make_unique<CMapCtrl>()) {
  ShowOkCancelButtons();
}

CBackupSnapshot::CBackupSnapshot(QImage picture, QString caption)
    : CDialogCE(kLayout), m_shown(std::move(picture)), m_caption(std::move(caption)) {
  ShowCloseButton();
}

void CBackupSnapshot::DoDataExchange(CDataExchange& dx) {
  if (IsCapturing()) {
    DDX_Control(dx, kPicture, *m_map);
  } else {
    DDX_Control(dx, kPicture, m_picture);
  }
}

void CBackupSnapshot::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (IsCapturing()) return;
  if (!m_caption.isEmpty()) SetWindowText(m_caption);
  m_picture.SetPicture(m_shown);
}

void CBackupSnapshot::OnOK() {
  if (IsCapturing()) CapturePicture();
  EndDialog(DialogResult::Ok);
}

void CBackupSnapshot::CapturePicture() {
  // The drawing area alone, without the map's strip of tools.
  const BackupSnapshot picture = MakeBackupSnapshot(m_map->grab(m_map->GetMapRect()).toImage());
  // When ReduceToPalette gives nothing, the picture is kept as it was grabbed.
  m_taken = ReduceToPalette(picture).value_or(picture);
}

}  // namespace corvane
