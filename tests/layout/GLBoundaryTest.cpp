#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gl/OpenGLFunctionList.h"

// Raw GL lives in Render/gl only: every layer above it (shapes, text, audio, media, tree, effects, template,
// runtime, edit) describes its drawing to the GL layer's classes and functions (the pass runner, textures,
// render destinations, pixel readers, draw-state helpers) and never names a GL function, a GL state constant, the
// engine's GL function table or Qt's GL classes, nor includes a GL driver header. This test scans those folders
// of the source tree.

namespace fs = std::filesystem;

namespace {

// The layers above gl, which must not touch GL directly (folders of Render).
const char* const kAboveGL[] = {"shapes", "text", "audio", "media", "tree", "effects", "template", "runtime", "edit"};
// The GL layer and the layers below it, which may.
const char* const kGLAndBelow[] = {"core", "properties", "gl"};

// Files allowed to touch GL directly for a stated reason. The list only shrinks: once a file is clean the test
// fails until its entry is removed, so the list cannot outlive its reason.
const std::map<std::string, const char*> kStillMoving = {};

// The engine's own functions whose names begin like GL's (accessors of the GL layer's objects). The list only
// shrinks: a name no longer used above gl fails the test until it is removed.
const std::set<std::string> kEngineNames
    = {"glContext", "glGlobalSettings", "glSettings", "glTexture", "glVersion", "glVersionOf"};

// GL constants that are values of the GL layer's interface rather than GL calls: primitive modes
// (GLPassGeometry::mode, PassDrawing::drawQuad), texture filters (GLPassInput, SetFilter) and sampler targets
// (GLShader::setUniformTexture). Any other GL_ name above gl is state that only a raw GL call takes.
const std::set<std::string> kInterfaceConstants
    = {"GL_POINTS", "GL_LINES", "GL_LINE_LOOP", "GL_LINE_STRIP", "GL_TRIANGLES", "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN",
        "GL_NEAREST", "GL_LINEAR", "GL_TEXTURE_2D", "GL_TEXTURE_3D"};

struct Finding {
    std::string file;
    int line;
    std::string text;
};

const std::set<std::string>& glEntryPoints()
{
#define NQ_GL_NAME(kind, ret, name, params, args, empty) #name,
    static const std::set<std::string> names = {
        NQ_GL_SUITE_FUNCTIONS(NQ_GL_NAME) NQ_GL_EXTRA_FUNCTIONS(NQ_GL_NAME)
    };
#undef NQ_GL_NAME
    return names;
}

// True for an include of a GL driver header: the system, Qt and loader GL headers and the engine's function
// table, however the path to it is spelled.
bool isDriverHeader(const std::string& header)
{
    static const std::regex driver(
        R"(^(qopengl[A-Za-z0-9_]*\.h|QOpenGL[A-Za-z]*|QtGui/(qopengl[A-Za-z0-9_]*\.h|QOpenGL[A-Za-z]*)|)"
        R"(QtOpenGL/.*|GL/.*|GLES[0-9]*/.*|OpenGL/.*|EGL/.*|KHR/.*|glad/.*|epoxy/.*|)"
        R"((.*/)?gl/(Driver|OpenGLSuite|OpenGLFunctionList|EmptyOpenGL)\.h))");
    return std::regex_match(header, driver);
}

// The source with comments and string and character literals blanked (line breaks kept), so that shader text
// and prose are not taken for GL.
std::string codeOnly(const std::string& source)
{
    std::string out = source;
    enum { Code, Line, Block, String, Char, Raw } state = Code;
    std::string rawEnd;
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = ' ';
            } else if (c == 'R' && next == '"' && (i == 0 || !std::isalnum(static_cast<unsigned char>(out[i - 1])))) {
                const size_t open = out.find('(', i + 2);
                if (open == std::string::npos) {
                    break;
                }
                rawEnd = ")" + out.substr(i + 2, open - i - 2) + "\"";
                state = Raw;
                i = open;
            } else if (c == '"') {
                state = String;
            } else if (c == '\'') {
                state = Char;
            }
            break;
        case Line:
            if (c == '\n') {
                state = Code;
            } else {
                out[i] = ' ';
            }
            break;
        case Block:
            if (c == '*' && next == '/') {
                out[i] = ' ';
                out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case String:
        case Char:
            if (c == '\\') {
                out[i] = ' ';
                if (i + 1 < out.size() && out[i + 1] != '\n') {
                    out[++i] = ' ';
                }
            } else if ((state == String && c == '"') || (state == Char && c == '\'')) {
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case Raw:
            if (out.compare(i, rawEnd.size(), rawEnd) == 0) {
                i += rawEnd.size() - 1;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

// The line (from 1) of a position in a text.
int lineAt(const std::string& text, size_t position)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// Every raw use of GL in one file's text, in the order of the text: an include of a driver header; a name of a GL
// function (called, taken by address or split from its arguments by a line break) that is not one of the
// engine's; a GL constant that is not a value of the GL layer's interface (the sign of a call however it is
// made); the engine's function table or Qt's GL classes and function lookup.
std::vector<Finding> scan(const std::string& file, const std::string& source)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    static const std::regex identifier(R"(\b[A-Za-z_][A-Za-z0-9_]*\b)");
    static const std::regex glFunction(R"(gl[A-Z][A-Za-z0-9_]*)");
    static const std::regex glConstant(R"(GL_[A-Z0-9_]+)");
    static const std::regex tableType(R"(OpenGLSuite|EmptyOpenGL|QOpenGL[A-Za-z]*|PFNGL[A-Z0-9_]*|getProcAddress)");
    static const std::regex tableCall(R"(\bDriver\s*::\s*(GL|EGL|CurrentDriver)\b)");
    std::vector<std::pair<size_t, Finding>> found;
    size_t lineStart = 0;
    for (int number = 1; lineStart < source.size(); ++number) {
        const size_t end = std::min(source.find('\n', lineStart), source.size());
        const std::string line = source.substr(lineStart, end - lineStart);
        std::smatch match;
        if (std::regex_search(line, match, include) && isDriverHeader(match[1].str())) {
            found.push_back({lineStart, {file, number, "includes " + match[1].str()}});
        }
        lineStart = end + 1;
    }
    std::string code = codeOnly(source);
    // Include lines are judged above, by the header they name.
    for (size_t start = 0; start < code.size();) {
        const size_t end = std::min(code.find('\n', start), code.size());
        if (std::regex_search(code.begin() + static_cast<std::ptrdiff_t>(start),
                code.begin() + static_cast<std::ptrdiff_t>(end), include)) {
            std::fill(code.begin() + static_cast<std::ptrdiff_t>(start),
                code.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        }
        start = end + 1;
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), identifier); it != std::sregex_iterator(); ++it) {
        const std::string name = it->str();
        const size_t at = static_cast<size_t>(it->position());
        std::string text;
        if (std::regex_match(name, glFunction) && kEngineNames.count(name) == 0) {
            text = "GL function " + name;
        } else if (std::regex_match(name, glConstant) && kInterfaceConstants.count(name) == 0) {
            text = "GL constant " + name;
        } else if (std::regex_match(name, tableType)) {
            text = "GL function table " + name;
        }
        if (!text.empty()) {
            found.push_back({at, {file, lineAt(code, at), text}});
        }
    }
    for (auto it = std::sregex_iterator(code.begin(), code.end(), tableCall); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position());
        found.push_back({at, {file, lineAt(code, at), "GL function table Driver::" + (*it)[1].str()}});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Finding> out;
    for (auto& entry : found) {
        out.push_back(std::move(entry.second));
    }
    return out;
}

// The Render folder of a path relative to the source root ("" outside Render).
std::string renderFolder(const std::string& relative)
{
    if (relative.rfind("Render/", 0) != 0) {
        return "";
    }
    const size_t slash = relative.find('/', 7);
    return slash == std::string::npos ? "" : relative.substr(7, slash - 7);
}

bool guarded(const std::string& relative)
{
    const std::string folder = renderFolder(relative);
    return std::find(std::begin(kAboveGL), std::end(kAboveGL), folder) != std::end(kAboveGL);
}

// What the boundary forbids in one file: its raw GL when it lies in a folder above gl, nothing otherwise.
std::vector<Finding> boundaryFindings(const std::string& relative, const std::string& source)
{
    return guarded(relative) ? scan(relative, source) : std::vector<Finding>{};
}

// Findings as "line: text".
std::vector<std::string> described(const std::vector<Finding>& findings)
{
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        out.push_back(std::to_string(f.line) + ": " + f.text);
    }
    return out;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Each way of reaching GL a file above gl might use, with what the scan must report for it.
struct Spelling {
    const char* name;
    const char* source;
    std::vector<std::string> found; // "line: text"
};

const Spelling kSpellings[] = {
    {"through the table", "void f()\n{\n    Driver::GL()->glDrawArrays(GL_TRIANGLES, 0, 3);\n}\n",
        {"3: GL function table Driver::GL", "3: GL function glDrawArrays"}},
    {"through a saved table", "OpenGLSuite* gl = x;\ngl->glBindTexture (GL_TEXTURE_2D, 0);\n",
        {"1: GL function table OpenGLSuite", "2: GL function glBindTexture"}},
    {"through Qt's functions", "auto* f = QOpenGLContext::currentContext()->extraFunctions();\nf->glFlush();\n",
        {"1: GL function table QOpenGLContext", "2: GL function glFlush"}},
    {"a bare call", "glEnable(GL_BLEND);\n", {"1: GL function glEnable", "1: GL constant GL_BLEND"}},
    {"a call split over lines", "gl->glTexSubImage2D\n    (target, 0, 0, 0, w, h, format, type, pixels);\n",
        {"1: GL function glTexSubImage2D"}},
    {"a function taken by address", "auto finish = &OpenGLSuite::glFinish;\n",
        {"1: GL function table OpenGLSuite", "1: GL function glFinish"}},
    {"a function the engine's table lacks", "glPolygonMode(mode, fill);\n", {"1: GL function glPolygonMode"}},
    {"a looked-up function", "auto p = reinterpret_cast<PFNGLFLUSHPROC>(context->getProcAddress(name));\n",
        {"1: GL function table PFNGLFLUSHPROC", "1: GL function table getProcAddress"}},
    {"a call through an unnamed pointer, told by its constants",
        "enable(GL_DEPTH_TEST);\nclear(GL_DEPTH_BUFFER_BIT);\n",
        {"1: GL constant GL_DEPTH_TEST", "2: GL constant GL_DEPTH_BUFFER_BIT"}},
    {"a constant in a macro", "#define FLUSH_MODE GL_UNPACK_ALIGNMENT\n", {"1: GL constant GL_UNPACK_ALIGNMENT"}},
    {"the driver behind the table", "Driver::CurrentDriver()->fallbackToEmptyGL();\n",
        {"1: GL function table Driver::CurrentDriver"}},
    {"a call after a comment on the same line", "/* note */ glFlush();\n", {"1: GL function glFlush"}},
    {"driver includes",
        "#include <qopengl.h>\n#include <QOpenGLExtraFunctions>\n#include <GL/gl.h>\n#include \"gl/Driver.h\"\n"
        "#  include <QtGui/qopenglfunctions.h>\n#include \"../gl/OpenGLSuite.h\"\n#include <EGL/egl.h>\n",
        {"1: includes qopengl.h", "2: includes QOpenGLExtraFunctions", "3: includes GL/gl.h", "4: includes gl/Driver.h",
            "5: includes QtGui/qopenglfunctions.h", "6: includes ../gl/OpenGLSuite.h", "7: includes EGL/egl.h"}},
};

TEST(GLBoundary, EverySpellingOfRawGLIsFoundInEveryFolderAboveGL)
{
    for (const char* folder : kAboveGL) {
        const std::string file = std::string("Render/") + folder + "/sub/Planted.cpp";
        for (const Spelling& s : kSpellings) {
            SCOPED_TRACE(file + ": " + s.name);
            EXPECT_EQ(described(boundaryFindings(file, s.source)), s.found);
        }
    }
}

TEST(GLBoundary, TheGLLayerAndTheLayersBelowItAreNotGuarded)
{
    for (const std::string file : {"Render/gl/Planted.cpp", "Render/gl/passes/Planted.h", "Render/core/Planted.cpp",
             "Render/properties/Planted.cpp", "Render/Planted.cpp", "tests/effects/Planted.cpp"}) {
        for (const Spelling& s : kSpellings) {
            SCOPED_TRACE(file + ": " + s.name);
            EXPECT_TRUE(boundaryFindings(file, s.source).empty());
        }
    }
}

TEST(GLBoundary, TheGLLayersVocabularyAndLookalikesAreNotFindings)
{
    const Spelling cases[] = {
        {"the GL layer's own headers",
            "#include \"gl/GLShader.h\"\n#include \"gl/GLTexture.h\"\n#include \"gl/passes/PassDrawing.h\"\n"
            "#include \"gl/GLDrawState.h\"\n",
            {}},
        {"engine methods named gl...",
            "auto s = layer->glGlobalSettings();\nint v = *s->glVersion();\nauto t = source->glTexture();\n"
            "PassDrawing::glSettings(owner);\nvoid* c = manager->glContext();\n",
            {}},
        {"the interface's values and GL's types",
            "geometry.mode = GL_TRIANGLE_STRIP;\nGLPassInput(\"t\", texture, 0, GL_NEAREST);\n"
            "shader.setUniformTexture(\"s\", GL_TEXTURE_2D, id, 0);\nGLuint name = 0;\nGLenum mode = GL_LINES;\n",
            {}},
        {"comments and strings",
            "// gl->glDrawArrays(GL_TRIANGLES, 0, 3);\n/* glEnable(GL_BLEND);\n glClear(0); */\n"
            "const char* s = \"glViewport(0, 0, 1, 1)\";\nconst char* r = R\"(glFlush(GL_BLEND);\n)\";\nint x = 0;\n",
            {}},
        {"words that only contain GL names", "int myglFlush = 0;\nint xGL_BLEND = 0;\nglyphCount();\n", {}},
    };
    for (const Spelling& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(described(boundaryFindings("Render/effects/Planted.cpp", c.source)), c.found);
    }
    for (const std::string& name : kEngineNames) {
        EXPECT_EQ(glEntryPoints().count(name), 0u) << name << " is a GL function, not one of the engine's";
    }
}

TEST(GLBoundary, EveryRenderFolderLiesAboveOrBelowGL)
{
    const fs::path root(NQ_SOURCE_DIR);
    std::set<std::string> placed(std::begin(kAboveGL), std::end(kAboveGL));
    placed.insert(std::begin(kGLAndBelow), std::end(kGLAndBelow));
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(root / "Render")) {
        if (entry.is_directory()) {
            present.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(present, placed) << "a Render folder is not placed in the GL boundary's lists, or a listed one is gone";
}

TEST(GLBoundary, TheLayersAboveGLReachGLOnlyThroughTheGLLayer)
{
    const fs::path root(NQ_SOURCE_DIR);
    std::map<std::string, std::vector<Finding>> byFile;
    std::map<std::string, int> scanned;
    std::set<std::string> engineNamesUsed;
    const std::regex word(R"(\bgl[A-Z][A-Za-z0-9_]*\b)");
    for (const auto& entry : fs::recursive_directory_iterator(root / "Render")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".inc")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (!guarded(relative)) {
            continue;
        }
        ++scanned[renderFolder(relative)];
        const std::string source = readAll(entry.path());
        for (const Finding& f : boundaryFindings(relative, source)) {
            byFile[f.file].push_back(f);
        }
        const std::string code = codeOnly(source);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), word); it != std::sregex_iterator(); ++it) {
            if (kEngineNames.count(it->str()) != 0) {
                engineNamesUsed.insert(it->str());
            }
        }
    }
    for (const char* folder : kAboveGL) {
        EXPECT_GT(scanned[folder], 0) << "no source found in Render/" << folder << " under " << root;
    }

    std::ostringstream violations;
    for (const auto& [file, findings] : byFile) {
        if (kStillMoving.count(file) != 0) {
            continue;
        }
        for (const Finding& f : findings) {
            violations << "  " << f.file << ":" << f.line << ": " << f.text << "\n";
        }
    }
    EXPECT_TRUE(violations.str().empty()) << "raw GL above Render/gl (describe the drawing to the GL layer instead):\n"
                                          << violations.str();

    std::ostringstream stale;
    for (const auto& [file, reason] : kStillMoving) {
        if (byFile.count(file) == 0) {
            stale << "  " << file << " (" << reason << ")\n";
        }
    }
    for (const std::string& name : kEngineNames) {
        if (engineNamesUsed.count(name) == 0) {
            stale << "  engine name " << name << "\n";
        }
    }
    EXPECT_TRUE(stale.str().empty()) << "entries of the allow-lists that are no longer needed; remove them:\n"
                                     << stale.str();
}
