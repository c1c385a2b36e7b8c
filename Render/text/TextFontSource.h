#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace NQVideoEngine {
namespace Core {

// Where the text engine finds its font faces. The layers above hand an implementation down (the runtime's font
// registry, or a TextFontLibrary); faces stay owned by the source.
class TextFontSource {
public:
    virtual ~TextFontSource() = default;
    // Faces registered under an OpenType script tag, highest priority first; "all" lists every face.
    virtual std::deque<FT_Face> facesForScript(const std::string& tag) = 0;
    // The face of a font file that matches the optional family, style and PostScript name; null when the file
    // may not be opened or does not load.
    virtual FT_Face faceForFile(
        const std::string& path, const std::string& family, const std::string& style, const std::string& name)
        = 0;
    // The face of that PostScript name, else of that family and style; the default face otherwise.
    virtual FT_Face faceForName(const std::string& family, const std::string& style, const std::string& name) = 0;
    virtual FT_Face defaultFace() = 0;

    // The process-wide source that text layers without a source of their own use (the runtime installs its
    // font registry); null when none was installed.
    static TextFontSource* Shared();
    static void SetShared(TextFontSource* source);
};

// A font set of the text engine: faces opened only from files inside allowed folders, each file once, listed
// by script tag in descending priority (the glyph count unless given), equal priorities in registration order.
class TextFontLibrary : public TextFontSource {
public:
    // Largest font file opened.
    static constexpr int64_t kMaxFontFileBytes = 256ll * 1024 * 1024;

    explicit TextFontLibrary(FT_Library library);
    ~TextFontLibrary() override;
    TextFontLibrary(const TextFontLibrary&) = delete;
    TextFontLibrary& operator=(const TextFontLibrary&) = delete;

    // Files under this folder (after resolving links and "..") may be opened.
    void allowFolder(const std::string& folder);
    // The canonical path of a regular file inside an allowed folder; empty (with a logged error) otherwise.
    std::string resolveFontPath(const std::string& path) const;
    // The same check against a list of canonical folders, for other font sources.
    static std::string ResolveFontPath(const std::string& path, const std::vector<std::string>& folders);
    // The canonical form of a folder that exists; empty otherwise.
    static std::string CanonicalFolder(const std::string& folder);
    // Opens every face of the file; true when the file is registered (now or before). A file FreeType refuses
    // is a logged error and false. priority < 0: the glyph count of each face.
    bool registerFile(const std::string& path, int64_t priority = -1);
    void setDefaultFile(const std::string& path);
    int faceCount() const;

    std::deque<FT_Face> facesForScript(const std::string& tag) override;
    FT_Face faceForFile(
        const std::string& path, const std::string& family, const std::string& style, const std::string& name) override;
    FT_Face faceForName(const std::string& family, const std::string& style, const std::string& name) override;
    FT_Face defaultFace() override;

private:
    struct Entry {
        FT_Face face;
        int64_t priority;
        uint64_t order;
    };
    FT_Library mLibrary;
    std::vector<std::string> mFolders;
    std::map<std::string, std::vector<FT_Face>> mFiles;
    std::map<std::string, std::vector<Entry>> mScripts;
    std::vector<FT_Face> mAllFaces;
    std::string mDefaultFile;
    uint64_t mOrder = 0;
    mutable std::recursive_mutex mMutex;
};

} // namespace Core
} // namespace NQVideoEngine
