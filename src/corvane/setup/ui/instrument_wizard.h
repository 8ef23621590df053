#pragma once

#include "corvane/namespace.h"
#include "framework/ui/wizard.h"

namespace corvane {

/// A wizard worked with the total station. A tilted or newly connected instrument calls for its level bubble over the
/// wizard; a screen asked for so, or by `AllowCoverOnce`, may open over it once, whatever the page says. Otherwise the
/// current page answers whether a screen may open over it.
class CInstrumentWizard : public CWizardCE {
 public:
  CInstrumentWizard();

  bool CanCloseAll(bool opening) override;

 protected:
  bool OnInstrumentMessage(Param code, Param value) override;
  /// The next screen that asks may open over the wizard.
  void AllowCoverOnce() { m_coverAllowed = true; }
  void ForbidCover() { m_coverAllowed = false; }

 private:
  bool m_coverAllowed = false;
};

}  // namespace corvane
