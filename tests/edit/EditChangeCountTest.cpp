/*
 * Scans C++ text with regular expressions and bracket counting instead of a compiler. Headers are
 * cut into class bodies and base lists, bodies into declared methods, and engine files into
 * definitions keyed by Class::method. The test joins these: it walks the base lists from a
 * defining class up to a public one that declares the method as mutating, then searches the
 * definition's text for the counting call. The scans take text that stripComments has already gone
 * through, because their bracket counts depend on it.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Reads the editing API's public headers and the engine's edit sources: every non-const public method either
// leaves what a frame shows as it is (listed below) or counts a change in every definition of it, so drawToMemory
// never reads back a frame drawn before the change. A new method fails here until it is listed or counts.

namespace {

const std::string kEdit = std::string(NQ_SOURCE_DIR) + "/Render/edit";

// Methods that change nothing a frame shows: getters, hit tests, the draw lock, reading back, documents written,
// and the audio output's playback (which draws nothing).
const std::set<std::string> kLeavesTheFrame = {"adaptive", "alignment", "attribute", "audioEnabled", "audioManager",
    "backgroundBlurAmount", "backgroundEnabled", "blendMode", "boxHeight", "boxWidth", "bubbleResource",
    "characterSpace", "composite", "content", "contentMaxTime", "cropTransform", "currentFrame",
    "currentSamplePosition", "currentTime", "denoiseEnabled", "drawToMemory", "duration", "durationOfOneCycle",
    "editManager", "editableStreamPaths", "enabled", "extendType", "fadeInDuration", "fadeOutDuration", "fauxBold",
    "fauxItalic", "fields", "fillColor", "fillColorInString", "findNextTrack", "findPreviousTrack", "followType",
    "fontFamily", "fontFile", "fontSize", "fontStyle", "fps", "frames", "freezeTime", "genericEffectType",
    "getAnimation", "getAnimations", "getAssetByUIKey", "getAttributes", "getConfigUtils", "getCurrentTextProperty",
    "getEditablePropertys", "getField", "getFilter", "getFilters", "getGLContext", "getGenericEffect",
    "getGenericEffects", "getLayerDurationByUIKey", "getLayerEditableStream", "getLayerProtectTimeByUIKey",
    "getNextBlock", "getPrefix", "getReplaceStreams", "getReplaceableAsset", "getReplaceableAssetTimeRange",
    "getStreamDataWithPath", "getStreamsOfLayerWithUIKey", "getTextAnimation", "getTextAnimations", "getTextBox",
    "getTextLayerMatrices", "getTextLayoutWithHeight", "getTextLayoutWithWidth", "getTextMinBoxWithHeight",
    "getTextMinBoxWithWidth", "getTrackAnimation", "getTrackAnimations", "getVideoEffect", "getVideoEffects", "group",
    "groupAtIndex", "groups", "hasCrop", "hasFreeze", "hasMask", "hasSpeedCurve", "hasTransition", "height", "hitTest",
    "hitTestEx", "horizontalFlippedTrack", "isComeToEnd", "isMaskShapeInverse", "isPlayback", "isStaticImage",
    "isStickerTemplateEntranceEnabled", "isStreamFinished", "isValid", "keyframeInterpolateRatio",
    "keyframeInterpolateRatioByPath", "keyframeSize", "keyframeSizeByPath", "keyframes", "keyframesByPath",
    "lineHeight", "lineHeightScale", "maskEnabled", "maskFeather", "maskShape", "maskTransform", "maxTrackOutPoint",
    "mediaAudio", "numAnimations", "numFilters", "numGenericEffects", "numTextAnimations", "numTrackAnimationEffects",
    "numVideoEffects", "options", "outputChannelCount", "outputSampleRate", "outputTexture", "pitch", "remainSamples",
    "resource", "seek", "signalDrawLock", "smartTrackType", "speed", "speedCurvePath", "speedCurveRatio", "start",
    "stop", "strokeColor", "strokeColorInString", "strokeStyle", "strokeWidth", "styleResource",
    "styledStyleAtCodepoint", "styledText", "textDirection", "textType", "toJson", "toJsonString", "track",
    "trackDisplayTime", "trackDuration", "trackHeight", "trackHitTest", "trackOffsetTime", "trackOpacity",
    "trackPosition", "trackRotation", "trackScale", "trackSourceDuration", "trackStartTime", "trackTransform",
    "trackWidth", "tracks", "transitionDuration", "transitionResource", "type", "uuid", "verticalFlippedTrack",
    "visibleAtTime", "volume", "waitDrawLock", "width"};

// Definitions whose change is the session's frame itself (part of what a read-back is checked against), or that
// count only for a sub-composite.
const std::map<std::string, std::string> kOwnCount = {{"NQEditManagerInternal::draw", ""},
    {"NQEditManagerInternal::setCurrentFrame", ""}, {"NQEditManagerInternal::setCurrentTime", ""},
    {"NQEditManagerInternal::stepForward", ""}, {"NQJXEditManager::draw", ""}, {"NQJXEditManager::setCurrentFrame", ""},
    {"NQJXEditManager::setCurrentTime", ""}, {"NQJXEditManager::stepForward", ""},
    {"NQCompositeImpl::draw", "noteSubCompositeChange();"},
    {"NQCompositeImpl::setCurrentFrame", "noteSubCompositeChange();"},
    {"NQCompositeImpl::setCurrentTime", "noteSubCompositeChange();"},
    {"NQCompositeImpl::stepForward", "noteSubCompositeChange();"}};

// Searched for as plain text, so a call with other spacing is not recognised.
const char* const kCount = "NQEditChanged();";

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks in the one folder only, not below it, so the test asks for the include folder separately.
// A folder that cannot be opened gives an empty list.
std::vector<std::string> filesIn(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // Requiring a longer name keeps the subtraction from wrapping below zero: for A.cpp
            // and .cpp the compare starts at 5 - 4 = 1.
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                files.push_back(folder + "/" + name);
            }
        }
        closedir(dir);
    }
    return files;
}

// Drops comments and reduces each string literal to its two quotes, so f("}"); becomes f("");. A
// brace left in a comment or a string would move the block ends that closing finds.
std::string stripComments(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) {
                break;
            }
            // The line break stays because collectDefinitions knows an out-of-line definition by
            // its place at the start of a line.
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) {
                break;
            }
            ++i;
        } else if (text[i] == '"') {
            // String literals keep no braces or semicolons that would confuse the scan.
            out += '"';
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // literal.
                if (text[i] == '\\') {
                    ++i;
                }
            }
            out += '"';
        } else {
            out += text[i];
        }
    }
    return out;
}

// The index after the bracket closing the one opened just before from.
size_t closing(const std::string& text, size_t from, char open, char close)
{
    // The opening bracket lies before from, so the count starts at one. For f(a(b)); and from = 2
    // the result is 7; if the bracket never closes, it is the text's length.
    int depth = 1;
    size_t i = from;
    for (; i < text.size() && depth > 0; ++i) {
        if (text[i] == open) {
            ++depth;
        } else if (text[i] == close) {
            --depth;
        }
    }
    return i;
}

struct ClassText {
    std::vector<std::string> bases;
    std::string body;
};

// A forward declaration has no brace and does not match. The search resumes right after the
// opening brace, so a nested class also gets an entry under its own plain name.
std::map<std::string, ClassText> classesOf(const std::string& text)
{
    std::map<std::string, ClassText> classes;
    static const std::regex head(R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(:[^{;]*)?\{)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), head); it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position(0) + it->length(0));
        ClassText& entry = classes[(*it)[1].str()];
        entry.body = text.substr(open, closing(text, open, '{', '}') - 1 - open);
        // Takes the last word before each comma or the end, which passes over access words: ":
        // public A, public B" gives A and B.
        static const std::regex base(R"((\w+)\s*(?:,|$))");
        const std::string list = (*it)[2].str();
        for (auto b = std::sregex_iterator(list.begin(), list.end(), base); b != std::sregex_iterator(); ++b) {
            entry.bases.push_back((*b)[1].str());
        }
    }
    return classes;
}

// The body with every inner brace block replaced by a semicolon: what is left are declarations.
std::string declarations(std::string body)
{
    std::string out;
    int depth = 0;
    for (char c : body) {
        if (c == '{') {
            // Only the outermost brace writes a semicolon, so "int a() { x(); } void b();" splits
            // into the statements int a() and void b().
            if (depth++ == 0) {
                out += ';';
            }
        } else if (c == '}') {
            --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

struct Method {
    std::string name;
    bool isConst = false;
};

// Methods declared virtual (every declared method for the facade and the options); constructors, destructors and
// static functions left out.
std::vector<Method> methodsOf(const std::string& className, const std::string& body, bool all)
{
    std::vector<Method> methods;
    std::stringstream statements(declarations(body));
    std::string statement;
    // The first word before a parenthesis is the name: virtual void setSize(int w) gives setSize.
    // operator= is spelled out because = is no word character.
    static const std::regex name(R"((operator=|~?\w+)\s*\()");
    while (std::getline(statements, statement, ';')) {
        std::smatch m;
        if (!std::regex_search(statement, m, name)) {
            continue;
        }
        const bool isVirtual = statement.find("virtual") != std::string::npos;
        const std::string n = m[1].str();
        // Without all, the word virtual must be written in the declaration; an override declared
        // without it is not listed for that class.
        if ((!all && !isVirtual) || n == className || n[0] == '~' || statement.find("static") != std::string::npos
            || statement.find("= delete") != std::string::npos || statement.find("using ") != std::string::npos) {
            continue;
        }
        // Looking right after the last parenthesis tells a const method from a const parameter:
        // f(int a) const counts, f(const A& a) does not.
        const size_t close = statement.rfind(')');
        static const std::regex constTail(R"(^\)\s*const\b)");
        Method method;
        method.name = n;
        method.isConst = std::regex_search(statement.substr(close), constTail);
        methods.push_back(method);
    }
    return methods;
}

struct Definition {
    std::string where;
    std::string body;
};

// Adds to out without clearing it, so one map can gather many files. Overloads share a key but
// keep separate entries, which lets the test check each body.
void collectDefinitions(const std::string& path, std::map<std::string, std::vector<Definition>>& out)
{
    const std::string text = stripComments(readFile(path));
    const std::string file = path.substr(path.rfind('/') + 1);
    // Out of line: "Class::name(" at the start of a line.
    static const std::regex outOfLine(R"((?:^|\n)(?:[^\s#\n][^\n;{}()]*\s)?(\w+)::(operator=|\w+)\s*\()");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), outOfLine); it != std::sregex_iterator(); ++it) {
        size_t i = closing(text, static_cast<size_t>(it->position(0) + it->length(0)), '(', ')');
        // Whichever comes first decides: a semicolon ends a declaration or statement, a colon
        // starts a constructor's initializer list, and only a brace opens a body to collect.
        const size_t brace = text.find_first_of("{;:", i);
        if (brace == std::string::npos || text[brace] != '{') {
            continue;
        }
        const std::string between = text.substr(i, brace - i);
        if (between.find_first_not_of(" \t\n") != std::string::npos
            && !std::regex_match(between, std::regex(R"(\s*(const|override|noexcept|\s)*)"))) {
            continue;
        }
        const size_t end = closing(text, brace + 1, '{', '}');
        out[(*it)[1].str() + "::" + (*it)[2].str()].push_back({file, text.substr(brace, end - brace)});
    }
    // Inline in a class body.
    for (const auto& [className, entry] : classesOf(text)) {
        const std::string& body = entry.body;
        // Parentheses count only at depth 0, so the methods of a nested class are not credited to
        // the class around it.
        int depth = 0;
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '{') {
                ++depth;
            } else if (body[i] == '}') {
                --depth;
            } else if (depth == 0 && body[i] == '(') {
                size_t start = i;
                // Walks back over the name, accepting = so that operator= is caught whole; in
                // "void setX(" it stops at the space and gives setX.
                while (start > 0
                    && (std::isalnum(static_cast<unsigned char>(body[start - 1])) || body[start - 1] == '_'
                        || body[start - 1] == '=')) {
                    --start;
                }
                std::string n = body.substr(start, i - start);
                if (n == "=" || n.empty()) {
                    continue;
                }
                if (n.size() > 1 && n.back() == '=') {
                    n = "operator=";
                }
                const size_t after = closing(body, i + 1, '(', ')');
                const size_t brace = body.find_first_of("{;:", after);
                if (brace == std::string::npos || body[brace] != '{') {
                    // Resumes after the parameter list once the loop adds one, so parentheses
                    // inside it, as in a callback type, are not read as methods.
                    i = after - 1;
                    continue;
                }
                static const std::regex qualifiers(R"(\s*(const|override|final|noexcept|\s)*)");
                if (!std::regex_match(body.substr(after, brace - after), qualifiers)) {
                    i = after - 1;
                    continue;
                }
                const size_t end = closing(body, brace + 1, '{', '}');
                out[className + "::" + n].push_back({file + " (inline)", body.substr(brace, end - brace)});
                // Skips the whole body: its calls are not read as methods, and depth stays right
                // because neither of its outer braces is counted.
                i = end - 1;
            }
        }
    }
}

} // namespace

// The stages need this order: a definition can be traced to a public method only once both the
// public and the engine headers have given their bases. The last loop checks the other direction,
// from mutating names to definitions.
TEST(EditChangeCount, EveryPublicMethodThatCanChangeAFrameCountsTheChangeInEachDefinition)
{
    // Public classes and their mutating method names.
    std::map<std::string, std::set<std::string>> mutating;
    std::map<std::string, std::vector<std::string>> bases;
    std::set<std::string> seen;
    for (const std::string& header : filesIn(kEdit + "/include", ".h")) {
        for (const auto& [name, entry] : classesOf(stripComments(readFile(header)))) {
            if (name.rfind("NQ", 0) != 0) {
                continue;
            }
            bases[name] = entry.bases;
            // The facade's methods are plain; the options are a value class whose setters reach the session
            // through options() and the process-wide font and sample rate.
            const bool all = name == "NQJXEditManager" || name == "NQJXOptions";
            for (const Method& m : methodsOf(name, entry.body, all)) {
                seen.insert(m.name);
                // In the options class only these names count as mutating; its other methods do
                // not, const or not.
                const bool optionsSetter = name == "NQJXOptions"
                    && (m.name.rfind("set", 0) == 0 || m.name.rfind("add", 0) == 0 || m.name == "operator=");
                // Elsewhere a non-const method is mutating unless listed: setVolume would go in,
                // seek stays out.
                if ((!m.isConst && name != "NQJXOptions" && kLeavesTheFrame.count(m.name) == 0) || optionsSetter) {
                    mutating[name].insert(m.name);
                }
            }
        }
    }
    // Ends the test when the scan found little or nothing, since the loops below would then have
    // nothing to check. A class that was not found gets an empty set from operator[], so its size
    // is 0.
    ASSERT_GT(mutating["NQJXRenderTrack"].size(), 30u) << "the public headers were not read from " << kEdit;
    // Catches stale entries: a listed method that was renamed or removed fails here.
    for (const std::string& name : kLeavesTheFrame) {
        EXPECT_EQ(seen.count(name), 1u) << name << " is listed as leaving the frame but no public method has the name";
    }

    std::vector<std::string> sources = filesIn(kEdit, ".cpp");
    // Engine headers serve twice: their inline bodies are checked like the .cpp files, and their
    // base lists link implementing classes to public ones. Inline bodies in the public headers are
    // not collected.
    for (const std::string& header : filesIn(kEdit, ".h")) {
        sources.push_back(header);
        for (const auto& [name, entry] : classesOf(stripComments(readFile(header)))) {
            bases[name] = entry.bases;
        }
    }
    for (const std::string& header : filesIn(kEdit + "/include", ".cpp")) {
        sources.push_back(header);
    }
    std::map<std::string, std::vector<Definition>> definitions;
    for (const std::string& path : sources) {
        collectDefinitions(path, definitions);
    }

    // The public classes a class derives from, itself included.
    std::function<void(const std::string&, std::set<std::string>&)> reach
        = [&](const std::string& c, std::set<std::string>& out) {
              // A class already in the set ends the branch, so a base reached by two ways is
              // walked once.
              if (!out.insert(c).second) {
                  return;
              }
              // An unknown class gets an empty list here. The recursion may add entries while the
              // loop runs, which is fine because std::map keeps references valid on insertion.
              for (const std::string& b : bases[c]) {
                  reach(b, out);
              }
          };
    std::map<std::string, int> defined;
    for (const auto& [qualified, list] : definitions) {
        const std::string className = qualified.substr(0, qualified.find("::"));
        const std::string method = qualified.substr(qualified.find("::") + 2);
        std::set<std::string> above;
        reach(className, above);
        std::string publicOwner;
        // If NQA has setX as a mutating method and NQAImpl derives from NQA, then NQAImpl::setX is
        // filed under NQA::setX. When several classes match, the last in name order is kept.
        for (const std::string& c : above) {
            if (mutating.count(c) != 0 && mutating[c].count(method) != 0) {
                publicOwner = c;
            }
        }
        if (publicOwner.empty()) {
            continue;
        }
        // Counted before the exemption below, so an exempt definition still satisfies the final
        // check.
        ++defined[publicOwner + "::" + method];
        auto own = kOwnCount.find(qualified);
        // An empty string in the table waives the call; any other text names the call required
        // instead of the usual one.
        if (own != kOwnCount.end() && own->second.empty()) {
            continue;
        }
        const std::string expected = own != kOwnCount.end() ? own->second : kCount;
        // Each overload must hold the call in its own body; reaching it through another method
        // does not count, nor does a commented-out call.
        for (const Definition& d : list) {
            EXPECT_NE(d.body.find(expected), std::string::npos)
                << qualified << " (" << d.where << ") changes what a frame may show (" << publicOwner
                << ") but does not call " << expected;
        }
    }
    // Every mutating method has a definition in the engine that was checked (or it was found in a class the
    // public one derives from).
    for (const auto& [owner, names] : mutating) {
        for (const std::string& name : names) {
            bool found = defined.count(owner + "::" + name) != 0;
            // A redeclared method may be filed under a derived public class: if NQB derives from
            // NQA and setX is filed as NQB::setX, reach from NQB includes NQA, so NQA::setX counts
            // as found.
            for (const auto& [qualified, count] : defined) {
                (void)count;
                std::set<std::string> above;
                reach(qualified.substr(0, qualified.find("::")), above);
                if (qualified.substr(qualified.find("::") + 2) == name && above.count(owner) != 0) {
                    found = true;
                }
            }
            EXPECT_TRUE(found) << owner << "::" << name << " has no definition in " << kEdit;
        }
    }
}
