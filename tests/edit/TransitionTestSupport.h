#pragma once

#include <sys/stat.h>

#include <string>

#include "edit/ResourceTestSupport.h"
#include "support/TransitionPackageText.h"

namespace edittest {

// A transition package of a w x h template lasting 1 s that shows its second input during the first half and its
// first input during the second half, so a picture tells the progress and which input is which.
inline std::string transitionPackage(const std::string& main, int w = 8, int h = 8)
{
    const std::string folder = testDir() + "/" + main;
    mkdir(folder.c_str(), 0700);
    EXPECT_TRUE(writeText(folder + "/jx.json", transitionPackageText(main, w, h)));
    return folder;
}

} // namespace edittest
