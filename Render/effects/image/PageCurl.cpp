#include "effects/image/PageCurl.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const PageCurl::kMatchName = "JX_Page_Curl";

namespace {

const EffectRegistrar<PageCurl> registrar{PageCurl::kMatchName};

} // namespace

PageCurl::PageCurl(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Page_Curl-0001", "Point", PropertyValue::kSpatial2D, {}},
    });
}

PageCurl::PageCurl(const PageCurl& other) = default;

} // namespace Core
} // namespace NQVideoEngine
