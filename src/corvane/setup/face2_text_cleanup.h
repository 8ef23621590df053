#pragma once

#include "corvane/namespace.h"
#include "instruments/instruments.h"

namespace corvane {

/// Clears what a routine wrote on the display of the instrument's second face, as it goes out of scope.
class Face2TextCleanup {
 public:
  Face2TextCleanup() = default;
  Face2TextCleanup(const Face2TextCleanup&) = delete;
  Face2TextCleanup& operator=(const Face2TextCleanup&) = delete;
  ~Face2TextCleanup() {
    iDisplayFace2TextMultiLinesEraseAll(iGetInstrument());
    iShowFace2MeasureKeyBitmap(iGetInstrument(), false);
  }
};

}  // namespace corvane
