// The animation of a host text layer as the "text_anim" object: source-text keys, text animators with their
// range selectors and animated properties, and the editable text defaults. Property groups are read by
// models found by host match name in a process-wide registry.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostAPI.h"
#include "Model/TextDocument.h"

namespace NQVideoEngine {
namespace Fennick {

class AssetEditorTextDataModel;
class DOM;
class TextLayerData;

// One host text property or property group, read from the host and written as one JSON member.
class TextDataModel {
public:
    // The stream is not owned: the caller disposes of it after deleting the model.
    explicit TextDataModel(AEGP_StreamRefH stream)
        : mStream(stream)
    {
    }
    virtual ~TextDataModel() = default;
    TextDataModel(const TextDataModel&) = delete;
    TextDataModel& operator=(const TextDataModel&) = delete;

    virtual std::string matchName() const = 0;
    virtual bool hasAnimation() const = 0;
    virtual void readData(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer) = 0;
    virtual void toJson(JsonWriter& writer, bool preview) = 0;

    // The engine blend mode of a host mode; *supported (when given) tells whether the mode has one (0 if not).
    static int switchAEBlendToJX(int hostMode, bool* supported = nullptr);
    // Each component times 255 rounded down, as "#rrggbb".
    static std::string convertRGBToHex(const AEGP_ColorVal& color);

protected:
    AEGP_StreamRefH mStream;
};

class TextDataModelManager {
public:
    using CreateFunc = TextDataModel* (*)(AEGP_StreamRefH);

    // The layer data is not owned and must outlive the manager.
    TextDataModelManager(SPBasicSuite* basic, int pluginId, AEGP_LayerH layer, TextLayerData* layerData);
    virtual ~TextDataModelManager();
    TextDataModelManager(const TextDataModelManager&) = delete;
    TextDataModelManager& operator=(const TextDataModelManager&) = delete;

    // From then on "text_property" is written from the edit data's current text copy (not owned; null goes back
    // to the layer's own).
    void setEditData(AssetEditorTextDataModel* editData) { mEditData = editData; }

    // Reads the "text_anim" object for the export and for a preview, and whether the layer animates, so that the
    // writers below read no host until forgetCapture; replaces an earlier capture. Throws the host's error when a
    // suite cannot be acquired (nothing is kept then).
    void capture();
    void forgetCapture() { mCaptured = false; }

    // Computed once, on the first call, and kept.
    bool hasAnimation();
    // Writes "text_anim": the object inline (also without a composition set), else the name of a new data file of
    // the set that holds it (written to the cache data folder when preview). A file not written is logged.
    void exportTextData(DOM* dom, JsonWriter& writer, bool preview, bool inlineData);
    // Writes the "text_anim" object, the captured one after capture; true when the layer carries text animation.
    // Limits the writer to three decimal places, and leaves it so.
    bool exportTextDataPrivate(JsonWriter& writer, bool preview);
    // Writes the "text_property" object.
    void textDataToJson(JsonWriter& writer, bool preview);

    static bool isTextFillAnimator(const std::string& matchName);
    static bool isTextStrokeAnimator(const std::string& matchName);
    static bool isTextTrackAnimator(const std::string& matchName);

    static std::map<std::string, CreateFunc>& constructors();
    // Adds the name, or replaces the function of a name already there.
    static void registerTextDataModel(const std::string& matchName, CreateFunc create);
    // A new model owned by the caller; null when the name has no function.
    static TextDataModel* createTextDataModel(const std::string& matchName, AEGP_StreamRefH stream);

    static const std::vector<std::string> TextFillAnimatorNames;
    static const std::vector<std::string> TextStrokeAnimatorNames;
    static const std::vector<std::string> TextTrackAnimatorNames;

private:
    SPBasicSuite* mBasic;
    int mPluginId;
    AEGP_LayerH mLayer;
    TextLayerData* mLayerData;
    AssetEditorTextDataModel* mEditData = nullptr;
    std::unique_ptr<bool> mHasAnimation;
    // The captured "text_anim" text and result, for the export (0) and a preview (1).
    bool mCaptured = false;
    std::string mCapturedText[2];
    bool mCapturedResult[2] = {false, false};

    // Reads the host and writes the "text_anim" object (exportTextDataPrivate without a capture).
    bool readTextData(JsonWriter& writer, bool preview);
};

} // namespace Fennick
} // namespace NQVideoEngine
