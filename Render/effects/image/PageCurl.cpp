#include "effects/image/PageCurl.h"

namespace NQVideoEngine {
namespace Core {

const char* const PageCurl::kMatchName = "JX_Page_Curl";

PageCurl::PageCurl(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

PageCurl::PageCurl(const PageCurl& other) = default;

} // namespace Core
} // namespace NQVideoEngine
