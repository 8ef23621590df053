#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "platform/color.h"
#include "valueconv/objects/automation_types.h"

class QFont;

// The edit controls as their hosts program them. Each control also answers the interface of its own converter
// (std::dynamic_pointer_cast), whose settings its parsing and formatting use; a converter interface got from a
// control answers the control's interface in turn.
namespace valueconv {

/// The properties of an edit control, by the identifiers under which a container is told of their changes.
enum class EditProperty : std::int32_t {
  BackColor = -501,
  Font = -512,
  ForeColor = -513,
  Enabled = -514,
  Caption = -518,
  BorderVisible = -519,
  Valid = -524,
};

/// What a container answers when a property of the control is about to change, and hears when it has.
class PropertyNotifySink {
 public:
  virtual ~PropertyNotifySink() = default;
  /// False refuses the edit.
  virtual bool OnRequestEdit(EditProperty property) = 0;
  virtual void OnChanged(EditProperty property) = 0;
};

/// The properties that every edit control has. Colours are OLE colours, read back as stored. A write asks the
/// container's sinks first and answers False, changing nothing, when one refuses. Caption is the initial text only:
/// the edit box shows it, normalised, each time the control's window is made.
class IConverterEdit {
 public:
  virtual ~IConverterEdit() = default;

  virtual Result SetBackColor(platform::OleColor color) = 0;
  [[nodiscard]] virtual platform::OleColor BackColor() const = 0;
  /// The by-reference write keeps the font itself, the other a copy; null clears it.
  virtual Result SetFontByReference(std::shared_ptr<QFont> font) = 0;
  virtual Result SetFont(const std::shared_ptr<QFont>& font) = 0;
  [[nodiscard]] virtual std::shared_ptr<QFont> Font() const = 0;
  virtual Result SetForeColor(platform::OleColor color) = 0;
  [[nodiscard]] virtual platform::OleColor ForeColor() const = 0;
  virtual Result SetEnabled(VariantBool enabled) = 0;
  [[nodiscard]] virtual VariantBool Enabled() const = 0;
  virtual Result SetCaption(const QString& caption) = 0;
  [[nodiscard]] virtual QString Caption() const = 0;
  /// Whether the edit box has a border; it is made with one or without when the window is made.
  virtual Result SetBorderVisible(VariantBool visible) = 0;
  [[nodiscard]] virtual VariantBool BorderVisible() const = 0;
  /// Whether the text last read by the control was accepted.
  virtual Result SetValid(VariantBool valid) = 0;
  [[nodiscard]] virtual VariantBool Valid() const = 0;
};

// One interface per kind, so that a host tells the controls apart.
class ILatitudeEdit : public virtual IConverterEdit {};
class ILongitudeEdit : public virtual IConverterEdit {};
class IAngleEdit : public virtual IConverterEdit {};
class IAreaEdit : public virtual IConverterEdit {};
class IAzimuthEdit : public virtual IConverterEdit {};
class IDateTimeEdit : public virtual IConverterEdit {};
class IDurationEdit : public virtual IConverterEdit {};
class ILengthEdit : public virtual IConverterEdit {};
class IRealEdit : public virtual IConverterEdit {};
class ISpeedEdit : public virtual IConverterEdit {};
class IStationingEdit : public virtual IConverterEdit {};

}  // namespace valueconv
