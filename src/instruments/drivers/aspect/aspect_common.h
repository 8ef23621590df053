#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "instruments/instrument.h"

// What the two Aspect drivers share: the list of models of the line, and the angles of the label protocol.
namespace instruments {

/// The models of the Aspect line, by their number in the list. Each is served by the driver of its brand id.
namespace aspect {
inline constexpr int kOrvalisModel = 0;
inline constexpr int kMotorised = 1;
inline constexpr int kAspect4 = 2;
inline constexpr int kMarlinModel = 3;
inline constexpr int kAspect7 = 4;
inline constexpr int kAspect9 = 5;
inline constexpr int kAspect3 = 6;
}  // namespace aspect

[[nodiscard]] QStringList AspectModelNames();
/// The list of models as the surveyor chooses from it, the newest first.
[[nodiscard]] std::vector<ModelChoice> AspectModelChoices(const CInstrument& instrument);

/// An angle as the label protocol writes it: gons from 0 to 400, or packed degrees rounded to whole seconds, with four
/// decimals. The packet protocol is the one that the Nikon instruments speak, whose frames and fields nikon_frames.h
/// gives.
[[nodiscard]] QString AspectLabelAngle(double radians);

}  // namespace instruments
