#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "edit/NQBaseEffectImpl.h"
#include "edit/include/NQJXGenericEffect.h"

namespace NQVideoEngine {
namespace Core {
class RenderEffect;
class TimeUnit;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

// A built-in effect: one engine effect driven by named attributes. A kind fills the attribute table
// (initAttributeData), makes its engine effect (createEffect) and applies one attribute (applyAttribute); its
// constructors finish with initNew, initCopy or initFromJson.
class NQGenericEffectImpl : public virtual NQJXGenericEffect, public NQBaseEffectImpl {
public:
    using Attributes = std::map<std::string, NQJXVariant>;
    // Attribute name to the resource type under which its path is registered in the edit's resource table.
    using FileAttributes = std::map<std::string, int>;

    NQGenericEffectImpl(NQRenderTrackImpl* track, NQJXGenericEffectType genericType);
    // Base fields and generic type of other; the kind's initCopy takes over the attribute values.
    NQGenericEffectImpl(NQRenderTrackImpl* track, NQGenericEffectImpl* other);
    ~NQGenericEffectImpl() override;

    NQJXGenericEffectType genericEffectType() override { return mGenericType; }
    void resetAttributes() override;
    bool setAttribute(const std::string& name, const NQJXVariant& value) override;
    bool setAttributeFloat(const std::string& name, float value) override;
    bool setAttributeString(const std::string& name, const std::string& value) override;
    bool setAttributeColor(const std::string& name, const std::string& color) override;
    bool setAttributeMat4(const std::string& name, const NQJXMat4& value) override;
    bool attribute(const std::string& name, NQJXVariant& out) override;
    const Attributes& getAttributes() override { return mAttributes; }

    std::shared_ptr<NQPackage> package() override { return nullptr; }
    bool isValid() override { return true; }
    // The whole effect object: "base" and "gen" {"g_type", "attr"}.
    void toJson(Writer& writer) override;
    void loadFromJson(const rapidjson::Value& json) override;

    // The engine effect, made on first use (working at its own size).
    NQVideoEngine::Core::RenderEffect* internalEffect();
    void generateSourceTime(
        const NQVideoEngine::Core::TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes);

    // Kind hooks.
    virtual bool applyAttribute(const std::string& name, NQJXVariant value) = 0;
    virtual NQVideoEngine::Core::RenderEffect* createEffect(NQRenderTrackImpl* track) = 0;
    virtual void initAttributeData() = 0;

    // How the manager makes each kind; types without a registered kind cannot be made.
    struct Kind {
        std::function<NQGenericEffectImpl*(NQRenderTrackImpl*)> create;
        std::function<NQGenericEffectImpl*(NQRenderTrackImpl*, NQGenericEffectImpl*)> copy;
        std::function<NQGenericEffectImpl*(NQRenderTrackImpl*, const rapidjson::Value&)> fromJson;
    };
    // Replaces an earlier registration of the type; returns the one replaced (empty functions when none).
    static Kind registerKind(NQJXGenericEffectType type, const Kind& kind);
    static const Kind* findKind(int type);

protected:
    // The defaults, each stored and applied in name order.
    void initNew();
    // The defaults, then every value of other that the kind has, stored and applied.
    void initCopy(NQGenericEffectImpl* other);
    // The defaults (not applied), then the JSON.
    void initFromJson(const rapidjson::Value& json);
    // Whether a document's value is of the kind an attribute holds: a number or a flag for either, else the
    // same type.
    static bool sameKind(const NQJXVariant& held, const NQJXVariant& value);
    // A file attribute's path, made absolute against the session's document folder when relative, and in
    // folders the session's allowed roots and document folder, for the engine effect's own file check.
    std::string sessionFile(const std::string& path, std::vector<std::string>& folders) const;

    Attributes mAttributes;
    FileAttributes mFileAttributes;

private:
    NQJXGenericEffectType mGenericType;
    std::unique_ptr<NQVideoEngine::Core::RenderEffect> mEngineEffect;
};

// Registers Effect for a generic type from the kind's own source file; Effect has the three constructors
// (track), (track, other) and (track, json).
template <class Effect> class NQGenericEffectRegistrar {
public:
    explicit NQGenericEffectRegistrar(NQJXGenericEffectType type)
    {
        NQGenericEffectImpl::Kind kind;
        kind.create = [](NQRenderTrackImpl* track) -> NQGenericEffectImpl* { return new Effect(track); };
        kind.copy = [](NQRenderTrackImpl* track, NQGenericEffectImpl* other) -> NQGenericEffectImpl* {
            auto* typed = dynamic_cast<Effect*>(other);
            return typed != nullptr ? new Effect(track, typed) : nullptr;
        };
        kind.fromJson = [](NQRenderTrackImpl* track, const rapidjson::Value& json) -> NQGenericEffectImpl* {
            return new Effect(track, json);
        };
        NQGenericEffectImpl::registerKind(type, kind);
    }
};

} // namespace NQEdit
