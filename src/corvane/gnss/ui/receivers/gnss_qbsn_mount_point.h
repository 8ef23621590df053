#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The mount point under which a base sends its corrections to the correction service, beside what identifies the
/// base: the active receiver's name, serial number and correction format. The opener sets and reads the mount point.
class CGnssQbsnMountPoint : public CDialogCE {
 public:
  static constexpr int kLongestMountPoint = 30;

  explicit CGnssQbsnMountPoint(Window* owner = nullptr);

  QString m_mountPoint;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace corvane
