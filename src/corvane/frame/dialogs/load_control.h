#pragma once

#include <functional>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Lets the surveyor choose the open job's control file. It ends with Ok only when one was loaded.
class CLoadControl : public CDialogCE {
 public:
  /// Loads the file at the path, and says whether that worked.
  using Loader = std::function<bool(const QString&)>;

  CLoadControl(Loader loadJob, Loader loadLegacyJob);

 private:
  void ChooseAndLoad();

  Loader m_loadJob;
  Loader m_loadLegacyJob;
};

}  // namespace corvane
