#pragma once

#include <qopengl.h>

#include <cstddef>
#include <string>

class QOpenGLContextGroup;

namespace NQVideoEngine {
namespace Core {

// Linked programs that their shaders no longer use, kept per GL share group so that a shader built later from
// the same sources and attribute bindings takes one instead of compiling and linking again (players and
// templates opened one after another build the same programs). A program is held by one shader at a time; a
// taken program has every uniform set to zero, as a freshly linked one. Entries of a share group whose
// contexts are all gone are dropped (their names died with the group). Thread-safe; GL calls go to the
// calling thread's current context.
class GLProgramPool {
public:
    static constexpr size_t kMaxPrograms = 256;

    // The share group of the current context; null without one.
    static QOpenGLContextGroup* currentGroup();
    // A program linked from key in the current context's group, with zeroed uniforms, or 0 when none is kept.
    static GLuint take(const std::string& key);
    // Keeps program (linked from key in group) when group is the current context's and the pool has room;
    // deletes it otherwise. Does nothing for program 0.
    static void give(GLuint program, const std::string& key, QOpenGLContextGroup* group);
    // Programs kept for the current context's group.
    static size_t size();
    // Deletes every program kept for the current context's group.
    static void clear();
};

} // namespace Core
} // namespace NQVideoEngine
