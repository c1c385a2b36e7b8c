// The named-group classes registered for host group match names, and the edit-data layer's root.
#pragma once

#include "Model/Stream/BaseStream.h"

namespace NQVideoEngine {
namespace Fennick {

// Adds no data to its base and inherits the constructor, so the registered creation function can
// build it from the same six arguments as a plain named group.
class AVLayerStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
    // Adds to the vector it is given instead of replacing its content, as do the other overrides
    // of this method.
    void supportedNames(std::vector<std::string>& names) const override;
};

// Differs from the AV layer only in the child groups it admits.
class VectorLayerStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
    void supportedNames(std::vector<std::string>& names) const override;
};

class TextLayerStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
    void supportedNames(std::vector<std::string>& names) const override;
};

// Stands for a layer whose list holds just markers, the transform and its own options group, as
// the light layer's does.
class CameraLayerStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
    void supportedNames(std::vector<std::string>& names) const override;
};

class LightLayerStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
    void supportedNames(std::vector<std::string>& names) const override;
};

// Overrides only the list of names, so hidden children follow the base rule, in contrast to the
// layer classes above.
class TransformGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    void supportedNames(std::vector<std::string>& names) const override;
};

// From here to the star shape the classes override only exportHidden, to keep children the host
// flags as hidden; which names are admitted is left to the base.
class VectorGroupGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorGStrokeGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorGFillGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorStrokeGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorFillGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorShapeGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

// The parametric shapes are kept as groups of their own properties; no outline is computed from
// them here.
class VectorShapeRectGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorShapeEllipseGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

class VectorShapeStarGroupStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
};

// A reduced layer root: it takes the transform group only, and no hidden children. It has to be
// constructed directly, since the presets register no match name for it.
class SimpleAVLayerStream : public NamedGroupStream {
public:
    using NamedGroupStream::NamedGroupStream;
    bool exportHidden() const override;
    void supportedNames(std::vector<std::string>& names) const override;
};

} // namespace Fennick
} // namespace NQVideoEngine
