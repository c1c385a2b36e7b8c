#pragma once

#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Built-in images and tables of the face filters, as standard base64 text of PNG or JPEG files.
//
// The look-up images are written by tools/face_lookups.py; the face mask is drawn from the face-mesh texture
// map when the library is loaded.
class ResourceString {
public:
    // PNG 512 x 512 RGBA: 64-level colour cube in 8 x 8 tiles of 64 x 64; blue level s is tile (s mod 8,
    // s div 8), red runs along x and green down y inside a tile. Evens and slightly lightens skin colours
    // (the filter moves away from it: it holds 2 c - the wanted colour) and keeps the others; alpha 255.
    static const std::string SKIN_LUT;
    // PNG 512 x 512 RGB, the same layout: the identity cube (the background keeps its colours).
    static const std::string BG_LUT;
    // PNG 289 x 17 RGB: 17-level colour cube in 17 tiles of 17 x 17 side by side, blue level l at column l.
    // Cooler: less red, more blue in the mid-tones; black and white stay.
    static const std::string MIN_LUT;
    // PNG 289 x 17 RGB, the same layout. Warmer: more red, less blue in the mid-tones.
    static const std::string MAX_LUT;
    // JPEG 256 x 256, three components, face-mesh texture space: green is the face weight, red the exclusion
    // weight: green over the mesh's texture area, red over the eyes and the mouth.
    static const std::string FACE_MASK;
    // 478 (u, v) pairs in 0..1, v up, landmark order: kFaceStandardUV.
    static const std::vector<float> STANDARD_UV;
};

} // namespace Core
} // namespace NQVideoEngine
