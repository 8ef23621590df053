#pragma once

#include <span>

#include "rtk/datalink/data_modem.h"

// Where a link keeps each of its options in the receiver's settings section: under "Data Modem", the link's type and
// the option's own key. Passwords and PINs are sealed there, never written as they are typed.
namespace rtk {

/// Reads the options given; each one missing from the section takes its default. False without a settings file.
bool LoadFeatureSettings(const CRtkReceiver& receiver, int type, std::span<const enumRtkDataModemFeature> features,
                         CRtkDataModemParams& params);

/// Writes the options given that the table holds. False without a settings file, or when a secret could not be
/// sealed; a secret that cannot be sealed is not written at all.
bool SaveFeatureSettings(const CRtkReceiver& receiver, int type, std::span<const enumRtkDataModemFeature> features,
                         const CRtkDataModemParams& params);

/// Whether the option is a password or a PIN.
[[nodiscard]] bool IsSecretFeature(enumRtkDataModemFeature feature);

}  // namespace rtk
