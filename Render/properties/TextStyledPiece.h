#pragma once

#include "properties/PerCharStyle.h"

#include <string>

namespace NQVideoEngine {
namespace Core {

// One run of a styled text: UTF-8 text whose set style fields override the default style.
struct TextStyledPiece {
    std::string text;
    PerCharStyle style;
};

} // namespace Core
} // namespace NQVideoEngine
