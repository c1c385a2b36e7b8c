/*
 * Reads colour look-up tables from text files into LutData. ParseLutFile picks a parser by file
 * extension, and SharedLutFile puts a cache in front of it, keyed by path, size and modification
 * time, so that callers can share one constant table. The .cube parser scans the whole text in
 * memory with bounded pointers, while the .3dl and .dat parsers go line by line and pass their
 * rows through reorderCube to change the axis order. A parser that fails logs the reason and
 * returns a default LutData; SharedLutFile turns a result of dimension 0 into null.
 */
#include "tree/LutParser.h"

#include "core/corelog.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <tuple>

namespace NQVideoEngine {
namespace Core {

namespace {

// Largest accepted table sizes: beyond them a table cannot be a real LUT and would only exhaust memory.
constexpr long long kMaxSize1D = 1 << 20;
constexpr long long kMaxSize3D = 256;
// Up-front room reserved for the data; larger tables grow as they are read.
constexpr size_t kMaxReservedFloats = 3 * 65 * 65 * 65;
constexpr size_t kBinaryProbeBytes = 512;

void logLine(const std::string& message, int lineNumber, const std::string& line)
{
    // The line comes from the file and may contain percent signs, so the finished text is passed
    // as an argument to "%s" and not as the format.
    const std::string text = message + std::to_string(lineNumber) + ": " + line;
    JXLogError("%s", text.c_str());
}

void logText(const std::string& text)
{
    JXLogError("%s", text.c_str());
}

// n such that n^3 is nearest the count, rounded half away from zero.
long long cubeSide(size_t count)
{
    // Rounded, not cut off, because cbrt may come out just below a whole number. 35937 entries
    // give 33; a count that is no cube also gives some n, which reorderCube then rejects.
    return std::llround(std::cbrt(static_cast<double>(count)));
}

// n^3 triples reordered so that the file's fastest axis becomes the slowest, each value divided by divisor; false
// when the input does not hold exactly n^3 triples.
bool reorderCube(const std::vector<float>& triples, long long n, float divisor, std::vector<float>& out)
{
    // The upper bound on n is tested before the products, so the allocation below stays limited.
    // out is left untouched on failure.
    if (n <= 0 || n > kMaxSize3D || static_cast<double>(n) * n * n != static_cast<double>(triples.size() / 3)
        || triples.size() % 3 != 0) {
        return false;
    }
    const size_t side = static_cast<size_t>(n);
    out.assign(side * side * side * 3, 0.0f);
    for (size_t i = 0; i < side; ++i) {
        for (size_t j = 0; j < side; ++j) {
            for (size_t k = 0; k < side; ++k) {
                // With a side of 2, output triple 1 (i = 0, j = 0, k = 1) is taken from input
                // triple 4. out must not be the same vector as triples, since it is filled with
                // zeros first.
                const size_t to = (i * side * side + j * side + k) * 3;
                const size_t from = (k * side * side + j * side + i) * 3;
                for (size_t c = 0; c < 3; ++c) {
                    out[to + c] = triples[from + c] / divisor;
                }
            }
        }
    }
    return true;
}

bool openText(const std::string& path, std::ifstream& in)
{
    // Binary mode leaves the line ends as they are in the file; the '\r' of a CRLF file is dropped
    // later by Trim.
    in.open(path, std::ios::in | std::ios::binary);
    if (!in) {
        JXLogError("无法读取文件：%s", path.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string LutParser::Trim(const std::string& text)
{
    const char* const kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        return "";
    }
    // A character other than a space exists at this point, so the search from the back also finds
    // one. For " ab " the positions are 1 and 2 and the length is 2.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 path stay intact.
std::string LutParser::ToLower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool LutParser::StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> LutParser::Split(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> tokens;
    std::string token;
    while (stream >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// Fails at the first token that does not start with a number or is out of range, and values then
// holds the ones before it. Text behind a number is accepted: "12abc" gives 12.
bool LutParser::StringToNumber(const std::vector<std::string>& tokens, std::vector<float>& values)
{
    values.clear();
    for (const std::string& token : tokens) {
        const char* start = token.c_str();
        char* end = nullptr;
        // strtof sets errno on a range error but does not clear it on success, so an old value
        // would make a good number look bad.
        errno = 0;
        const float value = std::strtof(start, &end);
        if (end == start || errno == ERANGE) {
            return false;
        }
        values.push_back(value);
    }
    return true;
}

bool LutParser::IsFileBinary(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        JXLogError("无法打开文件: %s", path.c_str());
        return false;
    }
    unsigned char probe[kBinaryProbeBytes];
    const size_t read = fread(probe, 1, sizeof(probe), file);
    fclose(file);
    size_t unprintable = 0;
    for (size_t i = 0; i < read; ++i) {
        const unsigned char c = probe[i];
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\n' && c != '\r') {
            ++unprintable;
        }
    }
    // With a full probe of 512 bytes, 52 unprintable ones are needed, as 512 / 10 is 51. An empty
    // file counts as text. Bytes above 0x7E count as unprintable, so a text full of non-ASCII
    // comments can be taken for binary.
    return unprintable > read / 10;
}

LutData LutParser::ParseLutFile(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // The extension keeps its dot. If the only dot is in a directory name, the rest of the path is
    // compared and matches none of the types.
    const std::string extension = dot == std::string::npos ? "" : ToLower(path.substr(dot));
    if (extension == ".cube") {
        return ParseLutCube(path);
    }
    if (extension == ".3dl") {
        return ParseLut3DL(path);
    }
    // A .dat file judged binary falls through to the unsupported message. One that cannot be
    // opened counts as not binary, and the text parser then reports the failure.
    if (extension == ".dat" && !IsFileBinary(path)) {
        return ParseLutDatText(path);
    }
    JXLogError("不支持的LUT文件: %s", path.c_str());
    return LutData();
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

const char* skipSpaces(const char* p, const char* end)
{
    while (p < end && isSpace(*p)) {
        ++p;
    }
    return p;
}

// One float in the forms stream extraction reads (an optional sign, digits, a fraction, an exponent) at p,
// which moves past it; false when there is none or it is out of range.
bool readFloat(const char*& p, const char* end, float& value)
{
    const char* q = p;
    // from_chars does not accept a leading '+', so it is stepped over here; "+-1" is still
    // refused, because after a plus no minus is allowed.
    const bool plus = q < end && *q == '+';
    if (plus) {
        ++q;
    }
    const char* digits = q < end && *q == '-' && !plus ? q + 1 : q;
    // Requiring a digit or a point keeps out "inf" and "nan", which from_chars would accept.
    if (digits >= end || !((*digits >= '0' && *digits <= '9') || *digits == '.')) {
        return false;
    }
    const std::from_chars_result r = std::from_chars(q, end, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr == q) {
        return false;
    }
    p = r.ptr;
    return true;
}

// Nothing but spaces, or a "#" comment, from p to the end of the line.
bool restIsBlank(const char* p, const char* end)
{
    p = skipSpaces(p, end);
    return p == end || *p == '#';
}

// Compares in place without copying the line. prefix must be given in lower case, as only the
// file's text is converted. It tests a beginning, not a whole word.
bool startsWithLower(const char* p, const char* end, const char* prefix)
{
    for (; *prefix != '\0'; ++prefix, ++p) {
        if (p >= end) {
            return false;
        }
        const char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (c != *prefix) {
            return false;
        }
    }
    return true;
}

// The whole file, or false when it cannot be read.
bool readWhole(const std::string& path, std::string& text)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        JXLogError("无法读取文件：%s", path.c_str());
        return false;
    }
    char buffer[1 << 16];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, read);
    }
    // fread returns 0 both at the end and on an error, so only ferror tells a complete text from a
    // partial one.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        JXLogError("无法读取文件：%s", path.c_str());
    }
    return !failed;
}

// The table size after a size keyword: a whole number and nothing else on the line.
bool readSize(const char* p, const char* end, long long& size)
{
    p = skipSpaces(p, end);
    const char* digits = p < end && (*p == '+' || *p == '-') ? p + 1 : p;
    if (digits >= end || *digits < '0' || *digits > '9') {
        return false;
    }
    // A plus is skipped for from_chars, a minus is passed on, so "-5" is read as a number and
    // refused by the caller's range check. "33 # note" is accepted, "33.0" is not, because ".0"
    // remains.
    const std::from_chars_result r = std::from_chars(p < digits && *p == '+' ? digits : p, end, size);
    return r.ec == std::errc() && restIsBlank(r.ptr, end);
}

} // namespace

namespace {

// A file that is rewritten gets another size or time and so another key; its old table is no
// longer found and goes once nobody holds it.
struct CacheKey {
    std::string path;
    long long size;
    long long modifiedSeconds;
    long long modifiedNanoseconds;
    bool operator<(const CacheKey& o) const
    {
        return std::tie(path, size, modifiedSeconds, modifiedNanoseconds)
            < std::tie(o.path, o.size, o.modifiedSeconds, o.modifiedNanoseconds);
    }
};

// Tables still held by someone, and the last few parsed ones kept alive.
struct LutCache {
    std::mutex mutex;
    std::map<CacheKey, std::weak_ptr<const LutData>> tables;
    std::vector<std::shared_ptr<const LutData>> recent;
};

// Counts parses, not uses: a cache hit does not move a table forward. The fifth parsed table
// pushes out the first, which can still be found through tables while a caller holds it.
constexpr size_t kRecentTables = 4;

LutCache& lutCache()
{
    // A local static is built at the first call, and the language makes that safe when several
    // threads arrive together.
    static LutCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const LutData> LutParser::SharedLutFile(const std::string& path)
{
    struct stat info { };
    if (stat(path.c_str(), &info) != 0) {
        JXLogError("无法读取文件：%s", path.c_str());
        return nullptr;
    }
    // The key is taken before parsing. If the file changes in between, the next call sees a new
    // time or size and parses again.
    const CacheKey key{path, static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
        static_cast<long long>(info.st_mtim.tv_nsec)};
    LutCache& cache = lutCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto found = cache.tables.find(key);
        if (found != cache.tables.end()) {
            // lock() tests and takes ownership in one step, so the table cannot expire between the
            // check and the return.
            if (std::shared_ptr<const LutData> held = found->second.lock()) {
                return held;
            }
            cache.tables.erase(found);
        }
    }
    // Parsed outside the lock: two first callers of one file may both parse it, and the later one is kept.
    auto parsed = std::make_shared<const LutData>(ParseLutFile(path));
    // Failures are not cached, so each call for a bad file reads and logs it again.
    if (parsed->dimension == 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Entries whose table is gone are swept at each successful parse; otherwise keys of changed
    // files would pile up in the map.
    for (auto it = cache.tables.begin(); it != cache.tables.end();) {
        it = it->second.expired() ? cache.tables.erase(it) : std::next(it);
    }
    cache.tables[key] = parsed;
    cache.recent.push_back(parsed);
    if (cache.recent.size() > kRecentTables) {
        cache.recent.erase(cache.recent.begin());
    }
    return parsed;
}

// Takes header keywords until the first line that is none of them, then expects colour rows only.
// The rows keep the file's order, with no call of reorderCube, and their number is checked against
// the declared size at the end.
LutData LutParser::ParseLutCube(const std::string& path)
{
    std::string text;
    if (!readWhole(path, text)) {
        return LutData();
    }
    LutData lut;
    bool inHeader = true;
    int lineNumber = 0;
    const char* cursor = text.data();
    const char* const fileEnd = text.data() + text.size();
    while (cursor < fileEnd) {
        const char* newline = static_cast<const char*>(memchr(cursor, '\n', static_cast<size_t>(fileEnd - cursor)));
        const char* lineEnd = newline ? newline : fileEnd;
        const char* next = newline ? newline + 1 : fileEnd;
        ++lineNumber;
        const char* begin = skipSpaces(cursor, lineEnd);
        // Also removes the '\r' of CRLF files, so a line holding nothing else counts as empty.
        while (lineEnd > begin && isSpace(lineEnd[-1])) {
            --lineEnd;
        }
        // Moved on before the first continue below; without that, a skipped line would be read
        // forever.
        cursor = next;
        if (begin == lineEnd || *begin == '#') {
            continue;
        }
        if (inHeader) {
            const std::string line(begin, lineEnd);
            const char* keywordEnd = begin;
            while (keywordEnd < lineEnd && !isSpace(*keywordEnd)) {
                ++keywordEnd;
            }
            std::istringstream values(std::string(keywordEnd, lineEnd));
            if (startsWithLower(begin, lineEnd, "title")) {
                continue;
            }
            const bool is1D = startsWithLower(begin, lineEnd, "lut_1d_size");
            if (is1D || startsWithLower(begin, lineEnd, "lut_3d_size")) {
                long long size = 0;
                // The limits are checked before size is cubed and cast to int, so neither can
                // overflow.
                if (!readSize(keywordEnd, lineEnd, size) || size <= 0 || size > (is1D ? kMaxSize1D : kMaxSize3D)) {
                    logLine(is1D ? "解析 'LUT_1D_SIZE' 失败. 行 " : "解析 'LUT_3D_SIZE' 失败. 行 ", lineNumber, line);
                    return LutData();
                }
                lut.dimension = is1D ? 1 : 3;
                lut.size = static_cast<int>(size);
                const size_t floats = 3 * static_cast<size_t>(is1D ? size : size * size * size);
                // Reserving is only a saving of reallocations. A side of 33 needs 3 * 35937 =
                // 107811 floats and is reserved in full; from a side of 66 on the cap of 823875
                // applies.
                lut.data.reserve(std::min(floats, kMaxReservedFloats));
                continue;
            }
            if (startsWithLower(begin, lineEnd, "lut_2d_size")) {
                logLine("不支持 'LUT_2D_SIZE' 标签. 行 ", lineNumber, line);
                return LutData();
            }
            const bool isMin = startsWithLower(begin, lineEnd, "domain_min");
            if (isMin || startsWithLower(begin, lineEnd, "domain_max")) {
                std::array<float, 3>& domain = isMin ? lut.domainMin : lut.domainMax;
                if (!(values >> domain[0] >> domain[1] >> domain[2])) {
                    logLine(isMin ? "解析 'DOMAIN_MIN' 失败. 行 " : "解析 'DOMAIN_MAX' 失败. 行 ", lineNumber, line);
                    return LutData();
                }
                continue;
            }
            if (startsWithLower(begin, lineEnd, "lut_1d_input_range")
                || startsWithLower(begin, lineEnd, "lut_3d_input_range")) {
                float lo = 0;
                float hi = 0;
                if (!(values >> lo >> hi)) {
                    logLine("解析 'LUT_3D_INPUT_RANGE' 失败. 行 ", lineNumber, line);
                    return LutData();
                }
                // One pair of limits serves all three channels.
                lut.domainMin = {{lo, lo, lo}};
                lut.domainMax = {{hi, hi, hi}};
                continue;
            }
            // The line that ends the header is itself read as a colour row below. Keywords are not
            // recognised from here on, so an unknown keyword, or a known one after the first row,
            // fails as a bad colour.
            inHeader = false;
        }
        // Three numbers a row; text after them is ignored, but a fourth number means the rows are not RGB.
        float rgb[3];
        const char* p = begin;
        bool ok = true;
        for (int c = 0; c < 3 && ok; ++c) {
            p = skipSpaces(p, lineEnd);
            ok = readFloat(p, lineEnd, rgb[c]);
        }
        float extra = 0.0f;
        const char* after = skipSpaces(p, lineEnd);
        // "0.1 0.2 0.3 0.4" is refused, "0.1 0.2 0.3 # note" is accepted. Text directly attached
        // to the third number leaves p == after and is not examined.
        if (!ok || (p != after && readFloat(after, lineEnd, extra))) {
            logLine("无法解析颜色值 (应为3个浮点数). 行 ", lineNumber, std::string(begin, lineEnd));
            return LutData();
        }
        lut.data.insert(lut.data.end(), rgb, rgb + 3);
    }

    const size_t triples = lut.data.size() / 3;
    if (lut.dimension == 3) {
        // The cast comes first so that the whole product is computed in size_t.
        const size_t expected = static_cast<size_t>(lut.size) * lut.size * lut.size;
        if (triples != expected) {
            logText("3D LUT 数据数量错误：读取 " + std::to_string(triples) + " 个，但预期 " + std::to_string(expected)
                + " 个.");
            return LutData();
        }
    } else if (lut.dimension == 1) {
        if (triples != static_cast<size_t>(lut.size)) {
            logText("1D LUT 数据数量错误：读取 " + std::to_string(triples) + " 个，但预期 " + std::to_string(lut.size)
                + " 个.");
            return LutData();
        }
    } else {
        logText("未指定 LUT 类型（未包含 LUT_1D_SIZE 或 LUT_3D_SIZE 标签）.");
        return LutData();
    }
    return lut;
}

// Sorts lines by how many numbers they hold: four or more are the shaper row, three are a table
// entry, one or two are ignored. Of the shaper row only the count is used, as the side of the
// cube; without such a row the side is worked out from the number of entries.
LutData LutParser::ParseLut3DL(const std::string& path)
{
    std::ifstream in;
    if (!openText(path, in)) {
        return LutData();
    }
    std::vector<float> triples;
    size_t shaperCount = 0;
    float maximum = 0;
    int lineNumber = 0;
    std::string raw;
    std::vector<float> numbers;
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::vector<std::string> tokens = Split(Trim(raw));
        if (tokens.empty() || StartsWith(tokens[0], "#")) {
            continue;
        }
        if (StartsWith(tokens[0], "<")) {
            JXLogError("Error parsing .3dl file. Not expecting a line starting with \"<\". Line: %d", lineNumber);
            return LutData();
        }
        // Lines with a word in them, such as "Mesh 4 12", are skipped. "3DMESH" reads as the
        // single number 3 and is then dropped for its count.
        if (!StringToNumber(tokens, numbers)) {
            continue;
        }
        if (numbers.size() >= 4) {
            if (shaperCount > 0) {
                JXLogError("Error parsing .3dl file. Appears to contain more than 1 shaper LUT. Line: %d", lineNumber);
                return LutData();
            }
            shaperCount = numbers.size();
        } else if (numbers.size() == 3) {
            for (float v : numbers) {
                // Starts from 0, so negative values never raise it. The largest entry later
                // becomes 1 through the division in reorderCube.
                maximum = std::max(maximum, v);
            }
            triples.insert(triples.end(), numbers.begin(), numbers.end());
        }
    }

    LutData lut;
    if (triples.empty()) {
        if (shaperCount == 0) {
            JXLogError("Error parsing .3dl file. Does not appear to contain a valid shaper LUT or a 3D LUT.");
            return LutData();
        }
        // A file with just a shaper row yields a size but no data, and dimension keeps its
        // default. The clamp keeps the cast within int.
        lut.size = static_cast<int>(std::min<size_t>(shaperCount, INT32_MAX));
        return lut;
    }
    const long long n = shaperCount > 0 ? static_cast<long long>(shaperCount) : cubeSide(triples.size() / 3);
    // The maximum is the divisor for all entries, so zero and infinity have to be ruled out first;
    // strtof accepts "inf" as a number.
    if (!(maximum > 0) || !std::isfinite(maximum)) {
        JXLogError("Error parsing .3dl file. The table holds no positive values.");
        return LutData();
    }
    // A shaper row of 17 numbers demands exactly 17 * 17 * 17 = 4913 entries; another count ends
    // here.
    if (!reorderCube(triples, n, maximum, lut.data)) {
        JXLogError("Error parsing .3dl file. Expected %lld^3 entries, found %zu.", n, triples.size() / 3);
        return LutData();
    }
    lut.size = static_cast<int>(n);
    lut.dimension = 3;
    lut.domainMax = {{maximum, maximum, maximum}};
    return lut;
}

// Such a file states no size, so the side comes from the number of usable rows, and values are
// kept unscaled through a divisor of 1. A file that cannot be opened leaves rows empty and ends in
// the same error as one without data.
LutData LutParser::ParseLutDatText(const std::string& path)
{
    std::ifstream in;
    std::vector<float> rows;
    if (openText(path, in)) {
        std::string raw;
        while (std::getline(in, raw)) {
            const std::string line = Trim(raw);
            if (line.empty() || line[0] == '#' || line[0] == '/' || line[0] == ';') {
                continue;
            }
            std::istringstream values(line);
            float row[4];
            int count = 0;
            float value;
            // Only three or four numbers make a row, so counting stops at five.
            while (count < 5 && values >> value) {
                if (count < 4) {
                    row[count] = value;
                }
                ++count;
            }
            // Of four numbers the last is dropped. Reading stops at the first word, so "0.1 0.2
            // 0.3 abc" still counts as a row of three, while rows of one, two or five and more
            // numbers are skipped without a message.
            if (count == 3 || count == 4) {
                rows.insert(rows.end(), row, row + 3);
            }
        }
    }
    if (rows.empty()) {
        JXLogError("文本模式下未发现有效数据: %s", path.c_str());
        return LutData();
    }
    const long long n = cubeSide(rows.size() / 3);
    LutData lut;
    if (!reorderCube(rows, n, 1.0f, lut.data)) {
        JXLogError("LUT data file holds %zu rows, not a whole cube: %s", rows.size() / 3, path.c_str());
        return LutData();
    }
    lut.size = static_cast<int>(n);
    lut.dimension = 3;
    return lut;
}

LutData LutParser::ParseLutDatBinary(const std::string& path)
{
    return LutData();
}

} // namespace Core
} // namespace NQVideoEngine
