/*
 * Supplies GLSL source as C++ string constants: a pass-through vertex shader and the declarations
 * of two model uniforms with their maps. A test program joins these with its own fragment code and
 * can then set or read the uniforms by name.
 */
#pragma once

// GLSL of the scene program's model uniforms as the geometry record fills them, for test programs.
namespace quick3dtest {

// The position is already in clip space, so no matrix is needed. The text has no #version line;
// one that allows the keyword in must come ahead of it.
const char* const kVertex = "in vec2 position;\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "}\n";

// Members are reached by name, such as model1.depth, so a renamed member no longer matches its
// writer, while their order does not matter to such access. The uniforms count from 1 but modelMap
// from 0. A member that the program does not use may have no location.
const char* const kModelData = "struct ModelData {\n"
                               "    int index;\n"
                               "    bool enable;\n"
                               "    vec3 minBounds;\n"
                               "    vec3 maxBounds;\n"
                               "    int materialIndex;\n"
                               "    vec2 heightMapSrcSize;\n"
                               "    vec4 heightMapBounds;\n"
                               "    float depth;\n"
                               "    float shapeRange;\n"
                               "    float enableHole;\n"
                               "    float holeThickness;\n"
                               "    float faceHeight;\n"
                               "    float faceGamma;\n"
                               "    float frontCorner;\n"
                               "    float frontType;\n"
                               "    float backCorner;\n"
                               "    float backType;\n"
                               "    float modelRadius;\n"
                               "    vec3 modelSize;\n"
                               "    float modelThickness;\n"
                               "    vec3 bendData;\n"
                               "    int erosionLevel;\n"
                               "    float erosionRadius;\n"
                               "    float erosionValue;\n"
                               "    float erosionSeed;\n"
                               "    mat4 transform;\n"
                               "    mat4 transformInverse;\n"
                               "};\n"
                               "uniform ModelData model1;\n"
                               "uniform ModelData model2;\n"
                               "uniform sampler2D modelMap[2];\n";

} // namespace quick3dtest
