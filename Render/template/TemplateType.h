#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// Template kinds: a bit set shared with the plug-in that writes templates.
enum TemplateType : int32_t {
    TemplateTypeNormal = 0x1,
    TemplateTypeDynamic = 0x2, // assembled from segments
    TemplateTypeFilter = 0x4,
    TemplateTypeNone = 0x8, // the kind of the invalid placeholder reader
    TemplateTypeSticker = 0x80,
    TemplateTypeCamera = 0x100,
    TemplateTypeTextAnimation = 0x200, // written by the plug-in; removed by the JX2 reader
    TemplateTypeModule = 0x400, // editing-API module package
};

} // namespace Core
} // namespace NQVideoEngine
