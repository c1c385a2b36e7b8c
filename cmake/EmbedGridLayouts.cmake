# Turns the collage layout table (JSON) into a source that defines GetGridLayoutDefineContent().
# Run as: cmake -DINPUT=<json> -DOUTPUT=<cpp> -P EmbedGridLayouts.cmake
# The text goes into raw literals of at most 12,000 bytes each, cut at line ends, to stay under the
# compiler's limit on one string literal.
if(NOT INPUT OR NOT OUTPUT)
    message(FATAL_ERROR "EmbedGridLayouts.cmake needs INPUT and OUTPUT")
endif()

set(piece_limit 12000)
file(READ "${INPUT}" text)
string(FIND "${text}" ")GRID\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the raw-literal delimiter )GRID\"")
endif()

set(body "")
string(LENGTH "${text}" remaining)
while(remaining GREATER 0)
    if(remaining LESS_EQUAL piece_limit)
        set(piece "${text}")
    else()
        string(SUBSTRING "${text}" 0 ${piece_limit} head)
        string(FIND "${head}" "\n" cut REVERSE)
        if(cut EQUAL -1)
            # One line longer than the limit: keep it whole.
            string(FIND "${text}" "\n" cut)
            if(cut EQUAL -1)
                math(EXPR cut "${remaining} - 1")
            endif()
        endif()
        math(EXPR cut "${cut} + 1")
        string(SUBSTRING "${text}" 0 ${cut} piece)
    endif()
    string(APPEND body "R\"GRID(${piece})GRID\",\n")
    string(LENGTH "${piece}" used)
    string(SUBSTRING "${text}" ${used} -1 text)
    math(EXPR remaining "${remaining} - ${used}")
endwhile()

set(source "// Generated at build time from SuperGridLayouts.json.
#include \"effects/image/SuperGridLayout.h\"

#include <mutex>

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kGridLayoutPieces[] = {
${body}};

} // namespace

const std::string& GetGridLayoutDefineContent()
{
    static std::string kGridLayoutDefine;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* piece : kGridLayoutPieces)
            kGridLayoutDefine += piece;
    });
    return kGridLayoutDefine;
}

} // namespace Core
} // namespace NQVideoEngine
")

file(WRITE "${OUTPUT}" "${source}")
