#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "instruments/instrument.h"

// The two ways in which an exported function reaches a driver. `operation` is a member of CInstrument, or anything
// else that takes the instrument first. For a null handle each gives the empty value of the operation's result.
namespace instruments {

/// Without the lock, and so beside whatever the worker is doing.
template <class Operation, class... Arguments>
auto Ask(CInstrument* instrument, Operation operation, Arguments&&... arguments) {
  using Result = std::invoke_result_t<Operation, CInstrument&, Arguments...>;
  if (!instrument) return Result();
  return std::invoke(operation, *instrument, std::forward<Arguments>(arguments)...);
}

/// Under the instrument lock, with any earlier cancel forgotten.
template <class Operation, class... Arguments>
auto Run(CInstrument* instrument, Operation operation, Arguments&&... arguments) {
  return Ask(instrument, [&](CInstrument& locked) {
    const CInstrumentLock lock(locked);
    locked.ClearCancel();
    return std::invoke(operation, locked, std::forward<Arguments>(arguments)...);
  });
}

/// Opens the instrument's port, and plays the error sound when that fails. False for a null handle.
[[nodiscard]] bool OpenPortOrSoundError(CInstrument* instrument);

}  // namespace instruments
