/*
 * Makes the camera writer creatable through BaseZudezoda by registering its factory during static
 * initialization.
 */
#include "Model/Zudezoda/CameraTemplateZudezoda.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Exists only so that its initializer runs; the value is not read.
const bool kRegistered
    = BaseZudezoda::Register(kTemplateCamera, [](ZudezodaExtraData* data) { return new CameraTemplateZudezoda(data); });

} // namespace

} // namespace Fennick
} // namespace NQVideoEngine
