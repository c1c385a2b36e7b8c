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
    mAnimators = std::make_shared<TextAnimatorGroup>();
    rootStream()->addStream(mAnimators->rootStream());
}

TextSourceProvider::TextSourceProvider(const TextSourceProvider& other)
    : NamedStreamCollector(other)
    , mLayer(other.mLayer)
    , mFrameRate(other.mFrameRate)
    , mBuilder(other.mBuilder)
{
    mDocument = rootStream()->addKeyframeStreamByCopy(other.mDocument);
    mAnimators = std::make_shared<TextAnimatorGroup>(*other.mAnimators);
    rootStream()->addStream(mAnimators->rootStream());
}

TextSourceProvider::~TextSourceProvider() = default;

} // namespace Core
} // namespace NQVideoEngine
