#pragma once

namespace instruments {

/// What a driver names a model number that it keeps for instruments stored with it but no longer offers.
inline constexpr char kRetiredModelName[] = "DEAD";

}  // namespace instruments
