#pragma once

// What a work area remembers for the surveyor in the profile, beside the globals: it keeps its own values, and they are
// read and written with the globals, under their section and at their moments (at the program's start, for each new
// job, and at each save of the globals), so that a value that moves into its area keeps its key and its times.

#include <functional>

#include "corvane/namespace.h"

namespace corvane {

class ProfileSection;

/// The profile's section of the globals, and of the values that areas remember with them.
inline constexpr auto kGlobalsSection = "GLOBALS";

/// One area's remembered values.
struct RememberedValues {
  /// Reads or writes each value under its key, as the section says.
  std::function<void(const ProfileSection& section)> exchange;
  /// Forgets what belonged to the last job, before the values are read again for the next one. May be empty.
  std::function<void()> forgetJob;
};

/// Adds an area's values under its name; a second call with the same name changes nothing. They are read from the
/// profile at once, since the globals may have been read already.
void RememberWithTheGlobals(const char* area, RememberedValues values);

/// Writes one area's values to the profile now, as a save of the globals writes them; an area not added writes nothing.
void SaveRememberedValues(const char* area);

/// For the globals: each area's values, in the order added.
void ExchangeRememberedValues(const ProfileSection& section);
void ForgetRememberedJobValues();

}  // namespace corvane
