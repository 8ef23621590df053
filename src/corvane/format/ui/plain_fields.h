#pragma once

#include <cstdint>
#include <functional>

#include "corvane/format/ui/field_checks.h"

// Fields of numbers without a unit, texts and names. A text that is no number leaves the member as it was. Any text at
// all is exchanged by the framework's DDX_Text.

namespace corvane {

class CStillPictureBuffer;

// These read a disabled control too, and show neither digit groups nor the regional separator.
void DDX_TextByte(CDataExchange& dx, ControlId id, std::uint8_t& value);
void DDX_TextShort(CDataExchange& dx, ControlId id, std::int16_t& value);
void DDX_TextInt(CDataExchange& dx, ControlId id, int& value);
void DDX_TextUInt(CDataExchange& dx, ControlId id, unsigned& value);
void DDX_TextFloat(CDataExchange& dx, ControlId id, float& value);
void DDX_TextDouble(CDataExchange& dx, ControlId id, double& value);
/// Filled with zeros to `width` digits, as the parts of a date or time are.
void DDX_PaddedUShort(CDataExchange& dx, ControlId id, std::uint16_t& value, int minimum, int maximum, int width);

/// A combo box whose entries are numbers. With no entry chosen, the value is kept.
void DDX_ComboInt(CDataExchange& dx, ControlId id, int& value);

// These skip a disabled control when saving.
void DDX_Real(CDataExchange& dx, ControlId id, double& value, int decimals = 4);
/// Empty stands for unset.
void DDX_OptionalReal(CDataExchange& dx, ControlId id, double& value, int decimals);
void DDX_ScaleFactor(CDataExchange& dx, ControlId id, double& value, int decimals);
void DDV_ScaleFactorRange(CDataExchange& dx, double value);
/// From 0.001 to 1e8, as a slope ratio is.
void DDX_PositiveReal(CDataExchange& dx, ControlId id, double& value);
void DDX_LongText(CDataExchange& dx, ControlId id, QString& text);
/// `expandCodes` lets the control replace description codes in its text before that is read.
void DDX_DescriptionText(CDataExchange& dx, ControlId id, QString& text, const std::function<void()>& expandCodes);
/// A folder that exists.
void DDX_FolderPath(CDataExchange& dx, ControlId id, QString& path);

/// A usable file name without a folder.
void DDX_FileName(CDataExchange& dx, ControlId id, QString& name);
/// Up to eight characters that can begin a file's name.
void DDX_TestFileName(CDataExchange& dx, ControlId id, QString& name);
void DDX_LayerName(CDataExchange& dx, ControlId id, QString& name);

/// Lists a point's pictures in a combo box. Saves nothing.
void DDX_StillPictureChoice(CDataExchange& dx, ControlId id, const CStillPictureBuffer& pictures);

/// Shows the name of the job's distance unit in a label.
void DDX_DistanceUnitLabel(CDataExchange& dx, ControlId id);

}  // namespace corvane
