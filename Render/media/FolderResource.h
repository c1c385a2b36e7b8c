#pragma once

#include "media/FileResource.h"

namespace NQVideoEngine {
namespace Core {

// A template-package folder: its summary, and whether it is the kind of package it was asked for.
class FolderResource : public FileResource {
public:
    struct MetaData {
        int width = 0;
        int height = 0;
        double duration = 0; // seconds
        std::string description;
        std::string uuid;
    };

    // Valid for a JX1 or JX2 template of the kind asked for: 66 a sticker (type bit 128, or module 66),
    // 69 a normal template (type bit 1), anything else that module type.
    FolderResource(FileResourceManager* manager, const std::string& path, AVFolderType folderType);

    void toJson(ResourceJsonWriter& writer) override;

    MetaData metadata;
    int32_t moduleType = 0;
    int32_t templateType = 0;
    AVFolderType folderType;
};

} // namespace Core
} // namespace NQVideoEngine
