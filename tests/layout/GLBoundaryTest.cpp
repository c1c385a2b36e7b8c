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

// Raw GL lives in Render/gl only: the effects, the text engine and the editing API describe their drawing to the
// GL layer's classes (the pass runner, textures, framebuffers, draw-state helpers) and never call a GL entry
// point or include a GL driver header themselves. This test scans those folders of the source tree.

namespace fs = std::filesystem;

namespace {

// The folders that must not touch GL directly, relative to the source root.
const char* const kGuardedFolders[] = {"Render/effects", "Render/text", "Render/edit"};

// Files allowed to touch GL directly for a stated reason. The list only shrinks: once a file is clean the test
// fails until its entry is removed, so the list cannot outlive its reason.
const std::map<std::string, const char*> kStillMoving = {};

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

// True for an include of a GL driver header: the system and Qt GL headers and the engine's function table.
bool isDriverHeader(const std::string& header)
{
    static const std::regex driver(R"(^(qopengl[A-Za-z0-9_]*\.h|QOpenGL[A-Za-z]*|QtGui/(qopengl[A-Za-z0-9_]*\.h|QOpenGL[A-Za-z]*)|)"
                                   R"(GL/.*|GLES[0-9]*/.*|OpenGL/.*|EGL/.*|KHR/.*|)"
                                   R"(gl/(Driver|OpenGLSuite|OpenGLFunctionList|EmptyOpenGL)\.h))");
    return std::regex_match(header, driver);
}

// The source with comments and string and character literals blanked (line breaks kept), so that shader text
// and prose are not taken for calls.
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

// Every direct GL call (a name of the GL function table followed by an opening parenthesis), every use of the
// engine's table itself and every include of a driver header in one file's text.
std::vector<Finding> scan(const std::string& file, const std::string& source)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    static const std::regex call(R"(\b(gl[A-Z][A-Za-z0-9_]*)\s*\()");
    static const std::regex table(R"(\b(Driver\s*::\s*GL\s*\(|OpenGLSuite\b))");
    std::vector<Finding> found;
    std::istringstream raw(source);
    std::istringstream code(codeOnly(source));
    std::string rawLine;
    std::string codeLine;
    for (int number = 1; std::getline(raw, rawLine) && std::getline(code, codeLine); ++number) {
        std::smatch match;
        if (std::regex_search(rawLine, match, include)) {
            if (isDriverHeader(match[1].str())) {
                found.push_back({file, number, "includes " + match[1].str()});
            }
            continue;
        }
        for (auto it = std::sregex_iterator(codeLine.begin(), codeLine.end(), call); it != std::sregex_iterator();
             ++it) {
            if (glEntryPoints().count((*it)[1].str()) != 0) {
                found.push_back({file, number, "calls " + (*it)[1].str()});
            }
        }
        if (std::regex_search(codeLine, match, table)) {
            found.push_back({file, number, "uses the GL function table (" + match[1].str() + ")"});
        }
    }
    return found;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(GLBoundary, ScannerFindsCallsTableUsesAndDriverIncludesButNotLookalikes)
{
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> found; // "line: text"
    };
    const Case cases[] = {
        {"table call", "void f()\n{\n    Driver::GL()->glDrawArrays(GL_TRIANGLES, 0, 3);\n}\n",
            {"3: calls glDrawArrays", "3: uses the GL function table (Driver::GL()"}},
        {"call through a saved table", "OpenGLSuite* gl = x;\ngl->glBindTexture (GL_TEXTURE_2D, 0);\n",
            {"1: uses the GL function table (OpenGLSuite)", "2: calls glBindTexture"}},
        {"bare call", "glEnable(GL_BLEND);\n", {"1: calls glEnable"}},
        {"driver includes",
            "#include <qopengl.h>\n#include <QOpenGLExtraFunctions>\n#include <GL/gl.h>\n#include \"gl/Driver.h\"\n"
            "#  include <QtGui/qopenglfunctions.h>\n",
            {"1: includes qopengl.h", "2: includes QOpenGLExtraFunctions", "3: includes GL/gl.h",
                "4: includes gl/Driver.h", "5: includes QtGui/qopenglfunctions.h"}},
        {"the GL layer's own headers are fine",
            "#include \"gl/GLShader.h\"\n#include \"gl/GLTexture.h\"\n#include \"gl/passes/PassDrawing.h\"\n", {}},
        {"engine methods named gl...", "auto s = layer->glGlobalSettings();\nint v = *s->glVersion();\n"
                                       "auto t = source->glTexture();\nPassDrawing::glSettings(owner);\n",
            {}},
        {"comments and strings", "// gl->glDrawArrays(GL_TRIANGLES, 0, 3);\n/* glEnable(GL_BLEND);\n glClear(0); */\n"
                                 "const char* s = \"glViewport(0, 0, 1, 1)\";\n"
                                 "const char* r = R\"(glFlush();\n)\";\nint x = 0;\n",
            {}},
        {"a call after a comment on the same line", "/* note */ glFlush();\n", {"1: calls glFlush"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        for (const Finding& f : scan("snippet", c.source)) {
            got.push_back(std::to_string(f.line) + ": " + f.text);
        }
        EXPECT_EQ(got, c.found);
    }
}

TEST(GLBoundary, EffectsTextAndEditReachGLOnlyThroughTheGLLayer)
{
    const fs::path root(NQ_SOURCE_DIR);
    std::map<std::string, std::vector<Finding>> byFile;
    int scanned = 0;
    for (const char* folder : kGuardedFolders) {
        ASSERT_TRUE(fs::is_directory(root / folder)) << (root / folder);
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            ++scanned;
            for (const Finding& f : scan(relative, readAll(entry.path()))) {
                byFile[f.file].push_back(f);
            }
        }
    }
    EXPECT_GT(scanned, 100) << "the source tree was not found under " << root;

    std::ostringstream violations;
    for (const auto& [file, findings] : byFile) {
        if (kStillMoving.count(file) != 0) {
            continue;
        }
        for (const Finding& f : findings) {
            violations << "  " << f.file << ":" << f.line << ": " << f.text << "\n";
        }
    }
    EXPECT_TRUE(violations.str().empty())
        << "raw GL outside Render/gl (describe the drawing to the GL layer instead):\n"
        << violations.str();

    std::ostringstream stale;
    for (const auto& [file, reason] : kStillMoving) {
        if (byFile.count(file) == 0) {
            stale << "  " << file << " (" << reason << ")\n";
        }
    }
    EXPECT_TRUE(stale.str().empty()) << "files of the allow-list that no longer touch GL; remove their entries:\n"
                                     << stale.str();
}
