#include "edit/include/NQJXNoneCopyable.h"

#include "edit/NQEditGeneration.h"
#include "edit/NQUtilTools.h"

namespace NQEdit {

NQJXNoneCopyable::~NQJXNoneCopyable() = default;

void NQJXNoneCopyable::setField(const std::string& key, const std::string& value)
{
    NQEditChanged();
    // Held as the document writes it, so that a saved field reads back the same.
    mFields[NQUtilTools::extraDataText(key)] = NQUtilTools::extraDataText(value);
}

std::string NQJXNoneCopyable::getField(const std::string& key)
{
    auto it = mFields.find(key);
    return it != mFields.end() ? it->second : std::string();
}

void NQJXNoneCopyable::removeField(const std::string& key)
{
    NQEditChanged();
    mFields.erase(key);
}

void NQJXNoneCopyable::clearFields()
{
    NQEditChanged();
    mFields.clear();
}

const std::map<std::string, std::string>& NQJXNoneCopyable::fields()
{
    return mFields;
}

} // namespace NQEdit
