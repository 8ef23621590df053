#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "instruments/guarded.h"
#include "instruments/records.h"
#include "platform/files/bytes.h"

namespace instruments {

/// The mode that a driver's settings hold as an index into its table of distance-meter modes, if the index is in it.
[[nodiscard]] inline std::optional<CEdmMode> EdmModeAtIndex(const std::vector<CEdmMode>& modes, int index) {
  if (index < 0 || index >= static_cast<int>(modes.size())) return {};
  return modes[static_cast<std::size_t>(index)];
}

/// Keeps the index of `mode` in `modes` as the settings' `m_edmMode`. False, changing nothing, for a mode not listed.
template <class Settings>
bool SelectEdmMode(Guarded<Settings>& settings, const std::vector<CEdmMode>& modes, const CEdmMode& mode) {
  const auto found = std::ranges::find(modes, mode);
  if (found == modes.end()) return false;
  const int index = static_cast<int>(found - modes.begin());
  settings.Update([index](Settings& changed) { changed.m_edmMode = index; });
  return true;
}

/// A profile block of one fixed version: the version word, then the settings.
template <class Settings>
void WriteSettingsProfile(ByteWriter& out, std::int32_t version, const Settings& settings) {
  out.Write<std::int32_t>(version);
  settings.Write(out);
}

/// Reads a block written by `WriteSettingsProfile` over a copy of `settings` and hands the result to `store`. Another
/// version or a short block gives false and stores nothing.
template <class Settings, class Store>
bool ReadSettingsProfile(ByteReader& in, std::int32_t version, Settings settings, Store&& store) {
  if (in.Read<std::int32_t>() != version || !in.Ok()) return false;
  settings.Read(in);
  if (!in.Ok()) return false;
  std::forward<Store>(store)(settings);
  return true;
}

}  // namespace instruments
