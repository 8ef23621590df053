#pragma once

#include "rtk/namespace.h"

namespace rtk {

enum class CorrectionFormat {
  Unset = 1,
  Automatic = 2,
  Qtr = 3,
  QtrPlus = 4,
  QtrX = 5,
  SQtrX = 6,
  Rtcm21 = 7,
  Rtcm22 = 8,
  Rtcm23 = 9,
  Rtcm2Fkp = 10,
  Rtcm30 = 11,
  Rtcm31Network = 12,
  Rtcm31 = 13,
  Rtca = 14,
  Kruv = 15,
  Rtcm = 16,
  Velm = 17,
  VelmCompact = 18,
  VelmSuperCompact = 19,
  Rtcm32 = 20,
  Nvq = 21,
};

/// How a rover uses a network of reference stations. Every value from 1 to 5 is a network mode.
enum class RoverNetworkMode { SingleBase = 0, Vrs = 1, Imax = 4 };

}  // namespace rtk
