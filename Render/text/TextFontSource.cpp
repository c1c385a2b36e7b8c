/*
 * Opens font files through FreeType and hands out their faces by script tag, by file or by name. A
 * path must first resolve to a regular file inside an allowed folder, so folders are allowed
 * before files are registered. Registration then records each readable face in one list of owned
 * faces, under its file and under its script tags, and the lookups read those records. Lookups
 * that find no match fall back step by step, ending at the default file, which is opened on first
 * use. One recursive mutex guards the records, because these methods call each other while holding
 * it.
 */
#include "text/TextFontSource.h"

#include "core/corelog.h"
#include "text/TextUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

namespace NQVideoEngine {
namespace Core {

namespace {
// An empty result stands for failure: realpath needs the path to exist, and callers test for
// empty.
std::string canonical(const std::string& path)
{
    char buffer[PATH_MAX];
    if (path.empty() || realpath(path.c_str(), buffer) == nullptr) {
        return std::string();
    }
    return buffer;
}

std::string lower(const char* text)
{
    std::string out = text != nullptr ? text : "";
    // The byte goes through unsigned char because tolower is undefined for negative values.
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A non-empty PostScript name decides alone and family and style are ignored. Otherwise an empty
// family or style matches any face.
bool matches(FT_Face face, const std::string& family, const std::string& style, const std::string& name)
{
    if (!name.empty()) {
        const char* ps = FT_Get_Postscript_Name(face);
        return lower(ps) == lower(name.c_str());
    }
    if (!family.empty() && lower(face->family_name) != lower(family.c_str())) {
        return false;
    }
    return style.empty() || lower(face->style_name) == lower(style.c_str());
}
} // namespace

namespace {
// Held without ownership: whoever installs a source keeps it alive while it can still be fetched.
std::atomic<TextFontSource*> sharedSource{nullptr};
} // namespace

TextFontSource* TextFontSource::Shared()
{
    return sharedSource.load();
}

void TextFontSource::SetShared(TextFontSource* source)
{
    sharedSource.store(source);
}

TextFontLibrary::TextFontLibrary(FT_Library library)
    : mLibrary(library)
{
}

TextFontLibrary::~TextFontLibrary()
{
    // The file and script tables hold the same pointers, so faces are released from this list
    // alone. The FreeType library must still be alive here.
    for (FT_Face face : mAllFaces) {
        FT_Done_Face(face);
    }
}

void TextFontLibrary::allowFolder(const std::string& folder)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const std::string root = canonical(folder);
    if (root.empty()) {
        JXLogWarn("Text fonts: folder %s does not exist", folder.c_str());
        return;
    }
    if (std::find(mFolders.begin(), mFolders.end(), root) == mFolders.end()) {
        mFolders.push_back(root);
    }
}

std::string TextFontLibrary::resolveFontPath(const std::string& path) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return ResolveFontPath(path, mFolders);
}

std::string TextFontLibrary::CanonicalFolder(const std::string& folder)
{
    struct stat info = {};
    const std::string root = canonical(folder);
    return !root.empty() && stat(root.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? root : std::string();
}

std::string TextFontLibrary::ResolveFontPath(const std::string& path, const std::vector<std::string>& folders)
{
    const std::string real = canonical(path);
    struct stat info = {};
    if (real.empty() || stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        JXLogError("Text fonts: %s is not a font file", path.c_str());
        return std::string();
    }
    // A plain prefix test is not enough: with root /fonts, /fonts/a.ttf passes, but /fonts2/a.ttf
    // shares the prefix and fails because the next character is 2, not a slash. Root / is its own
    // case, since it already ends in the slash.
    const bool inside = std::any_of(folders.begin(), folders.end(), [&](const std::string& root) {
        return real.size() > root.size() && real.compare(0, root.size(), root) == 0
            && (root == "/" || real[root.size()] == '/');
    });
    if (!inside) {
        JXLogError("Text fonts: %s lies outside the font folders", path.c_str());
        return std::string();
    }
    if (info.st_size > kMaxFontFileBytes) {
        JXLogError("Text fonts: %s is too large", path.c_str());
        return std::string();
    }
    return real;
}

bool TextFontLibrary::registerFile(const std::string& path, int64_t priority)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const std::string real = resolveFontPath(path);
    if (real.empty() || mLibrary == nullptr) {
        return false;
    }
    // Keyed by the resolved path, so a link to a registered file opens nothing new; the priority
    // of a repeated call has no effect.
    if (mFiles.count(real) != 0) {
        return true;
    }
    FT_Face probe = nullptr;
    // Index -1 asks FreeType only for the number of faces in the file; the probe is closed before
    // the real faces are opened.
    if (FT_New_Face(mLibrary, real.c_str(), -1, &probe) != 0 || probe == nullptr) {
        JXLogError("Text fonts: FreeType cannot read %s", path.c_str());
        return false;
    }
    const long count = std::max<long>(1, probe->num_faces);
    FT_Done_Face(probe);
    std::vector<FT_Face> faces;
    for (long index = 0; index < count; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(mLibrary, real.c_str(), index, &face) != 0 || face == nullptr) {
            JXLogError("Text fonts: FreeType cannot read face %ld of %s", index, path.c_str());
            // One unreadable face does not reject the file; registration fails only when no face
            // opens.
            continue;
        }
        faces.push_back(face);
        mAllFaces.push_back(face);
        const Entry entry{face, priority >= 0 ? priority : face->num_glyphs, mOrder++};
        std::deque<std::string> scripts = TextUtil::getOtLayoutsFromFace(face);
        if (scripts.empty()) {
            scripts.push_back("DFLT");
        }
        scripts.push_back("all");
        for (const std::string& tag : scripts) {
            std::vector<Entry>& list = mScripts[tag];
            // Inserts before the first lower priority, which keeps the list descending and equal
            // priorities in registration order. With 900, 500, 500 in the list, a new 600 lands
            // second and a new 500 lands last.
            const auto at
                = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.priority < entry.priority; });
            list.insert(at, entry);
        }
    }
    if (faces.empty()) {
        return false;
    }
    mFiles[real] = faces;
    return true;
}

void TextFontLibrary::setDefaultFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Only stored; folder and file checks happen when the default face is requested.
    mDefaultFile = path;
}

int TextFontLibrary::faceCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return static_cast<int>(mAllFaces.size());
}

std::deque<FT_Face> TextFontLibrary::facesForScript(const std::string& tag)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::deque<FT_Face> out;
    // An empty tag means the full list. An unknown tag gives an empty result and, through find,
    // adds no entry.
    const auto it = mScripts.find(tag.empty() ? std::string("all") : tag);
    if (it != mScripts.end()) {
        for (const Entry& e : it->second) {
            out.push_back(e.face);
        }
    }
    return out;
}

FT_Face TextFontLibrary::faceForFile(
    const std::string& path, const std::string& family, const std::string& style, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!registerFile(path)) {
        return nullptr;
    }
    const std::vector<FT_Face>& faces = mFiles[resolveFontPath(path)];
    for (FT_Face face : faces) {
        if (matches(face, family, style, name)) {
            return face;
        }
    }
    // Without a match the file's first face is returned, so a caller can get another style than it
    // asked for.
    return faces.empty() ? nullptr : faces.front();
}

FT_Face TextFontLibrary::faceForName(const std::string& family, const std::string& style, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!name.empty()) {
        for (FT_Face face : mAllFaces) {
            if (matches(face, "", "", name)) {
                return face;
            }
        }
    }
    if (!family.empty()) {
        FT_Face familyFace = nullptr;
        for (FT_Face face : mAllFaces) {
            if (lower(face->family_name) == lower(family.c_str())) {
                if (style.empty() || lower(face->style_name) == lower(style.c_str())) {
                    return face;
                }
                // Remembers the family's first registered face in case the style is absent: with
                // Regular and then Bold registered, a request for Italic returns Regular.
                familyFace = familyFace != nullptr ? familyFace : face;
            }
        }
        if (familyFace != nullptr) {
            return familyFace;
        }
    }
    return defaultFace();
}

FT_Face TextFontLibrary::defaultFace()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDefaultFile.empty()) {
        JXLogWarn("RenderSettings: Default font not set");
        return nullptr;
    }
    return faceForFile(mDefaultFile, "", "", "");
}

} // namespace Core
} // namespace NQVideoEngine
