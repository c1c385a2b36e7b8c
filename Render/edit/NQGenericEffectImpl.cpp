/*
 * Keeps an effect's named attributes and passes their changes to one engine effect, made on first
 * use. The typed setters all end in setAttribute, which stores the value and then calls the kind's
 * applyAttribute. toJson and loadFromJson carry the same table to and from a document, swapping
 * file paths for resource link ids on the way. A process-wide table maps type numbers to the
 * functions that make each kind; registrars fill it and the manager reads it.
 */
#include "edit/NQGenericEffectImpl.h"

#include <set>

#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/NQVisualTrack.h"
#include "properties/JsonMembers.h"
#include "tree/RenderEffect.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

std::map<int, NQGenericEffectImpl::Kind>& kindTable()
{
    // A function-local static is built on the first call, so registrars that run during static
    // initialisation of other source files find it ready whatever the order.
    static std::map<int, NQGenericEffectImpl::Kind> table;
    return table;
}

// A file attribute is written as the link id of its path in the edit's resource table, and read back through it.
bool linkIdForFile(NQRenderTrackImpl* track, const std::string& path, int resourceType, std::string& link)
{
    NQEditManagerInternal* edit = track != nullptr ? track->editManager() : nullptr;
    // Without an edit or a path there is no link, and toJson then leaves the attribute out.
    if (edit == nullptr || path.empty()) {
        return false;
    }
    link = edit->addResource(NQJXResource(static_cast<NQJXResourceType>(resourceType), path));
    return !link.empty();
}

// The inverse of linkIdForFile. An unknown link, or a resource with an empty path, is logged and
// leaves path untouched.
bool fileForLinkId(NQRenderTrackImpl* track, const std::string& link, std::string& path)
{
    NQEditManagerInternal* edit = track != nullptr ? track->editManager() : nullptr;
    const NQJXResource* resource = edit != nullptr ? edit->getResource(link) : nullptr;
    if (resource == nullptr || resource->resourcePath().empty()) {
        JXLogError("generic effect file attribute names unknown resource link %s", link.c_str());
        return false;
    }
    path = resource->resourcePath();
    return true;
}

} // namespace

NQGenericEffectImpl::NQGenericEffectImpl(NQRenderTrackImpl* track, NQJXGenericEffectType genericType)
    : NQBaseEffectImpl(track, NQJXEffectTypeGeneric)
    , mGenericType(genericType)
{
}

NQGenericEffectImpl::NQGenericEffectImpl(NQRenderTrackImpl* track, NQGenericEffectImpl* other)
    : NQBaseEffectImpl(track, other)
    , mGenericType(other->mGenericType)
{
}

NQGenericEffectImpl::~NQGenericEffectImpl() = default;

NQGenericEffectImpl::Kind NQGenericEffectImpl::registerKind(NQJXGenericEffectType type, const Kind& kind)
{
    Kind previous;
    auto it = kindTable().find(type);
    if (it != kindTable().end()) {
        previous = it->second;
    }
    // A kind lacking one of its three functions removes the entry instead. Handing back the empty
    // Kind that a first registration returned therefore restores the unregistered state.
    if (kind.create && kind.copy && kind.fromJson) {
        kindTable()[type] = kind;
    } else {
        kindTable().erase(type);
    }
    return previous;
}

// The pointer leads into the map itself: it stays valid while other types are registered, but not
// after this type's entry is erased.
const NQGenericEffectImpl::Kind* NQGenericEffectImpl::findKind(int type)
{
    auto it = kindTable().find(type);
    return it != kindTable().end() ? &it->second : nullptr;
}

// Has to run from the kind's own constructor body. During the base constructor the virtual hooks
// would not yet reach the kind's overrides.
void NQGenericEffectImpl::initNew()
{
    initAttributeData();
    // Iterates over a copy because setAttribute writes to mAttributes during the loop.
    const Attributes defaults = mAttributes;
    for (const auto& entry : defaults) {
        setAttribute(entry.first, entry.second);
    }
}

void NQGenericEffectImpl::initCopy(NQGenericEffectImpl* other)
{
    initAttributeData();
    if (other == nullptr) {
        return;
    }
    for (const auto& entry : other->mAttributes) {
        auto it = mAttributes.find(entry.first);
        // The kind's own table decides which names exist, so a name found only in the source is
        // dropped rather than added.
        if (it == mAttributes.end()) {
            continue;
        }
        it->second = entry.second;
        applyAttribute(entry.first, entry.second);
    }
}

// An attribute holding 100 accepts 42.5 or true, but not the string "50". When neither side is a
// number or a flag, the variant types must be equal.
bool NQGenericEffectImpl::sameKind(const NQJXVariant& held, const NQJXVariant& value)
{
    const bool heldNumber = held.isNumber() || held.isBool();
    const bool valueNumber = value.isNumber() || value.isBool();
    if (heldNumber || valueNumber) {
        return heldNumber && valueNumber;
    }
    return held.type() == value.type();
}

void NQGenericEffectImpl::initFromJson(const rapidjson::Value& json)
{
    // The table must be filled first: loading sets names that already exist and compares each
    // value with the kind held there.
    initAttributeData();
    loadFromJson(json);
}

void NQGenericEffectImpl::resetAttributes()
{
    NQEditChanged();
    initAttributeData();
    // Going through setAttribute again brings the engine effect back to the defaults along with
    // the table.
    const Attributes defaults = mAttributes;
    for (const auto& entry : defaults) {
        setAttribute(entry.first, entry.second);
    }
}

bool NQGenericEffectImpl::setAttribute(const std::string& name, const NQJXVariant& value)
{
    NQEditChanged();
    auto it = mAttributes.find(name);
    // Unknown names are refused, never added, so initAttributeData alone decides the set of names.
    if (it == mAttributes.end()) {
        return false;
    }
    // Stored before it is applied, so the value is there for toJson and for copies even if the
    // kind cannot make an engine effect. The type is not compared here; loadFromJson does that
    // before calling.
    it->second = value;
    return applyAttribute(name, NQJXVariant(value));
}

bool NQGenericEffectImpl::setAttributeFloat(const std::string& name, float value)
{
    NQEditChanged();
    return setAttribute(name, NQJXVariant(value));
}

bool NQGenericEffectImpl::setAttributeString(const std::string& name, const std::string& value)
{
    NQEditChanged();
    return setAttribute(name, NQJXVariant(value));
}

bool NQGenericEffectImpl::setAttributeColor(const std::string& name, const std::string& color)
{
    NQEditChanged();
    // The text is parsed here, so the attribute holds four float components and not the string.
    const ColorT<float> parsed(color);
    return setAttribute(name, NQJXVariant(NQJXColor{parsed.r, parsed.g, parsed.b, parsed.a}));
}

bool NQGenericEffectImpl::setAttributeMat4(const std::string& name, const NQJXMat4& value)
{
    NQEditChanged();
    return setAttribute(name, NQJXVariant(value));
}

bool NQGenericEffectImpl::attribute(const std::string& name, NQJXVariant& out)
{
    auto it = mAttributes.find(name);
    // An unknown name leaves out unchanged.
    if (it == mAttributes.end()) {
        return false;
    }
    out = it->second;
    return true;
}

RenderEffect* NQGenericEffectImpl::internalEffect()
{
    // This object owns the engine effect and callers borrow the pointer. If createEffect returns
    // null nothing is kept, so the next call tries again and callers must handle null.
    if (!mEngineEffect) {
        RenderEffect* made = createEffect(renderTrack());
        if (made != nullptr) {
            made->setUseOwnSize(true);
            mEngineEffect.reset(made);
        }
    }
    return mEngineEffect.get();
}

void NQGenericEffectImpl::generateSourceTime(const TimeUnit& t, std::map<std::string, std::vector<double>>& sourceTimes)
{
    RenderEffect* effect = internalEffect();
    if (effect == nullptr) {
        return;
    }
    std::set<std::string> visited;
    effect->generateSourceTime(t, sourceTimes, visited);
}

void NQGenericEffectImpl::toJson(Writer& writer)
{
    writer.StartObject();
    NQBaseEffectImpl::toJson(writer);
    writer.Key("gen");
    writer.StartObject();
    writer.Key("g_type");
    writer.Int(mGenericType);
    writer.Key("attr");
    writer.StartObject();
    for (const auto& entry : mAttributes) {
        // Works on a copy: the link id goes into the document while mAttributes keeps the path.
        NQJXVariant value = entry.second;
        auto file = mFileAttributes.find(entry.first);
        if (file != mFileAttributes.end() && value.isString()) {
            std::string link;
            if (!linkIdForFile(renderTrack(), value.getString(), file->second, link)) {
                // Skipped before the key is written, since a key without a value would break the
                // JSON object.
                continue;
            }
            value = NQJXVariant(link);
        }
        writer.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
        const std::string text = value.toJsonString();
        // The text is already JSON, so it goes in raw; writing it as a string would quote and
        // escape it.
        writer.RawValue(text.c_str(), text.size(), rapidjson::kObjectType);
    }
    writer.EndObject();
    writer.EndObject();
    writer.EndObject();
}

void NQGenericEffectImpl::loadFromJson(const rapidjson::Value& json)
{
    NQBaseEffectImpl::loadFromJson(json);
    const rapidjson::Value* gen = JsonMembers(json, "generic effect json").child("gen");
    const rapidjson::Value* attr = gen != nullptr ? JsonMembers(*gen, "generic effect \"gen\"").child("attr") : nullptr;
    // Without "gen" or "attr" just the base fields are loaded and the attributes keep their
    // values.
    if (attr == nullptr) {
        return;
    }
    for (const JsonMembers::Member member : JsonMembers(*attr, "generic effect attributes")) {
        const std::string name = member.key();
        const rapidjson::Value& written = member.value();
        std::string text;
        // The variant reads from text, so the parsed member is first written back to JSON text. A
        // member that cannot be written is skipped and the loop goes on.
        if (!NQVideoEngine::Core::writeJsonText(
                text, "effect attribute", [&written](Writer& writer) { written.Accept(writer); })) {
            continue;
        }
        NQJXVariant value;
        value.setFromJsonString(text);
        // An unreadable value keeps the attribute's current value instead of replacing it with nothing.
        if (value.isNull()) {
            continue;
        }
        // An attribute holds one kind of value (a file attribute the link id of its file): another is refused.
        const auto held = mAttributes.find(name);
        // A name missing from the table passes this test and is turned away later by setAttribute.
        if (held != mAttributes.end() && !sameKind(held->second, value)) {
            JXLogError("generic effect: the attribute %s is of another kind than it holds; it is refused", name.c_str());
            JsonRefusals::note();
            continue;
        }
        if (mFileAttributes.count(name) != 0) {
            std::string path;
            // The document holds a link id here. If it cannot be resolved, the attribute keeps its
            // present path.
            if (fileForLinkId(renderTrack(), value.getString(), path)) {
                setAttribute(name, NQJXVariant(path));
            }
            continue;
        }
        setAttribute(name, value);
    }
}

// With base folder "/docs/a", the path "img/x.png" becomes "/docs/a/img/x.png", while "/tmp/x.png"
// comes back unchanged. Without an edit the path is returned as given and folders is left empty;
// without a base folder relative paths stay relative.
std::string NQGenericEffectImpl::sessionFile(const std::string& path, std::vector<std::string>& folders) const
{
    folders.clear();
    NQRenderTrackImpl* track = renderTrack();
    NQEditManagerInternal* edit = track != nullptr ? track->editManager() : nullptr;
    if (edit == nullptr) {
        return path;
    }
    const NQResourcePathPolicy& policy = edit->resourcePolicy();
    folders = policy.roots;
    if (!policy.baseFolder.empty()) {
        folders.push_back(policy.baseFolder);
    }
    if (!path.empty() && path[0] != '/' && !policy.baseFolder.empty()) {
        return policy.baseFolder + "/" + path;
    }
    return path;
}

} // namespace NQEdit
