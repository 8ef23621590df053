#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "cscore/base/azi_parameters.h"
#include "cscore/base/unset.h"
#include "cscore/entries/record_entry.h"
#include "platform/system/messages.h"

namespace cscore {

/// What a selection method asks of the selection wizard: the caller's current system as a system key or as a block
/// (neither when both are empty), the selection flags and the caller's window, which owns the wizard.
struct tSelectionRequest {
  CVARNUDoc& m_Document;
  QString m_InitialKey;
  QByteArray m_InitialBlock;
  std::int32_t m_Flags = 0;
  WindowHandle m_Owner = WindowHandle::None;
};

/// What the user finished the wizard with. The system is null for a geographic system chosen by its datum; the
/// shares keep a keyed-in system alive for as long as the caller needs it.
struct tSelectionChoice {
  CVARNURecordPtr m_System;
  CVARNURecordPtr m_Datum;
  CVARNURecordPtr m_Geoid;
  double m_Separation = kUnset;
  tAziParameters m_Units;
  QString m_Key;
};

/// Runs the wizard modally; none when the user cancelled.
using tSelectionWizard = std::function<std::optional<tSelectionChoice>(const tSelectionRequest&)>;

/// The selection library installs its wizard when it is loaded; until then the selection methods cannot choose.
void SetSelectionWizard(tSelectionWizard wizard);
bool HasSelectionWizard();
std::optional<tSelectionChoice> RunSelectionWizard(const tSelectionRequest& request);

}  // namespace cscore
