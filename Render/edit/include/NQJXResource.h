#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NQEdit {

class NQJXComposite;

// Kind of an input of an edit. Folder kinds name editing-API module packages.
enum NQJXResourceType : int {
    NQJXResourceTypeFile = 0,
    NQJXResourceTypeTexture = 1,
    NQJXResourceTypeComposite = 2,
    NQJXResourceTypeAudio = 3,
    NQJXResourceTypeMedia = 4,
    NQJXResourceTypeSticker = 5,
    NQJXResourceTypeTextStyle = 6,
    NQJXResourceTypeTextBubble = 7,
    NQJXResourceTypeTextAnimation = 8,
    NQJXResourceTypeFilter = 9,
    NQJXResourceTypeTransition = 10,
    NQJXResourceTypeVideoAnimation = 11,
    NQJXResourceTypeVideoEffect = 12,
    NQJXResourceTypeTrackAnimation = 13,
    NQJXResourceTypeFont = 14,
    NQJXResourceTypeTemplate = 15,
    NQJXResourceTypeFile16 = 16,
    NQJXResourceTypeFile17 = 17,
};

// The settings of a resource that travel with it into packages and documents.
struct NQJXResourceUserData {
    bool applyResourceSettings = true;
    bool interpolatorEnabled = true;
    int customWidth = 0;
    int customHeight = 0;
    bool useCustomSize = false;
    std::map<std::string, std::string> fields;
    std::string faceData;

    bool operator==(const NQJXResourceUserData& other) const;
    bool operator!=(const NQJXResourceUserData& other) const { return !(*this == other); }
};

// What a resource knows about its content, read when it was made.
struct NQJXResourceData {
    int width = 0;
    int height = 0;
    double duration = 0;
    // 1 package folder, 2 audio, 3 video, 4 image, 5 GIF, 6 video sequence, 7 other file; 0 unknown.
    int fileType = 0;
    int templateType = 0;
    // File or folder path; for a video sequence the description text.
    std::string resourcePath;
    std::string packageUUid;
    std::string description;
    NQJXResourceType resourceType = NQJXResourceTypeFile;
    float fps = 0;
    int64_t bitRate = 0;
    unsigned int textureId = 0;
    bool flip = true;
    double sampleRate = 0;
    int channels = 0;
    std::string compositeId;
    NQJXResourceUserData userData;
};

// A copyable description of an input of an edit; it holds no engine object.
class NQJXResource {
public:
    NQJXResource();
    // Reads the metadata of the file, folder or video-sequence description at path.
    NQJXResource(NQJXResourceType type, const std::string& path);
    // The caller's GL texture; valid with a positive size. No GL call is made.
    NQJXResource(unsigned int textureId, int width, int height, bool flip);
    // A composite shown as a clip; invalid for a null or empty composite.
    explicit NQJXResource(NQJXComposite* composite);
    // Wraps an engine resource (NQVideoEngine::Core::Resource*); null gives a default, invalid resource.
    NQJXResource(void* engineResource, const NQJXResourceUserData& userData);
    NQJXResource(const NQJXResource& other);
    NQJXResource& operator=(const NQJXResource& other);
    ~NQJXResource();

    bool isValid() const { return mValid; }
    NQJXResourceType resourceType() const { return mData.resourceType; }
    std::string resourcePath() const { return mData.resourcePath; }
    int width() const { return mData.width; }
    int height() const { return mData.height; }
    double duration() const { return mData.duration; }
    float fps() const { return mData.fps; }
    int64_t bitRate() const { return mData.bitRate; }
    double sampleRate() const { return mData.sampleRate; }
    int channels() const { return mData.channels; }
    int fileType() const { return mData.fileType; }
    int templateType() const { return mData.templateType; }
    std::string packageUUid() const { return mData.packageUUid; }
    std::string description() const { return mData.description; }
    unsigned int textureId() const { return mData.textureId; }
    bool flip() const { return mData.flip; }
    std::string compositeId() const { return mData.compositeId; }

    bool applyResourceSettings() const { return mData.userData.applyResourceSettings; }
    bool isInterpolatorEnabled() const { return mData.userData.interpolatorEnabled; }
    int customWidth() const { return mData.userData.customWidth; }
    int customHeight() const { return mData.userData.customHeight; }
    bool useCustomSize() const { return mData.userData.useCustomSize; }
    const std::string& faceData() const { return mData.userData.faceData; }

    void setApplyResourceSettings(bool apply);
    void setInterpolatorEnable(bool enable);
    // Stores both values and sets the use-custom-size flag; sides outside 1 to 16384 are refused, logged
    // (documents are read through it).
    void setCustomSize(int width, int height);
    void setFaceData(const std::string& path);
    void setField(const std::string& key, const std::string& value);
    // Empty when absent.
    std::string getField(const std::string& key) const;
    void removeField(const std::string& key);
    void clearFields();
    std::map<std::string, std::string>& fields() { return mData.userData.fields; }
    const std::map<std::string, std::string>& fields() const { return mData.userData.fields; }

    const NQJXResourceData& data() const { return mData; }
    const NQJXResourceUserData& userData() const { return mData.userData; }

private:
    friend class NQPackage;
    // A resource of the kind and path that stays invalid: nothing is opened.
    static NQJXResource Refused(NQJXResourceType type, const std::string& path);

    bool mValid = false;
    NQJXResourceData mData;
};

} // namespace NQEdit
