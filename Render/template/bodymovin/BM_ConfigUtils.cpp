#include "template/bodymovin/BM_ConfigUtils.h"

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Core {

BM_ConfigUtils::BM_ConfigUtils(const std::string& text, bool)
    : mContent(text)
{
    JXLogError("Bodymovin template documents are not read by this build");
}

BM_ConfigUtils::BM_ConfigUtils(BM_ConfigUtils& other) = default;

} // namespace Core
} // namespace NQVideoEngine
