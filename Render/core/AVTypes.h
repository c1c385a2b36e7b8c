#pragma once

namespace NQVideoEngine {
namespace Core {

// Kind of resource a media source draws.
enum AVSourceType {
    AVSourceTypeNone = 0,
    AVSourceTypeFile = 1,
    AVSourceTypeTexture = 2,
    AVSourceTypeComposition = 3,
    AVSourceTypeSolid = 4,
    AVSourceTypeCustomProvider = 5,
    AVSourceTypeText = 6,
    AVSourceTypeEditComposite = 8,
};

// Kind of file behind a file resource.
enum AVFileType {
    AVFileTypeGeneric = 0,
    AVFileTypeVideo = 1,
    AVFileTypeImage = 2,
    AVFileTypeImageSequence = 3,
    AVFileTypeGIF = 4,
    AVFileTypeVideoSequence = 5,
    AVFileTypeAudio = 6,
    AVFileTypeFolder = 8,
};

// Kind a template-package folder is expected to be: the module kinds 1..8, a sticker package or a template.
enum AVFolderType {
    AVFolderTypeNone = 0,
    AVFolderTypeStickerPackage = 66,
    AVFolderTypeNormalTemplate = 69,
};

} // namespace Core
} // namespace NQVideoEngine
