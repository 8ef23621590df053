#pragma once

#include <QColor>
#include <QIcon>

#include "platform/resource_ids.h"

namespace platform {

/// The icon with that id, sharp at any size; a null icon when there is none. Its line in the icon table
/// is an SVG file, or a glyph as for `GlyphIcon`.
[[nodiscard]] QIcon LoadIcon(IconId id);

/// A glyph of the Material Icons font by name, optionally with a colour: "check", "warning #B45309".
[[nodiscard]] QIcon GlyphIcon(const QString& glyph);

/// The icon's shape in one colour, for use on a dark or coloured ground.
[[nodiscard]] QIcon TintedIcon(const QIcon& icon, const QColor& color);

}  // namespace platform
