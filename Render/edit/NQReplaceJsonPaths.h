#pragma once

#include <string>

namespace NQEdit {

struct NQResourcePathPolicy;

// Confines the files a replacement document read from an editing document names to the folders the policy
// allows: relative names resolve against the document's folder and are rewritten as confined paths. False, with
// json unchanged and a log line prefixed by owner, when the text is not JSON or a name leads elsewhere. Names of
// video sequences and custom providers are not files and stay as they are.
bool NQConfineReplaceJson(const NQResourcePathPolicy& policy, std::string& json, const char* owner);

} // namespace NQEdit
