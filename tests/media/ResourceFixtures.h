#pragma once

#include <string>

namespace resourcetest {

// Small files of this process's scratch folder, made on first use: "pic.png", "pic.jpg", "pic.bmp",
// "anim.gif" (16 x 8 pictures), "bad.png" (text under an image name), "note.txt", and the folder "folder".
std::string file(const std::string& name);

// A copy of the normal test template whose main file declares the given template type.
std::string templateOfType(int type);

} // namespace resourcetest
