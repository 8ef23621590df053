#pragma once

#include <functional>
#include <optional>

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_handle.h"
#include "corvane/settings/settings_groups.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Moves files between the job folder and another data collector over a serial cable: sends a file under a name that
/// the other one takes, receives files, serves the other one, or works on the folder of the other one while it serves.
class CFileTransferDlg : public CDialogCE {
 public:
  explicit CFileTransferDlg(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSend();
  void OnReceive();
  void OnServe();
  void OnGet();
  void OnDelete();
  void OnList();
  void OnChangeFolder();
  void EnableForThePeer();

  /// Opens the line, runs the transfer and closes the line again; false, with the reason told, when it failed.
  /// A receiver says that nothing came where a sender says that the line failed.
  bool RunOverTheLine(const std::function<bool()>& transfer, bool receiving = false);
  /// The name typed for the other data collector, or nothing, with the reason told, when none was typed.
  [[nodiscard]] std::optional<QString> OtherName();
  [[nodiscard]] QString JobFolder() const;

  JobHandle m_job;
  /// The line to the other data collector, as the program settings keep it.
  TransferSettings m_line;
  QString m_otherName;
  CComPortCtrl m_ports{/*allowBluetooth=*/false};
  CBaudControl m_bauds;
};

}  // namespace corvane
