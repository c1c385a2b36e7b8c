/*
 * Opens font files with FreeType and finds their faces by path, by family and style, by PostScript
 * name or by script. Faces enter through loadFontFile, which fills the maps the lookups read.
 * resolveFace may open more files, first from the template folders and then from what fontconfig
 * offers, while openFontFile takes a path and checks it against the allowed folders. The text
 * engine comes in through RegistryFontSource. One recursive mutex guards the shared state, and
 * methods ending in Locked expect the caller to hold it. Faces stay open until clear().
 */
#include "runtime/FontRegistry.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <set>

#include "core/FileManager.h"
#include "core/StringUtil.h"
#include "core/corelog.h"
#include "runtime/RenderSettings.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The first is the default face: a proportional one (both faces of the CJK collection are "regular", so its
// front face is the monospaced one). The colour emoji face serves emoji no other face has.
const char* const kLatinSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCJKSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kEmojiSystemFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Null becomes an empty string, since FreeType may have no name for a face. Names are stored and
// compared in lower case, so what is looked up has to be lowered too.
std::string lower(const char* text)
{
    return text != nullptr ? StringUtil::strToLower(text) : std::string();
}

// Also true for an empty text. FreeType writes '?' for characters outside ASCII, so a family named
// only in Chinese arrives as a run of them.
bool onlyQuestionMarks(const std::string& text)
{
    return text.find_first_not_of('?') == std::string::npos;
}

// A name of a single character counts as none, so it never becomes a key of mPostscriptMap.
std::string postscriptName(FT_Face face)
{
    const char* name = FT_Get_Postscript_Name(face);
    return name != nullptr && strlen(name) > 1 ? lower(name) : std::string();
}

// Font files of a template folder that resolveFace reads the names of, at most this many a folder.
constexpr size_t kMaxTemplateFontFiles = 64;

bool isFontFileName(const std::string& path)
{
    const std::string suffix = StringUtil::strToLower(FileManager::suffix(path));
    return suffix == "ttf" || suffix == "otf" || suffix == "ttc" || suffix == "otc";
}

// Expects lower case. Serves requests without a style, since fonts name their normal cut
// differently.
bool isRegularStyle(const std::string& style)
{
    return style == "regular" || style == "book" || style == "roman" || style == "normal" || style == "r";
}

// The value belongs to the pattern, so a copy is returned that outlives it. An index past the last
// value gives an empty string, which ends the family loop in registerFontconfigMatchLocked.
std::string fontconfigString(FcPattern* pattern, const char* object, int index)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, index, &value) == FcResultMatch && value != nullptr
        ? std::string(reinterpret_cast<const char*>(value))
        : std::string();
}

// The faces read through the stream that probe owns, so probe must be closed last.
void closeFaces(const std::vector<FT_Face>& faces, FT_Face probe)
{
    for (FT_Face face : faces) {
        FT_Done_Face(face);
    }
    FT_Done_Face(probe);
}

// Text layers reach the registry through the text engine's font source interface.
class RegistryFontSource : public TextFontSource {
public:
    explicit RegistryFontSource(FontRegistry& registry)
        : mRegistry(registry)
    {
    }
    std::deque<FT_Face> facesForScript(const std::string& tag) override { return mRegistry.findByScript(tag); }
    FT_Face faceForFile(
        const std::string& path, const std::string& family, const std::string& style, const std::string& name) override
    {
        return mRegistry.openFontFile(path, family, style, name);
    }
    FT_Face faceForName(const std::string& family, const std::string& style, const std::string& name) override
    {
        return mRegistry.resolveFace(family, style, name);
    }
    FT_Face defaultFace() override { return mRegistry.defaultFontFace(); }

private:
    FontRegistry& mRegistry;
};

} // namespace

FontRegistry& FontRegistry::instance()
{
    // Never destroyed: faces may be looked up until the process ends.
    static FontRegistry* registry = [] {
        auto* made = new FontRegistry;
        // A font source set earlier stays in place. The registry is passed as made because calling
        // instance() here would re-enter the initialisation of the static.
        if (TextFontSource::Shared() == nullptr) {
            TextFontSource::SetShared(new RegistryFontSource(*made));
        }
        return made;
    }();
    return *registry;
}

FontRegistry::FontRegistry()
    : mSystemFontFiles{kLatinSystemFont, kCJKSystemFont, kEmojiSystemFont}
{
}

FT_Library FontRegistry::library()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return libraryLocked();
}

// Creates the library on first use. A failed start leaves null, so the next call tries again;
// after clear() a new library is made.
FT_Library FontRegistry::libraryLocked()
{
    if (mLibrary == nullptr && FT_Init_FreeType(&mLibrary) != 0) {
        mLibrary = nullptr;
        JXLogError("Init Font Library Fail!");
    }
    return mLibrary;
}

// Files the face under each script its layout tables name, under DFLT when they name none, and
// under mAllFacesFlag in either case. kGlyphCountPriority is a marker, not a priority: a face with
// 5000 glyphs is then filed with priority 5000.
void FontRegistry::pushFace(FT_Face face, int64_t priority)
{
    if (priority == RenderSettings::kGlyphCountPriority) {
        priority = face->num_glyphs;
    }
    const std::deque<std::string> scripts = TextUtil::getOtLayoutsFromFace(face);
    if (scripts.empty()) {
        mScriptFacesMap["DFLT"].emplace(priority, face);
    }
    for (const std::string& script : scripts) {
        mScriptFacesMap[script].emplace(priority, face);
    }
    mScriptFacesMap[mAllFacesFlag].emplace(priority, face);
}

// Registers the faces of a single font or a collection and returns true when the path ends up with
// at least one face. A face whose PostScript name, or else family and style, is already known
// isn't registered twice: the path then points to the face opened earlier, perhaps from another
// file.
bool FontRegistry::loadFontFile(const std::string& path, int64_t priority)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // A path loaded before is left as it is, so the priority of its first load stays in force.
    if (mPathFontMap.count(path) != 0) {
        return true;
    }
    FT_Library ft = libraryLocked();
    FT_Face probe = nullptr;
    // A negative index opens the file just to learn how many faces it holds; the probe's stream
    // then serves them all.
    if (ft == nullptr || FT_New_Face(ft, path.c_str(), -1, &probe) != 0) {
        return false;
    }
    const long count = probe->num_faces > 1 ? probe->num_faces : 1;
    std::vector<FT_Face> opened;
    bool first = true;
    bool recordedAny = false;
    int added = 0;
    for (long index = 0; index < count; ++index) {
        FT_Open_Args args = {};
        args.flags = FT_OPEN_STREAM;
        args.stream = probe->stream;
        FT_Face face = nullptr;
        if (FT_Open_Face(ft, &args, index, &face) != 0) {
            JXLogWarn("RenderSettings: Failed to load a font-face:%s, index:%i", path.c_str(), static_cast<int>(index));
            continue;
        }
        // Collected before the name check, so that nameless faces are closed along with the rest.
        opened.push_back(face);
        if (face->family_name == nullptr) {
            JXLogWarn("RenderSettings: load a font-face:%s, index:%i, doesn't have a name, that will not be used",
                path.c_str(), static_cast<int>(index));
            continue;
        }
        const std::string postscript = postscriptName(face);
        std::string style = lower(face->style_name);
        if (style.empty()) {
            style = mDefaultStyleName;
        }
        std::string family = lower(face->family_name);
        // Without a readable family name the PostScript name stands in; otherwise unrelated fonts
        // would share one entry in mNameFontMap.
        if ((family.empty() || onlyQuestionMarks(family)) && !postscript.empty()) {
            family = postscript;
        }

        FT_Face recorded = nullptr;
        // The PostScript name is asked first; family and style decide only when it is missing or
        // new.
        auto known = postscript.empty() ? mPostscriptMap.end() : mPostscriptMap.find(postscript);
        if (known != mPostscriptMap.end()) {
            recorded = known->second;
        } else {
            std::map<std::string, FT_Face>& styles = mNameFontMap[family];
            auto existing = styles.find(style);
            if (existing != styles.end()) {
                recorded = existing->second;
                if (!postscript.empty()) {
                    // The known face gets this PostScript name as well, so a later lookup by it
                    // succeeds.
                    mPostscriptMap[postscript] = recorded;
                }
            } else {
                pushFace(face, priority);
                styles[style] = face;
                if (!postscript.empty()) {
                    mPostscriptMap[postscript] = face;
                }
                ++mFontCount;
                ++added;
                recorded = face;
            }
        }

        std::deque<FT_Face>& faces = mPathFontMap[path];
        // The front of the list is the face used when nothing more exact is asked for. The first
        // face starts there and each later one of the default style goes before it: faces in the
        // order bold, default, italic end up as default, bold, italic.
        if (first || style == mDefaultStyleName) {
            faces.push_front(recorded);
        } else {
            faces.push_back(recorded);
        }
        // A face found in two files reports the one loaded last.
        mFacePath[recorded] = path;
        first = false;
        recordedAny = true;
    }
    // With nothing added, no map refers to the faces opened here, so they can be closed. Otherwise
    // they all stay open, together with the probe whose stream they read.
    if (added == 0) {
        closeFaces(opened, probe);
    } else {
        mStreamFace[probe] = opened;
    }
    return recordedAny;
}

bool FontRegistry::loadFontFromFolder(const std::string& folder)
{
    std::vector<std::string> entries;
    const bool listed = FileManager::listDir(folder, 3, entries);
    // An empty folder that could be listed counts as a success.
    if (entries.empty()) {
        return listed;
    }
    bool result = false;
    for (const std::string& entry : entries) {
        result = loadFontFile(entry, RenderSettings::kGlyphCountPriority);
    }
    return result;
}

void FontRegistry::loadSystemFont()
{
    // The set gives each path once and in sorted order. Order matters, because the first face
    // registered under a name keeps it.
    std::set<std::string> paths;
    FcConfig* config = FcConfigGetCurrent();
    // Each object is created only if the one before exists, so the single null check on fonts
    // covers a failure at any step.
    FcPattern* pattern = config != nullptr ? FcPatternCreate() : nullptr;
    FcObjectSet* objects = pattern != nullptr ? FcObjectSetBuild(FC_FILE, nullptr) : nullptr;
    FcFontSet* fonts = objects != nullptr ? FcFontList(config, pattern, objects) : nullptr;
    if (fonts == nullptr) {
        JXLogError("Load system fonts failed!");
    } else {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
                continue;
            }
            const std::string path(reinterpret_cast<const char*>(file));
            const std::string suffix = FileManager::suffix(path);
            if (suffix != "dfont" && suffix != "pfb") {
                paths.insert(path);
            }
        }
        // Also frees the patterns that own the file strings; the paths were copied before.
        FcFontSetDestroy(fonts);
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr) {
        FcPatternDestroy(pattern);
    }
    for (const std::string& path : paths) {
        loadFontFile(path, RenderSettings::kGlyphCountPriority);
    }
}

void FontRegistry::setDefaultFont(const std::string& path)
{
    // loadFontFile takes mMutex again, which works because it is recursive. A file that can't be
    // used leaves the old default in place.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (loadFontFile(path, RenderSettings::kDefaultFontPriority)) {
        mDefaultFontFile = path;
    }
}

std::string FontRegistry::defaultFontFile()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mDefaultFontFile;
}

FT_Face FontRegistry::frontFaceLocked(const std::string& path) const
{
    auto it = mPathFontMap.find(path);
    return it == mPathFontMap.end() || it->second.empty() ? nullptr : it->second.front();
}

FT_Face FontRegistry::fileFrontFace(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return frontFaceLocked(path);
}

FT_Face FontRegistry::defaultFontFace()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return defaultFontFaceLocked();
}

// Takes the recorded default file or, without one, the first system file. If that file isn't
// registered yet, it is loaded and recorded as the default, so later calls find it in
// mPathFontMap. Returns null when there is no path, or when the file is missing or holds no usable
// face.
FT_Face FontRegistry::defaultFontFaceLocked()
{
    std::string path = mDefaultFontFile;
    if (path.empty() && !mSystemFontFiles.empty()) {
        path = mSystemFontFiles.front();
    }
    if (!path.empty() && mPathFontMap.count(path) != 0) {
        return frontFaceLocked(path);
    }
    if (!path.empty() && FileManager::exist(path)) {
        if (loadFontFile(path, RenderSettings::kDefaultFontPriority)) {
            mDefaultFontFile = path;
        }
        if (mPathFontMap.count(path) != 0) {
            JXLogInfo("RenderSettings: Default font not set, use %s instead", path.c_str());
            return frontFaceLocked(path);
        }
    }
    JXLogInfo("RenderSettings: Default font not set");
    return nullptr;
}

// Expects lower-case names. Without the wanted style it takes the alphabetically first one: asked
// for light in a family with bold and italic, it gives bold.
FT_Face FontRegistry::familyFaceLocked(const std::string& family, const std::string& style) const
{
    auto styles = mNameFontMap.find(family);
    if (styles == mNameFontMap.end() || styles->second.empty()) {
        return nullptr;
    }
    auto face = styles->second.find(style);
    return face != styles->second.end() ? face->second : styles->second.begin()->second;
}

FT_Face FontRegistry::findByName(const std::string& family, const std::string& style, const std::string& postscriptName)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // An empty family ends the search before the PostScript name is looked at; the overload with
    // outPath tries that name in either case. Apart from the default font, both see registered
    // faces only, while resolveFace may open more files.
    if (family.empty()) {
        return defaultFontFaceLocked();
    }
    if (!postscriptName.empty()) {
        auto it = mPostscriptMap.find(StringUtil::strToLower(postscriptName));
        if (it != mPostscriptMap.end()) {
            return it->second;
        }
    }
    FT_Face face = familyFaceLocked(StringUtil::strToLower(family), StringUtil::strToLower(style));
    return face != nullptr ? face : defaultFontFaceLocked();
}

// Leaves outPath as the caller set it when the face has no recorded file.
void FontRegistry::reportPath(std::string& outPath, FT_Face face) const
{
    auto it = mFacePath.find(face);
    if (it != mFacePath.end()) {
        outPath = it->second;
    }
}

FT_Face FontRegistry::findByName(
    std::string& outPath, const std::string& family, const std::string& style, const std::string& postscriptName)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    outPath = mDefaultFontFile;
    if (!postscriptName.empty()) {
        auto it = mPostscriptMap.find(StringUtil::strToLower(postscriptName));
        if (it != mPostscriptMap.end()) {
            reportPath(outPath, it->second);
            return it->second;
        }
    }
    FT_Face face
        = family.empty() ? nullptr : familyFaceLocked(StringUtil::strToLower(family), StringUtil::strToLower(style));
    if (face == nullptr) {
        return defaultFontFaceLocked();
    }
    reportPath(outPath, face);
    return face;
}

// Picks among the faces of one loaded file; null only if the path isn't loaded. It walks the list
// in order and stops at the first exact match: PostScript name, family with style, or style alone
// when no family is given. Failing that, it takes a regular face of the family, then another face
// of the family, then the front face. Asked for Foo Light in a file with Foo Bold and Foo Regular,
// it gives Foo Regular.
FT_Face FontRegistry::findByFile(
    const std::string& path, const std::string& family, const std::string& style, const std::string& postscriptName)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto list = mPathFontMap.find(path);
    if (list == mPathFontMap.end() || list->second.empty()) {
        return nullptr;
    }
    const std::string wantFamily = StringUtil::strToLower(family);
    const std::string wantStyle = StringUtil::strToLower(style);
    const std::string wantPostscript = StringUtil::strToLower(postscriptName);
    FT_Face familyMatch = nullptr;
    FT_Face regularMatch = nullptr;
    for (FT_Face face : list->second) {
        const std::string faceFamily = lower(face->family_name);
        const std::string faceStyle = lower(face->style_name);
        if (!wantPostscript.empty() && wantPostscript == lower(FT_Get_Postscript_Name(face))) {
            return face;
        }
        if (!wantFamily.empty()) {
            if (wantFamily != faceFamily) {
                continue;
            }
            familyMatch = face;
            if (!wantStyle.empty() && wantStyle == faceStyle) {
                return face;
            }
            if (faceStyle == "regular" || faceStyle == "r") {
                regularMatch = face;
            }
        } else if (!wantStyle.empty() && wantStyle == faceStyle) {
            return face;
        }
    }
    if (regularMatch != nullptr) {
        return regularMatch;
    }
    return familyMatch != nullptr ? familyMatch : list->second.front();
}

void FontRegistry::allowFolderLocked(const std::string& root)
{
    if (!root.empty() && std::find(mAllowedFolders.begin(), mAllowedFolders.end(), root) == mAllowedFolders.end()) {
        mAllowedFolders.push_back(root);
    }
}

// The folder goes into two lists: mAllowedFolders, which limits what openFontFile may open, and
// mTemplateFolders, which registerTemplateFontLocked searches by name. An empty canonical path is
// ignored.
void FontRegistry::allowFontFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const std::string root = TextFontLibrary::CanonicalFolder(folder);
    allowFolderLocked(root);
    if (!root.empty() && std::find(mTemplateFolders.begin(), mTemplateFolders.end(), root) == mTemplateFolders.end()) {
        mTemplateFolders.push_back(root);
        // Names that found nothing may be found in the new folder.
        for (auto it = mResolved.begin(); it != mResolved.end();) {
            it = it->second == nullptr ? mResolved.erase(it) : std::next(it);
        }
    }
}

// Looks in the maps only. Name wants the exact PostScript name; Style wants the exact style, or a
// regular one if none was asked for; Family accepts another style too. With only a bold face
// registered, a request for light fails at Style and gets bold at Family.
FT_Face FontRegistry::registeredFaceLocked(const Wanted& wanted, Match match) const
{
    if (match == Match::Name) {
        auto it = mPostscriptMap.find(wanted.name);
        return it != mPostscriptMap.end() ? it->second : nullptr;
    }
    auto styles = mNameFontMap.find(wanted.family);
    if (styles == mNameFontMap.end() || styles->second.empty()) {
        return nullptr;
    }
    if (!wanted.style.empty()) {
        auto face = styles->second.find(wanted.style);
        if (face != styles->second.end()) {
            return face->second;
        }
    }
    for (const auto& entry : styles->second) {
        if (wanted.style.empty() && isRegularStyle(entry.first)) {
            return entry.second;
        }
    }
    return match == Match::Style ? nullptr : familyFaceLocked(wanted.family, wanted.style);
}

// Searches the template folders for files with a matching face and registers those; the others
// only leave their names in mTemplateFontNames. It goes on after the first match, so several files
// may be registered in one call.
bool FontRegistry::registerTemplateFontLocked(const Wanted& wanted, Match match)
{
    FT_Library ft = libraryLocked();
    if (ft == nullptr) {
        return false;
    }
    // Has to follow the same rules as registeredFaceLocked, which is asked again afterwards to
    // find the face.
    auto matches = [&](const FaceNames& n) {
        switch (match) {
        case Match::Name:
            return n.postscriptName == wanted.name;
        case Match::Style:
            return n.family == wanted.family
                && (wanted.style.empty() ? isRegularStyle(n.style) : n.style == wanted.style);
        case Match::Family:
            break;
        }
        return n.family == wanted.family;
    };
    bool registered = false;
    for (const std::string& folder : mTemplateFolders) {
        std::vector<std::string> entries;
        FileManager::listDir(folder, 3, entries);
        size_t files = 0;
        for (const std::string& entry : entries) {
            if (!isFontFileName(entry)) {
                continue;
            }
            // Only font files count toward the limit, and the count starts afresh for each folder.
            if (++files > kMaxTemplateFontFiles) {
                JXLogWarn("RenderSettings: only the first %d font files of %s are searched",
                    static_cast<int>(kMaxTemplateFontFiles), folder.c_str());
                break;
            }
            const std::string real = TextFontLibrary::ResolveFontPath(entry, {folder});
            if (real.empty()) {
                continue;
            }
            // Names are read once per file and kept until clear(). A file that can't be opened
            // gets an empty list, so it is neither matched nor opened again.
            auto known = mTemplateFontNames.find(real);
            if (known == mTemplateFontNames.end()) {
                std::vector<FaceNames> names;
                FT_Face probe = nullptr;
                const long count = FT_New_Face(ft, real.c_str(), -1, &probe) == 0 ? std::max(1L, probe->num_faces) : 0;
                if (probe != nullptr) {
                    FT_Done_Face(probe);
                }
                for (long index = 0; index < count; ++index) {
                    FT_Face face = nullptr;
                    if (FT_New_Face(ft, real.c_str(), index, &face) == 0) {
                        names.push_back({lower(face->family_name), lower(face->style_name), postscriptName(face)});
                        FT_Done_Face(face);
                    }
                }
                known = mTemplateFontNames.emplace(real, std::move(names)).first;
            }
            if (std::any_of(known->second.begin(), known->second.end(), matches)
                && loadFontFile(real, RenderSettings::kGlyphCountPriority)) {
                registered = true;
            }
        }
    }
    return registered;
}

// True means that a file was registered, not that the style fits. If the family is right but the
// style isn't, resolveFace gets null at Style and finds the face at Family.
bool FontRegistry::registerFontconfigMatchLocked(const Wanted& wanted, Match match)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    if (match == Match::Name) {
        FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(wanted.name.c_str()));
    } else {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.family.c_str()));
        if (!wanted.style.empty()) {
            FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(wanted.style.c_str()));
        }
    }
    // FcFontMatch expects both substitutions to have been made on the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (found == nullptr) {
        return false;
    }
    // fontconfig always offers a font: it counts only when it has the name asked for.
    bool named = false;
    if (match == Match::Name) {
        named = lower(fontconfigString(found, FC_POSTSCRIPT_NAME, 0).c_str()) == wanted.name;
    }
    // A font can carry several family names, for instance in different languages; they are
    // compared until one fits or the list ends.
    for (int i = 0; !named && match != Match::Name; ++i) {
        const std::string family = fontconfigString(found, FC_FAMILY, i);
        if (family.empty()) {
            break;
        }
        named = lower(family.c_str()) == wanted.family;
    }
    const std::string file = fontconfigString(found, FC_FILE, 0);
    FcPatternDestroy(found);
    return named && !file.empty() && loadFontFile(file, RenderSettings::kGlyphCountPriority);
}

// Finds a face by name, opening files if needed, and falls back to the default face. All places
// are searched for one kind of match before a looser one is tried, so the exact style from the
// system beats another style from the template. If Foo Light is wanted, the template has only Foo
// Bold and the system has no Foo, Style finds nothing and Family gives Foo Bold.
FT_Face FontRegistry::resolveFace(
    const std::string& family, const std::string& style, const std::string& postscriptName)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (family.empty() && postscriptName.empty()) {
        return defaultFontFaceLocked();
    }
    const Wanted wanted{
        StringUtil::strToLower(family), StringUtil::strToLower(style), StringUtil::strToLower(postscriptName)};
    // A PostScript name is tried first; then the family's style, then any style of the family.
    std::vector<Match> order;
    if (!wanted.name.empty()) {
        order.push_back(Match::Name);
    }
    if (!wanted.family.empty()) {
        order.push_back(Match::Style);
        order.push_back(Match::Family);
    }
    // order has at least one entry after the check above. The maps are asked before mResolved, so
    // a face registered since then that fits the first kind of match wins over a remembered
    // result.
    FT_Face face = registeredFaceLocked(wanted, order.front());
    if (face != nullptr) {
        return face;
    }
    // The separator keeps family "ab" with style "c" apart from family "a" with style "bc".
    const std::string key = wanted.family + '\n' + wanted.style + '\n' + wanted.name;
    auto known = mResolved.find(key);
    if (known != mResolved.end()) {
        // A null entry records a failed search. The default is looked up afresh, so a changed
        // default font takes effect.
        return known->second != nullptr ? known->second : defaultFontFaceLocked();
    }
    // At each step a registered face, then the template's own files, then the system's.
    for (Match match : order) {
        face = registeredFaceLocked(wanted, match);
        // fontconfig is asked only when the template folders registered nothing.
        if (face == nullptr
            && (registerTemplateFontLocked(wanted, match) || registerFontconfigMatchLocked(wanted, match))) {
            face = registeredFaceLocked(wanted, match);
        }
        if (face != nullptr) {
            break;
        }
    }
    mResolved[key] = face;
    if (face == nullptr) {
        JXLogWarn("RenderSettings: no font of family \"%s\" style \"%s\" PostScript name \"%s\"; the default face "
                  "draws the text",
            family.c_str(), style.c_str(), postscriptName.c_str());
        return defaultFontFaceLocked();
    }
    return face;
}

// Returns a face of the file at path, or null when the path doesn't resolve against the allowed
// folders or the file has no usable face. Files opened here are stored under the resolved path, so
// spellings that resolve alike share one entry.
FT_Face FontRegistry::openFontFile(
    const std::string& path, const std::string& family, const std::string& style, const std::string& postscriptName)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mPathFontMap.count(path) != 0) {
        return findByFile(path, family, style, postscriptName);
    }
    // The system font folders are added once, at the first path that needs the check. clear()
    // keeps both the flag and the folders, so the two stay in step.
    if (!mSystemFoldersAllowed) {
        mSystemFoldersAllowed = true;
        FcStrList* dirs = FcConfigGetFontDirs(nullptr);
        for (FcChar8* dir = dirs != nullptr ? FcStrListNext(dirs) : nullptr; dir != nullptr;
             dir = FcStrListNext(dirs)) {
            allowFolderLocked(TextFontLibrary::CanonicalFolder(reinterpret_cast<const char*>(dir)));
        }
        if (dirs != nullptr) {
            FcStrListDone(dirs);
        }
    }
    const std::string real = TextFontLibrary::ResolveFontPath(path, mAllowedFolders);
    if (real.empty()) {
        return nullptr;
    }
    if (mPathFontMap.count(real) == 0 && !loadFontFile(real, RenderSettings::kGlyphCountPriority)) {
        JXLogError("RenderSettings: %s holds no usable font face", path.c_str());
        return nullptr;
    }
    return findByFile(real, family, style, postscriptName);
}

// An empty script gives the faces filed under mAllFacesFlag, an unknown one an empty list. The
// list is a copy, but its faces belong to the registry and are valid only until clear().
std::deque<FT_Face> FontRegistry::findByScript(const std::string& script)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::deque<FT_Face> faces;
    auto it = mScriptFacesMap.find(script.empty() ? mAllFacesFlag : script);
    if (it != mScriptFacesMap.end()) {
        for (const auto& entry : it->second) {
            faces.push_back(entry.second);
        }
    }
    return faces;
}

// loadFontFile adds one for each newly registered face; a face already known isn't counted again.
int FontRegistry::faceCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mFontCount;
}

void FontRegistry::clear()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Faces are closed before the library, since FT_Done_FreeType frees those that are left and a
    // later FT_Done_Face would touch freed memory. Faces handed out earlier are invalid from here
    // on.
    for (const auto& entry : mStreamFace) {
        closeFaces(entry.second, entry.first);
    }
    if (mLibrary != nullptr) {
        FT_Done_FreeType(mLibrary);
        mLibrary = nullptr;
    }
    // Several of these maps, mResolved among them, point to the closed faces, so they must be
    // emptied in the same locked step. The allowed folders, template folders and system file list
    // stay.
    mStreamFace.clear();
    mPostscriptMap.clear();
    mScriptFacesMap.clear();
    mFacePath.clear();
    mPathFontMap.clear();
    mNameFontMap.clear();
    mDefaultFontFile.clear();
    mTemplateFontNames.clear();
    mResolved.clear();
}

std::vector<std::string> FontRegistry::systemFontFiles()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mSystemFontFiles;
}

// Loads nothing. defaultFontFaceLocked takes the first path, and only while no default file is
// recorded.
void FontRegistry::setSystemFontFiles(const std::vector<std::string>& paths)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mSystemFontFiles = paths;
}

} // namespace Core
} // namespace NQVideoEngine
