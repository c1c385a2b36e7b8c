#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"

namespace effecttest {

// Builds the program and fails for every uniform value and sampler of the pass it does not have (uniforms are set
// by name, and a name the program lacks is ignored without a word).
inline void expectPassUniformsExist(
    NQVideoEngine::Core::GLShader& program, const NQVideoEngine::Core::GLPass& pass, const std::string& where)
{
    ASSERT_TRUE(program.buildShader()) << where;
    for (const NQVideoEngine::Core::GLPassValue& value : pass.values) {
        EXPECT_NE(program.getUniformLocation(value.name), -1) << where << ": " << value.name;
    }
    for (const NQVideoEngine::Core::GLPassInput& input : pass.inputs) {
        EXPECT_NE(program.getUniformLocation(input.sampler), -1) << where << ": " << input.sampler;
    }
}

} // namespace effecttest
