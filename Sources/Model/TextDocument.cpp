#include "Model/TextDocument.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

namespace NQVideoEngine {
namespace Fennick {

namespace {

void WriteString(JsonWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// The host gives font paths of its own system: either separator ends a folder.
QString BareFileName(const QString& path)
{
    const int slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(slash + 1);
}

} // namespace

void TextDocument::toJson(JsonWriter& writer)
{
    static const QRegularExpression kLineBreak("[\r\n]");
    text.replace(kLineBreak, "\n");
    writer.StartObject();
    writer.Key("c");
    WriteString(writer, text);
    writer.Key("m");
    writer.Int(maxCharacters);
    writer.Key("f");
    WriteString(writer, font);
    writer.Key("fs");
    WriteString(writer, fontStyle);
    writer.Key("fm");
    WriteString(writer, fontFamily);
    writer.Key("ff");
    WriteString(writer, BareFileName(fontLocation));
    writer.Key("s");
    writer.Int(fontSize);
    writer.Key("lh");
    writer.Int(static_cast<int>(leading));
    writer.Key("cs");
    writer.Int(static_cast<int>(tracking));
    writer.Key("af");
    writer.Bool(applyFill);
    writer.Key("fi");
    WriteString(writer, fillColor.name(QColor::HexRgb));
    writer.Key("st");
    WriteString(writer, strokeColor.name(QColor::HexRgb));
    writer.Key("w");
    writer.Double(static_cast<double>(strokeWidth));
    writer.Key("sf");
    writer.Bool(strokeOverFill);
    writer.Key("sfa");
    writer.Bool(renderOrderFlag);
    writer.Key("al");
    writer.Int(alignment);
    writer.Key("d");
    writer.Int(direction);
    writer.Key("fb");
    writer.Bool(fauxBold);
    writer.Key("it");
    writer.Bool(fauxItalic);
    writer.Key("bt");
    writer.Int(boxText ? 1 : 0);
    writer.Key("bx");
    writer.StartArray();
    writer.Int(static_cast<int>(std::floor(boxPosition.x)));
    writer.Int(static_cast<int>(std::floor(boxPosition.y)));
    writer.Int(static_cast<int>(std::ceil(boxSize.width)));
    writer.Int(static_cast<int>(std::ceil(boxSize.height)));
    writer.EndArray();
    writer.EndObject();
}

} // namespace Fennick
} // namespace NQVideoEngine
