#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"
#include "rtk/rtk.h"

namespace corvane {

/// The maker's own receivers, known by the marks that their Bluetooth names carry.
struct ScannedReceiverModel {
  static constexpr int kBrand = 9;

  /// The name marks that a Bluetooth search looks for.
  [[nodiscard]] static QStringList NameMarks();
  /// The model that the first mark found in the name stands for; none for a device of another maker.
  [[nodiscard]] static std::optional<int> FromBluetoothName(const QString& name);
};

/// A way of working that a scanned receiver offers, as one row of the profiles to register.
struct ScannedSetupType {
  rtkSetupType setupType;
  /// Appended to the proposed receiver name.
  TextId nameText;
};

/// The setup types that a receiver's identity capability bits allow, in the order they are offered.
[[nodiscard]] std::vector<ScannedSetupType> SetupTypesOfCapabilities(int capabilities);

/// A name for a receiver that no registered receiver has: its model, the end of its serial number and its way of
/// working, numbered from 2 where that is taken. The serial number is the receiver's own, so what no receiver's name
/// can hold (a bracket, a line break, another control character) is left out of it. When every number up to 999 is
/// taken the name is given as it is, and the registration refuses it in words.
[[nodiscard]] QString ProposeReceiverName(const QString& model, const QString& serialNumber, const QString& setup);

/// The survey settings of a receiver registered for a setup type: its GPS mode and correction format.
[[nodiscard]] CSurveySettingsBlock SurveySettingsForSetupType(rtkSetupType setupType);

}  // namespace corvane
