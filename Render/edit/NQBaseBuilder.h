#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonText.h"
#include "edit/include/NQJXTypes.h"
#include "edit/include/NQJXVariant.h"

namespace NQEdit {

class NQSmartTrackImpl;

// Base of the builders that generate a smart track's composition: the kind, a table of named attributes with
// their current values and a dirty flag telling the track to rebuild at its next frame.
class NQBaseBuilder {
public:
    using Writer = NQVideoEngine::Core::JsonTextWriter;
    using Attributes = std::map<std::string, NQJXVariant>;

    NQBaseBuilder(NQSmartTrackImpl* track, NQJXSmartTrackType kind);
    // The source's kind and table for another track; dirty.
    NQBaseBuilder(NQSmartTrackImpl* track, const NQBaseBuilder& source);
    NQBaseBuilder(const NQBaseBuilder&) = delete;
    NQBaseBuilder& operator=(const NQBaseBuilder&) = delete;

    // Carries a stored value into the builder's own options.
    virtual void applyAttribute(const std::string& name, NQJXVariant value) = 0;
    // Replaces the table by the builder's names and defaults; applies nothing.
    virtual void initAttributeData() = 0;
    virtual ~NQBaseBuilder() = default;
    virtual bool isValid() = 0;
    // Source times the generated content needs from the preloader: none.
    virtual void generateSourceTime(double time, std::map<std::string, std::vector<double>>& requests);
    // "type" and "attr".
    virtual void loadFromJson(const rapidjson::Value& value);
    // "type" and "attr" into an object the caller opened.
    virtual void toJson(Writer& writer);
    virtual void build() = 0;
    virtual void clear() = 0;
    // Clears the dirty flag.
    virtual void updateWithAttributes();
    // Seconds of the generated content.
    virtual double suggestDuration() = 0;

    NQJXSmartTrackType smartTrackType() const { return mKind; }
    void markDirty() { mDirty.store(true); }
    bool isDirty() const { return mDirty.load(); }
    NQSmartTrackImpl* track() const { return mTrack; }

    // False, changing nothing, for a name not in the table; otherwise stored, applied and dirty.
    bool setAttribute(const std::string& name, const NQJXVariant& value);
    bool setAttributeFloat(const std::string& name, float value);
    bool setAttributeColor(const std::string& name, const std::string& color);
    bool setAttributeString(const std::string& name, const std::string& value);
    bool attribute(const std::string& name, NQJXVariant& value) const;
    const Attributes& getAttributes() const { return mAttributes; }
    // Every attribute back to its default, applied; dirty.
    void resetAttributes();

    // A builder of the object's "type" (0 only); null (logged when "type" is not a number) otherwise.
    static std::shared_ptr<NQBaseBuilder> CreateBuilderFromJson(NQSmartTrackImpl* track, const rapidjson::Value& value);

protected:
    NQJXSmartTrackType mKind;
    std::atomic<bool> mDirty{true};
    Attributes mAttributes;
    NQSmartTrackImpl* mTrack;
};

} // namespace NQEdit
