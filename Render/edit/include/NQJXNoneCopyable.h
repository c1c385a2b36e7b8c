#pragma once

#include <map>
#include <string>

namespace NQEdit {

// Root of the editing API's handle classes: not copyable, with a table of string fields the application may
// use for its own annotations.
class NQJXNoneCopyable {
public:
    NQJXNoneCopyable() = default;
    NQJXNoneCopyable(const NQJXNoneCopyable&) = delete;
    NQJXNoneCopyable& operator=(const NQJXNoneCopyable&) = delete;
    virtual ~NQJXNoneCopyable();

    // Inserts the key or replaces its value.
    virtual void setField(const std::string& key, const std::string& value);
    // A copy of the value; empty for an absent key (which is not inserted).
    virtual std::string getField(const std::string& key);
    virtual void removeField(const std::string& key);
    virtual void clearFields();
    virtual const std::map<std::string, std::string>& fields();

private:
    std::map<std::string, std::string> mFields;
};

} // namespace NQEdit
