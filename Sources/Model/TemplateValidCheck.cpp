/*
 * Holds what the check records share, which is their titles, ids and the names behind their cause
 * paths, and the manager that owns them. A cause path has the form "12:34$$x:Blur": the ids in its
 * first element lead to the item and layer names in the host, and its last element gives the
 * effect name. The manager files a record by id in several maps at once, by origin and by
 * severity, so it deletes a record only when none of them holds it any more. The splitting
 * functions at the end serve the paths.
 */
#include "Model/TemplateValidCheck.h"

#include <set>
#include <utility>

#include <QCoreApplication>

#include "Fennick.h"
#include "Helper/SuiteScoper.h"
#include "Model/DOM.h"
#include "Model/LayerModel.h"

namespace NQVideoEngine {
namespace Fennick {

namespace TemplateCheckTypeFunc {

int64_t kUniqueId = 110000;

QString GetTemplateCheckTypeStr(TemplateCheckType type)
{
    // The position of a title is the kind number the records pass to their base class, so entries
    // may be added at the end but not moved or removed. Repeated titles keep the later ones in
    // place. The macro only marks the texts for translation; the lookup happens on return.
    static const char* const kTitles[] = {
        QT_TRANSLATE_NOOP("Language", "Frame rate is too high"),
        QT_TRANSLATE_NOOP("Language", "The composite frame rate is not an integer"),
        QT_TRANSLATE_NOOP("Language", "Asset format is not supported"),
        QT_TRANSLATE_NOOP("Language", "Unsupported layer"),
        QT_TRANSLATE_NOOP("Language", "Unsupported layer blend mode"),
        QT_TRANSLATE_NOOP("Language", "Does not support 3D folding transformation"),
        QT_TRANSLATE_NOOP("Language", "Unsupported effect"),
        QT_TRANSLATE_NOOP("Language", "Unsupported layer style"),
        QT_TRANSLATE_NOOP("Language", "Text size is higher than line height"),
        QT_TRANSLATE_NOOP("Language", "Lack of background music"),
        QT_TRANSLATE_NOOP("Language", "Motion Title effect size exceeded"),
        QT_TRANSLATE_NOOP("Language", "The required file is missing"),
        QT_TRANSLATE_NOOP("Language", "Main composite name error"),
        QT_TRANSLATE_NOOP("Language", "Missing segment layer"),
        QT_TRANSLATE_NOOP("Language", "Unrecognized layer"),
        QT_TRANSLATE_NOOP("Language", "Layer has unsupported effects"),
        QT_TRANSLATE_NOOP("Language", "Missing source layer"),
        QT_TRANSLATE_NOOP("Language", "Contains multiple clips"),
        QT_TRANSLATE_NOOP("Language", "Illegal source composite"),
        QT_TRANSLATE_NOOP("Language", "Illegal source composite"),
        QT_TRANSLATE_NOOP("Language", "No replacement source specified"),
        QT_TRANSLATE_NOOP("Language", "Comp or asset size exceeded"),
        QT_TRANSLATE_NOOP("Language", "The required file is missing"),
        QT_TRANSLATE_NOOP("Language", "The required file is missing"),
        QT_TRANSLATE_NOOP("Language", "The required file is missing"),
        QT_TRANSLATE_NOOP("Language", "The required file is missing"),
        QT_TRANSLATE_NOOP("Language", "Too many layers"),
        QT_TRANSLATE_NOOP("Language", "The required file is missing"),
        QT_TRANSLATE_NOOP("Language", "Invalid text layer"),
        QT_TRANSLATE_NOOP("Language", "Invalid file"),
        QT_TRANSLATE_NOOP("Language", "Invalid file"),
        QT_TRANSLATE_NOOP("Language", "The required animation is missing"),
        QT_TRANSLATE_NOOP("Language", "Invalid animation"),
        QT_TRANSLATE_NOOP("Language", "Too many compositions"),
        QT_TRANSLATE_NOOP("Language", "Light layer used"),
    };
    // As an unsigned number a negative type becomes very large, so one comparison covers both
    // ends. The last valid index is 34, and 35 gives an empty title.
    const unsigned index = static_cast<unsigned>(type);
    if (index >= sizeof(kTitles) / sizeof(kTitles[0])) {
        return QString();
    }
    return QCoreApplication::translate("Language", kTitles[index]);
}

QString GetTemplateWarnLevelStr(TemplateWarnLevel level)
{
    if (level == kTemplateWarning) {
        return QStringLiteral("Warning");
    }
    if (level == kTemplateError) {
        return QStringLiteral("Error");
    }
    return QString();
}

int64_t GenerateCheckModelId()
{
    // Incremented before use, so the first record gets 110001. The ids are the keys of the
    // manager's maps.
    return ++kUniqueId;
}

} // namespace TemplateCheckTypeFunc

namespace {

// The leading decimal digits of a piece; 0 when there are none.
int LeadingNumber(const std::string& text)
{
    // "12a" gives 12, while "a12" gives 0 because reading stops at the first character.
    size_t at = 0;
    return TemplateValidCheck::ReadDecimal(text, at);
}

// The first "$$" element of a cause path split at ':' and '-'.
std::vector<std::string> FirstElementPieces(const std::string& causePath)
{
    const std::vector<std::string> elements = TemplateValidCheck::SplitStringBySingleSymbol(causePath, "$$");
    if (elements.empty()) {
        return {};
    }
    // "12:34$$x:Blur" gives "12" and "34". The minus sign is a separator too, so it never becomes
    // part of a number.
    return TemplateValidCheck::SplitStringByMutiSymbol(elements.front(), ":-");
}

} // namespace

TemplateCheckBaseModel::TemplateCheckBaseModel(
    TemplateCheckType type, TemplateWarnLevel level, TemplateCheckCauseType causeType, std::string causePath)
    : type(type)
    , warnLevel(level)
    , causeType(causeType)
    , causePath(std::move(causePath))
    , id(TemplateCheckTypeFunc::GenerateCheckModelId())
{
}

TemplateCheckBaseModel::~TemplateCheckBaseModel() = default;

QString TemplateCheckBaseModel::getCauseItemName() const
{
    const std::vector<std::string> pieces = FirstElementPieces(causePath);
    if (pieces.empty()) {
        return QString();
    }
    SPBasicSuite* suite = Fennick::Pica();
    try {
        AEGP_ItemH item = nullptr;
        // The first number of the path is the item's id. A missing suite, a failed lookup and a
        // null item all end in an empty name.
        if (!suite || !DOM::GetItemFromID(suite, &item, LeadingNumber(pieces.front())) || !item) {
            return QString();
        }
        SuiteScoper<AEGP_ItemSuite13> items(suite, kAEGPItemSuite, 13);
        AEGP_MemHandle handle = nullptr;
        if (items->AEGP_GetItemName(Fennick::PluginId(), item, &handle) != A_Err_NONE) {
            return QString();
        }
        // The handler below turns a thrown int into an empty name; an exception of another type
        // passes on to the caller.
        return LayerModel::ReadUtf16Handle(suite, handle);
    } catch (int) {
        return QString();
    }
}

QString TemplateCheckBaseModel::getCauseLayerName() const
{
    const std::vector<std::string> pieces = FirstElementPieces(causePath);
    // A path with a single number names an item and no layer, so there is nothing to look up.
    if (pieces.size() < 2) {
        return QString();
    }
    SPBasicSuite* suite = Fennick::Pica();
    try {
        AEGP_LayerH layer = nullptr;
        // The path names the layer's composition first: a layer id alone is unique only within it.
        if (!suite || !DOM::GetLayerFromID(suite, &layer, LeadingNumber(pieces[1]), LeadingNumber(pieces[0]))
            || !layer) {
            return QString();
        }
        return LayerModel::GetLayerName(suite, Fennick::PluginId(), layer);
    } catch (int) {
        return QString();
    }
}

// Works on the text of the path alone and asks the host nothing, so it gives a name even when the
// effect is gone.
QString TemplateCheckBaseModel::getCauseEffectName() const
{
    const std::vector<std::string> elements = TemplateValidCheck::SplitStringBySingleSymbol(causePath, "$$");
    if (elements.size() < 2) {
        return QString();
    }
    const std::vector<std::string> parts = TemplateValidCheck::SplitStringBySingleSymbol(elements.back(), ":");
    // The last part after a colon is the name: "x:Blur" gives "Blur", and an element without a
    // colon is returned whole.
    return parts.empty() ? QString() : QString::fromStdString(parts.back());
}

TemplateCheckManager* TemplateCheckManager::mTemplateCheckManager = nullptr;

TemplateCheckManager* TemplateCheckManager::shared()
{
    if (!mTemplateCheckManager) {
        mTemplateCheckManager = new TemplateCheckManager();
    }
    return mTemplateCheckManager;
}

// Accepts exactly one group. A combination of groups, as clear() takes it, matches no case and
// gives null.
TemplateCheckManager::CheckMap* TemplateCheckManager::groupMap(TemplateCheckGroup group)
{
    switch (group) {
    case kCheckGroupScan:
        return &mScan;
    case kCheckGroupKind:
        return &mKind;
    case kCheckGroupSpare:
        return &mSpare;
    case kCheckGroupErrors:
        return &mErrors;
    case kCheckGroupWarnings:
        return &mWarnings;
    case kCheckGroupModule:
        return &mModule;
    default:
        return nullptr;
    }
}

bool TemplateCheckManager::referenced(const TemplateCheckBaseModel* record) const
{
    for (const CheckMap* map : {&mScan, &mKind, &mSpare, &mErrors, &mWarnings, &mModule}) {
        const auto it = map->find(record->id);
        // The pointer is compared as well as the id, because another record may have taken the
        // place of this one under the same id.
        if (it != map->end() && it->second == record) {
            return true;
        }
    }
    return false;
}

void TemplateCheckManager::release(TemplateCheckBaseModel* record)
{
    // Callers must take the record out of the maps first; as long as one still holds it, nothing
    // is deleted.
    if (record && !referenced(record)) {
        delete record;
    }
}

// Takes ownership of the record, which is later deleted by release() or clear(). It goes into the
// map of its origin group and into one severity map. With kCheckGroupErrors or kCheckGroupWarnings
// as the group it goes into the severity map only, and its own level picks which.
void TemplateCheckManager::addCheck(TemplateCheckGroup group, TemplateCheckBaseModel* record)
{
    if (!record) {
        return;
    }
    // A set, because the same old record may be pushed out of both maps, and releasing it twice
    // would touch deleted memory.
    std::set<TemplateCheckBaseModel*> replaced;
    auto file = [&](CheckMap& map) {
        auto it = map.find(record->id);
        if (it == map.end()) {
            map.emplace(record->id, record);
            return;
        }
        // Adding a record again where it is already filed changes nothing and must not mark it for
        // release.
        if (it->second != record) {
            replaced.insert(it->second);
            it->second = record;
        }
    };
    const bool origin = group == kCheckGroupScan || group == kCheckGroupKind || group == kCheckGroupSpare
        || group == kCheckGroupModule;
    if (origin) {
        file(*groupMap(group));
    }
    file(record->warnLevel == kTemplateError ? mErrors : mWarnings);
    // Released only after both maps are updated, so that referenced() sees the final state.
    for (TemplateCheckBaseModel* old : replaced) {
        release(old);
    }
}

TemplateCheckManager::CheckMap TemplateCheckManager::getChecks(TemplateCheckGroup group) const
{
    // The map is only read here; the cast is needed because groupMap() is not const. The caller
    // gets a copy of the map, but the records in it still belong to the manager and end with
    // removeCheck() or clear().
    CheckMap* map = const_cast<TemplateCheckManager*>(this)->groupMap(group);
    return map ? *map : CheckMap();
}

TemplateCheckBaseModel* TemplateCheckManager::getCheck(int64_t id) const
{
    // The severity maps are not searched, so a record filed only there is not found by its id.
    for (const CheckMap* map : {&mSpare, &mKind, &mScan, &mModule}) {
        const auto it = map->find(id);
        if (it != map->end()) {
            return it->second;
        }
    }
    return nullptr;
}

void TemplateCheckManager::removeCheck(int64_t id)
{
    std::set<TemplateCheckBaseModel*> removed;
    // The id is erased from all six maps before anything is released; otherwise release() would
    // still find the record and keep it. An unknown id changes nothing.
    for (CheckMap* map : {&mErrors, &mWarnings, &mSpare, &mKind, &mScan, &mModule}) {
        const auto it = map->find(id);
        if (it != map->end()) {
            removed.insert(it->second);
            map->erase(it);
        }
    }
    for (TemplateCheckBaseModel* record : removed) {
        release(record);
    }
}

void TemplateCheckManager::clear(int groups)
{
    // Zero means everything, not nothing. Any other value is tested as a set of bits, one origin
    // group after another.
    if (groups == 0) {
        // Every record once, including one that only a severity group holds.
        std::set<TemplateCheckBaseModel*> all;
        for (CheckMap* map : {&mScan, &mKind, &mSpare, &mModule, &mErrors, &mWarnings}) {
            for (const auto& entry : *map) {
                all.insert(entry.second);
            }
            map->clear();
        }
        // The maps are already empty and the set holds each pointer once, so records filed in two
        // maps are deleted once.
        for (TemplateCheckBaseModel* record : all) {
            delete record;
        }
        return;
    }
    // A record found in a chosen group leaves every other map as well. One held only by a severity
    // map is not reached from here.
    for (TemplateCheckGroup group : {kCheckGroupScan, kCheckGroupSpare, kCheckGroupKind, kCheckGroupModule}) {
        if ((groups & group) == 0) {
            continue;
        }
        // The ids are copied first because removeCheck() erases from the very map that would be
        // iterated.
        std::vector<int64_t> ids;
        for (const auto& entry : *groupMap(group)) {
            ids.push_back(entry.first);
        }
        for (int64_t id : ids) {
            removeCheck(id);
        }
    }
}

// Reads digits from at and leaves at on the first character that is not one. No digits gives 0,
// and so does a number above 2147483647, though its digits are still passed over.
int TemplateValidCheck::ReadDecimal(const std::string& text, size_t& at)
{
    long long value = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = overflow ? 0 : value * 10 + (text[at] - '0');
        // Checked after each digit, so the value is at most 2147483647 before the next
        // multiplication and the long long cannot overflow.
        overflow = overflow || value > 0x7fffffff;
    }
    return overflow ? 0 : static_cast<int>(value);
}

// Keeps empty pieces at the start and in the middle but drops one at the end: with "$$", "a$$$$b"
// gives "a", "" and "b", and "a$$" gives only "a". An empty text gives no pieces.
std::vector<std::string> TemplateValidCheck::SplitStringBySingleSymbol(
    const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> pieces;
    // An empty delimiter would be found at every position without moving start forward, so the
    // loop below would not end.
    if (delimiter.empty()) {
        if (!text.empty()) {
            pieces.push_back(text);
        }
        return pieces;
    }
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
    return pieces;
}

// Treats each character as a separator and a run of them as one, so there are no empty pieces:
// ":12:-34" split at ":-" gives "12" and "34", and a text of separators alone gives none.
std::vector<std::string> TemplateValidCheck::SplitStringByMutiSymbol(
    const std::string& text, const std::string& characters)
{
    std::vector<std::string> pieces;
    size_t start = text.find_first_not_of(characters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(characters, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = text.find_first_not_of(characters, end);
    }
    return pieces;
}

} // namespace Fennick
} // namespace NQVideoEngine
