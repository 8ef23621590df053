#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtk/namespace.h"

// The cell modems that the surveyor defines by their AT commands and SIM PINs, one small settings file each in the
// "Modems" folder of the home. The generic AT modem link drives a modem with the definition chosen for it.
namespace rtk {

/// The results of the definitions and their store; each has a message (CGsmManager::GetErrorText).
enum class GsmModemResult {
  Ok = 0,
  Failed = 1,
  NoSuchModem = 2,
  FileNotOpened = 3,
  EmptyName = 4,
  NoSuchValue = 5,
  FileNotDeleted = 6,
  NameTaken = 7,
};

/// One definition: its values by name. The name is also its file name and is not kept inside the file; the two PINs
/// are sealed in the file, and a PIN that an older file holds as typed is still read.
class CGsmModem {
 public:
  using Values = std::map<QString, QString>;

  static constexpr auto kName = "Name";
  static constexpr auto kAutoAnswer = "AutoAnswer";
  static constexpr auto kBasePin = "BasePin";
  static constexpr auto kDialCommand = "DialCommand";
  static constexpr auto kHangUp = "HangUp";
  static constexpr auto kRoverPin = "RoverPin";

  /// The defaults of a new definition, without a name.
  CGsmModem();

  GsmModemResult GetName(QString& name) const { return Get(kName, name); }
  GsmModemResult GetAutoAnswer(QString& text) const { return Get(kAutoAnswer, text); }
  GsmModemResult GetBasePin(QString& text) const { return Get(kBasePin, text); }
  GsmModemResult GetDialCommand(QString& text) const { return Get(kDialCommand, text); }
  GsmModemResult GetHangUp(QString& text) const { return Get(kHangUp, text); }
  GsmModemResult GetRoverPin(QString& text) const { return Get(kRoverPin, text); }
  GsmModemResult SetName(const QString& name) { return Set(kName, name); }
  GsmModemResult SetAutoAnswer(const QString& text) { return Set(kAutoAnswer, text); }
  GsmModemResult SetBasePin(const QString& text) { return Set(kBasePin, text); }
  GsmModemResult SetDialCommand(const QString& text) { return Set(kDialCommand, text); }
  GsmModemResult SetHangUp(const QString& text) { return Set(kHangUp, text); }
  GsmModemResult SetRoverPin(const QString& text) { return Set(kRoverPin, text); }

  GsmModemResult Get(const QString& valueName, QString& text) const;
  GsmModemResult Set(const QString& valueName, const QString& text);
  [[nodiscard]] const Values& GetValues() const { return m_values; }

  /// Reads the file named after the definition, making it when it is missing; a missing key keeps its default.
  GsmModemResult Load();
  /// Writes the file, every value or its default.
  GsmModemResult Save() const;
  /// The definition's file, or empty for a name that is not a plain file name.
  [[nodiscard]] QString FilePath() const;

 private:
  Values m_values;
};

/// The definitions that the surveyor has made, loaded from the "Modems" folder on first use, in file order. The
/// library owns the one store. Used on the program's thread.
class CGsmManager {
 public:
  CGsmManager() { LoadAll(); }

  void LoadAll();
  [[nodiscard]] QStringList GetNames() const;
  /// The definition of exactly that name.
  GsmModemResult Find(const QString& name, CGsmModem*& modem) const;
  /// Whether a definition has that name in any case.
  [[nodiscard]] bool NameExists(const QString& name) const;
  /// A new definition with the defaults, then the values given, saved and appended.
  GsmModemResult Add(const QString& name, const CGsmModem::Values& values);
  /// Takes the values given, but the name, and saves the definition.
  GsmModemResult Update(const QString& name, const CGsmModem::Values& values);
  /// Deletes the definition's file, trying a few times, and then the definition.
  GsmModemResult Remove(const QString& name);
  [[nodiscard]] static QString GetErrorText(GsmModemResult result);

 private:
  std::vector<std::unique_ptr<CGsmModem>> m_modems;
};

/// The library's store, made on first use.
[[nodiscard]] CGsmManager& GetGsmManager();
/// Forgets the store, as the library shuts down.
void ReleaseGsmManager();

}  // namespace rtk
