#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks whether a local geoid model is to be used as a global one, on a datum other than WGS 84. OK means yes.
class CPromptLocalGeoid : public CDialogCE {
 public:
  explicit CPromptLocalGeoid(Window* owner = nullptr);

  bool QueryCancel() override;
};

}  // namespace corvane
