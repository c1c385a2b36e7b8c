#pragma once

#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class TextDocument;

// Decoder of the stream values of JX2 templates.
class JX2_ValueLoader {
public:
    // The value of a stream of the given value type and match name, or null when the type has no value or
    // the JSON does not have the type's form.
    static std::shared_ptr<PropertyValue> LoadStreamValue(
        int valueType, const rapidjson::Value& value, const std::string& matchName);
    // A text document filled from a non-empty object, else null.
    static std::shared_ptr<PropertyValue> LoadTextDocument(const rapidjson::Value& value);
    // Applies the "ui" settings of a text asset ("max", "adapt") to every value of a document stream.
    static void loadTextUi(const rapidjson::Value& ui, const std::shared_ptr<KeyframeStream>& documentStream);
    // Replaces every value of a document stream (its default value when it has no keyframes) by an edited copy.
    static void editTextDocuments(
        const std::shared_ptr<KeyframeStream>& documentStream, const std::function<void(TextDocument&)>& edit);

private:
    static double convertOneD(double value, const std::string& matchName);
};

} // namespace Core
} // namespace NQVideoEngine
