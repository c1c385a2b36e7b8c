/*
 * Tells whether a main composition is loaded; a null document, or one without compositions, counts
 * as not loaded.
 */
#include "View/TemplateSDK/TemplateSettingsDocument.h"

#include "Model/DOM.h"

namespace NQVideoEngine {
namespace Fennick {

bool TemplateSettingsDocument::HasLoadedComp(const TemplateSettingsDocument* document)
{
    DOM* dom = document ? document->dom() : nullptr;
    return dom && dom->mainComp();
}

} // namespace Fennick
} // namespace NQVideoEngine
