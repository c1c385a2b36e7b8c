// Numbers from the host (or edits of them) converted into narrower fields only when they fit.
#pragma once

namespace NQVideoEngine {
namespace Fennick {

// The pixels a text's size, line height, tracking, stroke or box side may have, as the engine's text setters take.
constexpr double kMaxTextPixels = 16384.0;
// The layer-space coordinate a text's bounds may reach.
constexpr double kMaxTextCoordinate = 1.0e6;

// value held within low .. high: a value outside is logged, naming what, and held at the nearer end; a value that
// is not finite is logged and gives fallback. Every conversion of a text style number goes through these.
double HeldNumber(const char* what, double value, double low, double high, double fallback = 0);
// HeldNumber truncated to an integer (low and high lie within the int range).
int HeldInteger(const char* what, double value, double low, double high, int fallback = 0);

} // namespace Fennick
} // namespace NQVideoEngine
