/*
 * Reads SVG text into a list of shapes whose outlines are cubic curves in document coordinates,
 * each with its fill, stroke and line settings. A DocumentReader walks the XML once, keeps a stack
 * of inherited styles for the open elements, and sends each drawable element through a
 * PathBuilder. Gradients may be defined after the shapes that use them, so gradient paints are
 * queued and resolved only after the last element. One segment budget is shared by all shapes of a
 * document. Bad paths, bad transforms and broken XML fail the whole read, while a bad style value
 * is passed over and a gradient that cannot be resolved leaves a default paint.
 */
#include "edit/SvgDocumentReader.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Tindra {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Control point distance for a quarter of a unit circle drawn as one cubic: 4/3 * tan(90° / 4).
constexpr float kKappa = 0.5522847493f;

// ---- affine transforms [a b c d e f] ----

struct Xform {
    // Maps x to a*x + c*y + e and y to b*x + d*y + f; a new Xform is the identity.
    double m[6] = {1, 0, 0, 1, 0, 0};

    static Xform of(double a, double b, double c, double d, double e, double f)
    {
        Xform t;
        t.m[0] = a;
        t.m[1] = b;
        t.m[2] = c;
        t.m[3] = d;
        t.m[4] = e;
        t.m[5] = f;
        return t;
    }
    // this ∘ o: o is applied first.
    Xform operator*(const Xform& o) const
    {
        // translate(10, 0) * scale(2) gives [2 0 0 2 10 0], which takes the point (1, 0) to (12,
        // 0): doubled first, then moved.
        const double* a = m;
        const double* b = o.m;
        return of(a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
            a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]);
    }
    // x and y are taken by value, so the outputs may be the very floats the inputs came from;
    // addShape transforms its points in place this way.
    void apply(double x, double y, float& ox, float& oy) const
    {
        ox = static_cast<float>(m[0] * x + m[2] * y + m[4]);
        oy = static_cast<float>(m[1] * x + m[3] * y + m[5]);
    }
    // Square root of the factor by which areas grow: scale(2, 8) gives 4. A stroke has one width,
    // so an uneven scale has to be reduced to one number.
    double scale() const { return std::sqrt(std::fabs(m[0] * m[3] - m[1] * m[2])); }
};

// ---- scanning ----

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A cursor over a string that must outlive it. Callers also move p themselves, and have to keep it
// at or before end.
struct Scanner {
    const char* p;
    const char* end;

    explicit Scanner(const std::string& s)
        : p(s.data())
        , end(s.data() + s.size())
    {
    }
    // The scanner points into the text: a temporary would be gone before the scan.
    explicit Scanner(std::string&&) = delete;
    bool atEnd() const { return p >= end; }
    void skipSpace()
    {
        while (p < end && isSpace(*p)) {
            ++p;
        }
    }
    // White space with at most one comma.
    void skipSeparator()
    {
        // A second comma is left in place, so "1,,2" fails at the next number instead of being
        // read as two values.
        skipSpace();
        if (p < end && *p == ',') {
            ++p;
            skipSpace();
        }
    }
    // Looks ahead without moving, to tell whether a path command repeats with more arguments. A
    // lone "." passes here and is then refused by number().
    bool startsNumber() const
    {
        if (p >= end) {
            return false;
        }
        const char c = *p;
        if (isDigit(c) || c == '.') {
            return true;
        }
        if (c == '+' || c == '-') {
            return p + 1 < end && (isDigit(p[1]) || p[1] == '.');
        }
        return false;
    }
    // An SVG number: sign, digits, fraction, exponent. "1.5.5" reads 1.5, then .5; an "e" not followed by
    // an exponent's digits is left (as in "1em").
    bool number(double& out)
    {
        // The scan runs on a copy of p, so after a failure both p and out are as they were.
        const char* q = p;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negative = *q == '-';
            ++q;
        }
        double value = 0;
        bool digits = false;
        while (q < end && isDigit(*q)) {
            value = value * 10 + (*q - '0');
            digits = true;
            ++q;
        }
        if (q < end && *q == '.') {
            ++q;
            double scale = 0.1;
            while (q < end && isDigit(*q)) {
                // "2.25" comes out as 2 + 2 * 0.1 + 5 * 0.01.
                value += (*q - '0') * scale;
                scale *= 0.1;
                digits = true;
                ++q;
            }
        }
        // Refuses a sign or a point without any digit, such as "-" or ".".
        if (!digits) {
            return false;
        }
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            bool expNegative = false;
            if (e < end && (*e == '+' || *e == '-')) {
                expNegative = *e == '-';
                ++e;
            }
            if (e < end && isDigit(*e)) {
                int exponent = 0;
                while (e < end && isDigit(*e)) {
                    // The cap keeps a long run of exponent digits from overflowing the int. 10 to
                    // the power of 10000 is already infinite in a double, so the cap changes no
                    // result.
                    exponent = std::min(exponent * 10 + (*e - '0'), 10000);
                    ++e;
                }
                value *= std::pow(10.0, expNegative ? -exponent : exponent);
                q = e;
            }
        }
        // Catches overflow from many digits or a large exponent, and 0 times infinity, which is
        // not a number. The limit lies just below the largest float, so the value read stays
        // finite when it is cast to float.
        if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
            return false;
        }
        out = negative ? -value : value;
        p = q;
        return true;
    }
    // An arc flag: a single "0" or "1", which needs no separator after it.
    bool flag(bool& out)
    {
        // In "0 015 5" the rotation 0 is followed by the flags 0 and 1 and the end point 5, 5.
        // Read as a number, "015" would swallow both flags and the x value.
        skipSeparator();
        if (p < end && (*p == '0' || *p == '1')) {
            out = *p == '1';
            ++p;
            return true;
        }
        return false;
    }
    bool numberArg(double& out)
    {
        skipSeparator();
        return number(out);
    }
};

// ---- path building ----

// Takes at most budget segments (the budget shrinks with every one); overflowed() tells when one more came.
class PathBuilder {
public:
    // Finished sub-paths are appended to out, and the budget is the caller's own variable, so what
    // one builder uses up is gone for the next.
    PathBuilder(std::vector<SvgPath>& out, size_t& budget)
        : mOut(out)
        , mBudget(budget)
    {
    }
    // Stores the sub-path still open at the end. The output list is therefore complete only once
    // the builder is gone, and must not be read before that.
    ~PathBuilder() { finish(); }

    // Ends the sub-path before it, without closing it, and takes nothing from the budget.
    void moveTo(double x, double y)
    {
        finish();
        mCurrent.points = {static_cast<float>(x), static_cast<float>(y)};
        mOpen = true;
        mX = mStartX = x;
        mY = mStartY = y;
    }
    void lineTo(double x, double y)
    {
        // Outlines hold nothing but cubics, so a line gets control points at its thirds: from (0,
        // 0) to (9, 3) they are (3, 1) and (6, 2).
        const double dx = x - mX;
        const double dy = y - mY;
        cubicTo(mX + dx / 3, mY + dy / 3, x - dx / 3, y - dy / 3, x, y);
    }
    void cubicTo(double x1, double y1, double x2, double y2, double x, double y)
    {
        // The segment is dropped and the pen stays where it is. Callers have to ask overflowed()
        // afterwards, as nothing else reports the loss.
        if (mBudget == 0) {
            mOverflowed = true;
            return;
        }
        --mBudget;
        // After a close there is no open sub-path, and drawing goes on in a new one that starts at
        // the pen.
        ensureOpen();
        const double v[6] = {x1, y1, x2, y2, x, y};
        for (double c : v) {
            mCurrent.points.push_back(static_cast<float>(c));
        }
        mX = x;
        mY = y;
    }
    void quadTo(double qx, double qy, double x, double y)
    {
        // Raises the quadratic to the same curve as a cubic. From (0, 0) over (3, 6) to (6, 0) the
        // control points become (2, 4) and (4, 4).
        cubicTo(mX + 2.0 / 3.0 * (qx - mX), mY + 2.0 / 3.0 * (qy - mY), x + 2.0 / 3.0 * (qx - x),
            y + 2.0 / 3.0 * (qy - y), x, y);
    }
    void arcTo(double rx, double ry, double degrees, bool largeArc, bool sweep, double x, double y);
    void close()
    {
        // Closing twice, or before any move, does nothing.
        if (!mOpen) {
            return;
        }
        // The closing line is a real segment and uses budget. It is left out when the last curve
        // already ended on the start, which the comparison finds only if the coordinates are
        // exactly equal.
        if (mX != mStartX || mY != mStartY) {
            lineTo(mStartX, mStartY);
        }
        mCurrent.closed = true;
        finish();
        // The pen returns to the start of the closed sub-path, where a following relative command
        // or new sub-path begins.
        mX = mStartX;
        mY = mStartY;
    }
    double x() const { return mX; }
    double y() const { return mY; }
    bool overflowed() const { return mOverflowed; }

private:
    void ensureOpen()
    {
        if (!mOpen) {
            mCurrent.points = {static_cast<float>(mX), static_cast<float>(mY)};
            mCurrent.closed = false;
            mOpen = true;
            mStartX = mX;
            mStartY = mY;
        }
    }
    void finish()
    {
        // Eight floats are a start point and one cubic, the least that counts as a sub-path; a
        // move with nothing drawn after it is dropped. Stored lists thus hold 2 + 6k floats with k
        // at least 1.
        if (mOpen && mCurrent.points.size() >= 8) {
            mOut.push_back(mCurrent);
        }
        mCurrent = SvgPath();
        mOpen = false;
    }

    std::vector<SvgPath>& mOut;
    size_t& mBudget;
    bool mOverflowed = false;
    SvgPath mCurrent;
    bool mOpen = false;
    double mX = 0;
    double mY = 0;
    double mStartX = 0;
    double mStartY = 0;
};

// Signed angle from u to v in -pi..pi, positive from the x axis towards the y axis: (1, 0) to (0,
// 1) gives pi / 2. The vectors need not have length 1.
double vectorAngle(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// Finds the centre of the ellipse from the two end points, then the start angle and the angle to
// travel, and draws that as cubics of at most a quarter turn each. Every piece takes one segment
// from the budget.
void PathBuilder::arcTo(double rx, double ry, double degrees, bool largeArc, bool sweep, double x, double y)
{
    const double x1 = mX;
    const double y1 = mY;
    // Between equal end points the ellipse is not determined, and SVG leaves such an arc out.
    if (x1 == x && y1 == y) {
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A flat ellipse would lead to divisions by zero below; SVG draws a straight line instead.
    if (rx < 1e-9 || ry < 1e-9) {
        lineTo(x, y);
        return;
    }
    const double phi = degrees * kPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Endpoint to centre parameterisation.
    const double hx = (x1 - x) / 2;
    const double hy = (y1 - y) / 2;
    const double x1p = cosPhi * hx + sinPhi * hy;
    const double y1p = -sinPhi * hx + cosPhi * hy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too small to span the end points are enlarged until they just do. From (0, 0) to (10,
    // 0) with radius 2, lambda is 25 / 4 = 6.25, so both radii grow by 2.5 to 5.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After the radii have been enlarged num should be 0, and rounding can push it slightly below;
    // the clamp keeps the square root from giving NaN.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses of this size pass through both end points, with their centres on opposite sides
    // of the chord. The two flags together pick one of them.
    if (largeArc == sweep) {
        coef = -coef;
    }
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y) / 2;
    const double theta = vectorAngle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double delta = vectorAngle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // vectorAngle gives the short way round; a full turn is added or taken off so that the
    // direction matches sweep. With sweep set, -pi/2 becomes 3*pi/2.
    if (!sweep && delta > 0) {
        delta -= 2 * kPi;
    } else if (sweep && delta < 0) {
        delta += 2 * kPi;
    }
    // A turn of 100 degrees gives 2 pieces. The small subtraction keeps an exact quarter turn,
    // which rounding may leave a little above 1, from being split in two.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
    const double step = delta / segments;
    // Tangent length for one piece on the unit circle; for a quarter turn it equals kKappa. A
    // negative step makes it negative too, which turns the tangents the other way.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto map = [&](double u, double v, double& ox, double& oy) {
        ox = cx + cosPhi * rx * u - sinPhi * ry * v;
        oy = cy + sinPhi * rx * u + cosPhi * ry * v;
    };
    double a = theta;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        double c1x, c1y, c2x, c2y, ex, ey;
        map(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a), c1x, c1y);
        map(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b), c2x, c2y);
        // The last piece ends on the given point itself rather than on a computed one, so rounding
        // leaves no gap and close() can recognise the start.
        if (i == segments - 1) {
            ex = x;
            ey = y;
        } else {
            map(std::cos(b), std::sin(b), ex, ey);
        }
        cubicTo(c1x, c1y, c2x, c2y, ex, ey);
        a = b;
    }
}

// Expects an upper-case letter. parsePathData also uses the -1 to tell command letters from other
// characters, so 0 for Z must stay distinct from it.
int argumentCount(char command)
{
    switch (command) {
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'C':
        return 6;
    case 'S':
    case 'Q':
        return 4;
    case 'A':
        return 7;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

// ---- lengths and colours ----

struct Length {
    double value = 0;
    bool percent = false;
    bool given = false;
};

// Converts to pixels at 96 per inch, so "72pt" gives 96. A percentage keeps its number and is only
// marked, because its reference length is known to the caller alone. An unknown unit such as "em"
// makes the whole length invalid and leaves out.value untouched.
bool parseLength(const std::string& text, Length& out)
{
    Scanner s(text);
    s.skipSpace();
    double v = 0;
    if (!s.number(v)) {
        return false;
    }
    const std::string unit(s.p, s.end);
    std::string u;
    for (char c : unit) {
        if (!isSpace(c)) {
            u += c;
        }
    }
    double factor = 1;
    out.percent = false;
    if (u.empty() || u == "px") {
        factor = 1;
    } else if (u == "pt") {
        factor = 96.0 / 72.0;
    } else if (u == "pc") {
        factor = 16;
    } else if (u == "mm") {
        factor = 96.0 / 25.4;
    } else if (u == "cm") {
        factor = 96.0 / 2.54;
    } else if (u == "in") {
        factor = 96;
    } else if (u == "%") {
        out.percent = true;
    } else {
        return false;
    }
    out.value = v * factor;
    out.given = true;
    return true;
}

double resolve(const Length& l, double reference)
{
    return l.percent ? l.value / 100.0 * reference : l.value;
}

struct NamedColor {
    const char* name;
    uint32_t rgb; // 0xRRGGBB
};

// Names must be in lower case, since parseColor lowers its input before it compares.
const NamedColor kNamedColors[]
    = {{"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080}, {"grey", 0x808080}, {"white", 0xFFFFFF},
        {"maroon", 0x800000}, {"red", 0xFF0000}, {"purple", 0x800080}, {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF},
        {"green", 0x008000}, {"lime", 0x00FF00}, {"olive", 0x808000}, {"yellow", 0xFFFF00}, {"navy", 0x000080},
        {"blue", 0x0000FF}, {"teal", 0x008080}, {"aqua", 0x00FFFF}, {"cyan", 0x00FFFF}, {"orange", 0xFFA500}};

// Red goes into the lowest byte, the reverse of the #rrggbb order: (0xFF, 0x80, 0) gives
// 0xFF0080FF. SVGParser::ConvertColor unpacks the same layout.
uint32_t packRGB(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string trimmed(const std::string& s)
{
    size_t a = 0;
    size_t b = s.size();
    while (a < b && isSpace(s[a])) {
        ++a;
    }
    while (b > a && isSpace(s[b - 1])) {
        --b;
    }
    return s.substr(a, b - a);
}

std::string lowered(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or percentages) or a colour keyword; 0xAABBGGRR, opaque.
bool parseColor(const std::string& input, uint32_t& out)
{
    const std::string text = lowered(trimmed(input));
    if (!text.empty() && text[0] == '#') {
        const std::string hex = text.substr(1);
        int v[6];
        // Stops after six digits so that v is not overrun. Its entries are read only for a length
        // of exactly 3 or 6, when all those needed are filled.
        for (size_t i = 0; i < hex.size() && i < 6; ++i) {
            v[i] = hexValue(hex[i]);
            if (v[i] < 0) {
                return false;
            }
        }
        if (hex.size() == 3) {
            // One digit stands for two equal ones, which is a factor of 17: "8" is 0x88 = 136 and
            // "f" is 255.
            out = packRGB(
                static_cast<uint32_t>(v[0] * 17), static_cast<uint32_t>(v[1] * 17), static_cast<uint32_t>(v[2] * 17));
            return true;
        }
        if (hex.size() == 6) {
            out = packRGB(static_cast<uint32_t>(v[0] * 16 + v[1]), static_cast<uint32_t>(v[2] * 16 + v[3]),
                static_cast<uint32_t>(v[4] * 16 + v[5]));
            return true;
        }
        return false;
    }
    // back() is reached only when the prefix matched, so the text is not empty there.
    if (text.compare(0, 4, "rgb(") == 0 && text.back() == ')') {
        Scanner s(text);
        s.p += 4;
        uint32_t c[3];
        for (int i = 0; i < 3; ++i) {
            double v = 0;
            if (!s.numberArg(v)) {
                return false;
            }
            s.skipSpace();
            if (s.p < s.end && *s.p == '%') {
                // 50% gives 127.5, which is rounded to 128 below.
                v = v * 255.0 / 100.0;
                ++s.p;
            }
            c[i] = static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
        }
        s.skipSpace();
        // Exactly one character may be left, and that is the bracket tested above; a fourth value
        // makes the colour invalid.
        if (s.p + 1 != s.end) {
            return false;
        }
        out = packRGB(c[0], c[1], c[2]);
        return true;
    }
    for (const NamedColor& named : kNamedColors) {
        if (text == named.name) {
            out = packRGB((named.rgb >> 16) & 0xFF, (named.rgb >> 8) & 0xFF, named.rgb & 0xFF);
            return true;
        }
    }
    return false;
}

// Multiplies the functions from left to right, so the rightmost acts on a point first:
// "translate(10) scale(2)" takes x = 1 to 12. An empty text gives the identity, and out is written
// only when the whole list was read.
bool parseTransform(const std::string& text, Xform& out)
{
    Scanner s(text);
    Xform result;
    for (;;) {
        s.skipSeparator();
        if (s.atEnd()) {
            break;
        }
        const char* nameStart = s.p;
        while (s.p < s.end && ((*s.p >= 'a' && *s.p <= 'z') || (*s.p >= 'A' && *s.p <= 'Z'))) {
            ++s.p;
        }
        const std::string name(nameStart, s.p);
        s.skipSpace();
        if (s.atEnd() || *s.p != '(') {
            return false;
        }
        ++s.p;
        double a[6];
        int n = 0;
        for (;;) {
            s.skipSeparator();
            if (s.p < s.end && *s.p == ')') {
                ++s.p;
                break;
            }
            // The count is tested first, so a seventh number is refused before it could be written
            // past the array.
            if (n == 6 || !s.number(a[n])) {
                return false;
            }
            ++n;
        }
        Xform t;
        if (name == "matrix" && n == 6) {
            t = Xform::of(a[0], a[1], a[2], a[3], a[4], a[5]);
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Xform::of(1, 0, 0, 1, a[0], n == 2 ? a[1] : 0);
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t = Xform::of(a[0], 0, 0, n == 2 ? a[1] : a[0], 0, 0);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            const double r = a[0] * kPi / 180.0;
            t = Xform::of(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
            if (n == 3) {
                // Moves the given centre to the origin, turns, and moves it back, so the centre
                // stays where it was.
                t = Xform::of(1, 0, 0, 1, a[1], a[2]) * t * Xform::of(1, 0, 0, 1, -a[1], -a[2]);
            }
        } else if (name == "skewX" && n == 1) {
            t = Xform::of(1, 0, std::tan(a[0] * kPi / 180.0), 1, 0, 0);
        } else if (name == "skewY" && n == 1) {
            t = Xform::of(1, std::tan(a[0] * kPi / 180.0), 0, 1, 0, 0);
        } else {
            return false;
        }
        result = result * t;
    }
    out = result;
    return true;
}

bool parsePathData(const std::string& data, std::vector<SvgPath>& out, size_t& budget, bool& overflowed);

// ---- document state ----

struct PaintDecl {
    int type = SvgPaint::kNone;
    uint32_t color = 0xFF000000u;
    std::string gradientId; // for a "url(#id)" paint
};

// On false out keeps its value, and applyStyle relies on that: an unreadable paint leaves the one
// already in the style.
bool parsePaint(const std::string& input, PaintDecl& out)
{
    const std::string text = trimmed(input);
    if (text == "none") {
        out = PaintDecl();
        return true;
    }
    if (text.compare(0, 4, "url(") == 0) {
        // Only the reference itself is read; anything after the bracket is left out of account.
        const size_t close = text.find(')');
        if (close == std::string::npos) {
            return false;
        }
        std::string ref = trimmed(text.substr(4, close - 4));
        if (ref.empty() || ref[0] != '#') {
            return false;
        }
        out = PaintDecl();
        out.type = SvgPaint::kLinearGradient; // settled when the reference is resolved
        out.gradientId = ref.substr(1);
        return true;
    }
    uint32_t color = 0;
    if (!parseColor(text, color)) {
        return false;
    }
    out = PaintDecl();
    out.type = SvgPaint::kColor;
    out.color = color;
    return true;
}

// What an element hands down to its children. Each element starts with a copy of its parent's
// Style, and xform maps from the element's own coordinates to those of the document.
struct Style {
    Xform xform;
    // The values SVG starts with: a black fill and no stroke.
    PaintDecl fill{SvgPaint::kColor, 0xFF000000u, {}};
    PaintDecl stroke;
    double strokeWidth = 1;
    double miterLimit = 4;
    int lineJoin = SvgShape::kJoinMiter;
    int lineCap = SvgShape::kCapButt;
    int fillRule = SvgShape::kNonZero;
    bool hidden = false; // this element or an ancestor has display none
    bool displayNone = false; // this element's own display value
};

// A gradient with what its "href" chain gives it: per attribute the value of the nearest gradient of the chain
// that has one, and the first stops found.
struct GradientChain {
    bool linear = true; // of the gradient itself
    std::map<std::string, std::string> attributes;
    // Points into the GradientDef that holds the stops. This stays valid because map entries do
    // not move and the gradients no longer change once chains are being resolved.
    const std::vector<SvgGradientStop>* stops = nullptr;
};

struct GradientDef {
    bool linear = true;
    std::map<std::string, std::string> attributes;
    std::vector<SvgGradientStop> stops;
    std::string href;
};

// A gradient paint waiting for the end of the document, with what addShape knew at the time. The
// shape is kept as an index because the shape list can still grow and move its elements.
struct PendingPaint {
    size_t shape = 0;
    bool stroke = false;
    std::string id;
    Xform xform;
    float box[4]; // user-space bounds: min x, min y, max x, max y
};

// Reads one document per object. mStyles and mRenders are pushed and popped together, one entry
// per open element, so their last entries describe the parent of the next element.
class DocumentReader {
public:
    explicit DocumentReader(SvgImage& image)
        : mImage(image)
    {
    }
    bool read(const char* text, size_t size);

private:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    bool startElement(const std::string& name, const Attributes& attributes);
    void applyStyle(Style& style, const std::string& name, const std::string& value);
    bool addShape(const std::string& name, const Attributes& attributes, const Style& style);
    bool buildOutline(const std::string& name, const Attributes& attributes, std::vector<SvgPath>& paths);
    void resolvePaints();
    bool resolveGradient(const std::string& id, const PendingPaint& use, SvgPaint& out);
    // The gradient's reference chain resolved, each gradient once however often it is used; null for an
    // unknown id.
    const GradientChain* chainOf(const std::string& id);
    double length(const Attributes& attributes, const char* name, double reference, double fallback) const;
    static std::string tooManySegments()
    {
        return "the document has more than " + std::to_string(kMaxSvgSegments) + " path segments";
    }

    SvgImage& mImage;
    std::vector<Style> mStyles;
    std::vector<bool> mRenders; // per open element: whether its content is drawn
    std::map<std::string, GradientDef> mGradients;
    std::map<std::string, GradientChain> mChains;
    // Entry of mGradients that takes the stops being read; null outside a gradient and inside one
    // that has no id. Later insertions into the map do not move it.
    GradientDef* mOpenGradient = nullptr;
    size_t mElementCount = 0;
    // Counts down over all shapes, so many small shapes meet the same limit as one large path.
    size_t mSegmentBudget = kMaxSvgSegments;
    std::vector<PendingPaint> mPending;
    // The root's size in pixels, the reference for percentages. A side that is missing or itself a
    // percentage stays 0, and percentages of it then come out as 0.
    double mViewWidth = 0;
    double mViewHeight = 0;
    std::string mError;
};

// A missing attribute and an empty one look alike. As prefixes are already gone, "href" and
// "xlink:href" both match "href", and the first one in the element counts.
std::string attribute(const std::vector<std::pair<std::string, std::string>>& attributes, const char* name)
{
    for (const auto& a : attributes) {
        if (a.first == name) {
            return a.second;
        }
    }
    return std::string();
}

double DocumentReader::length(const Attributes& attributes, const char* name, double reference, double fallback) const
{
    Length l;
    const std::string text = attribute(attributes, name);
    if (text.empty() || !parseLength(text, l)) {
        return fallback;
    }
    return resolve(l, reference);
}

// Gets every attribute of an element, so names that are no style property simply fall through. A
// value that cannot be read changes nothing, and what the style held before stays.
void DocumentReader::applyStyle(Style& style, const std::string& name, const std::string& rawValue)
{
    const std::string value = trimmed(rawValue);
    // startElement has already copied the parent's values into the style, so there is nothing to
    // set.
    if (value == "inherit") {
        return;
    }
    if (name == "fill") {
        parsePaint(value, style.fill);
    } else if (name == "stroke") {
        parsePaint(value, style.stroke);
    } else if (name == "stroke-width") {
        Length l;
        if (parseLength(value, l) && l.value >= 0) {
            // A percentage width refers to the diagonal divided by the square root of 2; for a 300
            // by 400 document that is 500 / 1.414, about 353.6.
            const double diagonal = std::sqrt(mViewWidth * mViewWidth + mViewHeight * mViewHeight) / std::sqrt(2.0);
            style.strokeWidth = resolve(l, diagonal);
        }
    } else if (name == "stroke-miterlimit") {
        Scanner s(value);
        double v = 0;
        if (s.number(v) && v >= 1) {
            style.miterLimit = v;
        }
    } else if (name == "stroke-linejoin") {
        if (value == "miter") {
            style.lineJoin = SvgShape::kJoinMiter;
        } else if (value == "round") {
            style.lineJoin = SvgShape::kJoinRound;
        } else if (value == "bevel") {
            style.lineJoin = SvgShape::kJoinBevel;
        }
    } else if (name == "stroke-linecap") {
        if (value == "butt") {
            style.lineCap = SvgShape::kCapButt;
        } else if (value == "round") {
            style.lineCap = SvgShape::kCapRound;
        } else if (value == "square") {
            style.lineCap = SvgShape::kCapSquare;
        }
    } else if (name == "fill-rule") {
        if (value == "nonzero") {
            style.fillRule = SvgShape::kNonZero;
        } else if (value == "evenodd") {
            style.fillRule = SvgShape::kEvenOdd;
        }
    } else if (name == "display") {
        // Only recorded here and combined with the parent's state later, because a declaration in
        // "style" may still override the attribute.
        style.displayNone = value == "none";
    }
}

// Cuts off the prefix, so "svg:rect" is handled as "rect" and "xlink:href" as "href".
std::string localName(const QStringRef& qualified)
{
    const int colon = qualified.lastIndexOf(QLatin1Char(':'));
    return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString().toStdString();
}

bool DocumentReader::read(const char* text, size_t size)
{
    // fromRawData does not copy, so the text has to stay alive until the loop is done.
    QXmlStreamReader xml(QByteArray::fromRawData(text, static_cast<int>(size)));
    // Prefixes are dropped rather than resolved, so an undeclared one (often "xlink") is no error.
    xml.setNamespaceProcessing(false);
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Counts each element, drawn or not, including unknown ones and gradient stops.
            if (++mElementCount > kMaxSvgElements) {
                JXLogError("SVG: the document has more than %zu elements", kMaxSvgElements);
                return false;
            }
            const std::string name = localName(xml.qualifiedName());
            if (!sawRoot && name != "svg") {
                JXLogError("SVG: the root element is <%s>, not <svg>", name.c_str());
                return false;
            }
            sawRoot = true;
            Attributes attributes;
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                attributes.emplace_back(localName(a.qualifiedName()), a.value().toString().toStdString());
            }
            if (!startElement(name, attributes)) {
                JXLogError("SVG: %s at line %lld", mError.c_str(), static_cast<long long>(xml.lineNumber()));
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Undoes the push of startElement, so the next sibling starts again from the parent's
            // style.
            if (!mStyles.empty()) {
                mStyles.pop_back();
                mRenders.pop_back();
            }
            const std::string name = localName(xml.qualifiedName());
            if (name == "linearGradient" || name == "radialGradient") {
                mOpenGradient = nullptr;
            }
        }
    }
    // The loop also ends when the XML is malformed or breaks off, so only this check tells a
    // finished document from a broken one.
    if (xml.hasError()) {
        JXLogError("SVG: %s at line %lld, column %lld", xml.errorString().toStdString().c_str(),
            static_cast<long long>(xml.lineNumber()), static_cast<long long>(xml.columnNumber()));
        return false;
    }
    if (!sawRoot) {
        JXLogError("SVG: the document has no <svg> element");
        return false;
    }
    // Only now are all gradients known, including those defined after the shapes that use them.
    resolvePaints();
    return true;
}

// Works out the element's style and pushes it before the kind of element matters, so each
// successful call leaves exactly one entry for the end tag to pop. False means that mError is set
// and the document is given up.
bool DocumentReader::startElement(const std::string& name, const Attributes& attributes)
{
    const bool root = mStyles.empty();
    Style style = root ? Style() : mStyles.back();
    bool renders = root ? true : mRenders.back();
    if (root) {
        // The size is read before any style value, because a percentage stroke width, even on the
        // root itself, already needs it.
        Length w;
        Length h;
        if (parseLength(attribute(attributes, "width"), w) && !w.percent) {
            mViewWidth = w.value;
        }
        if (parseLength(attribute(attributes, "height"), h) && !h.percent) {
            mViewHeight = h.value;
        }
        mImage.width = static_cast<float>(mViewWidth);
        mImage.height = static_cast<float>(mViewHeight);
    }
    static const std::set<std::string> kHiddenContainers
        = {"defs", "symbol", "clipPath", "mask", "pattern", "marker", "linearGradient", "radialGradient"};
    // The flag is copied from the parent and never switched back on, so a path inside a group
    // inside "defs" is not drawn either.
    if (kHiddenContainers.count(name) != 0) {
        renders = false;
    }

    const bool parentHidden = style.hidden;
    style.displayNone = false;
    // Presentation attributes, then the declarations of "style", which win.
    for (const auto& a : attributes) {
        if (a.first == "transform") {
            Xform t;
            if (!parseTransform(a.second, t)) {
                mError = "bad transform \"" + a.second + "\"";
                return false;
            }
            // The parent's transform stands on the left, so the element's own one acts on its
            // points first.
            style.xform = style.xform * t;
        } else if (a.first != "style") {
            applyStyle(style, a.first, a.second);
        }
    }
    const std::string css = attribute(attributes, "style");
    size_t start = 0;
    while (start < css.size()) {
        size_t stop = css.find(';', start);
        if (stop == std::string::npos) {
            stop = css.size();
        }
        const std::string declaration = css.substr(start, stop - start);
        // A piece without a colon, such as the empty one after a doubled semicolon, is passed
        // over.
        const size_t colon = declaration.find(':');
        if (colon != std::string::npos) {
            applyStyle(style, trimmed(declaration.substr(0, colon)), declaration.substr(colon + 1));
        }
        start = stop + 1;
    }

    // Once an ancestor is hidden, no display value further down can bring its content back.
    style.hidden = parentHidden || style.displayNone;
    mStyles.push_back(style);
    mRenders.push_back(renders);

    if (name == "linearGradient" || name == "radialGradient") {
        const std::string id = attribute(attributes, "id");
        GradientDef def;
        def.linear = name == "linearGradient";
        for (const auto& a : attributes) {
            def.attributes[a.first] = a.second;
        }
        def.href = attribute(attributes, "href");
        // Only references within the document are followed; any other href ends the chain at this
        // gradient.
        if (!def.href.empty() && def.href[0] == '#') {
            def.href = def.href.substr(1);
        } else {
            def.href.clear();
        }
        // A gradient without an id cannot be referred to, so it is not stored and its stops are
        // ignored. A repeated id replaces the earlier gradient together with its stops.
        mOpenGradient = id.empty() ? nullptr : &(mGradients[id] = def);
        return true;
    }
    if (name == "stop") {
        if (mOpenGradient == nullptr) {
            return true;
        }
        SvgGradientStop stop;
        Length offset;
        if (parseLength(attribute(attributes, "offset"), offset)) {
            stop.offset = static_cast<float>(offset.percent ? offset.value / 100.0 : offset.value);
        }
        // The attributes come first and the declarations in "style" replace them, the same order
        // of precedence as for shapes.
        std::string color = attribute(attributes, "stop-color");
        std::string opacity = attribute(attributes, "stop-opacity");
        const std::string stopCss = attribute(attributes, "style");
        size_t from = 0;
        while (from < stopCss.size()) {
            size_t to = stopCss.find(';', from);
            if (to == std::string::npos) {
                to = stopCss.size();
            }
            const std::string declaration = stopCss.substr(from, to - from);
            const size_t colon = declaration.find(':');
            if (colon != std::string::npos) {
                const std::string key = trimmed(declaration.substr(0, colon));
                if (key == "stop-color") {
                    color = declaration.substr(colon + 1);
                } else if (key == "stop-opacity") {
                    opacity = declaration.substr(colon + 1);
                }
            }
            from = to + 1;
        }
        uint32_t c = 0xFF000000u;
        if (!color.empty() && parseColor(color, c)) {
            stop.color = c;
        }
        if (!opacity.empty()) {
            const std::string trimmedOpacity = trimmed(opacity);
            Scanner s(trimmedOpacity);
            double o = 1;
            if (s.number(o)) {
                // The opacity goes into the top byte and leaves the colour alone: 0.5 gives 127.5,
                // rounded to 128, or 0x80.
                const auto alpha = static_cast<uint32_t>(std::lround(std::clamp(o, 0.0, 1.0) * 255));
                stop.color = (stop.color & 0x00FFFFFFu) | (alpha << 24);
            }
        }
        stop.offset = std::clamp(stop.offset, 0.0f, 1.0f);
        if (!mOpenGradient->stops.empty()) {
            // Offsets must not decrease, as SVG requires: a stop at 0.3 after one at 0.5 is moved
            // up to 0.5.
            stop.offset = std::max(stop.offset, mOpenGradient->stops.back().offset);
        }
        mOpenGradient->stops.push_back(stop);
        return true;
    }
    static const std::set<std::string> kShapes = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
    if (renders && kShapes.count(name) != 0) {
        return addShape(name, attributes, style);
    }
    return true;
}

// Appends the element's outline in its own coordinates. An empty list with true means there is
// nothing to draw, such as a rectangle without width; false comes with mError set. The last open
// sub-path reaches the list only when builder is destroyed on return.
bool DocumentReader::buildOutline(const std::string& name, const Attributes& attributes, std::vector<SvgPath>& paths)
{
    PathBuilder builder(paths, mSegmentBudget);
    const double w = mViewWidth;
    const double h = mViewHeight;
    const double diagonal = std::sqrt(w * w + h * h) / std::sqrt(2.0);
    if (name == "path") {
        bool overflowed = false;
        // parsePathData uses a PathBuilder of its own on the same list and budget; the one above
        // stays unused for a path and adds nothing.
        if (!parsePathData(attribute(attributes, "d"), paths, mSegmentBudget, overflowed)) {
            mError = overflowed ? tooManySegments() : "bad path data";
            return false;
        }
    } else if (name == "rect") {
        const double x = length(attributes, "x", w, 0);
        const double y = length(attributes, "y", h, 0);
        const double rw = length(attributes, "width", w, 0);
        const double rh = length(attributes, "height", h, 0);
        if (rw <= 0 || rh <= 0) {
            return true;
        }
        // -1 marks a missing radius. One missing radius takes the value of the other; with both
        // missing the clamp turns them into 0 and the corners are sharp.
        double rx = length(attributes, "rx", w, -1);
        double ry = length(attributes, "ry", h, -1);
        if (rx < 0) {
            rx = ry;
        }
        if (ry < 0) {
            ry = rx;
        }
        // Corners can take up at most half of each side, so opposite arcs meet without crossing.
        rx = std::clamp(rx, 0.0, rw / 2);
        ry = std::clamp(ry, 0.0, rh / 2);
        if (rx < 1e-6 || ry < 1e-6) {
            builder.moveTo(x, y);
            builder.lineTo(x + rw, y);
            builder.lineTo(x + rw, y + rh);
            builder.lineTo(x, y + rh);
        } else {
            builder.moveTo(x + rx, y);
            builder.lineTo(x + rw - rx, y);
            builder.arcTo(rx, ry, 0, false, true, x + rw, y + ry);
            builder.lineTo(x + rw, y + rh - ry);
            builder.arcTo(rx, ry, 0, false, true, x + rw - rx, y + rh);
            builder.lineTo(x + rx, y + rh);
            builder.arcTo(rx, ry, 0, false, true, x, y + rh - ry);
            builder.lineTo(x, y + ry);
            builder.arcTo(rx, ry, 0, false, true, x + rx, y);
        }
        builder.close();
    } else if (name == "circle" || name == "ellipse") {
        const double cx = length(attributes, "cx", w, 0);
        const double cy = length(attributes, "cy", h, 0);
        double rx = 0;
        double ry = 0;
        if (name == "circle") {
            rx = ry = length(attributes, "r", diagonal, 0);
        } else {
            rx = length(attributes, "rx", w, 0);
            ry = length(attributes, "ry", h, 0);
        }
        if (rx <= 0 || ry <= 0) {
            return true;
        }
        const double kx = rx * kKappa;
        const double ky = ry * kKappa;
        // Four quarter curves that start at the rightmost point and go towards larger y first. The
        // last one ends exactly on the start, so close() adds no line.
        builder.moveTo(cx + rx, cy);
        builder.cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        builder.cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        builder.cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        builder.cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        builder.close();
    } else if (name == "line") {
        builder.moveTo(length(attributes, "x1", w, 0), length(attributes, "y1", h, 0));
        builder.lineTo(length(attributes, "x2", w, 0), length(attributes, "y2", h, 0));
    } else { // polyline, polygon
        const std::string points = attribute(attributes, "points");
        Scanner s(points);
        bool first = true;
        for (;;) {
            s.skipSeparator();
            if (s.atEnd()) {
                break;
            }
            double x = 0;
            double y = 0;
            if (!s.number(x) || !s.numberArg(y)) {
                break; // drawn up to the last whole pair
            }
            if (first) {
                builder.moveTo(x, y);
                first = false;
            } else {
                builder.lineTo(x, y);
            }
        }
        // A polyline stays open; its fill is not affected by that, but its stroke gets no closing
        // side.
        if (name == "polygon") {
            builder.close();
        }
    }
    if (builder.overflowed()) {
        mError = tooManySegments();
        return false;
    }
    return true;
}

// Turns an element into a finished shape. The order matters: the bounds are taken from the
// untransformed points, then the points are moved to document coordinates, and only then are the
// paints set up.
bool DocumentReader::addShape(const std::string& name, const Attributes& attributes, const Style& style)
{
    std::vector<SvgPath> paths;
    if (!buildOutline(name, attributes, paths)) {
        return false;
    }
    if (paths.empty()) {
        return true;
    }
    SvgShape shape;
    shape.visible = !style.hidden;
    // The points are transformed but a width is not, so it is scaled here: width 2 under scale(3)
    // becomes 6.
    shape.strokeWidth = static_cast<float>(style.strokeWidth * style.xform.scale());
    shape.miterLimit = static_cast<float>(style.miterLimit);
    shape.lineJoin = style.lineJoin;
    shape.lineCap = style.lineCap;
    shape.fillRule = style.fillRule;

    PendingPaint use;
    // The index that the push_back at the end will give this shape; no other shape may be added in
    // between.
    use.shape = mImage.shapes.size();
    use.xform = style.xform;
    // Start values beyond the coordinates a number can have, so the first point replaces them.
    use.box[0] = use.box[1] = 3.0e38f;
    use.box[2] = use.box[3] = -3.0e38f;
    for (SvgPath& path : paths) {
        // Control points count too, so the box can be somewhat larger than the curve itself.
        for (size_t i = 0; i + 1 < path.points.size(); i += 2) {
            use.box[0] = std::min(use.box[0], path.points[i]);
            use.box[1] = std::min(use.box[1], path.points[i + 1]);
            use.box[2] = std::max(use.box[2], path.points[i]);
            use.box[3] = std::max(use.box[3], path.points[i + 1]);
            style.xform.apply(path.points[i], path.points[i + 1], path.points[i], path.points[i + 1]);
        }
    }
    shape.paths = std::move(paths);

    auto paint = [&](const PaintDecl& decl, SvgPaint& out, bool stroke) {
        out.type = decl.type;
        out.color = decl.color;
        // The type set above is provisional for a gradient; resolvePaints writes the final paint
        // over it.
        if (!decl.gradientId.empty()) {
            PendingPaint p = use;
            p.stroke = stroke;
            p.id = decl.gradientId;
            mPending.push_back(p);
        }
    };
    paint(style.fill, shape.fill, false);
    paint(style.stroke, shape.stroke, true);
    mImage.shapes.push_back(std::move(shape));
    return true;
}

void DocumentReader::resolvePaints()
{
    for (const PendingPaint& use : mPending) {
        SvgShape& shape = mImage.shapes[use.shape];
        SvgPaint& paint = use.stroke ? shape.stroke : shape.fill;
        // An unknown gradient or one without stops leaves a default SvgPaint instead of failing
        // the document.
        if (!resolveGradient(use.id, use, paint)) {
            paint = SvgPaint();
        }
    }
}

// The attributes a paint reads through the chain.
const char* const kChainedAttributes[]
    = {"gradientUnits", "gradientTransform", "x1", "y1", "x2", "y2", "cx", "cy", "r"};

// def in front of the rest of its chain.
GradientChain chained(const GradientDef& def, const GradientChain* rest)
{
    // Starts from a copy of the rest and lets def's own values overwrite it, so the nearest
    // gradient wins. Because of the copy, the caller may store the result over the object rest
    // points to.
    GradientChain out;
    if (rest != nullptr) {
        out = *rest;
    }
    out.linear = def.linear;
    for (const char* key : kChainedAttributes) {
        auto it = def.attributes.find(key);
        if (it != def.attributes.end()) {
            out.attributes[key] = it->second;
        }
    }
    if (!def.stops.empty()) {
        out.stops = &def.stops;
    }
    return out;
}

// Follows the references to the end of the chain, then combines backwards and stores a result for
// every gradient on the way. The returned pointer leads into mChains, whose entries do not move
// when others are added.
const GradientChain* DocumentReader::chainOf(const std::string& id)
{
    auto known = mChains.find(id);
    if (known != mChains.end()) {
        return &known->second;
    }
    // The chain up to a resolved gradient, an unknown one or a repeat, each gradient at most once.
    std::vector<const std::string*> ids;
    std::map<std::string, size_t> position;
    const GradientChain* rest = nullptr;
    size_t loopStart = std::string::npos;
    std::string next = id;
    for (;;) {
        auto def = mGradients.find(next);
        if (def == mGradients.end()) {
            break;
        }
        auto resolved = mChains.find(next);
        if (resolved != mChains.end()) {
            rest = &resolved->second;
            break;
        }
        auto seen = position.find(next);
        if (seen != position.end()) {
            loopStart = seen->second;
            break;
        }
        position[next] = ids.size();
        ids.push_back(&def->first);
        // An empty href ends the walk on the next turn, since gradients without an id are never
        // stored.
        next = def->second.href;
    }
    // Only an unknown id gets here, as a resolved one was returned at the top; rest is still null.
    if (ids.empty()) {
        return rest;
    }
    size_t end = ids.size();
    if (loopStart != std::string::npos) {
        // A member of a loop reads the loop from itself round to the one before it: two laps walked backwards
        // give each member its order (the second lap only repeats what is already there).
        const size_t m = end - loopStart;
        GradientChain lap;
        // For the loop A, B, C the order is C, B, A, C, B, A, and only the last three results are
        // stored. C then reads C, A, B: itself first, then the others in the order of their
        // references.
        for (size_t j = 2 * m; j-- > 0;) {
            const std::string& member = *ids[loopStart + j % m];
            lap = chained(mGradients.at(member), &lap);
            if (j < m) {
                mChains[member] = lap;
            }
        }
        rest = &mChains.at(*ids[loopStart]);
        end = loopStart;
    }
    // Handles the gradients that lead up to the loop, the resolved gradient or the end, last one
    // first, so that the rest each one needs is already in place.
    for (size_t i = end; i-- > 0;) {
        GradientChain c = chained(mGradients.at(*ids[i]), rest);
        rest = &(mChains[*ids[i]] = std::move(c));
    }
    return &mChains.at(id);
}

bool DocumentReader::resolveGradient(const std::string& id, const PendingPaint& use, SvgPaint& out)
{
    const GradientChain* chain = chainOf(id);
    if (chain == nullptr) {
        return false;
    }
    auto lookup = [&](const char* key, std::string& value) {
        auto it = chain->attributes.find(key);
        if (it == chain->attributes.end()) {
            return false;
        }
        value = it->second;
        return true;
    };
    const std::vector<SvgGradientStop>* stops = chain->stops;
    if (stops == nullptr) {
        return false;
    }
    // With a single stop there is nothing to blend, so the paint becomes that plain colour.
    if (stops->size() == 1) {
        out = SvgPaint();
        out.type = SvgPaint::kColor;
        out.color = stops->front().color;
        return true;
    }
    std::string units;
    // Fractions of the shape's box are the SVG default, so a missing or unknown value counts as
    // such.
    const bool boxUnits = !lookup("gradientUnits", units) || trimmed(units) != "userSpaceOnUse";
    auto coordinate = [&](const char* key, const char* fallback, double reference) {
        std::string text;
        Length l;
        if (!lookup(key, text) || !parseLength(text, l)) {
            parseLength(fallback, l);
        }
        // In box units "50%" and "0.5" mean the same, and the scaling to the box follows later as
        // a transform.
        if (boxUnits) {
            return l.percent ? l.value / 100.0 : l.value;
        }
        return resolve(l, reference);
    };
    const double w = mViewWidth;
    const double h = mViewHeight;
    const double diagonal = std::sqrt(w * w + h * h) / std::sqrt(2.0);
    Xform unit;
    if (chain->linear) {
        const double x1 = coordinate("x1", "0%", w);
        const double y1 = coordinate("y1", "0%", h);
        const double x2 = coordinate("x2", "100%", w);
        const double y2 = coordinate("y2", "0%", h);
        const double dx = x2 - x1;
        const double dy = y2 - y1;
        // Takes (0, 0) to the start, (1, 0) to the end and (0, 1) to a point at the same distance
        // square to the line. From (10, 0) to (30, 0) it is [20 0 0 20 10 0].
        unit = Xform::of(dx, dy, -dy, dx, x1, y1);
    } else {
        const double cx = coordinate("cx", "50%", w);
        const double cy = coordinate("cy", "50%", h);
        const double r = coordinate("r", "50%", diagonal);
        unit = Xform::of(r, 0, 0, r, cx, cy);
    }
    std::string transform;
    Xform gradientTransform;
    if (lookup("gradientTransform", transform)) {
        // parseTransform writes only on success, so an unreadable transform leaves the identity.
        parseTransform(transform, gradientTransform);
    }
    Xform toUser = gradientTransform * unit;
    if (boxUnits) {
        const double bw = use.box[2] - use.box[0];
        const double bh = use.box[3] - use.box[1];
        // The box comes after the gradient's own transform and before the shape's. For a box of
        // 100 by 50 at (10, 20) a default linear gradient runs from (10, 20) to (110, 20).
        toUser = Xform::of(bw, 0, 0, bh, use.box[0], use.box[1]) * toUser;
    }
    const Xform toDocument = use.xform * toUser;
    out = SvgPaint();
    out.type = chain->linear ? SvgPaint::kLinearGradient : SvgPaint::kRadialGradient;
    for (int i = 0; i < 6; ++i) {
        out.gradient.xform[i] = static_cast<float>(toDocument.m[i]);
    }
    out.gradient.stops = *stops;
    return true;
}

// Handles one command with its arguments per turn. On failure the sub-paths read so far still end
// up in out, and overflowed tells a used-up budget from bad data. Empty data succeeds and adds
// nothing.
bool parsePathData(const std::string& data, std::vector<SvgPath>& out, size_t& budget, bool& overflowed)
{
    Scanner s(data);
    PathBuilder builder(out, budget);
    char command = 0;
    char previous = 0;
    double lastControlX = 0;
    double lastControlY = 0;
    for (;;) {
        s.skipSpace();
        if (s.atEnd()) {
            return true;
        }
        const char c = *s.p;
        // Clearing bit 0x20 turns a lower-case ASCII letter into its capital, so both forms of a
        // command are found in one table.
        if (argumentCount(static_cast<char>(c & ~0x20)) >= 0 && !isDigit(c) && c != 'e' && c != 'E') {
            command = c;
            ++s.p;
        } else if (command == 0 || (command & ~0x20) == 'Z' || !(s.startsNumber() || c == ',')) {
            return false;
        } else if (command == 'M') {
            command = 'L'; // further pairs after a move are lines
        } else if (command == 'm') {
            command = 'l';
        }
        const char upper = static_cast<char>(command & ~0x20);
        if (previous == 0 && upper != 'M') {
            return false; // path data starts with a move
        }
        const bool relative = command != upper;
        // The origin is taken once per command, so all points of a relative curve are measured
        // from where the pen stood before it.
        const double ox = relative ? builder.x() : 0;
        const double oy = relative ? builder.y() : 0;
        double a[7] = {0, 0, 0, 0, 0, 0, 0};
        bool large = false;
        bool sweep = false;
        const int n = argumentCount(upper);
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            // The two flags go into their own variables, and their places in a stay 0.
            if (upper == 'A' && (i == 3 || i == 4)) {
                ok = s.flag(i == 3 ? large : sweep);
            } else {
                ok = s.numberArg(a[i]);
            }
            if (!ok) {
                return false;
            }
        }
        const bool smoothCubic = previous == 'C' || previous == 'S';
        const bool smoothQuad = previous == 'Q' || previous == 'T';
        switch (upper) {
        case 'M':
            builder.moveTo(ox + a[0], oy + a[1]);
            break;
        case 'L':
            builder.lineTo(ox + a[0], oy + a[1]);
            break;
        case 'H':
            builder.lineTo(ox + a[0], builder.y());
            break;
        case 'V':
            builder.lineTo(builder.x(), oy + a[0]);
            break;
        case 'C':
            builder.cubicTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3], ox + a[4], oy + a[5]);
            lastControlX = ox + a[2];
            lastControlY = oy + a[3];
            break;
        case 'S': {
            // Mirrors the last control point at the pen: with the pen at (10, 0) and the control
            // at (8, 3) the new one is (12, -3). After any other kind of command the control point
            // is the pen itself.
            const double c1x = smoothCubic ? 2 * builder.x() - lastControlX : builder.x();
            const double c1y = smoothCubic ? 2 * builder.y() - lastControlY : builder.y();
            builder.cubicTo(c1x, c1y, ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
            lastControlX = ox + a[0];
            lastControlY = oy + a[1];
            break;
        }
        case 'Q':
            builder.quadTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
            lastControlX = ox + a[0];
            lastControlY = oy + a[1];
            break;
        case 'T': {
            const double qx = smoothQuad ? 2 * builder.x() - lastControlX : builder.x();
            const double qy = smoothQuad ? 2 * builder.y() - lastControlY : builder.y();
            builder.quadTo(qx, qy, ox + a[0], oy + a[1]);
            // Stores the mirrored point, which the data never spells out, so that a further T can
            // mirror it again.
            lastControlX = qx;
            lastControlY = qy;
            break;
        }
        case 'A':
            builder.arcTo(a[0], a[1], a[2], large, sweep, ox + a[5], oy + a[6]);
            break;
        case 'Z':
            builder.close();
            break;
        default:
            return false;
        }
        // Checked after each command, so that data beyond the limit is not scanned to its end.
        if (builder.overflowed()) {
            overflowed = true;
            return false;
        }
        previous = upper;
    }
}

} // namespace

// Reads a single path string with a full budget of its own. Sub-paths are appended to out, which
// is not cleared and may have grown even when the result is false. Only too many segments are
// logged here, not bad data.
bool parseSvgPathData(const std::string& data, std::vector<SvgPath>& out)
{
    size_t budget = kMaxSvgSegments;
    bool overflowed = false;
    if (parsePathData(data, out, budget, overflowed)) {
        return true;
    }
    if (overflowed) {
        JXLogError("SVG: the path data has more than %zu segments", kMaxSvgSegments);
    }
    return false;
}

bool readSvgDocument(const char* text, size_t size, SvgImage& out)
{
    // out is reset first and filled only after a complete read, so on failure the caller has an
    // empty image and never a partial one.
    out = SvgImage();
    if (text == nullptr || size == 0) {
        JXLogError("SVG: empty document");
        return false;
    }
    if (size > kMaxSvgDocumentBytes) {
        JXLogError("SVG: the document of %zu bytes is larger than %zu bytes", size, kMaxSvgDocumentBytes);
        return false;
    }
    SvgImage image;
    DocumentReader reader(image);
    if (!reader.read(text, size)) {
        return false;
    }
    out = std::move(image);
    return true;
}

} // namespace Tindra
} // namespace NQVideoEngine
