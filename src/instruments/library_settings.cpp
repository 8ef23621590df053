/*
 * Hands out one guarded settings object, built on the first call.
 */
#include "instruments/library_settings.h"

namespace instruments {

Guarded<LibrarySettings>& SharedLibrarySettings() {
  static Guarded<LibrarySettings> settings;
  return settings;
}

}  // namespace instruments
