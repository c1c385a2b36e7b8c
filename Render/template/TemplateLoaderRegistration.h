#pragma once

#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/TemplateType.h"

namespace NQVideoEngine {
namespace Core {

// Registers Constructor as the context's tree builder for templates of the given format: it builds the tree
// and, for a dynamic template, hands the context its source, segment, entrance, exit and framing compositions.
template <class Constructor> bool RegisterTemplateConstructor(ConfigType type)
{
    RenderContext::registerTemplateLoader(type, [](RenderContext& context, Config& config) {
        Constructor constructor(&context, &config, nullptr);
        if (constructor.valid() && (config.templateType() & TemplateTypeDynamic) != 0) {
            RenderContext::DynamicTemplateComps comps;
            comps.sources = constructor.sourceComps();
            comps.segments = constructor.segmentComps();
            comps.entrance = constructor.entranceComp();
            comps.exit = constructor.exitComp();
            comps.foreground = constructor.foregroundComp();
            comps.background = constructor.backgroundComp();
            context.setDynamicTemplateComps(comps);
        }
        return constructor.valid();
    });
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
