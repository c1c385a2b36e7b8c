#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "core/JsonText.h"
#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXResource.h"

namespace NQVideoEngine {
namespace Core {
class Config;
class FileResource;
class FolderResource;
class Resource;
class TextureResource;
class VideoSequenceData;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class CompositeResource;
class NQCompositeImpl;
class NQEditManagerInternal;
struct NQResourcePathPolicy;

// What a track or an effect holds while it uses a resource: the engine resource made from it and its user
// data. Shared by std::shared_ptr; the engine resource lives as long as the package.
class NQPackage {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;

    // Empty for an invalid resource or an unknown kind; otherwise a package of the resource's kind, which
    // may still report itself invalid.
    static std::shared_ptr<NQPackage> createPackageFromResource(
        const NQJXResource& resource, NQEditManagerInternal* session);

    // Takes ownership of one reference of the resource and hands it the user data's face data.
    NQPackage(NQVideoEngine::Core::Resource* resource, NQJXResourceUserData userData);
    NQPackage(const NQPackage& other);
    NQPackage& operator=(const NQPackage&) = delete;
    virtual ~NQPackage();
    virtual bool isValid() const;

    NQVideoEngine::Core::Resource* resource() const { return mResource; }
    NQJXResourceUserData resourceUserData() const { return mUserData; }
    bool useCustomSize() const { return mUserData.useCustomSize; }

    NQJXResource outerResource();
    static NQJXResource createResourceFromImpl(
        NQVideoEngine::Core::Resource* resource, const NQJXResourceUserData& userData);

    int resourceWidth() const;
    int resourceHeight() const;
    double resourceDuration();
    static int resourceWidth(NQVideoEngine::Core::Resource* resource);
    static int resourceHeight(NQVideoEngine::Core::Resource* resource);
    static double resourceDuration(NQVideoEngine::Core::Resource* resource);
    // The custom size when set, else the resource's.
    int width() const;
    int height() const;

    // The resource object of the editing document: "type", "w", "h", "c_w", "c_h", kind keys, "i_set",
    // "hold", "extra_data".
    void toJson(Writer& writer);
    // Reads a resource object of either key order. Paths are confined to the session's allowed folders and
    // textures must be registered with it; a refused resource is invalid (-201 logged).
    static NQJXResource createResourceFromJson(const rapidjson::Value& value, NQEditManagerInternal* session);
    static NQJXResource createResourceFromJson(
        const rapidjson::Value& value, NQEditManagerInternal* session, const NQResourcePathPolicy& policy);
    // The "path" of a resource object written for a document in the policy's base folder: a path inside it
    // relative to it (each item path of a video-sequence description too), any other path unchanged.
    static std::string documentPath(NQJXResourceType type, const std::string& path, const NQResourcePathPolicy& policy);

protected:
    NQVideoEngine::Core::Resource* mResource;
    NQJXResourceUserData mUserData;
};

class NQFilePackage : public NQPackage {
public:
    NQFilePackage(NQVideoEngine::Core::FileResource* resource, const NQJXResourceUserData& userData);
    std::string filePath() const;
    bool isValid() const override;
};

class NQMediaFilePackage : public NQPackage {
public:
    NQMediaFilePackage(NQVideoEngine::Core::FileResource* resource, const NQJXResourceUserData& userData);
    std::string mediaFile() const;
    // Null unless the resource is a video sequence.
    NQVideoEngine::Core::VideoSequenceData* videoSequenceData() const;
    bool isValid() const override;
};

class NQAudioFilePackage : public NQPackage {
public:
    NQAudioFilePackage(NQVideoEngine::Core::FileResource* resource, const NQJXResourceUserData& userData);
    std::string audioFile() const;
    bool isValid() const override;
};

class NQTexturePackage : public NQPackage {
public:
    NQTexturePackage(NQVideoEngine::Core::TextureResource* resource, const NQJXResourceUserData& userData);
    ~NQTexturePackage() override;
    unsigned int textureId() const;
    bool shouldFlip() const;
    bool isValid() const override;
};

class NQCompositePackage : public NQPackage {
public:
    NQCompositePackage(CompositeResource* resource, const NQJXResourceUserData& userData);
    NQCompositeImpl* composite() const;
    bool isValid() const override;

private:
    NQCompositeImpl* mComposite = nullptr;
};

// A package folder with its template handle open.
class NQConfigBasedPackage : public NQPackage {
public:
    NQConfigBasedPackage(
        NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData, bool flag);
    ~NQConfigBasedPackage() override;
    NQVideoEngine::Core::Config* configObject();
    int moduleType() const;
    // A file of the package named by its configuration: empty, with -201 reported, when the name is absolute,
    // has a ".." component or leads outside the folder.
    std::string packageFile(const std::string& name, NQJX_ERROR_CODE* error) const;
    bool isValid() const override;

protected:
    NQVideoEngine::Core::FolderResource* folder() const;
    int templateType() const;

    NQVideoEngine::Core::Config* mConfig = nullptr;
};

class NQTransitionPackage : public NQConfigBasedPackage {
public:
    NQTransitionPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
};

class NQFilterPackage : public NQConfigBasedPackage {
public:
    NQFilterPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
};

class NQAnimationPackage : public NQConfigBasedPackage {
public:
    NQAnimationPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
};

class NQVideoEffectPackage : public NQConfigBasedPackage {
public:
    NQVideoEffectPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
    bool isValid() const override;
};

class NQStickerPackage : public NQConfigBasedPackage {
public:
    NQStickerPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
    bool isValid() const override;
};

class NQTrackAnimationPackage : public NQConfigBasedPackage {
public:
    NQTrackAnimationPackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
    int assetWidth() const { return mAssetWidth; }
    int assetHeight() const { return mAssetHeight; }
    int timeFollowType() const { return mTimeFollowType; }
    int timeExtendType() const { return mTimeExtendType; }
    std::string configContent() const;

private:
    int mAssetWidth = 0;
    int mAssetHeight = 0;
    int mTimeFollowType = -1;
    int mTimeExtendType = -1;
};

class NQTextBubblePackage : public NQConfigBasedPackage {
public:
    NQTextBubblePackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
};

class NQTemplatePackage : public NQConfigBasedPackage {
public:
    NQTemplatePackage(NQVideoEngine::Core::FolderResource* resource, const NQJXResourceUserData& userData);
    bool isValid() const override;
};

} // namespace NQEdit

// The text style and text animation packages, declared in their own headers.
#include "edit/NQTextAnimationPackage.h"
#include "edit/NQTextStylePackage.h"
