#pragma once

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// A line of text, which the job's descriptions complete. Exchange it with DDX_CompoundText.
class CCompoundStringControl : public CCompoundControl {
 public:
  CCompoundStringControl();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override { state.Exchange(m_strText); }

 private:
  CCleverEditDescription m_edit;
};

}  // namespace corvane
