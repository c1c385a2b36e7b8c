#include "text/TextSourceProvider.h"

#include "properties/IndexedGroupStream.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"

namespace NQVideoEngine {
namespace Core {

const char* const TextSourceProvider::kMatchName = "ADBE Text Properties";
const char* const TextSourceProvider::kDocumentMatchName = "ADBE Text Document";
const char* const TextSourceProvider::kAnimatorsMatchName = "ADBE Text Animators";

TextSourceProvider::TextSourceProvider(RenderLayer* layer, double frameRate)
    : NamedStreamCollector(kMatchName, "Text")
    , mLayer(layer)
    , mFrameRate(frameRate)
{
    mDocument = rootStream()->addKeyframeStream(kDocumentMatchName, "Source Text", PropertyValue::kTextDocument);
    mDocument->setDefaultValue(PropertyValue(TextDocument()));
    mAnimators = std::make_shared<IndexedGroupStream>(kAnimatorsMatchName, "Animators");
    rootStream()->addStream(mAnimators);
}

TextSourceProvider::TextSourceProvider(const TextSourceProvider& other)
    : NamedStreamCollector(other)
    , mLayer(other.mLayer)
    , mFrameRate(other.mFrameRate)
    , mBuilder(other.mBuilder)
{
    mDocument = rootStream()->addKeyframeStreamByCopy(other.mDocument);
    // No animators exist in this build: the group is copied by its names and flags.
    mAnimators = std::make_shared<IndexedGroupStream>(*other.mAnimators);
    rootStream()->addStream(mAnimators);
}

TextSourceProvider::~TextSourceProvider() = default;

} // namespace Core
} // namespace NQVideoEngine
