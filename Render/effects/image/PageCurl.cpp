#include "effects/image/PageCurl.h"

namespace NQVideoEngine {
namespace Core {

const char* const PageCurl::kMatchName = "JX_Page_Curl";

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
