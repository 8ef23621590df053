#pragma once

#include "corvane/frame/command_table.h"
#include "instruments/capabilities.h"

// Preconditions that the commands of several areas share. Any function `bool()` will do as one too.
namespace corvane {

/// The active instrument has the capability.
[[nodiscard]] Precondition InstrumentCan(InstCaps capability, TextId refusal);
[[nodiscard]] bool CheckReflectorlessSupported();
/// An instrument that makes its own link is connected, or can be now.
[[nodiscard]] bool SmartConnectActiveInstrument();

/// A total station is in use. It refuses without a word.
[[nodiscard]] bool RequireConventionalMode();
/// Without a text it refuses with the error sound alone.
[[nodiscard]] Precondition NotInGnssMode(TextId refusal = {});

}  // namespace corvane
