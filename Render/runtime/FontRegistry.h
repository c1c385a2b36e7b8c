#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace NQVideoEngine {
namespace Core {

// The process-wide font registry behind RenderSettings' static font operations: every face registered from
// font files, found by file, PostScript name, family and style, and writing script. Faces stay open until
// clear(). Names are compared lower-cased (byte by byte).
class FontRegistry {
public:
    static FontRegistry& instance();

    bool loadFontFile(const std::string& path, int64_t priority);
    bool loadFontFromFolder(const std::string& folder);
    void loadSystemFont();
    void setDefaultFont(const std::string& path);
    std::string defaultFontFile();
    FT_Face defaultFontFace();
    FT_Face fileFrontFace(const std::string& path);
    FT_Face findByName(const std::string& family, const std::string& style, const std::string& postscriptName);
    FT_Face findByName(
        std::string& outPath, const std::string& family, const std::string& style, const std::string& postscriptName);
    FT_Face findByFile(const std::string& path, const std::string& family, const std::string& style,
        const std::string& postscriptName);
    // findByFile after registering the file when it is not registered yet: a regular font file of bounded size
    // inside an allowed folder (a loaded template's folder or a font folder of fontconfig). Null, with a
    // logged error for a file refused, otherwise.
    FT_Face openFontFile(const std::string& path, const std::string& family, const std::string& style,
        const std::string& postscriptName);
    // Lets openFontFile register font files under folder (a template's folder), and lets resolveFace look for
    // the font files there.
    void allowFontFolder(const std::string& folder);
    // The face the text engine draws for a family and style, or a PostScript name: a registered face of that
    // name, else a font file of an allowed template folder or one fontconfig finds that has it, registered
    // now; else another style of the family. The default face, with one logged line per name, when nothing
    // matches; the default face without a line when no name is given.
    FT_Face resolveFace(const std::string& family, const std::string& style, const std::string& postscriptName);
    std::deque<FT_Face> findByScript(const std::string& script);
    int faceCount();
    FT_Library library();
    void clear();
    std::vector<std::string> systemFontFiles();
    void setSystemFontFiles(const std::vector<std::string>& paths);

private:
    using PriorityFaces = std::multimap<int64_t, FT_Face, std::greater<int64_t>>;

    FontRegistry();
    FT_Library libraryLocked();
    FT_Face defaultFontFaceLocked();
    FT_Face frontFaceLocked(const std::string& path) const;
    void pushFace(FT_Face face, int64_t priority);
    // The face of the family's style, else of its first style; null for an unknown family.
    FT_Face familyFaceLocked(const std::string& family, const std::string& style) const;
    void reportPath(std::string& outPath, FT_Face face) const;
    void allowFolderLocked(const std::string& root);
    // Names asked for, lower-cased, and how closely a face must match them: by PostScript name, by family and
    // style (a regular style when none is asked for), or by family alone.
    struct Wanted {
        std::string family;
        std::string style;
        std::string name;
    };
    enum class Match { Name, Style, Family };
    FT_Face registeredFaceLocked(const Wanted& wanted, Match match) const;
    // Registers the font files of the template folders that hold such a face; true when one was registered.
    bool registerTemplateFontLocked(const Wanted& wanted, Match match);
    // Registers the font file fontconfig gives when it really has such a face; true when one was registered.
    bool registerFontconfigMatchLocked(const Wanted& wanted, Match match);

    // Process-wide and used from any thread that makes render settings; one lock over every table.
    std::recursive_mutex mMutex;
    FT_Library mLibrary = nullptr;
    std::map<std::string, std::deque<FT_Face>> mPathFontMap;
    std::map<FT_Face, std::string> mFacePath;
    std::map<FT_Face, std::vector<FT_Face>> mStreamFace;
    std::map<std::string, std::map<std::string, FT_Face>> mNameFontMap;
    std::map<std::string, FT_Face> mPostscriptMap;
    std::map<std::string, PriorityFaces> mScriptFacesMap;
    std::string mDefaultFontFile;
    const std::string mDefaultStyleName = "regular";
    const std::string mAllFacesFlag = "all";
    int mFontCount = 0;
    std::vector<std::string> mSystemFontFiles;
    // Canonical folders openFontFile may register files from; fontconfig's font folders join on first use.
    std::vector<std::string> mAllowedFolders;
    bool mSystemFoldersAllowed = false;
    // The template folders among them, searched by resolveFace, and the names of the faces of each font file
    // found there (family, style, PostScript name, lower-cased), read once.
    struct FaceNames {
        std::string family;
        std::string style;
        std::string postscriptName;
    };
    std::vector<std::string> mTemplateFolders;
    std::map<std::string, std::vector<FaceNames>> mTemplateFontNames;
    // What resolveFace found for each name asked (null: nothing, the default face drew).
    std::map<std::string, FT_Face> mResolved;
};

} // namespace Core
} // namespace NQVideoEngine
