#include "edit/SRTParser.h"

#include "core/corelog.h"
#include "template/PackedFileIO.h"

namespace NQVideoEngine {
namespace Tindra {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool digitsAt(const std::string& s, size_t at, size_t count)
{
    if (at + count > s.size()) {
        return false;
    }
    for (size_t i = at; i < at + count; ++i) {
        if (!isDigit(s[i])) {
            return false;
        }
    }
    return true;
}

// HH:MM:SS,mmm at the position.
bool timeAt(const std::string& s, size_t at)
{
    return at + 12 <= s.size() && digitsAt(s, at, 2) && s[at + 2] == ':' && digitsAt(s, at + 3, 2) && s[at + 5] == ':'
        && digitsAt(s, at + 6, 2) && s[at + 8] == ',' && digitsAt(s, at + 9, 3);
}

// Exactly "HH:MM:SS,mmm --> HH:MM:SS,mmm".
bool isTimeLine(const std::string& line)
{
    return line.size() == 29 && timeAt(line, 0) && line.compare(12, 5, " --> ") == 0 && timeAt(line, 17);
}

int64_t fieldAt(const std::string& s, size_t at, size_t count)
{
    int64_t value = 0;
    for (size_t i = at; i < at + count; ++i) {
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

int64_t millisecondsOf(const std::string& time)
{
    return fieldAt(time, 0, 2) * 3600000 + fieldAt(time, 3, 2) * 60000 + fieldAt(time, 6, 2) * 1000
        + fieldAt(time, 9, 3);
}

void dropOneLineFeed(std::string& s)
{
    if (!s.empty() && s.back() == '\n') {
        s.pop_back();
    }
}

// The non-blank lines, each without its last carriage return; false (logged) for a file that is no regular
// file or is larger than the limit.
bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    std::string text;
    if (!PackedFileIO::readAll(path, text, "SRT file", SRTParser::kMaxFileBytes)) {
        return false;
    }
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find('\n', from);
        if (to == std::string::npos) {
            to = text.size();
        }
        std::string line = text.substr(from, to - from);
        from = to + 1;
        if (line.empty() || line == "\r") {
            continue;
        }
        const size_t cr = line.rfind('\r');
        if (cr != std::string::npos) {
            line.erase(cr, 1);
        }
        lines.push_back(std::move(line));
    }
    return true;
}

} // namespace

// A cue header is a line ending in decimal digits (the index; the match may begin inside the line) directly
// followed by a time line. Matching works line by line, so no input length can exhaust the stack. The tokens
// are: the text before the first header (dropped), then per cue its index, start, end and the text up to the
// next header (the last cue's text only when not empty).
SRTParser::SRTParser(const std::string& path)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines)) {
        JXLogError("SRT file cannot be read: %s", path.c_str());
        return;
    }
    std::vector<std::string> tokens;
    std::string pending;
    bool matched = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        size_t digits = line.size();
        while (digits > 0 && isDigit(line[digits - 1])) {
            --digits;
        }
        if (digits < line.size() && i + 1 < lines.size() && isTimeLine(lines[i + 1])) {
            pending.append(line, 0, digits);
            tokens.push_back(std::move(pending));
            pending.clear();
            tokens.push_back(line.substr(digits));
            tokens.push_back(lines[i + 1].substr(0, 12));
            tokens.push_back(lines[i + 1].substr(17, 12));
            matched = true;
            ++i;
            continue;
        }
        pending += line;
        pending += '\n';
    }
    if (!matched) {
        if (!lines.empty()) {
            JXLogError("SRT file has no cue: %s", path.c_str());
        }
        return;
    }
    if (!pending.empty()) {
        tokens.push_back(std::move(pending));
    }
    tokens.erase(tokens.begin());
    if (tokens.size() % 4 != 0) {
        JXLogError("SRT File is incorrect!");
        return;
    }
    items.reserve(tokens.size() / 4);
    for (size_t i = 0; i < tokens.size(); i += 4) {
        SubtitleItem item;
        item.start = millisecondsOf(tokens[i + 1]);
        item.end = millisecondsOf(tokens[i + 2]);
        item.text = std::move(tokens[i + 3]);
        dropOneLineFeed(item.text);
        items.push_back(std::move(item));
    }
}

SRTParser::~SRTParser() = default;

} // namespace Tindra
} // namespace NQVideoEngine
